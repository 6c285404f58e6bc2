#!/usr/bin/python3
"""Runs the real program in a real X server and uses it as a pupil would:
real clicks and key presses through xdotool, what the screen shows read back
from the X server. Every process started here is ended here.

usage: e2e.py [--wine] --list
       e2e.py [--wine] QUIZ CASE EXAMPLE_TEST_FILE

Each case is a test file, or something in its place, or a surrounding (no
display, no session bus), and what must follow: the whole test runs and the
window closes with status 0, or after so many presses of the buttons a message
names the failure and the program ends with status 1. Other cases take the
test otherwise (double clicks, the keyboard alone) and compare the result
screen with that of the test taken with single clicks. The message must not
close on keys pressed the moment it appears, only on one pressed a second
later. The program runs with its data memory bounded, so that a fault that
makes it grow cannot harm the machine; cases that give a huge file also compare
its peak memory with the example test's. Set TESTIROVANIE_WRAPPER (for example to
a valgrind command) to run the program under another program, and
TESTIROVANIE_NO_MEMORY_LIMITS when its memory is not its own (under sanitizers).

With --wine, QUIZ is a Windows .exe run under Wine, in an X server and a copy
of the prefix WINEPREFIX of the case's own, and only the cases that mean
something on Windows are listed. TESTIROVANIE_WORKDIR names a ready folder to run in instead
of a fresh one (for an installed program).
"""
import os
import random
import resource
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

from wine_alone import copy_prefix, end_prefix
from xserver import start_xvfb

GREY = (0xE0, 0xE0, 0xE0)
FACE = (0xC0, 0xC0, 0xC0)
BUTTON = (536, 380)               # the centre of Command1 and Command2
BUTTON_FACE = (440, 352)          # clear of the caption, inside the border
OPTION_TOPS = (104, 160, 224, 288)
IMAGE_CENTRE = (200, 270)
NAME = "тестирование.txt"
MIB = 1024 * 1024
GIB = 1024 * MIB
DATA_LIMIT = 1 * GIB              # the program's data memory, far above what it needs
SKIPPED = 77                      # what ctest takes for a skipped test
# The longest double-click interval the tests give the program (Windows'
# default; Qt's own is 0.4 s). A click on the spot of the last within it is the
# second click of a double click, which the program drops on its buttons.
DOUBLE_CLICK = 0.5
# What tells Qt which desktop's settings to follow.
DESKTOP_SETTINGS = ("XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION",
                    "GNOME_DESKTOP_SESSION_ID", "QT_QPA_PLATFORMTHEME")
# Linux only: links, permissions, pipes and devices, displays and D-Bus, and
# files of gigabytes, which Wine passes through far too slowly to be worth it;
# and which window has the keyboard, which Wine without a window manager tells
# X only when it comes to it, up to tens of seconds late.
LINUX_ONLY = ("dangling_link", "unreadable", "title_of_64_mib", "title_then_1_gib_nul", "question_then_1_gib",
              "only_4_gib_nul", "link_to_dev_zero", "fifo_without_writer", "fifo_writer_stalls",
              "folder_unsearchable", "changed_during_test", "no_display", "dead_display", "no_session_bus",
              "no_session_bus_no_home", "no_session_bus_empty_address", "no_session_bus_runtime_dir_without_bus",
              "error_box_after_double_click")
WINE = False                      # set by --wine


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


def sparse(parts):
    """A file of parts, bytes or holes (ints: that many NUL bytes no disk holds),
    or a function of the example that gives them."""
    def make(workdir, example):
        with open(os.path.join(workdir, NAME), "wb") as f:
            for part in parts(example) if callable(parts) else parts:
                if isinstance(part, int):
                    f.truncate(f.tell() + part)
                    f.seek(0, os.SEEK_END)
                else:
                    f.write(part)
    return make


def huge_title(hole):
    """The example whose title goes on with a run of NUL bytes."""
    return sparse(lambda e: [example_lines(e)[0], hole, b"\r\n" + lines_file(example_lines(e)[1:])])


def huge_question_line(hole):
    """The example whose question 1 goes on with a run of NUL bytes."""
    def parts(e):
        lines = example_lines(e)
        return [lines_file(lines[:1]) + lines[1], hole, b"\r\n" + lines_file(lines[2:])]
    return sparse(parts)


