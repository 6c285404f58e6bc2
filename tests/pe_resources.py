#!/usr/bin/python3
"""What Windows shows of each program under Properties, Details, and how it
starts it: the version information and the manifest read back from the .exe.
usage: pe_resources.py VERSION PROGRAM.exe..."""
import os
import sys
import xml.etree.ElementTree as ElementTree

import pefile

WIN10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"


def strings(pe):
    found = {}
    for info in getattr(pe, "FileInfo", None) or []:
        for entry in info:
            for table in getattr(entry, "StringTable", []):
                found.update({k.decode(): v.decode() for k, v in table.entries.items()})
    return found


def manifest(pe):
    resources = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for kind in resources.entries if resources else []:
        if kind.id == pefile.RESOURCE_TYPE["RT_MANIFEST"]:
            leaves = [leaf for entry in kind.directory.entries for leaf in entry.directory.entries]
            if len(leaves) != 1:
                return None
            data = leaves[0].data.struct
            return pe.get_data(data.OffsetToData, data.Size)
    return None


def check(version, path):
    pe = pefile.PE(path)
    program = os.path.splitext(os.path.basename(path))[0]
    faults = []
    info = strings(pe)
    wanted = {"CompanyName": "Testirovanie", "ProductName": "Тестирование", "ProductVersion": version, "FileVersion": version,
              "OriginalFilename": program + ".exe", "InternalName": program}
    for key, value in wanted.items():
        if info.get(key) != value:
            faults.append("%s is %r, not %r" % (key, info.get(key), value))
    description = info.get("FileDescription", "")
    if not any("а" <= c <= "я" for c in description.lower()):
        faults.append("no description in Russian: %r" % description)
    if "MIT" not in info.get("LegalCopyright", ""):
        faults.append("no licence named: %r" % info.get("LegalCopyright"))
    fixed = getattr(pe, "VS_FIXEDFILEINFO", [None])[0]
    major, minor = (int(n) for n in version.split(".")[:2])
    if not fixed or (fixed.FileVersionMS, fixed.ProductVersionMS) != ((major << 16) | minor,) * 2:
        faults.append("the numeric version is not %s" % version)

    text = manifest(pe)
    if text is None:
        faults.append("not exactly one manifest")
    else:
        root = ElementTree.fromstring(text)
        levels = [e.get("level") for e in root.iter() if e.tag.endswith("requestedExecutionLevel")]
        systems = [e.get("Id") for e in root.iter() if e.tag.endswith("supportedOS")]
        awareness = [e.text for e in root.iter() if e.tag.endswith("}dpiAwareness")]
        if levels != ["asInvoker"]:
            faults.append("execution level %s" % levels)
        if WIN10 not in systems:
            faults.append("Windows 10 and 11 not among the supported systems: %s" % systems)
        if awareness != ["PerMonitorV2"]:
            faults.append("DPI awareness %s, not Qt's PerMonitorV2" % awareness)
    for fault in faults:
        print("%s: %s" % (program, fault))
    return not faults


if __name__ == "__main__":
    results = [check(sys.argv[1], path) for path in sys.argv[2:]]
    sys.exit(0 if results and all(results) else 1)
