#!/usr/bin/python3
"""testcheck quotes a file's texts (its name, its title, its options, a key
line) without ever handing the terminal a character that steers it: an escape
sequence, a bell, a carriage return, a C1 control, a right-to-left override.
Each is shown written out instead, as \\x1b or \\u202e. The file is made from
the example; testcheck checks it and mends it into a copy, into a pipe. The
names hold only what Windows allows in a name.

usage: terminal_safe.py EXAMPLE_TEST_FILE COMMAND...
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

NAME = "тест\u202eтxt.txt"
COPY = "копия\u0085.txt"
# Bytes no report may hold: C0 controls but the line end (on Windows the C
# runtime writes it CR LF), DEL, and as UTF-8 the C1 controls, the bidi
# embeddings and overrides, and the isolates.
RAW = re.compile(rb"[\x00-\x09\x0b\x0c\x0e-\x1f\x7f]|\r(?!\n)|\xc2[\x80-\x9f]|\xe2\x80[\xaa-\xae]|\xe2\x81[\xa6-\xa9]")
# How each of the file's characters is shown, in the texts testcheck quotes.
SHOWN = [
    "Файл «тест\\u202eтxt.txt»",                         # the file's name, as the command line gave it
    "на заставке будет только «Природа\\x1b[2J»",      # the title, in its finding
    "строка 1: Природа\\x1b[2J",                       # and in the listing
    "1) Ответ\\x07 \\u202eобратно\\u0085",            # an option
    "«2\\x1b»",                                        # a key line, in its finding
    "«копия\\u0085.txt»",                              # the copy's name
]


def lines_of(example):
    with open(example, "rb") as f:
        return f.read().decode("cp1251").split("\r\n")


def main():
    example, *command = sys.argv[1:]
    lines = lines_of(example)
    lines[0] = '"Природа\x1b[2J" — тест'
    lines[2] = "Ответ\x07 \u202eобратно\u0085"
    lines[12] = "2\x1b"
    lines[55] = "Вопрос\rпосле возврата каретки"  # two lines to an editor and to the quiz alike
    work = tempfile.mkdtemp(prefix="terminal-safe-")
    try:
        with open(os.path.join(work, NAME), "wb") as f:
            f.write("\r\n".join(lines).encode("utf-8"))
        done = subprocess.run(command + ["--mend", COPY, NAME], cwd=work, capture_output=True, timeout=120)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    out = done.stdout + done.stderr
    failed = False
    if done.returncode != 1:
        print("exit status %d, expected 1" % done.returncode)
        failed = True
    for raw in RAW.finditer(out):
        print("raw %r at byte %d: %r" % (raw.group(), raw.start(), out[max(0, raw.start() - 40):raw.end() + 40]))
        failed = True
    try:
        text = out.decode("utf-8")
    except UnicodeDecodeError as error:
        print("not UTF-8: %s" % error)
        text = out.decode("utf-8", "replace")
        failed = True
    for shown in SHOWN:
        if shown not in text:
            print("no %r" % shown)
            failed = True
    if failed:
        print(text)
        return 1
    print("passed: every control character shown, none obeyed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
