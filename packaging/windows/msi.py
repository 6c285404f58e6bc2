#!/usr/bin/python3
"""Builds the MSI with wixl from testirovanie.wxs and the install tree.

usage: msi.py WXS TREE VERSION ICON INSTALLCHECK.exe OUTPUT.msi WORK_FOLDER

wixl 0.101 (Debian 12) writes its database in code page 0, in which every
Cyrillic text comes out empty (and some make it crash), and it cannot be told
another. So wixl is given the sources with each Cyrillic text in an attribute
put by an ASCII stand-in, and once it has written the database, msibuild sets
the code page to Windows-1251 and puts the texts back into the tables (in
UTF-8, which msibuild turns into the database's code page). A file's,
folder's or shortcut's name gets its stand-in as the short name, as Windows
Installer wants a long name written.
"""
import html
import os
import re
import struct
import subprocess
import sys
import uuid

TAG = re.compile(r"<(\w+)([^>]*)>")
ATTRIBUTE = re.compile(r'(\s)(\w+)="([^"]*)"')
NAMED = ("File", "Directory", "Shortcut")  # whose Name is a file name, short|long in the tables
# What wixl cannot write: the example's component in the shared test folder is
# permanent (16) and never overwritten (128), besides 64-bit (256).
AFTER_WIXL = ("UPDATE `Component` SET `Attributes` = 400 WHERE `Component` = 'Example'",
              # A class's test folder stays when the program goes (16, besides 64-bit).
              "UPDATE `Component` SET `Attributes` = 272 WHERE `Component` = 'TestFolder'",
              # What an administrator gives on msiexec's command line survives an elevated, managed install.
              "UPDATE `Property` SET `Value` = 'TESTFOLDER;WIX_DOWNGRADE_DETECTED;WIX_UPGRADE_DETECTED' "
              "WHERE `Property` = 'SecureCustomProperties'",
              # The checks of installcheck.cpp, run from the Binary table (type 2), their status
              # checked, after CostFinalize (1000) has resolved the folders and before InstallValidate
              # (1400) and the older version's removal: nothing has changed yet.
              "INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) "
              "VALUES ('ProgramsMustBeClosed', 2, 'InstallCheck', 'programs [UILevel] [REMOVE]')",
              "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('ProgramsMustBeClosed', 1398)",
              "INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) "
              "VALUES ('TestFolderMustBeReachable', 2, 'InstallCheck', 'folder [UILevel] \"[TESTFOLDER].\"')",
              "INSERT INTO `InstallExecuteSequence` (`Action`, `Condition`, `Sequence`) "
              "VALUES ('TestFolderMustBeReachable', 'NOT REMOVE~=\"ALL\"', 1399)")
# The product's for good: Windows Installer compares GUIDs written in capitals.
UPGRADE_CODE = "1E365B8D-7E21-4D0F-9600-5F21BEF626CF"
# What the summary says, in the package's language: Russian (1049) on 64-bit Windows.
SUMMARY = {3: "Установка программы «Тестирование»",
           6: "Школьный тест с выбором ответа: программа для учеников, проверка теста и редактор теста для учителя",
           7: "x64;1049"}


def product_code(version):
    """The ProductCode of a version: the same every time that version is built."""
    return str(uuid.uuid5(uuid.UUID(UPGRADE_CODE), "Тестирование " + version)).upper()


def file_version(path):
    """A Windows executable's file version from its version resource (VS_FIXEDFILEINFO), or None."""
    data = open(path, "rb").read()
    at = data.find(struct.pack("<I", 0xFEEF04BD))
    if at < 0:
        return None
    ms, ls = struct.unpack_from("<II", data, at + 8)
    return "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
UNNAMED_FILE = re.compile(r'<File (?![^>]*\sName=)([^>]*?)Source="([^"]*)"')


class StandIns:
    def __init__(self):
        self.texts = {}  # stand-in -> what it replaces in the tables

    def add(self, text, is_name):
        stand_in = "qq%02dq" % len(self.texts)
        ext = os.path.splitext(text)[1]
        if is_name and ext.isascii():
            stand_in += ext[:4]  # a file's: its short name keeps the extension, cut to 8.3
        self.texts[stand_in] = (stand_in.upper() + "|" + text) if is_name else text
        return stand_in

    def sources(self, text):
        """The source with its Cyrillic attributes put by stand-ins (paths on disk stay)."""
        def unnamed_file(match):
            name = match.group(2).rsplit("/", 1)[-1]
            if name.isascii():
                return match.group(0)
            return '<File Name="%s" %sSource="%s"' % (self.add(html.unescape(name), True), match.group(1), match.group(2))

        def tag(match):
            element = match.group(1)

            def attribute(match):
                space, key, value = match.groups()
                if value.isascii() or key in ("Source", "SourceFile"):
                    return match.group(0)
                return '%s%s="%s"' % (space, key, self.add(html.unescape(value), key == "Name" and element in NAMED))
            return "<" + element + ATTRIBUTE.sub(attribute, match.group(2)) + ">"
        return TAG.sub(tag, UNNAMED_FILE.sub(unnamed_file, text))

    def put_back(self, table_text):
        for stand_in in sorted(self.texts, key=len, reverse=True):
            table_text = table_text.replace(stand_in, self.texts[stand_in])
        return table_text


