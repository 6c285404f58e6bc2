#!/usr/bin/python3
"""The Windows installer under Wine, as a school's administrator and a teacher
would use it: installed silently, the Start-menu entry's program taking the
whole example test in the shared test folder, upgraded while the quiz runs
(it must stop, not leave the old program) and once the quiz is closed, then
uninstalled with the example untouched (nothing is left, in the registry
either); installed with /TESTFOLDER (the entries start in that folder); and
installed with /NOSHORTCUTS, as after «Не создавать ярлыки» on the Start-menu
page (no entries, the shared folder all the same), upgraded silently (still no
entries: the choice is kept), then uninstalled with a teacher's own test
in the folder (that test stays).

usage: wine_installer.py VERSION INSTALLER.exe EXAMPLE_TEST_FILE [CA.pem]

With CA.pem, the certificate the build signed with, the installed uninstaller
must carry a signature it made.

Needs WINEPREFIX and DISPLAY, as scripts/windows sets them.
"""
import contextlib
import json
import os
import struct
import subprocess
import sys
import tempfile
import time

import pefile

import e2e
import pe_resources
import signatures
from xserver import start_xvfb

PREFIX = os.environ["WINEPREFIX"]
DRIVE_C = os.path.join(PREFIX, "drive_c")
INSTALLED = os.path.join(DRIVE_C, "Program Files", "Testirovanie")
INSTALLED_WINDOWS = "C:\\Program Files\\Testirovanie"
TESTS = os.path.join(DRIVE_C, "users", "Public", "Documents", "Тестирование")
TESTS_WINDOWS = "C:\\users\\Public\\Documents\\Тестирование"
MENU = os.path.join(DRIVE_C, "ProgramData", "Microsoft", "Windows", "Start Menu", "Programs", "Тестирование")
ENTRIES = ("Тестирование.lnk", "Проверка теста.lnk", "Редактор теста.lnk", "Папка с тестом.lnk", "Памятка учителю.lnk",
           "Удалить Тестирование.lnk")
UNINSTALL_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
CLASSES = "HKLM\\Software\\Classes"
PROGID = "Testirovanie.TestFile"
CHECKER = INSTALLED_WINDOWS + "\\testcheck-window.exe"
# Where the Start-menu page keeps its choice; a name that begins with ">" is «Не создавать ярлыки».
START_MENU_CHOICE = ("HKLM\\Software\\Testirovanie", "Start Menu Folder")
NETWORK_FOLDER = "\\\\server\\share\\Тест"
VERSION = None  # the programs' version, which the installer's and the uninstaller's files give; set by main
SIGNING_CA = None  # the certificate the build signed with, if it signed; set by main


def wine(*args):
    """The status of a Windows program run under Wine, its output dropped: not read
    through a pipe, which the helpers Wine starts beside it would hold open for a while."""
    return subprocess.run(["wine", *args], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode


def wait_until(what, condition):
    return e2e.wait_until(what, condition, 60)


def registered():
    out = subprocess.run(["wine", "reg", "query", UNINSTALL_KEY], capture_output=True).stdout
    return b"testirovanie" in out.lower()


def exported(key):
    """A registry key and those under it, as {path below key: {value name: data}}
    ({} if the key is not there), read through Wine's reg export, which keeps
    the Cyrillic that reg query's console output loses. Strings come unquoted,
    other data as written ("dword:…", "hex(0):")."""
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "key.reg")
        if wine("reg", "export", key, "Z:" + out.replace("/", "\\"), "/y") != 0:
            return {}
        text = open(out, encoding="utf-16").read()
    keys, top, values = {}, None, None
    for line in text.splitlines():
        if line.startswith("[") and line.endswith("]"):
            top = top or line[1:-1]
            values = keys.setdefault(line[1 + len(top):-1].lstrip("\\"), {})
        elif values is not None and "=" in line:
            name, _, data = line.partition("=")
            values["" if name == "@" else json.loads(name)] = json.loads(data) if data.startswith('"') else data
    return keys


def uninstall_entry():
    return exported(UNINSTALL_KEY + "\\Testirovanie").get("", {})


def open_with():
    """What the registry offers for a .txt file: the .txt key itself (what opens it
    by default), our type, and the checker's application entry."""
    return {"txt": exported(CLASSES + "\\.txt"), "type": exported(CLASSES + "\\" + PROGID),
            "application": exported(CLASSES + "\\Applications\\testcheck-window.exe")}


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