def letters_title(workdir, example):
    """A title of 64 MiB of letters that the disk does hold, then the test."""
    lines = example_lines(example)
    with open(os.path.join(workdir, NAME), "wb") as f:
        f.write(lines[0])
        chunk = "буквы".encode("cp1251") * (MIB // 5)
        for _ in range(64):
            f.write(chunk)
        f.write(b"\r\n" + lines_file(lines[1:]))


def link_to(target):
    def make(workdir, example):
        os.symlink(target, os.path.join(workdir, NAME))
    return make


def fifo(workdir, example):
    os.mkfifo(os.path.join(workdir, NAME))


HELPERS = []  # processes a case starts beside the program, ended with it


def fifo_writer_stalls(workdir, example):
    """A FIFO whose writer sends half the test, then waits for good."""
    fifo(workdir, example)
    half = open(example, "rb").read()[:450]
    HELPERS.append(subprocess.Popen(
        ["python3", "-c", "import sys, time; f = open(sys.argv[1], 'wb'); f.write(sys.argv[2].encode('latin-1')); "
         "f.flush(); time.sleep(3600)", os.path.join(workdir, NAME), half.decode("latin-1")]))


def long_first_question(workdir, example):
    """The example with a question 1 longer than the first block read."""
    lines = example_lines(example)
    lines[1] = lines[1] + b" " + b"x" * 100000
    write(workdir, lines_file(lines))


def overwrite_with_utf16(workdir, example):
    """What a teacher's editor does, saving over the file in place as UTF-16."""
    text = open(os.path.join(workdir, NAME), "rb").read().decode("cp1251")
    with open(os.path.join(workdir, NAME), "r+b") as f:
        f.write(b"\xff\xfe" + text.encode("utf-16-le"))


LOAD = -1   # the failure comes before the window is shown
CLOSE = -2  # no failure: the window is closed in the middle of the test

# name: (make the folder, LOAD, CLOSE or the presses that succeed before the failing one,
#        or None when the whole test runs; how many MiB the peak memory may exceed the
#        example test's, or None when it is not compared)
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
    "huge_tail":            (huge_tail, None, 4),
    "huge_question":        (huge_question, None, 4),
    "title_of_64_mib":      (letters_title, None, 4),
    "title_then_1_gib_nul": (huge_title(1 * GIB), None, 4),
    "question_then_1_gib":  (huge_question_line(1 * GIB), None, 4),
    "only_4_gib_nul":       (sparse([4 * GIB]), 0, 4),
    "link_to_dev_zero":     (link_to("/dev/zero"), LOAD, None),
    "fifo_without_writer":  (fifo, LOAD, None),
    "fifo_writer_stalls":   (fifo_writer_stalls, LOAD, None),
    "folder_unsearchable":  (example_then(b""), LOAD, None),
    "changed_during_test":  (long_first_question, 0, None),
    "no_display":           (example_then(b""), LOAD, None),
    "dead_display":         (example_then(b""), LOAD, None),
    "no_session_bus":       (example_then(b""), None, None),
    "no_session_bus_no_home": (example_then(b""), None, None),
    "no_session_bus_empty_address": (example_then(b""), None, None),
    "no_session_bus_runtime_dir_without_bus": (example_then(b""), None, None),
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


def bytes_read(pid):
    """What the process has read so far, or None once it is gone."""
    try:
        with open("/proc/%d/io" % pid) as io:
            for line in io:
                if line.startswith("rchar:"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None


def wait_until(what, condition, timeout, reader=None):
    """Waits for condition() for timeout seconds, counted afresh whenever the
    reader process has read more since: a program reading a huge file on a
    busy machine is slow, not stuck."""
    deadline = time.monotonic() + timeout
    read = bytes_read(reader) if reader else None
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.02)
        if reader:
            now = bytes_read(reader)
            if now is not None and now != read:
                read = now
                deadline = time.monotonic() + timeout
    fail("timed out waiting for " + what)


class Screen:
    def __init__(self, display_name, timeout):
        from Xlib import display
        self.display_name = display_name
        self.timeout = timeout
        self.x = display.Display(display_name)
        self.root = self.x.screen().root
        self.last_click = None  # the window, the spot and the time of the last click
        self.reader = None      # the program under test, whose reading counts as progress
        self.wine_prefix = os.environ.get("WINEPREFIX")  # under Wine: the programs' prefix

    def env(self):
        if WINE:  # Qt's Windows platform, drawing through Wine's X11 driver
            return dict(os.environ, DISPLAY=self.display_name, WINEPREFIX=self.wine_prefix)
        # No desktop's settings (its double-click interval among them): Qt's own.
        env = {name: value for name, value in os.environ.items() if name not in DESKTOP_SETTINGS}
        return dict(env, DISPLAY=self.display_name, QT_QPA_PLATFORM="xcb")

    def wait(self, what, condition):
        return wait_until(what, condition, self.timeout, self.reader)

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

    def click(self, window, x, y, burst=None, background=False):
        """A click, or with burst (clicks, ms) that many clicks so many
        milliseconds apart; with background, the xdotool process that makes
        them, still running. One on the spot of the last waits until it cannot
        make a double click with it."""
        if self.last_click and self.last_click[:3] == (window.id, x, y):
            time.sleep(max(0.0, self.last_click[3] + DOUBLE_CLICK + 0.05 - time.monotonic()))
        repeat = ["--repeat", burst[0], "--delay", burst[1]] if burst else []
        command = ["xdotool", "mousemove", "--window", window.id, x, y, "click", *repeat, 1]
        if background:
            self.last_click = None
            return subprocess.Popen(list(map(str, command)), env=self.env())
        subprocess.run(list(map(str, command)), env=self.env(), check=True)
        self.last_click = (window.id, x, y, time.monotonic())

    def pixels(self, window, boxes):
        from Xlib import X
        return b"".join(window.get_image(*box, X.ZPixmap, 0xFFFFFFFF).data for box in boxes)

    def has_keyboard(self, window):
        """Whether the keyboard's focus is in that top-level window."""
        focus = self.x.get_input_focus().focus
        while hasattr(focus, "query_tree") and focus != self.root:
            if focus == window:
                return True
            focus = focus.query_tree().parent
        return False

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


def press(screen, form, presses_done, burst=None):
    """Presses Start/Next or Answer (or clicks it in a burst, see Screen.click);
    True once the screen shows the effect of one press."""
    screen.click(form, *BUTTON, burst)
    answering = presses_done % 2 == 1
    if answering:
        return lambda: screen.pixel(form, *BUTTON_FACE) == FACE
    return lambda: screen.pixel(form, *BUTTON_FACE) not in (FACE, GREY)


def expect_error_message(screen, quiz):
    """The message and nothing else on screen; keys pressed the moment it appears
    do not close it, a key pressed a second later does. Returns the program's
    peak memory while the message is up."""
    box = screen.wait("the error message", lambda: screen.mapped("Ошибка"))
    seen = time.monotonic()
    if screen.mapped("Form1"):
        fail("the main window is on screen beside the error message")
    peak = peak_memory_mib(quiz.pid)
    screen.xdotool("windowfocus", "--sync", box.id)
    screen.xdotool("key", "Return", "space")  # typed ahead, or the keys that made the failure
    early = time.monotonic() - seen
    time.sleep(0.2)
    if early < 0.3:  # well within the time the message ignores input
        if quiz.poll() is not None or not screen.mapped("Ошибка"):
            fail("keys pressed as the message appeared closed it")
    else:
        print("note: the early keys took %.2f s to send; whether they closed the message is not told" % early)
    time.sleep(max(0.0, seen + 1.0 - time.monotonic()))
    if quiz.poll() is None:
        screen.xdotool("key", "space")
    status = quiz.wait(timeout=screen.timeout)
    if status != 1:
        fail("exit status %d after the error message, expected 1" % status)
    return peak


def take_whole_test(screen, form, keys, burst=lambda n: None, title=True):
    """Clicks through the questions that are left, choosing the option of each
    key (none for None); the nth press of the buttons from here is a burst of
    clicks when burst(n) gives one (see Screen.click). Ends on the result screen."""
    if title and screen.pixel(form, *IMAGE_CENTRE) == GREY:
        fail("the title screen shows no picture")
    presses = iter(range(2 * len(keys) + 1))
    for key in keys:
        n = next(presses)
        screen.wait("the Answer button" + (", not pressed by the rest of the burst" if burst(n) else ""),
                    press(screen, form, 0, burst(n)))
        if key is not None:
            # Far to the right of the option's caption: the whole box takes the click.
            screen.click(form, 400, OPTION_TOPS[key - 1] + 25)
        n = next(presses)
        screen.wait("the Next button" + (", not pressed by the rest of the burst" if burst(n) else ""),
                    press(screen, form, 1, burst(n)))
    screen.click(form, *BUTTON, burst(next(presses)))
    wait_for_result(screen, form)


def wait_for_result(screen, form):
    screen.wait("the result screen", lambda: screen.pixel(form, *BUTTON_FACE) == GREY)
    if screen.pixel(form, *IMAGE_CENTRE) == GREY:
        fail("the result screen shows no picture")
    grade_box = [screen.pixel(form, x, y) for x in range(426, 630, 3) for y in range(138, 183, 3)]
    if not any(sum(p) < 200 for p in grade_box):
        fail("the result screen shows no grade")


def memory_bounded():
    return not os.environ.get("TESTIROVANIE_WRAPPER") and not os.environ.get("TESTIROVANIE_NO_MEMORY_LIMITS")


def limits(core_files=False):
    """What the program's process gets before it starts: bounded data memory,
    and core files where a crash would leave one."""
    def apply():
        if memory_bounded() and not WINE:  # Wine reserves far more than it uses
            resource.setrlimit(resource.RLIMIT_DATA, (DATA_LIMIT, DATA_LIMIT))
        if core_files:
            hard = resource.getrlimit(resource.RLIMIT_CORE)[1]
            resource.setrlimit(resource.RLIMIT_CORE, (hard, hard))
    return apply


def run_without_display(command, workdir, env):
    """One Russian line on stderr and status 1: no Qt text, no abort, no core file."""
    quiz = subprocess.run(command, cwd=workdir, env=env, stderr=subprocess.PIPE, timeout=20,
                          preexec_fn=limits(core_files=True))
    lines = quiz.stderr.decode("utf-8", "replace").splitlines()
    if quiz.returncode != 1:
        fail("exit status %d without a display, expected 1" % quiz.returncode)
    if len(lines) != 1 or not any("а" <= c <= "я" for c in lines[0]):
        fail("stderr without a display is not one Russian line: %r" % lines)
    cores = [f for f in os.listdir(workdir) if f.startswith("core")]
    if cores:
        fail("a core file was left: %s" % cores)
    print("stderr:", lines[0])
    return 0


def traces(mark, folders):
    """Processes still running with the mark in their environment, and files in the folders."""
    left = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if mark in open("/proc/%s/environ" % pid, "rb").read():
                left.append(int(pid))
        except OSError:
            continue
    written = [os.path.join(top, name) for folder in folders if os.path.isdir(folder)
               for top, dirs, files in os.walk(folder) for name in dirs + files]
    return left, written


def with_example(screen, example, workdir, env, use, make=example_then(b"")):
    """Runs the program on the example test (or what make puts in its place) in
    a new folder; returns what use(quiz, form) returns once the first frame is drawn."""
    os.makedirs(workdir)
    make(workdir, example)
    quiz = subprocess.Popen(command_for(screen), cwd=workdir, env=env, preexec_fn=limits())
    try:
        form = screen.wait("the example's window", lambda: screen.mapped("Form1"))
        screen.wait("the example's first frame", lambda: screen.pixel(form, *BUTTON_FACE) == FACE)
        return use(quiz, form)
    finally:
        quiz.kill()
        quiz.wait()


def take_whole_example(screen, example, workdir):
    """The example test taken whole; the program's peak memory at the result."""
    def use(quiz, form):
        take_whole_test(screen, form, example_keys(example))
        return peak_memory_mib(quiz.pid)
    return with_example(screen, example, workdir, screen.env(), use)


def example_keys(example):
    return [int(l) for l in example_lines(example)[6::6]]


# --- what the pupil meant: the result drawn, compared with a test taken plainly -----

RESULT_BOXES = ((72, 24, 497, 73), (424, 136, 209, 49))  # Label1 and Label2: the count and the grade
SLOW = 1000  # ms between two clicks: further apart than any double click (Windows allows up to 900)


def result_drawn(screen, example, workdir, env, take, make=example_then(b"")):
    """The count and the grade as drawn after take(form) has taken the example test (or what make puts in its place)."""
    def use(quiz, form):
        take(form)
        return screen.pixels(form, RESULT_BOXES)
    return with_example(screen, example, workdir, env, use, make)


def windows_double_click(env, top):
    """The environment with Windows' double-click interval, 500 ms, set as KDE
    sets it for Qt programs; under Wine it is Windows' own already."""
    if WINE:
        return env
    config = os.path.join(top, "config")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "kdeglobals"), "w") as f:
        f.write("[KDE]\nDoubleClickInterval=500\n")
    return dict(env, XDG_CURRENT_DESKTOP="KDE", KDE_SESSION_VERSION="5", XDG_CONFIG_HOME=config)


