#!/usr/bin/python3
"""A normal start of each program prints nothing but the program's own output,
whatever the environment names as locale or runtime folder: the quiz and the
checker's window are started in a real X server, shown and closed again;
testcheck writes its report and nothing else.

usage: quiet_start.py QUIZ TESTCHECK TESTCHECK_WINDOW EXAMPLE_TEST_FILE
"""
import os
import shutil
import subprocess
import sys
import tempfile

from e2e import NAME, Screen, fail
from xserver import start_xvfb

# name: what the environment holds besides PATH, HOME and the display; {run}
# is a runtime folder of the user's own.
ENVIRONMENTS = {
    "desktop": {"LANG": "C.UTF-8", "XDG_RUNTIME_DIR": "{run}"},
    "no_locale": {"XDG_RUNTIME_DIR": "{run}"},
    "c_locale": {"LC_ALL": "C", "XDG_RUNTIME_DIR": "{run}"},
    "no_runtime_folder": {"LANG": "C.UTF-8"},
    "empty_bus_address": {"LANG": "C.UTF-8", "DBUS_SESSION_BUS_ADDRESS": ""},
}
WINDOWS = {"quiz": "Form1", "window": "Проверка теста"}


def main():
    quiz, testcheck, window, example = map(os.path.abspath, sys.argv[1:5])
    top = tempfile.mkdtemp(prefix="quiz-quiet-")
    xvfb, number = start_xvfb()
    try:
        screen = Screen(":%d" % number, 20)
        workdir = os.path.join(top, "test")
        os.mkdir(workdir)
        shutil.copy(example, os.path.join(workdir, NAME))
        for name, extra in ENVIRONMENTS.items():
            env = {"PATH": os.environ["PATH"], "HOME": os.path.join(top, "home"), "DISPLAY": screen.display_name}
            runtime = os.path.join(top, "run")
            os.makedirs(runtime, 0o700, exist_ok=True)
            os.makedirs(env["HOME"], exist_ok=True)
            env.update({key: value.format(run=runtime) for key, value in extra.items()})
            for program, path in (("quiz", quiz), ("window", window)):
                shown = subprocess.Popen([path], cwd=workdir, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                try:
                    def appeared():
                        if shown.poll() is not None:
                            fail("%s, %s: ended with status %d before its window appeared" % (program, name, shown.returncode))
                        return screen.mapped(WINDOWS[program])
                    form = screen.wait("the %s's window (%s)" % (program, name), appeared)
                    screen.close(form)
                    out, err = shown.communicate(timeout=20)
                finally:
                    if shown.poll() is None:
                        shown.kill()
                        shown.wait()
                if shown.returncode != 0 or out or err:
                    fail("%s, %s: status %d, printed %r" % (program, name, shown.returncode, (out + err).decode()))
            report = subprocess.run([testcheck], cwd=workdir, env=env, capture_output=True, timeout=60)
            if report.returncode != 0 or not report.stdout or report.stderr:
                fail("testcheck, %s: status %d, printed on stderr %r" % (name, report.returncode, report.stderr.decode()))
            print("ok: %s: nothing printed" % name)
    finally:
        xvfb.kill()
        xvfb.wait()
        shutil.rmtree(top, ignore_errors=True)
    print("passed: quiet start")
    return 0


if __name__ == "__main__":
    sys.exit(main())
