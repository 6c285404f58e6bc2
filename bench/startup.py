#!/usr/bin/python3
"""Start-up of the quiz against the toolkit's floor, measured side by side.

usage: startup.py BUILD_DIR [ROUNDS]

Starts its own Xvfb (with -noreset, and no session D-Bus, so that no
accessibility bus starts during the measurement), then, after a warm-up,
runs the quiz on the example test and the bare Qt baseline alternately,
ROUNDS times (30 unless told), and the quiz on a 200 MB test file against the
quiz on the example. Each run is timed by firstframe from just before exec
until the Start button's face is on screen. Prints the medians of time and
peak memory, and the medians of the paired ratios.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from xserver import start_xvfb  # noqa: E402

FACE_PIXEL = ["440", "352", "C0C0C0"]
NAME = "тестирование.txt"


def measure(firstframe, command, cwd, env):
    out = subprocess.run([firstframe, *FACE_PIXEL, *command], cwd=cwd, env=env, check=True,
                         capture_output=True, text=True).stdout.split()
    return float(out[0]), int(out[1]) / 1024


def compare(name_a, run_a, name_b, run_b, rounds):
    for _ in range(3):  # warm caches
        run_a(), run_b()
    a, b = [], []
    for _ in range(rounds):
        a.append(run_a())
        b.append(run_b())
    med = statistics.median
    print("%-26s %9s %9s" % ("", "ms", "MiB"))
    for name, runs in ((name_a, a), (name_b, b)):
        print("%-26s %9.1f %9.1f" % (name, med(r[0] for r in runs), med(r[1] for r in runs)))
    print("%-26s %9.3f %9.3f" % ("ratio (median of pairs)",
                                 med(x[0] / y[0] for x, y in zip(a, b)),
                                 med(x[1] / y[1] for x, y in zip(a, b))))
    print()


def main():
    build = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    example = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples", NAME)
    firstframe = os.path.join(build, "bench", "firstframe")
    quiz = [os.path.join(build, "testirovanie")]
    baseline = [os.path.join(build, "bench", "bench_baseline")]
    env = {k: v for k, v in os.environ.items() if not k.startswith(("DBUS_", "QT_", "AT_SPI"))}
    # No bus, and none autolaunched for the baseline either, which the quiz never does.
    env["DBUS_SESSION_BUS_ADDRESS"] = "disabled:"
    env["LC_ALL"] = "C.UTF-8"
    work = tempfile.mkdtemp(prefix="quiz-bench-")
    xvfb = None
    try:
        small = os.path.join(work, "example")
        big = os.path.join(work, "big")
        os.mkdir(small)
        os.mkdir(big)
        shutil.copy(example, os.path.join(small, NAME))
        with open(example, "rb") as source, open(os.path.join(big, NAME), "wb") as target:
            target.write(source.read())
            filler = ("Строка после теста, которую программа не читает. " * 20 + "\r\n").encode("cp1251") * 1000
            for _ in range(200 * 1024 * 1024 // len(filler) + 1):
                target.write(filler)
        xvfb, number = start_xvfb()
        display = ":%d" % number
        env["DISPLAY"] = display
        print("%d rounds, %s\n" % (rounds, display))
        compare("quiz, example test", lambda: measure(firstframe, quiz, small, env),
                "baseline", lambda: measure(firstframe, baseline, small, env), rounds)
        compare("quiz, 200 MB test file", lambda: measure(firstframe, quiz, big, env),
                "quiz, example test", lambda: measure(firstframe, quiz, small, env), rounds)
    finally:
        if xvfb:
            xvfb.kill()
            xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
