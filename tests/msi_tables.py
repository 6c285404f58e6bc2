#!/usr/bin/python3
"""The MSI's tables as an administrator's tools read them (msiinfo): the
ProductCode the version's own, the same in a second build of the same
version; the UpgradeCode in capitals; TESTFOLDER among the properties that
survive an elevated install; every executable with its file version; the
summary Russian, for 64-bit Windows in Russian (x64;1049); the actions in
their order: the programs' check before anything changes, what «Программы и
компоненты» shows set before the product is registered.

usage: msi_tables.py PACKAGE.msi MSI.PY VERSION
"""
import importlib
import os
import re
import subprocess
import sys

import e2e

GUID = re.compile(r"^\{?[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}?$")


def table(package, name):
    """The rows of a table, as dictionaries by column."""
    text = subprocess.run(["msiinfo", "export", package, name], capture_output=True, text=True, check=True).stdout
    lines = text.split("\r\n") if "\r\n" in text else text.split("\n")
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:] if line]


def main():
    package, script, version = sys.argv[1:4]
    # The ProductCode is the one the build's own script derives.
    sys.path.insert(0, os.path.dirname(script))
    msi = importlib.import_module("msi")
    properties = {row["Property"]: row["Value"] for row in table(package, "Property")}
    product = properties.get("ProductCode", "").strip("{}")
    if product != msi.product_code(version):
        e2e.fail("ProductCode %s, not the version's own %s" % (product, msi.product_code(version)))
    if msi.product_code(version) == msi.product_code(version + ".1"):
        e2e.fail("two versions have one ProductCode")
    for name in ("ProductCode", "UpgradeCode"):
        if not GUID.match(properties.get(name, "")):
            e2e.fail("%s %r is not a GUID in capitals" % (name, properties.get(name)))
    for row in table(package, "Upgrade"):
        if not GUID.match(row["UpgradeCode"]):
            e2e.fail("the Upgrade table's code %r is not in capitals" % row["UpgradeCode"])
    secure = properties.get("SecureCustomProperties", "").split(";")
    if "TESTFOLDER" not in secure:
        e2e.fail("TESTFOLDER is not in SecureCustomProperties: %r" % secure)
    files = table(package, "File")
    executables = [row for row in files if row["FileName"].split("|")[-1].lower().endswith(".exe")]
    if len(executables) < 3:
        e2e.fail("only %d executables in the File table" % len(executables))
    for row in executables:
        if not re.match(r"^\d+\.\d+\.\d+\.\d+$", row.get("Version", "")):
            e2e.fail("%s has no file version: %r" % (row["FileName"], row.get("Version")))
    order = {row["Action"]: int(row["Sequence"]) for row in table(package, "InstallExecuteSequence")}
    for before, after in (("ProgramsMustBeClosed", "RemoveExistingProducts"), ("CostFinalize", "InstallLocation"),
                          ("InstallLocation", "RegisterProduct"), ("CostFinalize", "HelpLink"),
                          ("HelpLink", "RegisterProduct")):
        if not order.get(before, 1e9) < order.get(after, -1):
            e2e.fail("%s (%s) does not come before %s (%s)" % (before, order.get(before), after, order.get(after)))
    for action in ("ProgramsMustBeClosed", "TestFolderMustBeReachable"):
        if not order.get("CostFinalize", 1e9) < order.get(action, -1) < order.get("InstallValidate", -1):
            e2e.fail("%s does not come between CostFinalize and InstallValidate: %s" % (action, order.get(action)))
        check = next((row for row in table(package, "CustomAction") if row["Action"] == action), {})
        if check.get("Type") != "2" or check.get("Source") not in {row["Name"] for row in table(package, "Binary")}:
            e2e.fail("%s is not a program of the Binary table whose status counts: %s" % (action, check))
    summary = subprocess.run(["msiinfo", "suminfo", package], capture_output=True, text=True, check=True).stdout
    if not re.search(r"^Template:\s*x64;1049\s*$", summary, re.M):
        e2e.fail("the summary is not for Russian 64-bit Windows:\n" + summary)
    for field in ("Subject", "Comments"):
        line = re.search(r"^%s:\s*(.*)$" % field, summary, re.M)
        if not line or not re.search("[а-яА-Я]", line.group(1)):
            e2e.fail("the summary's %s is not Russian:\n%s" % (field, summary))
    print("ok: ProductCode %s, UpgradeCode %s, %d executables with versions, %s"
          % (product, properties["UpgradeCode"], len(executables), "x64;1049"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