def same_result(take, scored):
    """A case: the example test taken by take(screen, form, keys) ends on the
    screen of one taken with single clicks on the options scored(keys) (None:
    no option). That screen in turn must differ from one taken with another
    answer wrong, or the comparison could not tell."""
    def case(screen, example, top, env):
        env = windows_double_click(env, top)
        keys = example_keys(example)
        answers = scored(keys)
        wrong = list(answers)
        first = next(n for n, a in enumerate(answers) if a is not None)
        wrong[first] = answers[first] % 4 + 1

        def drawn(name, take):
            return result_drawn(screen, example, os.path.join(top, name), env, take)
        expected = drawn("plain", lambda form: take_whole_test(screen, form, answers))
        if drawn("wrong", lambda form: take_whole_test(screen, form, wrong)) == expected:
            fail("the result screen looks the same with one answer wrong: the comparison tells nothing")
        got = drawn("taken", lambda form: take(screen, form, keys))
        if got != expected:
            fail("the result differs from the test taken with single clicks on %s" % answers)
    return case


def double_clicking(delay):
    """Start and every Next double-clicked: the second click lands on Answer, or on Next."""
    return lambda screen, form, keys: take_whole_test(screen, form, keys, lambda n: None if n % 2 else (2, delay))


def bursting(clicks):
    """Start, every Answer and every Next clicked so many times in a burst,
    100, 200 and 300 ms apart by turns: the rest of each burst lands on the
    button that took the pressed one's place. The option clicked after a burst
    ends it, so Answer counts at once; Next comes after a pause."""
    return lambda screen, form, keys: take_whole_test(screen, form, keys, lambda n: (clicks, (100, 200, 300)[n % 3]))


