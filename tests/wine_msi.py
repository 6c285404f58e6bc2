#!/usr/bin/python3
"""The MSI under Wine, as a school's administrator would deploy it, each step
the admin's action and what the admin would then look at:
- installed silently with msiexec: the Start-menu entry's program takes the
  whole example test in the shared test folder;
- the same version, built again, installed over it: still one product;
- removed while «Проверка теста» is open: refused, everything in place;
- removed: nothing left but the shared folder's test;
- installed with TESTFOLDER naming a class's folder on a network drive that
  is not there yet, over a teacher's own test in the shared folder: the folder
  is made, the entries start in it, the teacher's test stays as it was, and
  stays after removing too;
- installed with TESTFOLDER on a drive that cannot be reached: refused,
  nothing installed;
- over the NSIS installer's programs, and the NSIS installer over the MSI's:
  each refuses, changing nothing.

usage: wine_msi.py VERSION PACKAGE.msi EXAMPLE_TEST_FILE

Needs WINEPREFIX and DISPLAY, as scripts/windows sets them.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import uuid

import e2e
import wine_installer
from wine_installer import (DRIVE_C, INSTALLED, INSTALLED_WINDOWS, PREFIX, TESTS, TESTS_WINDOWS, UNINSTALL_KEY,
                            check_all_there, checker_open, exported, read_link, wine)

# Windows puts a per-machine package's entries in the all-users Start menu;
# Wine 8's msi puts them in the installing user's.
MENUS = [os.path.join(DRIVE_C, *top, "Microsoft", "Windows", "Start Menu", "Programs", "Тестирование")
         for top in (("ProgramData",), ("users", os.environ.get("USER", "root"), "AppData", "Roaming"))]
# A class's folder on a network drive. Not \\server\share, which Windows takes as well:
# Wine 8's msi drops one backslash of it (\server\share) on its way to the entries.
# The drive is a folder of the host's (see main); M: is a drive that is not there.
NETWORK_DRIVE = "n:"
NETWORK_FOLDER = "N:\\Классы\\7Б"
UNREACHABLE_FOLDER = "M:\\Тесты"
ENTRIES = ("Тестирование.lnk", "Проверка теста.lnk", "Редактор теста.lnk", "Папка с тестом.lnk", "Памятка учителю.lnk",
           "Удалить Тестирование.lnk")


def menu():
    return next((folder for folder in MENUS if os.path.isdir(folder)), None)


def msiexec_status(option, package, *properties):
    # Its own path in Windows' form: msiexec takes "/tmp/…" for an option.
    return wine("msiexec", option, "Z:" + package.replace("/", "\\"), *properties, "/qn")


def msiexec(option, package, *properties):
    status = msiexec_status(option, package, *properties)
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


def uninstall_entries():
    """The MSI's entries in «Программы и компоненты» (one, or none), each its values by name."""
    return [values for values in exported(UNINSTALL_KEY).values()
            if values.get("DisplayName") == "Тестирование" and values.get("WindowsInstaller") == "dword:00000001"]


def uninstall_entry():
    return next(iter(uninstall_entries()), None)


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
    if (entry.get("HelpLink") or "").lower() != (INSTALLED_WINDOWS + "\\памятка учителю.html").lower():
        e2e.fail("the MSI's entry has no help link to the guide: %s" % entry)


def rebuilt(package, folder):
    """The same package as a second build of the same version makes it: another package code."""
    copy = os.path.join(folder, "rebuilt.msi")
    shutil.copy(package, copy)
    subprocess.run(["msibuild", copy, "-s", "Installation Database", "Testirovanie", "x64;1049",
                    "{%s}" % str(uuid.uuid4()).upper()], check=True)
    return copy


