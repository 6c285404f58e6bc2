#!/usr/bin/python3
"""Signs Windows files (executables, installers, MSI) in place with the
school's or the publisher's code-signing certificate, through osslsigncode
(Authenticode, SHA-256). Each file is signed into a copy beside it, the copy's
signature checked, and only then put in the file's place: a failed signing
leaves the file as it was and stops the build.

usage: sign.py PKCS12 PASSWORD_FILE TIMESTAMP_URL FILE...

PKCS12 holds the certificate, its chain and the key; PASSWORD_FILE the
password to it (read from the file, never given on a command line, where
other users could see it); TIMESTAMP_URL a timestamping server, or "-" for
none (a signature without a timestamp is no longer trusted once the
certificate expires).
"""
import os
import subprocess
import sys
import tempfile


def run(command, what):
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("%s:\n%s%s" % (what, done.stdout, done.stderr))


def sign(pkcs12, password_file, timestamp, chain, path):
    signed = path + ".signed"
    command = ["osslsigncode", "sign", "-pkcs12", pkcs12, "-readpass", password_file, "-h", "sha256",
               "-n", "Тестирование", "-in", path, "-out", signed]
    if timestamp != "-":
        command += ["-ts", timestamp]
    try:
        run(command, "cannot sign " + path)
        # The signature whole and made by this certificate, whether or not an authority vouches for it.
        run(["osslsigncode", "verify", "-CAfile", chain, "-in", signed], "the signature of %s does not hold" % path)
        os.replace(signed, path)
    finally:
        if os.path.exists(signed):
            os.remove(signed)


def main(pkcs12, password_file, timestamp, *paths):
    with tempfile.TemporaryDirectory() as folder:
        chain = os.path.join(folder, "chain.pem")
        run(["openssl", "pkcs12", "-in", pkcs12, "-passin", "file:" + password_file, "-nokeys", "-out", chain],
            "cannot read the certificates of " + pkcs12)
        for path in paths:
            sign(pkcs12, password_file, timestamp, chain, path)
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