def slow_second_click(screen, form, keys):
    """Two clicks on Start too far apart for a double click: the second is a press of Answer."""
    screen.click(form, *BUTTON, (2, SLOW))
    screen.wait("question 1 answered by the second click",
                lambda: screen.pixel(form, *IMAGE_CENTRE) == GREY and screen.pixel(form, *BUTTON_FACE) == FACE)
    take_whole_test(screen, form, keys[1:], title=False)


UNCHOSEN = 2  # question 3, whose key is 1: left as Enter on Option1 leaves it


def keys_alone(screen, form, keys):
    """The keyboard alone: Tab to Start; Enter, then keypad Enter, on the next
    question by turns presses the buttons; on each question's Option1 both
    first, which do nothing; the arrows choose; Tab goes on to Answer."""
    screen.xdotool("windowfocus", "--sync", form.id)
    screen.xdotool("key", "Tab")
    for n, key in enumerate(keys):
        enter = ("Return", "KP_Enter")[n % 2]
        screen.xdotool("key", enter, "Return", "KP_Enter")
        if n != UNCHOSEN:
            screen.xdotool("key", *(["Down"] * (key - 1) if key > 1 else ["Down", "Up"]))
        screen.xdotool("key", "Tab", enter)
    screen.xdotool("key", "Return")
    wait_for_result(screen, form)


