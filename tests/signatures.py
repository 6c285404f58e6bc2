#!/usr/bin/python3
"""Every Windows file the build hands out signed with the build's certificate,
the signature whole: the programs in the ZIP, the installer, the MSI and the
check inside it. (The uninstaller exists once installed: wine_installer.py.)

usage: signatures.py CA.pem ZIP INSTALLER.exe PACKAGE.msi
"""
import os
import subprocess
import sys
import tempfile
import zipfile

import e2e


def signed(ca, path):
    """Whether the file carries a signature that this certificate (or one it issued) made."""
    return subprocess.run(["osslsigncode", "verify", "-CAfile", ca, "-in", path],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def main(ca, archive, installer, package):
    with tempfile.TemporaryDirectory() as folder:
        with zipfile.ZipFile(archive) as z:
            programs = [name for name in z.namelist() if name.lower().endswith(".exe")]
            z.extractall(folder, programs)
        subprocess.run(["msiinfo", "export", package, "Binary"], cwd=folder, check=True, stdout=subprocess.DEVNULL)
        files = [os.path.join(folder, name) for name in programs] + [
            os.path.join(folder, "Binary", name) for name in os.listdir(os.path.join(folder, "Binary"))]
        files += [installer, package]
        if len(programs) < 3:
            e2e.fail("only %s in the ZIP" % programs)
        unsigned = [os.path.relpath(path, folder) if path.startswith(folder) else os.path.basename(path)
                    for path in files if not signed(ca, path)]
        if unsigned:
            e2e.fail("not signed with the build's certificate: %s" % unsigned)
        print("signed: %d files" % len(files))
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
