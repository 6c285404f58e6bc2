#!/usr/bin/python3
"""The Windows installer under Wine, as a school's administrator and a teacher
would use it: installed silently, the Start-menu entry's program taking the
whole example test in the shared test folder, then uninstalled, first with the
example untouched (nothing is left), then with a teacher's own test in the
folder (that test stays).

usage: wine_installer.py INSTALLER.exe EXAMPLE_TEST_FILE

Needs WINEPREFIX and DISPLAY, as scripts/windows sets them.
"""
import os
import struct
import subprocess
import sys
import time

import e2e

PREFIX = os.environ["WINEPREFIX"]
DRIVE_C = os.path.join(PREFIX, "drive_c")
INSTALLED = os.path.join(DRIVE_C, "Program Files", "Testirovanie")
INSTALLED_WINDOWS = "C:\\Program Files\\Testirovanie"
TESTS = os.path.join(DRIVE_C, "users", "Public", "Documents", "Тестирование")
TESTS_WINDOWS = "C:\\users\\Public\\Documents\\Тестирование"
MENU = os.path.join(DRIVE_C, "ProgramData", "Microsoft", "Windows", "Start Menu", "Programs", "Тестирование")
ENTRIES = ("Тестирование.lnk", "Проверка теста.lnk", "Редактор теста.lnk", "Папка с тестом.lnk", "Памятка учителю.lnk",
           "Uninstall.lnk")
UNINSTALL_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"


def wine(*args):
    return subprocess.run(["wine", *args], capture_output=True).returncode


def wait_until(what, condition):
    return e2e.wait_until(what, condition, 60)


def registered():
    out = subprocess.run(["wine", "reg", "query", UNINSTALL_KEY], capture_output=True).stdout
    return b"testirovanie" in out.lower()


def read_link(path):
    """What a Windows shortcut (.lnk) starts: its target, working folder and arguments."""
    data = open(path, "rb").read()

    def ended(at, width):  # a string ended by a zero character
        end = at
        while data[end:end + width] != bytes(width):
            end += width
        return data[at:end]

    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & 0x1:  # the target as a list of shell items
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = ""
    if flags & 0x2:  # where the target is: its local path, in the ANSI code page and perhaps in UTF-16 too
        size, header_size, _, _, base_at = struct.unpack_from("<5I", data, at)
        if header_size >= 0x24:
            target = ended(at + struct.unpack_from("<I", data, at + 0x1C)[0], 2).decode("utf-16-le")
        else:
            target = ended(at + base_at, 1).decode("ascii")  # ASCII in this installer's paths
        at += size
    strings = {}
    width = 2 if flags & 0x80 else 1
    for bit, key in ((0x4, "name"), (0x8, "relative"), (0x10, "folder"), (0x20, "arguments"), (0x40, "icon")):
        if flags & bit:
            count = struct.unpack_from("<H", data, at)[0]
            # Wine's shell counts the zero that ends each string, which the format leaves out.
            text = data[at + 2:at + 2 + count * width].decode("utf-16-le" if width == 2 else "ascii")
            strings[key] = text.removesuffix("\0")
            at += 2 + count * width
    return {"target": target, "folder": strings.get("folder", ""), "arguments": strings.get("arguments", "")}


def install(installer):
    status = wine(installer, "/S")
    if status != 0:
        e2e.fail("the installer ended with status %d" % status)
    wait_until("the program in Program Files", lambda: os.path.exists(os.path.join(INSTALLED, "testirovanie.exe")))
    for name in ("testirovanie.exe", "testcheck.exe", "testcheck-window.exe", "памятка учителю.html", "LICENSE.txt", "NOTICE-Qt.txt",
                 os.path.join("licenses", "Qt", "LGPL-3.0-only.txt"), "Uninstall.exe"):
        if not os.path.isfile(os.path.join(INSTALLED, name)):
            e2e.fail("not installed: " + name)
    for name in ENTRIES:
        if not os.path.isfile(os.path.join(MENU, name)):
            e2e.fail("no Start-menu entry " + name)
    # The quiz's and the editor's entries start them in the shared test folder, not in Program Files,
    # and the editor's opens the test there.
    for name, program, arguments in (("Тестирование.lnk", "testirovanie.exe", ""),
                                     ("Редактор теста.lnk", "testcheck-window.exe",
                                      '--edit "%s\\%s"' % (TESTS_WINDOWS, e2e.NAME))):
        wanted = {"target": INSTALLED_WINDOWS + "\\" + program, "folder": TESTS_WINDOWS, "arguments": arguments}
        link = read_link(os.path.join(MENU, name))
        if {key: value.lower() for key, value in link.items()} != {key: value.lower() for key, value in wanted.items()}:
            e2e.fail("the Start-menu entry %s is %s, not %s" % (name, link, wanted))
    if not registered():
        e2e.fail("the program is not in the list of installed programs")


def uninstall():
    # The uninstaller copies itself away and returns at once: wait for its work.
    status = wine(os.path.join(INSTALLED, "Uninstall.exe"), "/S")
    if status != 0:
        e2e.fail("the uninstaller ended with status %d" % status)
    wait_until("the program folder to go", lambda: not os.path.exists(INSTALLED))
    # The uninstaller removes the menu folder only once it is empty: name what it left there.
    deadline = time.monotonic() + 60
    while os.path.exists(MENU) and time.monotonic() < deadline:
        time.sleep(0.1)
    if os.path.exists(MENU):
        e2e.fail("the uninstaller left Start-menu entries: %s" % os.listdir(MENU))
    if registered():
        e2e.fail("the program is still in the list of installed programs")


def main(installer, example):
    install(installer)
    with open(os.path.join(TESTS, e2e.NAME), "rb") as f, open(example, "rb") as g:
        if f.read() != g.read():
            e2e.fail("the shared test folder does not hold the example")
    os.environ["TESTIROVANIE_WORKDIR"] = TESTS
    e2e.WINE = True
    if e2e.run(os.path.join(INSTALLED, "testirovanie.exe"), "whole", example) != 0:
        e2e.fail("the installed program did not take the example test")
    uninstall()
    if os.path.exists(TESTS):
        e2e.fail("the untouched example and its folder stayed after uninstalling: %s" % os.listdir(TESTS))

    # A teacher's own test is theirs: uninstalling leaves it where it was.
    install(installer)
    teachers = open(example, "rb").read().replace("Тест по информатике".encode("cp1251"),
                                                  "Контрольная 7Б".encode("cp1251"))
    time.sleep(1)  # a later time than the example's, as an editor's saving gives
    with open(os.path.join(TESTS, e2e.NAME), "wb") as f:
        f.write(teachers)
    uninstall()
    kept = os.path.join(TESTS, e2e.NAME)
    if not os.path.exists(kept) or open(kept, "rb").read() != teachers:
        e2e.fail("uninstalling removed or changed the teacher's test")
    os.remove(kept)
    os.rmdir(TESTS)
    print("passed: installer")
    return 0


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