def error_box_after_double_click(screen, example, top, env):
    """Next double-clicked where the file ends: the message that appears has
    the keyboard, though the second click goes where the window was. Return
    held down from the moment it has, repeating past the half second the
    message ignores input, does not close it; a fresh press does."""
    def use(quiz, form):
        screen.wait("the Answer button", press(screen, form, 0))
        screen.wait("the Next button", press(screen, form, 1))
        clicks = screen.click(form, *BUTTON, (2, 200), background=True)
        box = screen.wait("the error message", lambda: screen.mapped("Ошибка"))
        seen = time.monotonic()
        screen.wait("the keyboard's focus in the message", lambda: screen.has_keyboard(box))
        early = time.monotonic() - seen
        if early < 0.3:  # well within the time the message ignores input
            screen.xdotool("keydown", "Return")
            # Told by when the press had surely reached the X server: a busy machine can take
            # longer than the message's half second just to start xdotool.
            pressed = time.monotonic() - seen
            time.sleep(1.0)  # past that time, while the key repeats
            screen.xdotool("keyup", "Return")
            clicks.wait()
            time.sleep(0.2)  # for the release and the last repeats to arrive
            if pressed >= 0.3:
                print("note: Return went down %.2f s after the message; whether holding it closes it is not told"
                      % pressed)
            elif quiz.poll() is not None or not screen.mapped("Ошибка"):
                fail("Return held down as the message appeared closed it")
        else:
            print("note: the keyboard came %.2f s after the message; Return held down is not tried" % early)
        clicks.wait()
        screen.xdotool("key", "Return")
        try:
            status = quiz.wait(timeout=screen.timeout)
        except subprocess.TimeoutExpired:
            fail("a fresh Return did not close the message")
        if status != 1:
            fail("exit status %d after the error message, expected 1" % status)
    with_example(screen, example, os.path.join(top, "short"), env, use, make=keep_lines(7))


