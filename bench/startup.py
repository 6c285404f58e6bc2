#!/usr/bin/python3
"""Start-up of the quiz against the toolkit's floor, measured side by side.

usage: startup.py BUILD_DIR [ROUNDS] [--cold]

Starts its own Xvfb (with -noreset, and no session D-Bus, so that no
accessibility bus starts during the measurement), then, after a warm-up,
runs the quiz on the example test and the bare Qt baseline alternately,
ROUNDS times (30 unless told), and the quiz on a 200 MB test file against the
quiz on the example. Each run is timed by firstframe from just before exec
until the Start button's face is on screen. Prints the medians of time and
peak memory, and the medians of the paired ratios.

With --cold, each start is a cold one instead, as on a school computer that
starts the program once a lesson: the files either program reads are dropped
from the page cache before every run, and the figures are the bytes read from
storage until the first frame and the time to it. What is measured is what is
installed: the executable of the Debian package that cpack makes from
BUILD_DIR (stripped), against the baseline stripped the same way; and, for
what the debug information costs, the quiz as built in BUILD_DIR.

TESTIROVANIE_PORTABLE_QUIZ, if set, names the portable quiz (scripts/portable,
Qt linked in), which is measured in the same rounds: warm against the baseline
and against the quiz of BUILD_DIR, cold stripped beside them.
"""
import os
import re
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


def measure_cold(firstframe, evict_list, command, cwd, env):
    """Milliseconds to the first frame, MiB read from storage by then, MiB of
    the evicted files that stayed cached."""
    out = subprocess.run([firstframe, "--evict", evict_list, *FACE_PIXEL, *command], cwd=cwd, env=env,
                         check=True, capture_output=True, text=True).stdout.split()
    return float(out[0]), int(out[2]) / 1024, int(out[3]) / 1024


OPENED = re.compile(r'^\d+ +(?:open|openat|execve)\((?:AT_FDCWD, )?"((?:\\x[0-9a-f]{2})*)"')


def files_read(firstframe, command, cwd, env, work):
    """Every regular file the command reads until its first frame, from one
    warm run: what it opens (strace), and what it maps without opening, such
    as the dynamic loader (its /proc/PID/maps at the first frame)."""
    log = os.path.join(work, "strace.log")
    mapped = os.path.join(work, "mapped.list")
    strace = ["strace", "-f", "-qq", "-xx", "-e", "trace=open,openat,execve", "-e", "status=successful",
              "-o", log, "--"]
    subprocess.run([firstframe, "--files", mapped, *FACE_PIXEL, *strace, *command], cwd=cwd, env=env,
                   check=True, capture_output=True)
    # One name for each file: /lib and /usr/lib are one folder on Debian.
    def regular(paths):
        return {os.path.realpath(f) for f in paths
                if not f.startswith(("/proc/", "/sys/", "/dev/")) and os.path.isfile(f)}

    opened = set()
    with open(log, encoding="ascii") as lines:
        for line in lines:
            match = OPENED.match(line)
            if match:
                path = bytes.fromhex(match.group(1).replace("\\x", "")).decode("utf-8", "surrogateescape")
                opened.add(os.path.normpath(os.path.join(cwd, path)))
    with open(mapped, encoding="utf-8", errors="surrogateescape") as lines:
        mapped_only = regular(line.rstrip("\n") for line in lines) - regular(opened)
    # The tracer is among the processes mapped; what only it maps is not the
    # command's. The dynamic loader, which both map, is no library that ldd names.
    tracer = shutil.which("strace")
    libraries = subprocess.run(["ldd", tracer], check=True, capture_output=True, text=True).stdout
    tracer_files = regular([tracer, log, mapped, *re.findall(r"=> (/\S+) \(0x", libraries)])
    return regular(opened) | (mapped_only - tracer_files)


def stripped_programs(build, work):
    """The quiz as the Debian package installs it, and the baseline stripped
    as the package's Debian generator strips."""
    package = os.path.join(work, "package")
    root = os.path.join(work, "root")
    subprocess.run(["cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", package],
                   check=True, capture_output=True)
    deb = [f for f in os.listdir(package) if f.startswith("testirovanie_") and f.endswith(".deb")]
    subprocess.run(["dpkg-deb", "-x", os.path.join(package, deb[0]), root], check=True)
    baseline = os.path.join(work, "bench_baseline")
    subprocess.run(["objcopy", "--strip-unneeded", os.path.join(build, "bench", "bench_baseline"), baseline],
                   check=True)
    return os.path.join(root, "usr", "bin", "testirovanie"), baseline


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