def same_version_again(package):
    """The same version built again and installed over the first: one product still,
    its files whole (a second copy beside the first would be a second entry)."""
    with tempfile.TemporaryDirectory() as folder:
        before = {name: open(os.path.join(INSTALLED, name), "rb").read()
                  for name in ("testirovanie.exe", "testcheck-window.exe")}
        msiexec_status("/i", rebuilt(package, folder))
        if len(uninstall_entries()) != 1:
            e2e.fail("the same version built again installed beside the first: %d entries" % len(uninstall_entries()))
        if any(open(os.path.join(INSTALLED, name), "rb").read() != data for name, data in before.items()):
            e2e.fail("the same version built again left the programs changed")


def removal_while_running(package):
    """Removed while «Проверка теста» is open: silent, it cannot ask to close it, so it
    must end with an error and change nothing."""
    with checker_open():
        if msiexec_status("/x", package) == 0:
            e2e.fail("msiexec /x ended with status 0 while «Проверка теста» was open")
        check_all_there("msiexec /x while «Проверка теста» was open", menu(), lambda: uninstall_entry() is not None)


def refused_on_unreachable_folder(package):
    """TESTFOLDER on a drive that is not there: the folder cannot be made, so nothing is installed."""
    if msiexec_status("/i", package, "TESTFOLDER=" + UNREACHABLE_FOLDER) == 0:
        e2e.fail("the MSI installed with TESTFOLDER on a drive that is not there")
    if os.path.exists(os.path.join(INSTALLED, "testirovanie.exe")) or uninstall_entry() or menu():
        e2e.fail("the MSI, refusing TESTFOLDER=%s, left the programs, an entry or the Start-menu entries"
                 % UNREACHABLE_FOLDER)


def nsis_refused_over_msi(package, example):
    """The NSIS installer run where the MSI has put the programs: it refuses with its
    status 4, changing nothing."""
    install(package)
    before = sorted(os.listdir(INSTALLED))
    status = wine(package[:-len(".msi")] + ".exe", "/S")
    if status != 4:
        e2e.fail("the NSIS installer ended with status %d over the MSI's programs, not 4" % status)
    if sorted(os.listdir(INSTALLED)) != before or wine_installer.registered():
        e2e.fail("the NSIS installer, refusing, changed the MSI's programs or left its entry")
    remove(package)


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
    same_version_again(package)
    removal_while_running(package)
    remove(package)
    # What is in the shared folder stays: by the time the program goes it may be a teacher's test.
    if not os.path.isfile(os.path.join(TESTS, e2e.NAME)):
        e2e.fail("removing took the test out of the shared folder")

    teachers = example_text.replace("Тест по информатике".encode("cp1251"), "Контрольная 7Б".encode("cp1251"))
    with open(os.path.join(TESTS, e2e.NAME), "wb") as f:
        f.write(teachers)
    network = tempfile.mkdtemp()
    os.symlink(network, os.path.join(PREFIX, "dosdevices", NETWORK_DRIVE))
    install(package, "TESTFOLDER=" + NETWORK_FOLDER, folder=NETWORK_FOLDER)
    if open(os.path.join(TESTS, e2e.NAME), "rb").read() != teachers:
        e2e.fail("installing overwrote the teacher's test in the shared folder")
    if not os.path.isdir(os.path.join(network, "Классы", "7Б")):
        e2e.fail("the MSI did not make the class's folder %s" % NETWORK_FOLDER)
    remove(package)
    if not os.path.isdir(os.path.join(network, "Классы", "7Б")):
        e2e.fail("removing took the class's folder %s away" % NETWORK_FOLDER)
    os.remove(os.path.join(PREFIX, "dosdevices", NETWORK_DRIVE))
    shutil.rmtree(network)
    if open(os.path.join(TESTS, e2e.NAME), "rb").read() != teachers:
        e2e.fail("removing changed or took the teacher's test")
    os.remove(os.path.join(TESTS, e2e.NAME))
    os.rmdir(TESTS)
    refused_on_unreachable_folder(package)
    refused_over_nsis(package, example)
    nsis_refused_over_msi(package, example)
    if os.path.isdir(TESTS):
        shutil.rmtree(TESTS)
    print("passed: msi")
    return 0


if __name__ == "__main__":
    wine_installer.VERSION = sys.argv[1]
    sys.exit(main(os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])))