CASES.update({
    "double_click_60_ms": (example_then(b""), same_result(double_clicking(60), list), None),
    "double_click_200_ms": (example_then(b""), same_result(double_clicking(200), list), None),
    "double_click_400_ms": (example_then(b""), same_result(double_clicking(400), list), None),
    "bursts_of_3_clicks": (example_then(b""), same_result(bursting(3), list), None),
    "bursts_of_4_clicks": (example_then(b""), same_result(bursting(4), list), None),
    "clicks_too_slow_for_a_double_click": (example_then(b""), same_result(slow_second_click,
                                                                          lambda keys: [None] + keys[1:]), None),
    "keys_alone_with_enter": (example_then(b""), same_result(keys_alone, lambda keys: [
        None if n == UNCHOSEN else key for n, key in enumerate(keys)]), None),
    "error_box_after_double_click": (nothing, error_box_after_double_click, None),
})


# --- the teacher's editor: a test typed with the keyboard alone, saved, then taken ----

EDITED_KEYS = [1, 2, 3, 4, 4, 3, 2, 1, 2, 3]


# What the teacher types. Under Wine, whose keyboard driver takes no letter from
# the keys this test maps for Cyrillic, in Latin letters: the editor's own
# tests type Cyrillic there through Qt.
def edited_title():
    # A comma: the title must be written in quotes, which can hold «».
    return "Informatics test, 7th grade" if WINE else "Тест «Информатика», 7 класс"


def edited_question(n):
    if WINE:
        return "Question %d: which is more, \"%d\" or %d?" % (n, n, n + 1), ["Answer %d.%d" % (n, k) for k in range(1, 5)]
    return "Вопрос %d: что больше, \"%d\" или %d?" % (n, n, n + 1), ["Ответ %d.%d" % (n, k) for k in range(1, 5)]


def cyrillic_keys(screen, texts):
    """Gives each Cyrillic letter of the texts, and every other character
    beyond ASCII in them («», say), a key of its own, a letter's capital with
    Shift, on keys the keyboard leaves unused; returns what undoes it.
    Without, xdotool maps each letter onto a spare key as it types it, and a
    program that reads the keyboard's map late takes a letter for the next."""
    info = screen.x.display.info
    before = screen.x.get_keyboard_mapping(info.min_keycode, info.max_keycode - info.min_keycode + 1)
    free = [n for n, syms in enumerate(before) if not any(syms)]
    wide = {c for text in texts for c in text if ord(c) > 127}
    letters = sorted({c.lower() for c in wide if c.isalpha()})
    others = sorted(c for c in wide if not c.isalpha())
    # A letter and its capital on one key; two other characters share one.
    pairs = [(letter, letter.upper()) for letter in letters]
    pairs += [(others[i], others[i + 1] if i + 1 < len(others) else others[i]) for i in range(0, len(others), 2)]
    if len(pairs) > len(free):
        fail("%d keys needed for the characters beyond ASCII, only %d free" % (len(pairs), len(free)))
    after = [list(syms) for syms in before]
    for (plain, shifted), n in zip(pairs, free):
        # Unicode keysyms, in each group the key has room for.
        pair = [0x1000000 | ord(plain), 0x1000000 | ord(shifted)]
        after[n] = (pair * len(after[n]))[:len(after[n])]
    screen.x.change_keyboard_mapping(info.min_keycode, after)
    screen.x.sync()

    def undo():
        screen.x.change_keyboard_mapping(info.min_keycode, [list(syms) for syms in before])
        screen.x.sync()
    return undo


def editor_typed_test(screen, example, top, env):
    """testcheck-window --edit in an empty folder: the title and the ten
    questions typed, each right option chosen with Space, Ctrl+S and Enter in
    the save dialog; the file then holds the texts as typed, and the quiz taken
    on it with those options scores as the example taken right does."""
    teacher = os.environ.get("TESTIROVANIE_TEACHER_PROGRAM")
    if not teacher:
        print("skipped: TESTIROVANIE_TEACHER_PROGRAM names no testcheck-window")
        return SKIPPED
    workdir = os.path.join(top, "edit")
    os.makedirs(workdir)
    texts = [edited_title()] + [t for n in range(1, 11) for t in [edited_question(n)[0]] + edited_question(n)[1]]
    undo = cyrillic_keys(screen, texts)
    try:
        edit_and_take(screen, example, top, env, teacher, workdir)
    finally:
        undo()


