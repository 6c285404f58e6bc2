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
import subprocess
import sys
import time

import e2e

PREFIX = os.environ["WINEPREFIX"]
DRIVE_C = os.path.join(PREFIX, "drive_c")
INSTALLED = os.path.join(DRIVE_C, "Program Files", "Testirovanie")
TESTS = os.path.join(DRIVE_C, "users", "Public", "Documents", "Тестирование")
TESTS_WINDOWS = "C:\\users\\Public\\Documents\\Тестирование"
MENU = os.path.join(DRIVE_C, "ProgramData", "Microsoft", "Windows", "Start Menu", "Programs", "Тестирование")
UNINSTALL_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"


def wine(*args):
    return subprocess.run(["wine", *args], capture_output=True).returncode


def wait_until(what, condition):
    return e2e.wait_until(what, condition, 60)


def registered():
    out = subprocess.run(["wine", "reg", "query", UNINSTALL_KEY], capture_output=True).stdout
    return b"testirovanie" in out.lower()


def install(installer):
    status = wine(installer, "/S")
    if status != 0:
        e2e.fail("the installer ended with status %d" % status)
    wait_until("the program in Program Files", lambda: os.path.exists(os.path.join(INSTALLED, "testirovanie.exe")))
    for name in ("testirovanie.exe", "testcheck.exe", "testcheck-window.exe", "памятка учителю.html", "LICENSE.txt", "NOTICE-Qt.txt",
                 os.path.join("licenses", "Qt", "LGPL-3.0-only.txt"), "Uninstall.exe"):
        if not os.path.isfile(os.path.join(INSTALLED, name)):
            e2e.fail("not installed: " + name)
    for name in ("Тестирование.lnk", "Проверка теста.lnk", "Папка с тестом.lnk", "Памятка учителю.lnk", "Uninstall.lnk"):
        if not os.path.isfile(os.path.join(MENU, name)):
            e2e.fail("no Start-menu entry " + name)
    # The entry starts the program in the shared test folder, not in Program Files.
    link = open(os.path.join(MENU, "Тестирование.lnk"), "rb").read()
    if TESTS_WINDOWS.encode("utf-16-le") not in link and TESTS_WINDOWS.encode("mbcs", "ignore") not in link:
        e2e.fail("the Start-menu entry does not start the program in " + TESTS_WINDOWS)
    if not registered():
        e2e.fail("the program is not in the list of installed programs")


def uninstall():
    # The uninstaller copies itself away and returns at once: wait for its work.
    status = wine(os.path.join(INSTALLED, "Uninstall.exe"), "/S")
    if status != 0:
        e2e.fail("the uninstaller ended with status %d" % status)
    wait_until("the program folder to go", lambda: not os.path.exists(INSTALLED))
    wait_until("the Start-menu entries to go", lambda: not os.path.exists(MENU))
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
