#!/usr/bin/python3
"""The MSI under Wine, as a school's administrator would deploy it: installed
silently with msiexec, the Start-menu entry's program taking the whole example
test in the shared test folder, then removed; installed again with TESTFOLDER
naming a class's network folder, over a teacher's own test in the shared
folder (the entries start in that folder, the teacher's test stays as it was,
and stays after removing too).

usage: wine_msi.py PACKAGE.msi EXAMPLE_TEST_FILE

Needs WINEPREFIX and DISPLAY, as scripts/windows sets them.
"""
import os
import sys

import e2e
import wine_installer
from wine_installer import (DRIVE_C, INSTALLED, INSTALLED_WINDOWS, TESTS, TESTS_WINDOWS, UNINSTALL_KEY, exported,
                            read_link, wine)

# Windows puts a per-machine package's entries in the all-users Start menu;
# Wine 8's msi puts them in the installing user's.
MENUS = [os.path.join(DRIVE_C, *top, "Microsoft", "Windows", "Start Menu", "Programs", "Тестирование")
         for top in (("ProgramData",), ("users", os.environ.get("USER", "root"), "AppData", "Roaming"))]
# A class's folder on a network drive. Not \\server\share, which Windows takes as well:
# Wine 8's msi drops one backslash of it (\server\share) on its way to the entries.
NETWORK_FOLDER = "N:\\Классы\\7Б"
ENTRIES = ("Тестирование.lnk", "Проверка теста.lnk", "Редактор теста.lnk", "Папка с тестом.lnk", "Памятка учителю.lnk",
           "Удалить Тестирование.lnk")


def menu():
    return next((folder for folder in MENUS if os.path.isdir(folder)), None)


def msiexec(option, package, *properties):
    # Its own path in Windows' form: msiexec takes "/tmp/…" for an option.
    status = wine("msiexec", option, "Z:" + package.replace("/", "\\"), *properties, "/qn")
    if status != 0:
        e2e.fail("msiexec %s ended with status %d" % (option, status))


def install(package, *properties, folder=TESTS_WINDOWS):
    msiexec("/i", package, *properties)
    for name in ("testirovanie.exe", "testcheck.exe", "testcheck-window.exe", "памятка учителю.html", "LICENSE.txt",
                 "NOTICE-Qt.txt", os.path.join("licenses", "Qt", "LGPL-3.0-only.txt"), e2e.NAME):
        if not os.path.isfile(os.path.join(INSTALLED, name)):
            e2e.fail("not installed: " + name)
    if not menu():
        e2e.fail("no Start-menu folder in %s" % MENUS)
    missing = [name for name in ENTRIES if not os.path.isfile(os.path.join(menu(), name))]
    if missing:
        e2e.fail("no Start-menu entries %s" % missing)
    # The quiz's, the checker's and the editor's entries start in the test folder; the editor opens the test there.
    for name, program, arguments in (("Тестирование.lnk", "testirovanie.exe", ""),
                                     ("Проверка теста.lnk", "testcheck-window.exe", ""),
                                     ("Редактор теста.lnk", "testcheck-window.exe", "--edit " + e2e.NAME)):
        link = read_link(os.path.join(menu(), name))
        got = {"target": link["target"].lower(), "folder": link["folder"].rstrip("\\").lower(),
               "arguments": link["arguments"]}
        wanted = {"target": (INSTALLED_WINDOWS + "\\" + program).lower(), "folder": folder.lower(), "arguments": arguments}
        if got != wanted:
            e2e.fail("the Start-menu entry %s is %s, not %s" % (name, link, wanted))
    check_uninstall_entry()


def uninstall_entry():
    """The MSI's entry in «Программы и компоненты»: its values by name."""
    for values in exported(UNINSTALL_KEY).values():
        if values.get("DisplayName") == "Тестирование" and values.get("WindowsInstaller") == "dword:00000001":
            return values
    return None


def check_uninstall_entry():
    entry = uninstall_entry()
    if not entry:
        e2e.fail("no entry of the MSI in the list of installed programs")
    location = (entry.get("InstallLocation") or "").rstrip("\\").lower()
    if location != INSTALLED_WINDOWS.lower() or entry.get("Publisher") != "Testirovanie":
        e2e.fail("the MSI's entry in the list of installed programs names no install location or publisher: %s"
                 % entry)
    # Its icon (ARPPRODUCTICON) and size Windows writes, Wine 8 does not: those are not asked here.
    if not entry.get("DisplayVersion"):
        e2e.fail("the MSI's entry has no version: %s" % entry)


def remove(package):
    msiexec("/x", package)
    if os.path.exists(INSTALLED):
        e2e.fail("removing left the program folder: %s" % os.listdir(INSTALLED))
    if menu():
        e2e.fail("removing left Start-menu entries: %s" % os.listdir(menu()))


def refused_over_nsis(package, example):
    """The MSI run where the NSIS installer has put the programs: it refuses,
    changing nothing, for it would install over them and take them away when
    removed. The NSIS installer, beside the MSI, is the same version's."""
    installer = package[:-len(".msi")] + ".exe"
    wine_installer.install(installer, example)
    before = sorted(os.listdir(INSTALLED))
    status = wine("msiexec", "/i", "Z:" + package.replace("/", "\\"), "/qn")
    if status == 0:
        e2e.fail("the MSI installed over the NSIS installer's programs")
    if sorted(os.listdir(INSTALLED)) != before or uninstall_entry():
        e2e.fail("the MSI, refusing, changed the NSIS installer's programs or left an entry")
    wine_installer.uninstall()
    if os.path.isdir(TESTS):
        for name in os.listdir(TESTS):
            os.remove(os.path.join(TESTS, name))
        os.rmdir(TESTS)


def main(package, example):
    example_text = open(example, "rb").read()
    install(package)
    if open(os.path.join(TESTS, e2e.NAME), "rb").read() != example_text:
        e2e.fail("the shared test folder does not hold the example")
    os.environ["TESTIROVANIE_WORKDIR"] = TESTS
    e2e.WINE = True
    if e2e.run(os.path.join(INSTALLED, "testirovanie.exe"), "whole", example) != 0:
        e2e.fail("the installed program did not take the example test")
    remove(package)
    # What is in the shared folder stays: by the time the program goes it may be a teacher's test.
    if not os.path.isfile(os.path.join(TESTS, e2e.NAME)):
        e2e.fail("removing took the test out of the shared folder")

    teachers = example_text.replace("Тест по информатике".encode("cp1251"), "Контрольная 7Б".encode("cp1251"))
    with open(os.path.join(TESTS, e2e.NAME), "wb") as f:
        f.write(teachers)
    install(package, "TESTFOLDER=" + NETWORK_FOLDER, folder=NETWORK_FOLDER)
    if open(os.path.join(TESTS, e2e.NAME), "rb").read() != teachers:
        e2e.fail("installing overwrote the teacher's test in the shared folder")
    remove(package)
    if open(os.path.join(TESTS, e2e.NAME), "rb").read() != teachers:
        e2e.fail("removing changed or took the teacher's test")
    os.remove(os.path.join(TESTS, e2e.NAME))
    os.rmdir(TESTS)
    refused_over_nsis(package, example)
    print("passed: msi")
    return 0


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])))