def edit_and_take(screen, example, top, env, teacher, workdir):
    command = (["wine"] if WINE else []) + [teacher, "--edit"]
    editor = subprocess.Popen(command, cwd=workdir, env=env, preexec_fn=limits())
    HELPERS.append(editor)
    window = screen.wait("the editor's window", lambda: screen.mapped("Редактор теста — новый тест"))
    screen.xdotool("windowfocus", "--sync", window.id)

    def type_text(text):
        screen.xdotool("type", "--delay", 20, text)

    # The first keys can come before the window takes the keyboard: once the
    # caption says the test is changed, the title is typed again over itself.
    type_text(edited_title())
    screen.wait("the editor's caption once typed into", lambda: screen.mapped("Редактор теста — новый тест*"))
    screen.xdotool("key", "ctrl+a")
    type_text(edited_title())
    for n, key in enumerate(EDITED_KEYS, 1):
        screen.xdotool("key", "ctrl+Next")  # the next page, into its question's text
        text, options = edited_question(n)
        type_text(text)
        for k, option in enumerate(options, 1):
            screen.xdotool("key", "Tab")
            type_text(option)
            screen.xdotool("key", "Tab")  # to its «правильный ответ»
            if k == key:
                screen.xdotool("key", "space")
    screen.xdotool("key", "ctrl+s")
    saved = os.path.join(workdir, NAME)
    dialog = screen.wait("the save dialog", lambda: screen.mapped("Сохранить тест"))
    screen.xdotool("windowfocus", "--sync", dialog.id)
    time.sleep(0.3)
    screen.xdotool("key", "Return")  # the name offered: тестирование.txt in the folder it was started in
    screen.wait("the saved file", lambda: os.path.exists(saved))
    screen.wait("the editor's caption after the save", lambda: screen.mapped("Редактор теста — " + NAME))

    lines = open(saved, "rb").read().decode("cp1251").split("\r\n")
    expected = ['"%s"' % edited_title()]
    for n, key in enumerate(EDITED_KEYS, 1):
        text, options = edited_question(n)
        expected += [text] + options + [str(key)]
    if lines != expected + [""]:
        fail("the saved file holds %r, expected %r" % (lines, expected))
    screen.close(window)  # saved: nothing is asked
    if editor.wait(timeout=screen.timeout) != 0:
        fail("the editor did not end with status 0 once closed")

    with open(saved, "rb") as f:
        written = f.read()

    def drawn(name, make, answers):
        return result_drawn(screen, example, os.path.join(top, name), env,
                            lambda form: take_whole_test(screen, form, answers), make)
    edited = lambda w, e: write(w, written)
    got = drawn("edited", edited, EDITED_KEYS)
    wrong = [EDITED_KEYS[0] % 4 + 1] + EDITED_KEYS[1:]
    if drawn("wrong", edited, wrong) == got:
        fail("the result screen looks the same with one answer wrong: the comparison tells nothing")
    if drawn("example", example_then(b""), example_keys(example)) != got:
        fail("the edited test taken with its right answers does not score as the example taken right")


CASES["editor_typed_test"] = (nothing, editor_typed_test, None)


def command_for(screen):
    return shlex.split(os.environ.get("TESTIROVANIE_WRAPPER", "")) + (["wine"] if WINE else []) + [screen.quiz_path]


AS_NOBODY = ("unreadable", "folder_unsearchable")  # root reads anything: these run as nobody
AFTER_LOAD = {"changed_during_test": overwrite_with_utf16}


