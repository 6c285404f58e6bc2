#!/usr/bin/python3
"""Runs the real program in a real X server and uses it as a pupil would:
real clicks and key presses through xdotool, what the screen shows read back
from the X server. Every process started here is ended here.

usage: e2e.py [--wine] --list
       e2e.py [--wine] QUIZ CASE EXAMPLE_TEST_FILE

Each case is a test file, or something in its place, and what must follow:
the whole test runs and the window closes with status 0, or after so many
presses of the buttons a message names the failure and the program ends with
status 1. Set QUIZ_WRAPPER (for example to a valgrind command) to run the
program under another program, and QUIZ_NO_MEMORY_LIMITS when its memory is
not its own (under sanitizers).

With --wine, QUIZ is a Windows .exe run under Wine, in the X server of
DISPLAY (Wine keeps one per prefix), and only the cases that mean something on
Windows are listed. QUIZ_WORKDIR names a ready folder to run in instead of a
fresh one (for an installed program).
"""
import os
import random
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

from xserver import start_xvfb

GREY = (0xE0, 0xE0, 0xE0)
FACE = (0xC0, 0xC0, 0xC0)
BUTTON = (536, 380)               # the centre of Command1 and Command2
BUTTON_FACE = (440, 352)          # clear of the caption, inside the border
OPTION_TOPS = (104, 160, 224, 288)
IMAGE_CENTRE = (200, 270)
NAME = "тестирование.txt"
MIB = 1024 * 1024
SKIPPED = 77                      # what ctest takes for a skipped test
# Linux only: a dangling symbolic link, and a file its owner may not read (chmod).
LINUX_ONLY = ("dangling_link", "unreadable")


# --- what goes into the test folder -------------------------------------------

def example_lines(example):
    return open(example, "rb").read().split(b"\r\n")[:61]


def lines_file(lines, end=b"\r\n"):
    return b"\r\n".join(lines) + end


def write(workdir, data):
    with open(os.path.join(workdir, NAME), "wb") as f:
        f.write(data)