def install(installer, example, *options, menu=True, folder=TESTS_WINDOWS):
    """Installs silently and checks what is installed: the files, the shared folder with
    the example, the Start-menu entries (if menu) started in folder, the uninstall entry."""
    status = wine(installer, "/S", *options)
    if status != 0:
        e2e.fail("the installer ended with status %d" % status)
    wait_until("the program in Program Files", lambda: os.path.exists(os.path.join(INSTALLED, "testirovanie.exe")))
    for name in ("testirovanie.exe", "testcheck.exe", "testcheck-window.exe", "памятка учителю.html", "LICENSE.txt", "NOTICE-Qt.txt",
                 os.path.join("licenses", "Qt", "LGPL-3.0-only.txt"), "Uninstall.exe"):
        if not os.path.isfile(os.path.join(INSTALLED, name)):
            e2e.fail("not installed: " + name)
    # The shared folder is made whatever the Start-menu page chose, and wherever the entries start.
    with open(os.path.join(TESTS, e2e.NAME), "rb") as f, open(example, "rb") as g:
        if f.read() != g.read():
            e2e.fail("the shared test folder does not hold the example")
    if not menu:
        if os.path.exists(MENU):
            e2e.fail("Start-menu entries made though «Не создавать ярлыки» was chosen: %s" % os.listdir(MENU))
    else:
        for name in ENTRIES:
            if not os.path.isfile(os.path.join(MENU, name)):
                e2e.fail("no Start-menu entry " + name)
        # The quiz's, the checker's and the editor's entries start them in the test folder, not in
        # Program Files, and the editor's opens the test there.
        for name, program, arguments in (("Тестирование.lnk", "testirovanie.exe", ""),
                                         ("Проверка теста.lnk", "testcheck-window.exe", ""),
                                         ("Редактор теста.lnk", "testcheck-window.exe",
                                          '--edit "%s\\%s"' % (folder, e2e.NAME))):
            wanted = {"target": INSTALLED_WINDOWS + "\\" + program, "folder": folder, "arguments": arguments}
            link = read_link(os.path.join(MENU, name))
            if {key: value.lower() for key, value in link.items()} != {key: value.lower() for key, value in wanted.items()}:
                e2e.fail("the Start-menu entry %s is %s, not %s" % (name, link, wanted))
    entry = uninstall_entry()
    if (entry.get("DisplayName") != "Тестирование" or entry.get("InstallLocation", "").lower() != INSTALLED_WINDOWS.lower()
            or entry.get("HelpLink", "").lower() != (INSTALLED_WINDOWS + "\\памятка учителю.html").lower()):
        e2e.fail("the uninstall entry is %s" % entry)
    check_version_information(installer, os.path.join(INSTALLED, "Uninstall.exe"))
    if SIGNING_CA and not signatures.signed(SIGNING_CA, os.path.join(INSTALLED, "Uninstall.exe")):
        e2e.fail("the installed uninstaller is not signed with the build's certificate")
    # Its size in KiB, as the list of installed programs shows it: that of the files, give or take rounding.
    files = [os.path.join(top, name) for top, _, names in os.walk(INSTALLED) for name in names]
    size = int(entry.get("EstimatedSize", "dword:0").removeprefix("dword:"), 16)
    if abs(size - sum(map(os.path.getsize, files)) / 1024) > len(files):
        e2e.fail("the uninstall entry gives the size as %d KiB, the files take %d" %
                 (size, sum(map(os.path.getsize, files)) // 1024))


def check_version_information(*paths):
    """What Properties, Details show of the installer's and the uninstaller's files."""
    for path in paths:
        info = pe_resources.strings(pefile.PE(path))
        wanted = {"CompanyName": "Testirovanie", "ProductName": "Тестирование", "ProductVersion": VERSION}
        if any(info.get(key) != value for key, value in wanted.items()) or "Тестирование" not in info.get(
                "FileDescription", ""):
            e2e.fail("%s has the version information %s" % (os.path.basename(path), info))


def check_open_with(before):
    """The checker, and the editor as its verb «Изменить», in «Открыть с помощью» for text files;
    what opens a .txt file by default unchanged."""
    now = open_with()
    if now["txt"].get("", {}) != before["txt"].get("", {}):
        e2e.fail("the installer changed what opens text files: %s, before %s" % (now["txt"].get(""), before["txt"].get("")))
    if PROGID not in now["txt"].get("OpenWithProgids", {}):
        e2e.fail("our type is not among those offered for .txt: %s" % now["txt"])
    for key in ("type", "application"):
        commands = {verb: now[key].get("shell\\%s\\command" % verb, {}).get("") for verb in ("open", "edit")}
        wanted = {"open": '"%s" "%%1"' % CHECKER, "edit": '"%s" --edit "%%1"' % CHECKER}
        if {verb: (command or "").lower() for verb, command in commands.items()} != {
                verb: command.lower() for verb, command in wanted.items()}:
            e2e.fail("the %s key's commands are %s, not %s" % (key, commands, wanted))
    if ".txt" not in now["application"].get("SupportedTypes", {}):
        e2e.fail("the checker does not say it opens .txt: %s" % now["application"])


def upgrade_over_running_quiz(installer):
    """The installer run again while the installed quiz is open: it must stop with a
    non-zero status before writing any file (silent, it cannot ask to close the
    quiz), and once the quiz is closed, install. A file it would write is marked
    to tell. Wine, as Windows, refuses to open a running .exe for writing."""
    licence = os.path.join(INSTALLED, "LICENSE.txt")
    original = open(licence, "rb").read()
    with open(licence, "ab") as f:
        f.write(b"marked")
    # In this prefix, whose server keeps the running .exe from being written; in an X server of its own,
    # as the end-to-end cases are, apart from the window manager of the caller's.
    xvfb, number = start_xvfb()
    screen = e2e.Screen(":%d" % number, 60)
    quiz = subprocess.Popen(["wine", os.path.join(INSTALLED, "testirovanie.exe")], cwd=TESTS, env=screen.env())
    try:
        screen.wait("the quiz's window", lambda: screen.mapped("Form1"))
        status = wine(installer, "/S")
        if status == 0:
            e2e.fail("the installer ended with status 0 over the running quiz")
        if open(licence, "rb").read() != original + b"marked":
            e2e.fail("the installer wrote files before it stopped over the running quiz")
        if quiz.poll() is not None:
            e2e.fail("the quiz ended while the installer ran")
    finally:
        quiz.kill()
        quiz.wait()
        xvfb.kill()
        xvfb.wait()
    status = wine(installer, "/S")
    if status != 0:
        e2e.fail("the installer ended with status %d once the quiz was closed" % status)
    if open(licence, "rb").read() != original:
        e2e.fail("the upgrade once the quiz was closed did not replace the files")


@contextlib.contextmanager
def checker_open():
    """The installed «Проверка теста» open, with no file, in an X server of its own
    (apart from the window manager of the caller's), in this prefix, whose server
    keeps its .exe from being written."""
    xvfb, number = start_xvfb()
    screen = e2e.Screen(":%d" % number, 60)
    empty = tempfile.mkdtemp()
    checker = subprocess.Popen(["wine", os.path.join(INSTALLED, "testcheck-window.exe")], cwd=empty, env=screen.env())
    try:
        screen.wait("the checker's window", lambda: screen.mapped("Проверка теста"))
        yield
    finally:
        checker.kill()
        checker.wait()
        xvfb.kill()
        xvfb.wait()
        os.rmdir(empty)


def check_all_there(when, menu, entry=registered):
    """The programs, the uninstall entry (entry() true) and (in menu) the Start-menu entries still in place."""
    gone = [name for name in ("testirovanie.exe", "testcheck.exe", "testcheck-window.exe", "LICENSE.txt")
            if not os.path.isfile(os.path.join(INSTALLED, name))]
    if gone:
        e2e.fail("%s: %s removed" % (when, gone))
    if not entry():
        e2e.fail("%s: the uninstall entry removed" % when)
    if not menu or not os.path.isdir(menu):
        e2e.fail("%s: the Start-menu entries removed" % when)


def uninstall_while_running():
    """The uninstaller run while «Проверка теста» is open: silent, it cannot ask
    to close it, so it must stop with a non-zero status and change nothing, the
    programs, the entries and the uninstall entry all in place. Run in place
    (_?=), so that its status is its own and not that of the copy it starts."""
    with checker_open():
        # _?= takes no quotes, so the folder goes by its short name, which has no blanks.
        short = subprocess.run(["winepath", "-s", INSTALLED_WINDOWS], capture_output=True, text=True,
                               check=True).stdout.strip()
        status = wine(os.path.join(INSTALLED, "Uninstall.exe"), "/S", "_?=" + short)
        if status == 0:
            e2e.fail("the uninstaller ended with status 0 while «Проверка теста» was open")
        check_all_there("the uninstaller while «Проверка теста» was open", MENU)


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
    now = open_with()
    if now["type"] or now["application"] or PROGID in now["txt"].get("OpenWithProgids", {}):
        e2e.fail("the uninstaller left «Открыть с помощью» entries: %s" % now)


def main(installer, example):
    before = open_with()
    install(installer, example)
    check_open_with(before)
    os.environ["TESTIROVANIE_WORKDIR"] = TESTS
    e2e.WINE = True
    if e2e.run(os.path.join(INSTALLED, "testirovanie.exe"), "whole", example) != 0:
        e2e.fail("the installed program did not take the example test")
    upgrade_over_running_quiz(installer)
    uninstall_while_running()
    uninstall()
    if os.path.exists(TESTS):
        e2e.fail("the untouched example and its folder stayed after uninstalling: %s" % os.listdir(TESTS))
    if open_with()["txt"].get("", {}) != before["txt"].get("", {}):
        e2e.fail("uninstalling changed what opens text files")

    # A class's network folder: the entries start there; the shared folder is made as well.
    install(installer, example, "/TESTFOLDER=" + NETWORK_FOLDER, folder=NETWORK_FOLDER)
    uninstall()

    # «Не создавать ярлыки», as the Start-menu page or /NOSHORTCUTS chooses it, is kept
    # for the next installation: a silent upgrade makes no entries either.
    install(installer, example, "/NOSHORTCUTS", menu=False)
    key, value = START_MENU_CHOICE
    choice = exported(key).get("", {}).get(value, "")
    if not choice.startswith(">"):
        e2e.fail("«Не создавать ярлыки» is not kept for the next installation: %r" % choice)
    install(installer, example, menu=False)

    # A teacher's own test is theirs: uninstalling leaves it where it was.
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
    VERSION = sys.argv[1]
    SIGNING_CA = sys.argv[4] if len(sys.argv) > 4 else None
    sys.exit(main(os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])))