def with_file_versions(table, tree):
    """The File table with each executable's version in its Version column."""
    versions = {}
    for top, _, names in os.walk(tree):
        for name in names:
            if name.lower().endswith(".exe") and file_version(os.path.join(top, name)):
                versions[name.lower()] = file_version(os.path.join(top, name))
    lines = table.split("\r\n")
    columns = lines[0].split("\t")
    name_at, version_at = columns.index("FileName"), columns.index("Version")
    for n in range(3, len(lines)):
        cells = lines[n].split("\t")
        if len(cells) != len(columns):
            continue
        long_name = cells[name_at].split("|")[-1].lower()
        if long_name in versions:
            cells[version_at] = versions[long_name]
            lines[n] = "\t".join(cells)
    return "\r\n".join(lines)


def run(*command, **options):
    subprocess.run(command, check=True, **options)


def main(wxs, tree, version, icon, install_check, msi, work):
    os.makedirs(work, exist_ok=True)
    stand_ins = StandIns()
    # The install tree, but for the guide, which the .wxs names itself for its Start-menu entry.
    files = sorted(os.path.relpath(os.path.join(top, name), work)
                   for top, _, names in os.walk(tree) for name in names if name != "памятка учителю.html")
    source = os.path.relpath(tree, work)  # wixl takes the files by paths relative to where it runs
    heat = subprocess.run(["wixl-heat", "-p", source + "/", "--var", "var.SourceDir", "--directory-ref", "INSTALLDIR",
                           "--component-group", "Programs", "--win64"],
                          input="\n".join(files) + "\n", capture_output=True, text=True, check=True).stdout
    inputs = []
    for name, text in (("product.wxs", open(wxs, encoding="utf-8").read()), ("files.wxs", heat)):
        with open(os.path.join(work, name), "w", encoding="utf-8") as f:
            f.write(stand_ins.sources(text))
        inputs.append(name)
    wixl = subprocess.run(["wixl", "-a", "x64", "-D", "SourceDir=" + source, "-D", "Version=" + version, "-D", "Win64=yes",
        "-D", "ProductCode=" + product_code(version), "-D", "UpgradeCode=" + UPGRADE_CODE,
        "-D", "Icon=" + os.path.relpath(icon, work), "-D", "InstallCheck=" + os.path.relpath(install_check, work),
        "-o", msi, *inputs], cwd=work, capture_output=True, text=True)
    # wixl goes on past what it cannot write, with a GLib warning: a table short of a row is no package.
    if wixl.returncode != 0 or wixl.stderr.strip():
        sys.exit("wixl failed:\n" + wixl.stderr)

    with open(os.path.join(work, "_ForceCodepage.idt"), "w", newline="") as f:
        f.write("\r\n\r\n1251\t_ForceCodepage\r\n")
    queries = [argument for query in AFTER_WIXL for argument in ("-q", query)]
    run("msibuild", msi, "-i", "_ForceCodepage.idt", *queries, cwd=work)
    tables = os.path.join(work, "tables")
    os.makedirs(tables, exist_ok=True)
    run("msidump", "-t", msi, cwd=tables, stdout=subprocess.DEVNULL)
    for name in sorted(n for n in os.listdir(tables) if n.endswith(".idt")):  # streams are in folders
        path = os.path.join(tables, name)
        text = open(path, encoding="utf-8", newline="").read()
        back = stand_ins.put_back(text)
        if name == "_SummaryInformation.idt":  # its own code page, property 1
            back = re.sub(r"\r\n1\t\d+\r\n", "\r\n1\t1251\r\n", back)
            for number, value in SUMMARY.items():
                back, found = re.subn(r"\r\n%d\t[^\r]*\r\n" % number, "\r\n%d\t%s\r\n" % (number, value), back)
                if not found:
                    back += "%d\t%s\r\n" % (number, value)
        if name == "File.idt":  # a repair tells a newer executable from an older by its version
            back = with_file_versions(back, tree)
        if back != text:
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write(back)
            run("msibuild", msi, "-i", name, cwd=tables)
    return 0


if __name__ == "__main__":
    sys.exit(main(*(os.path.abspath(a) if n != 2 else a for n, a in enumerate(sys.argv[1:]))))
