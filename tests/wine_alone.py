#!/usr/bin/python3
"""Runs a command under Wine as if it were alone: in a copy of the prefix
WINEPREFIX and an X server of its own, with a window manager, as Windows has
(without one Wine waits two seconds for every window it hides). Wine gives the
keyboard to one window of a prefix at a time, and programs of one prefix share
its clipboard, so programs that run side by side need prefixes of their own.

usage: wine_alone.py COMMAND [ARGUMENT...]   exits with the command's status
"""
import os
import shutil
import subprocess
import sys
import tempfile

from xserver import start_xvfb


def copy_prefix(folder):
    """A copy of the prefix WINEPREFIX in folder, made at once: the system's
    DLLs, which Wine only reads, are linked; the registry and the rest, which
    it may write, copied; neither the caller's server nor the temporary files
    that programs running there make and remove meanwhile."""
    shared = os.environ["WINEPREFIX"]
    prefix = os.path.join(folder, "wine")

    def link_or_copy(source, target):
        if os.path.relpath(source, shared).split(os.sep)[:3] in (["drive_c", "windows", "system32"],
                                                              ["drive_c", "windows", "winsxs"]):
            os.link(source, target)
        else:
            shutil.copy2(source, target)
    def passed_over(folder, names):
        if folder == shared:
            return ["wineserver"]
        return names if os.path.basename(folder).lower() == "temp" else []
    shutil.copytree(shared, prefix, symlinks=True, copy_function=link_or_copy, ignore=passed_over)
    return prefix


def end_prefix(prefix):
    """Ends the Wine server of that prefix, and every program it runs."""
    subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=prefix), stderr=subprocess.DEVNULL)


def main(command):
    top = tempfile.mkdtemp(prefix="wine-alone-")
    xvfb, number = start_xvfb()
    manager = None
    try:
        env = dict(os.environ, WINEPREFIX=copy_prefix(top), DISPLAY=":%d" % number)
        manager = subprocess.Popen(["openbox", "--sm-disable"], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return subprocess.run(command, env=env).returncode
    finally:
        end_prefix(os.path.join(top, "wine"))
        for process in (manager, xvfb):
            if process:
                process.kill()
                process.wait()
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