def compare_cold(firstframe, quizzes, baseline, cwd, env, work, rounds):
    """Each round starts every quiz and the baseline, in turn, each cold."""
    files = files_read(firstframe, [baseline], cwd, env, work)
    for _, quiz in quizzes:
        files |= files_read(firstframe, [quiz], cwd, env, work)
    evict_list = os.path.join(work, "evict.list")
    with open(evict_list, "w", encoding="utf-8", errors="surrogateescape") as out:
        out.writelines(f + "\n" for f in sorted(files))
    print("cold: %d files, %.1f MiB, dropped from the page cache before each run\n"
          % (len(files), sum(os.path.getsize(f) for f in files) / 2**20))
    programs = [*quizzes, ("baseline, stripped", baseline)]
    runs = {name: [] for name, _ in programs}
    for _ in range(rounds):
        for name, program in programs:
            runs[name].append(measure_cold(firstframe, evict_list, [program], cwd, env))
    med = statistics.median
    base = runs[programs[-1][0]]
    if not any(r[1] for r in base):
        # So on a file system in memory, or where the kernel keeps no I/O accounting.
        print("nothing was read from storage: the ratios of bytes mean nothing here")

    def ratio(x, y):
        return x / y if y else float("nan")
    # The paired difference in MiB read is what the quiz adds to the toolkit's
    # floor; unlike the ratio, it does not move with what other processes hold.
    print("%-28s %8s %8s %8s %9s %9s %8s" % ("cold start", "size MiB", "ms", "MiB read", "ratio ms", "ratio MiB",
                                            "+MiB"))
    for name, program in programs:
        a = runs[name]
        print("%-28s %8.2f %8.1f %8.2f %9.3f %9.3f %8.2f" % (
            name, os.path.getsize(program) / 2**20, med(r[0] for r in a), med(r[1] for r in a),
            med(x[0] / y[0] for x, y in zip(a, base)), med(ratio(x[1], y[1]) for x, y in zip(a, base)),
            med(x[1] - y[1] for x, y in zip(a, base))))
    # Pages that another process maps cannot be dropped, so they are read by neither.
    print("%-28s %26.2f" % ("MiB of them still cached", med(r[2] for a in runs.values() for r in a)))
    print()


def main():
    args = [a for a in sys.argv[1:] if a != "--cold"]
    cold = len(args) < len(sys.argv) - 1
    build = os.path.abspath(args[0])
    rounds = int(args[1]) if len(args) > 1 else 30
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
        os.mkdir(small)
        shutil.copy(example, os.path.join(small, NAME))
        xvfb, number = start_xvfb()
        display = ":%d" % number
        env["DISPLAY"] = display
        print("%d rounds, %s\n" % (rounds, display))
        portable = os.environ.get("TESTIROVANIE_PORTABLE_QUIZ")
        if cold:
            installed, stripped_baseline = stripped_programs(build, work)
            quizzes = [("quiz, installed (stripped)", installed), ("quiz, build/ (debug info)", quiz[0])]
            if portable:
                stripped_portable = os.path.join(work, "testirovanie-portable")
                subprocess.run(["objcopy", "--strip-unneeded", portable, stripped_portable], check=True)
                quizzes.append(("quiz, portable (stripped)", stripped_portable))
            compare_cold(firstframe, quizzes, stripped_baseline, small, env, work, rounds)
            return
        big = os.path.join(work, "big")
        os.mkdir(big)
        with open(example, "rb") as source, open(os.path.join(big, NAME), "wb") as target:
            target.write(source.read())
            filler = ("Строка после теста, которую программа не читает. " * 20 + "\r\n").encode("cp1251") * 1000
            for _ in range(200 * 1024 * 1024 // len(filler) + 1):
                target.write(filler)
        compare("quiz, example test", lambda: measure(firstframe, quiz, small, env),
                "baseline", lambda: measure(firstframe, baseline, small, env), rounds)
        if portable:
            compare("quiz, portable", lambda: measure(firstframe, [portable], small, env),
                    "baseline", lambda: measure(firstframe, baseline, small, env), rounds)
            compare("quiz, portable", lambda: measure(firstframe, [portable], small, env),
                    "quiz, example test", lambda: measure(firstframe, quiz, small, env), rounds)
        compare("quiz, 200 MB test file", lambda: measure(firstframe, quiz, big, env),
                "quiz, example test", lambda: measure(firstframe, quiz, small, env), rounds)
    finally:
        if xvfb:
            xvfb.kill()
            xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