def keep_lines(count, cut_last=False):
    """The example cut after count lines, or inside the last of them."""
    def make(workdir, example):
        lines = example_lines(example)[:count]
        if cut_last:
            lines[-1] = lines[-1][: len(lines[-1]) // 2]
        write(workdir, lines_file(lines, b"" if cut_last else b"\r\n"))
    return make


def with_lines(**replaced):
    """The example with some of its lines (line_N=bytes, counted from 1) replaced."""
    def make(workdir, example):
        lines = example_lines(example)
        for key, value in replaced.items():
            lines[int(key.split("_")[1]) - 1] = value
        write(workdir, lines_file(lines))
    return make


def example_then(tail):
    def make(workdir, example):
        write(workdir, lines_file(example_lines(example)) + tail)
    return make


def huge_tail(workdir, example):
    """A complete test followed by 200 MB that is never read."""
    with open(os.path.join(workdir, NAME), "wb") as f:
        f.write(lines_file(example_lines(example)))
        block = ("Лишняя строка после теста, " * 40 + "\r\n").encode("cp1251") * 1000
        for _ in range(200 * MIB // len(block) + 1):
            f.write(block)


def huge_question(workdir, example):
    """A 50 MB single line as the text of question 1."""
    lines = example_lines(example)
    lines[1] = ("очень длинный вопрос " * (50 * MIB // 21)).encode("cp1251")
    write(workdir, lines_file(lines))


def binary(workdir, example):
    """Random bytes without a CR or a comma: one field that fills the title."""
    rng = random.Random(1251)
    data = bytes(b for b in rng.randbytes(64 * 1024) if b not in b"\r,\"")
    write(workdir, data)


def utf16_odd(workdir, example):
    text = open(example, "rb").read().decode("cp1251")
    write(workdir, b"\xff\xfe" + text.encode("utf-16-le") + b"x")


def utf8_then_invalid(workdir, example):
    lines = [l.decode("cp1251").encode("utf-8") for l in example_lines(example)]
    lines[1] = lines[1] + b" " + b"a" * 70000   # past the first block
    lines[20] = b"\xc3(\xff\xfe"                # then bytes that are not UTF-8
    write(workdir, lines_file(lines))


def directory(workdir, example):
    os.mkdir(os.path.join(workdir, NAME))


def dangling_link(workdir, example):
    os.symlink(os.path.join(workdir, "nowhere.txt"), os.path.join(workdir, NAME))


def unreadable(workdir, example):
    shutil.copy(example, os.path.join(workdir, NAME))
    os.chmod(os.path.join(workdir, NAME), 0o200)


def nothing(workdir, example):
    pass


LOAD = -1   # the failure comes before the window is shown
CLOSE = -2  # no failure: the window is closed in the middle of the test

# name: (make the folder, LOAD, CLOSE or the presses that succeed before the failing one,
#        or None when the whole test runs; the highest peak memory allowed in MiB or None)
CASES = {
    "whole":                (example_then(b""), None, None),
    "closed_mid_test":      (example_then(b""), CLOSE, None),
    "no_file":              (nothing, LOAD, None),
    "directory":            (directory, LOAD, None),
    "unreadable":           (unreadable, LOAD, None),
    "dangling_link":        (dangling_link, LOAD, None),
    "empty":                (lambda w, e: write(w, b""), LOAD, None),
    "only_line_ends":       (lambda w, e: write(w, b"\r\n" * 30), 9, None),
    "ends_inside_question": (keep_lines(14, cut_last=True), 4, None),
    "ends_inside_options":  (keep_lines(16), 4, None),
    "ends_before_key":      (keep_lines(30), 9, None),
    "nul_bytes":            (with_lines(line_1=b"\0\0", line_2=b"\xc2\0\xe0", line_3=b"\0"), None, None),
    "only_nul_bytes":       (lambda w, e: write(w, b"\0" * 4096), 0, None),
    "random_binary":        (binary, 0, None),
    "unassigned_byte":      (with_lines(line_1=b"\x98\x98", line_2=b"\x98", line_7=b"\x98"), None, None),
    "invalid_utf8":         (utf8_then_invalid, None, None),
    "utf16_odd_length":     (utf16_odd, None, None),
    "huge_tail":            (huge_tail, None, 60),
    "huge_question":        (huge_question, None, 200),
    "commas_in_title":      (with_lines(line_1=b"," * 100000), None, None),
    "markup_and_shortcuts": (with_lines(line_1=b'"<b>bold</b>, <img src=x>"', line_2=b"&& &Alt",
                                        line_3=b"<img src=file:///etc/passwd>", line_4=b"&"), None, None),
    "long_words":           (with_lines(line_2=b"\xc0" * 3000, line_3=b"\xe1" * 500), None, None),
    "utf8_scripts":         (lambda w, e: write(w, lines_file(
        [l.decode("cp1251").encode("utf-8") for l in example_lines(e)[:1]]
        + ["שלום עולם 😀 й\u0306 e\u0301".encode("utf-8")] * 5
        + [l.decode("cp1251").encode("utf-8") for l in example_lines(e)[6:]])), None, None),
}


# --- the X server and the program ---------------------------------------------

def fail(message):
    raise AssertionError(message)


def wait_until(what, condition, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.02)
    fail("timed out waiting for " + what)


class Screen:
    def __init__(self, display_name, timeout, wine=False):
        from Xlib import display
        self.display_name = display_name
        self.timeout = timeout
        self.wine = wine
        self.x = display.Display(display_name)
        self.root = self.x.screen().root

    def env(self):
        if self.wine:  # Qt's Windows platform, drawing through Wine's X11 driver
            return dict(os.environ, DISPLAY=self.display_name)
        return dict(os.environ, DISPLAY=self.display_name, QT_QPA_PLATFORM="xcb")

    def wait(self, what, condition):
        return wait_until(what, condition, self.timeout)

    def title(self, window):
        from Xlib import X
        prop = window.get_full_property(self.x.intern_atom("_NET_WM_NAME"), X.AnyPropertyType)
        if prop and isinstance(prop.value, bytes):
            return prop.value.decode("utf-8", "replace")
        return window.get_wm_name() or ""

    def mapped(self, name):
        """The top-level window of that title that is on screen, or None."""
        from Xlib import X, error
        for window in self.root.query_tree().children:
            try:
                if window.get_attributes().map_state == X.IsViewable and self.title(window) == name:
                    return window
            except error.XError:  # it went away while we looked
                continue
        return None

    def pixel(self, window, x, y):
        from Xlib import X
        data = window.get_image(x, y, 1, 1, X.ZPixmap, 0xFFFFFFFF).data
        return (data[2], data[1], data[0])

    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env(), check=True)

    def click(self, window, x, y):
        self.xdotool("mousemove", "--window", window.id, x, y, "click", "1")

    def close(self, window):
        """What a window manager's close button does: ask the window to close."""
        from Xlib import X, protocol
        event = protocol.event.ClientMessage(
            window=window, client_type=self.x.intern_atom("WM_PROTOCOLS"),
            data=(32, [self.x.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        window.send_event(event)
        self.x.flush()


def peak_memory_mib(pid):
    for line in open("/proc/%d/status" % pid):
        if line.startswith("VmHWM:"):
            return int(line.split()[1]) / 1024
    fail("no peak memory for the program")


def press(screen, form, presses_done):
    """Presses Start/Next or Answer; True once the screen shows its effect."""
    screen.click(form, *BUTTON)
    answering = presses_done % 2 == 1
    if answering:
        return lambda: screen.pixel(form, *BUTTON_FACE) == FACE
    return lambda: screen.pixel(form, *BUTTON_FACE) not in (FACE, GREY)


def expect_error_message(screen, quiz):
    box = screen.wait("the error message", lambda: screen.mapped("Ошибка"))
    if screen.mapped("Form1"):
        fail("the main window is on screen beside the error message")
    screen.xdotool("windowfocus", "--sync", box.id)
    screen.xdotool("key", "Return")
    status = quiz.wait(timeout=screen.timeout)
    if status != 1:
        fail("exit status %d after the error message, expected 1" % status)


def take_whole_test(screen, form, keys):
    if screen.pixel(form, *IMAGE_CENTRE) == GREY:
        fail("the title screen shows no picture")
    for key in keys:
        screen.wait("the Answer button", press(screen, form, 0))
        # Far to the right of the option's caption: the whole box takes the click.
        screen.click(form, 400, OPTION_TOPS[key - 1] + 25)
        screen.wait("the Next button", press(screen, form, 1))
    screen.click(form, *BUTTON)
    screen.wait("the result screen", lambda: screen.pixel(form, *BUTTON_FACE) == GREY)
    if screen.pixel(form, *IMAGE_CENTRE) == GREY:
        fail("the result screen shows no picture")
    grade_box = [screen.pixel(form, x, y) for x in range(426, 630, 3) for y in range(138, 183, 3)]
    if not any(sum(p) < 200 for p in grade_box):
        fail("the result screen shows no grade")


def example_peak_mib(command, example, screen):
    """The program's peak memory once it has taken the whole example test."""
    workdir = tempfile.mkdtemp(prefix="quiz-e2e-")
    quiz = None
    try:
        shutil.copy(example, os.path.join(workdir, NAME))
        quiz = subprocess.Popen(command, cwd=workdir, env=screen.env())
        form = screen.wait("the window", lambda: screen.mapped("Form1"))
        screen.wait("the first frame", lambda: screen.pixel(form, *BUTTON_FACE) == FACE)
        take_whole_test(screen, form, [int(l) for l in example_lines(example)[6::6]])
        return peak_memory_mib(quiz.pid)
    finally:
        if quiz and quiz.poll() is None:
            quiz.kill()
            quiz.wait()
        shutil.rmtree(workdir, ignore_errors=True)


def run(quiz_path, case, example, wine=False):
    make, presses, memory_limit = CASES[case]
    timeout = 120 if os.environ.get("QUIZ_WRAPPER") or wine else 20
    command = shlex.split(os.environ.get("QUIZ_WRAPPER", "")) + (["wine"] if wine else []) + [quiz_path]
    ready = os.environ.get("QUIZ_WORKDIR")
    workdir = ready or tempfile.mkdtemp(prefix="quiz-e2e-")
    xvfb, quiz = None, None
    try:
        if not ready:
            make(workdir, example)
        if case == "unreadable" and os.geteuid() == 0:
            # root reads anything: the program runs as nobody, from a copy it may read
            os.chmod(workdir, 0o755)
            shutil.copy(quiz_path, os.path.join(workdir, "testirovanie"))
            command = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                       os.path.join(workdir, "testirovanie")]
            if subprocess.run(command[:-1] + ["true"]).returncode != 0:
                print("skipped: cannot run as an unprivileged user here")
                return SKIPPED
        if wine:
            screen = Screen(os.environ["DISPLAY"], timeout, wine=True)
        else:
            xvfb, number = start_xvfb()
            screen = Screen(":%d" % number, timeout)
        quiz = subprocess.Popen(command, cwd=workdir, env=screen.env())
        if presses == LOAD:
            expect_error_message(screen, quiz)
            return 0

        form = screen.wait("the window", lambda: screen.mapped("Form1"))
        screen.wait("the first frame", lambda: screen.pixel(form, *BUTTON_FACE) == FACE)
        if presses == CLOSE:
            for done in range(3):  # Start, Answer, Next: question 2 on screen
                screen.wait("press %d" % (done + 1), press(screen, form, done))
            screen.close(form)
            status = quiz.wait(timeout=timeout)
            if status != 0 or screen.mapped("Ошибка"):
                fail("closing in the middle of the test: status %d, or a message" % status)
            return 0
        if presses is not None:
            for done in range(presses):
                option = OPTION_TOPS[0] + 25
                if done % 2:
                    screen.click(form, 400, option)
                screen.wait("press %d" % (done + 1), press(screen, form, done))
            screen.click(form, *BUTTON)
            expect_error_message(screen, quiz)
            return 0

        keys = [int(l) for l in example_lines(example)[6::6]] if case == "whole" else [1] * 10
        take_whole_test(screen, form, keys)
        peak = None
        if memory_limit and not os.environ.get("QUIZ_WRAPPER") and not os.environ.get("QUIZ_NO_MEMORY_LIMITS"):
            peak = peak_memory_mib(quiz.pid)
            print("peak memory: %.0f MiB" % peak)
        screen.close(form)
        status = quiz.wait(timeout=timeout)
        if status != 0:
            fail("exit status %d after closing the window, expected 0" % status)
        if peak is not None and wine:
            # Wine's own memory is in the process too: the limit is on what
            # the file adds to the example's peak, measured the same way.
            floor = example_peak_mib(command, example, screen)
            print("with the example: %.0f MiB" % floor)
            peak -= floor
        if peak is not None and peak > memory_limit:
            fail("peak memory %.0f MiB more than %d MiB" % (peak, memory_limit))
        return 0
    finally:
        for process in (quiz, xvfb):
            if process and process.poll() is None:
                process.kill()
                process.wait()
        if not ready:
            shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    arguments = sys.argv[1:]
    wine = arguments[:1] == ["--wine"]
    if wine:
        arguments = arguments[1:]
    if arguments == ["--list"]:
        print(";".join(c for c in CASES if not (wine and c in LINUX_ONLY)))
        sys.exit(0)
    status = run(os.path.abspath(arguments[0]), arguments[1], os.path.abspath(arguments[2]), wine)
    if status == 0:
        print("passed:", arguments[1])
    sys.exit(status)