def run(quiz_path, case, example):
    make, presses, memory_allowance = CASES[case]
    timeout = 120 if os.environ.get("TESTIROVANIE_WRAPPER") or WINE else 20
    command = shlex.split(os.environ.get("TESTIROVANIE_WRAPPER", "")) + (["wine"] if WINE else []) + [quiz_path]
    top = tempfile.mkdtemp(prefix="quiz-e2e-")
    ready = os.environ.get("TESTIROVANIE_WORKDIR")
    workdir = ready or os.path.join(top, "test")
    xvfb, quiz = None, None
    try:
        if not ready:
            os.mkdir(workdir)
            make(workdir, example)
        if case in AS_NOBODY and os.geteuid() == 0:
            # the program runs as nobody, from a copy it may run
            for folder in (top, workdir):
                os.chmod(folder, 0o755)
            shutil.copy(quiz_path, os.path.join(top, "testirovanie"))
            command = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                       os.path.join(top, "testirovanie")]
            if subprocess.run(command[:-1] + ["true"]).returncode != 0:
                print("skipped: cannot run as an unprivileged user here")
                return SKIPPED
        if case == "folder_unsearchable":
            # Entered first, then closed: the program runs in a folder it may not search.
            command = ["sh", "-c", 'cd "$0" && chmod 0 . && exec "$@"', workdir] + command
        xvfb, number = start_xvfb()
        screen = Screen(":%d" % number, timeout)
        screen.quiz_path = quiz_path
        if WINE:
            screen.wine_prefix = copy_prefix(top)
        env = screen.env()
        if case in ("no_display", "dead_display"):
            env.pop("WAYLAND_DISPLAY", None)
            if case == "no_display":
                env.pop("DISPLAY")
            else:
                env["DISPLAY"] = ":65000"  # no server there, and none of ours starts so high
            return run_without_display(command, workdir, env)
        if callable(presses):  # a case that runs the program itself
            return presses(screen, example, top, env) or 0
        mark = ("quiz-e2e-%d" % os.getpid()).encode()
        homes = []
        if case.startswith("no_session_bus"):
            for name in ("DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
                env.pop(name, None)
            if case == "no_session_bus_no_home":
                open(os.path.join(top, "file"), "w").close()
                env["HOME"] = os.path.join(top, "file", "home")  # cannot be made, not even by root
            else:
                env["HOME"] = os.path.join(top, "home")
                os.mkdir(env["HOME"])
            env["TMPDIR"] = os.path.join(top, "tmp")
            os.mkdir(env["TMPDIR"])
            env["TESTIROVANIE_E2E_MARK"] = mark.decode()
            homes = [env["HOME"], env["TMPDIR"]]
            if case == "no_session_bus_empty_address":
                env["DBUS_SESSION_BUS_ADDRESS"] = ""  # libdbus takes it for none
            elif case == "no_session_bus_runtime_dir_without_bus":
                env["XDG_RUNTIME_DIR"] = os.path.join(top, "runtime")
                os.mkdir(env["XDG_RUNTIME_DIR"], 0o700)  # as a session's own: usable, but no bus in it
                homes.append(env["XDG_RUNTIME_DIR"])
            if not os.environ.get("TESTIROVANIE_WRAPPER"):
                # Where HOME cannot be written, dbus-launch gives up and leaves nothing: only
                # its start tells.
                command = ["strace", "-f", "-qq", "-e", "trace=execve", "-o", os.path.join(top, "execs")] + command

        example_peak = None
        if memory_allowance is not None and memory_bounded():
            example_peak = take_whole_example(screen, example, os.path.join(top, "example"))
        quiz = subprocess.Popen(command, cwd=workdir, env=env, preexec_fn=limits())
        screen.reader = quiz.pid
        if presses == LOAD:
            expect_error_message(screen, quiz)
            return 0

        form = screen.wait("the window", lambda: screen.mapped("Form1"))
        screen.wait("the first frame", lambda: screen.pixel(form, *BUTTON_FACE) == FACE)
        if case in AFTER_LOAD:
            AFTER_LOAD[case](workdir, example)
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
            peak = expect_error_message(screen, quiz)
        else:
            keys = [int(l) for l in example_lines(example)[6::6]] if case == "whole" else [1] * 10
            take_whole_test(screen, form, keys)
            peak = peak_memory_mib(quiz.pid)
            screen.close(form)
            try:
                status = quiz.wait(timeout=timeout)
            except subprocess.TimeoutExpired:  # under strace, a bus the program started keeps it
                fail("the program had not ended %d s after its window was closed" % timeout)
            if status != 0:
                fail("exit status %d after closing the window, expected 0" % status)
        if example_peak is not None:
            print("peak memory: %.1f MiB, the example test's %.1f MiB" % (peak, example_peak))
            if peak > example_peak + memory_allowance:
                fail("peak memory %.1f MiB, more than %d MiB above the example test's" % (peak, memory_allowance))
        if homes:
            time.sleep(0.3)  # a daemon started late would have its environment by now
            left, written = traces(mark, homes)
            for pid in left:
                os.kill(pid, 9)
            if left or written:
                fail("left running: %s; written: %s" % (left, written))
            if os.path.exists(os.path.join(top, "execs")):
                started = [l for l in open(os.path.join(top, "execs")) if "execve(" in l and "dbus" in l]
                if started:
                    fail("D-Bus programs started: %s" % started)
        return 0
    finally:
        if WINE and os.path.isdir(os.path.join(top, "wine")):
            end_prefix(os.path.join(top, "wine"))  # before its X server goes
        for process in [quiz, xvfb] + HELPERS:
            if process and process.poll() is None:
                process.kill()
                process.wait()
        for folder in (top, workdir):
            if os.path.isdir(folder) and folder != ready:
                os.chmod(folder, 0o755)  # closed by a case, or never
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    arguments = sys.argv[1:]
    WINE = arguments[:1] == ["--wine"]
    if WINE:
        arguments = arguments[1:]
    if arguments == ["--list"]:
        print(";".join(c for c in CASES if not (WINE and c in LINUX_ONLY)))
        sys.exit(0)
    status = run(os.path.abspath(arguments[0]), arguments[1], os.path.abspath(arguments[2]))
    if status == 0:
        print("passed:", arguments[1])
    sys.exit(status)
