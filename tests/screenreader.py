#!/usr/bin/python3
"""Takes the test as a blind pupil does: the keyboard alone, with the real Orca
screen reader listening, and checks what is spoken at every step.

usage: screenreader.py --list
       screenreader.py QUIZ CASE EXAMPLE_TEST_FILE

Everything a desktop gives a screen reader is started here, each process by
itself, and ended again by its id: Xvfb, a private session bus, the AT-SPI bus
launcher and registry, the openbox window manager, speech-dispatcher and Orca
with its default settings. speech-dispatcher speaks through a silent output
module that appends each utterance to a file; that file is what is checked.

A step presses a key, waits until as much has been spoken as the step expects,
then until Orca has been quiet for a moment (nothing spoken, nothing in its
debug log), so that anything said late is caught too: what was spoken must be
the expected utterances, no more, no fewer, in order. Orca 43 (Debian 12) and
Orca 48 (Debian 13) word the same things differently; WORDS holds each one's
words, and another Orca is skipped. The program must print nothing meanwhile.
"""
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from e2e import fail, wait_until
from xserver import start_xvfb

NAME = "тестирование.txt"
SKIPPED = 77
TIMEOUT = 30            # for any one thing to happen
QUIET = 1.0             # Orca's log unchanged this long: it has nothing more to say


BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={dir}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""
# No service directories: nothing is started behind our back, by a name asked for too early.

SPEECHD_CONFIG = """AddModule "file" "sd_generic" "file.conf"
DefaultModule file
AudioOutputMethod "alsa"
AudioALSADevice "null"
"""

# In C.UTF-8 Orca 48 asks for the language "c"; a language the module has no
# line for it sends in ISO-8859-1, and Cyrillic arrives as question marks.
MODULE_CONFIG = """GenericExecuteSynth "printf '%s\\\\n' \\'$DATA\\' >> {file}"
AddVoice "en" "male1" "file"
GenericLanguage "en" "en" "utf-8"
GenericLanguage "c" "c" "utf-8"
"""

# What each Orca says, word for word, for each thing it is heard to say; {0}
# and {1} stand for the thing's texts.
WORDS = {
    43: {
        "key": ["{0} "],                          # the echo of a key pressed
        "window": ["{0} frame."],                 # the window, named by the test's title
        "button": ["{0} push button."],
        "question": ["{0} form"],                 # as the focus comes to the question's options
        "option": ["{0}.", "{1} radio button"],   # its caption and "selected" or "not selected"
        "leaving": ["leaving form."],             # as the focus leaves the options
        "grade": ["{0} {1} label."],              # the grade, labelled by the count of right answers
        "alert": ["alert {0}.", "{1}"],           # a message: its title and text
    },
    48: {
        "key": ["{0}"],
        "window": ["{0} frame"],
        "button": ["{0} button."],
        "question": ["{0}"],
        "option": ["{0} {1} radio button."],
        "leaving": ["leaving form."],
        "grade": ["{0} {1}"],
        "alert": ["alert {0}.", "{1}"],
    },
}


def words_of(version):
    """say(thing, texts...): what that Orca says for it, a list of utterances."""
    table = WORDS[version]
    return lambda thing, *texts: [utterance.format(*texts) for utterance in table[thing]]


def orca_version():
    """Orca's major version: 43 prints "43.1", 48 "Orca version 48.1, AT-SPI2 version: 2.56.2"."""
    printed = subprocess.run(["orca", "--version"], capture_output=True, text=True).stdout
    found = re.search(r"(\d+)\.\d+", printed)
    return (int(found.group(1)) if found else None), printed.strip()


class Skip(Exception):
    """Something outside the program keeps the test from running here."""


def other_orcas():
    """Orca runs once for each user: it ends at once where another runs."""
    found = []
    for comm in glob.glob("/proc/[0-9]*/comm"):
        try:
            with open(comm) as f:
                if f.read().strip() == "orca" and os.stat(os.path.dirname(comm)).st_uid == os.getuid():
                    found.append(int(comm.split("/")[2]))
        except OSError:
            continue
    return found


def children(pid):
    found = []
    for stat in glob.glob("/proc/[0-9]*/stat"):
        try:
            with open(stat) as f:
                fields = f.read().rsplit(")", 1)[1].split()  # after the command, which may hold blanks
        except OSError:
            continue
        if int(fields[1]) == pid:
            found.append(int(stat.split("/")[2]))
    return found


class Desktop:
    """The X server, buses, window manager, speech and Orca, in their own folder."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="quiz-orca-")
        self.processes = []   # (name, Popen), ended last first
        self.strays = []      # pids that the AT-SPI launcher started
        home = os.path.join(self.root, "home")
        run = os.path.join(self.root, "run")
        for folder in (home, run):
            os.mkdir(folder, 0o700)
        self.env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=run,
                        XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                        XDG_CACHE_HOME=os.path.join(home, ".cache"),
                        LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.env["GDK_BACKEND"] = "x11"
        for name in ("SESSION_MANAGER", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "AT_SPI_BUS_ADDRESS"):
            self.env.pop(name, None)  # the desktop this runs in, if any, is not ours
        self.log = os.path.join(self.root, "orca.log")
        self.spoken = os.path.join(self.root, "spoken.txt")
        self.printed_file = os.path.join(self.root, "quiz.err")

    def start(self, name, command, **kwargs):
        output = open(os.path.join(self.root, name + ".out"), "w")
        process = subprocess.Popen(command, env=self.env, stdin=subprocess.DEVNULL,
                                   stdout=kwargs.pop("stdout", output), stderr=output, **kwargs)
        output.close()
        self.processes.append((name, process))
        return process

    def owned(self, bus, name):
        reply = subprocess.run(["dbus-send", "--bus=" + bus, "--print-reply", "--dest=org.freedesktop.DBus",
                                "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name],
                               env=self.env, capture_output=True, text=True)
        return "boolean true" in reply.stdout

    def __enter__(self):
        try:
            self.bring_up()
        except BaseException:
            self.__exit__()
            raise
        return self

    def bring_up(self):
        xvfb, number = start_xvfb()
        self.processes.append(("Xvfb", xvfb))
        self.env["DISPLAY"] = ":%d" % number

        config = os.path.join(self.root, "session.conf")
        with open(config, "w") as f:
            f.write(BUS_CONFIG.format(dir=self.env["XDG_RUNTIME_DIR"]))
        bus = self.start("dbus-daemon", ["dbus-daemon", "--config-file=" + config, "--nofork", "--print-address"],
                         stdout=subprocess.PIPE, text=True)
        session = bus.stdout.readline().strip()
        if not session:
            fail("the session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = session

        launcher = self.start("at-spi-bus-launcher", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately", "--a11y=1"])
        wait_until("the AT-SPI bus", lambda: self.owned(session, "org.a11y.Bus"), TIMEOUT)
        self.strays = children(launcher.pid)   # the accessibility bus itself
        address = subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                                  "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                                 env=self.env, capture_output=True, text=True, check=True).stdout.strip()
        self.start("at-spi2-registryd", ["/usr/libexec/at-spi2-registryd"])
        wait_until("the AT-SPI registry", lambda: self.owned(address, "org.a11y.atspi.Registry"), TIMEOUT)

        self.start("openbox", ["openbox", "--sm-disable"])
        wait_until("the window manager", self.window_manager_running, TIMEOUT)

        config_dir = os.path.join(self.root, "speech-dispatcher")
        os.makedirs(os.path.join(config_dir, "modules"))
        with open(os.path.join(config_dir, "speechd.conf"), "w") as f:
            f.write(SPEECHD_CONFIG)
        with open(os.path.join(config_dir, "modules", "file.conf"), "w") as f:
            f.write(MODULE_CONFIG.format(file=self.spoken))
        socket = os.path.join(self.env["XDG_RUNTIME_DIR"], "speechd.sock")
        self.start("speech-dispatcher", ["speech-dispatcher", "--run-single", "--timeout", "0",
                                         "--config-dir", config_dir, "--socket-path", socket,
                                         "--log-dir", self.root])
        self.env["SPEECHD_ADDRESS"] = "unix_socket:" + socket
        wait_until("speech-dispatcher", lambda: os.path.exists(socket), TIMEOUT)

        orca = self.start("orca", ["orca", "--debug-file=" + self.log])

        def speaking():
            if orca.poll() is not None and other_orcas():
                raise Skip("another Orca started for this user at the same time (pids %s)" % other_orcas())
            if orca.poll() is not None:
                with open(os.path.join(self.root, "orca.out")) as f:
                    fail("Orca ended with status %d: %s" % (orca.returncode, f.read().strip()))
            return "Screen reader on." in self.utterances()
        wait_until("Orca", speaking, TIMEOUT)

    def window_manager_running(self):
        from Xlib import X, display
        x = display.Display(self.env["DISPLAY"])
        try:
            root = x.screen().root
            return root.get_full_property(x.intern_atom("_NET_SUPPORTING_WM_CHECK"), X.AnyPropertyType) is not None
        finally:
            x.close()

    def __exit__(self, *exc):
        for name, process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        for pid in self.strays:
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        if not os.environ.get("TESTIROVANIE_KEEP"):
            shutil.rmtree(self.root, ignore_errors=True)

    # --- what Orca says ---------------------------------------------------------

    def utterances(self):
        """Everything spoken so far, one utterance a line."""
        try:
            with open(self.spoken, encoding="utf-8", errors="replace") as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def activity(self):
        """Grows while Orca works or speaks (its log is written in blocks)."""
        return sum(os.path.getsize(f) for f in (self.spoken, self.log) if os.path.exists(f))

    def quiet(self):
        """Waits until nothing has been spoken, nor logged by Orca, for QUIET seconds."""
        size, since = self.activity(), time.monotonic()
        deadline = since + TIMEOUT
        while time.monotonic() < deadline:
            time.sleep(0.1)
            now = self.activity()
            if now != size:
                size, since = now, time.monotonic()
            elif time.monotonic() - since >= QUIET:
                return
        fail("Orca never fell quiet")

    def step(self, what, action, expected):
        """Does the action, a list of keys to press or a function; Orca must
        then say exactly the expected utterances."""
        before = len(self.utterances())
        if callable(action):
            action()
        else:
            for key in action:
                self.xdotool("key", key)
        said = lambda: self.utterances()[before:]
        try:
            wait_until(what, lambda: len(said()) >= len(expected), TIMEOUT)
        except AssertionError:
            pass  # reported below with what was said
        self.quiet()
        if said() != expected:
            fail("%s: Orca said\n    %r\nexpected\n    %r" % (what, said(), expected))
        print("ok: %s: %s" % (what, " | ".join(expected)))

    def hear(self, what, action, heard_enough):
        """Does the action; waits until what has been said since satisfies
        heard_enough, then until Orca is quiet; returns what was said."""
        before = len(self.utterances())
        action()
        said = lambda: self.utterances()[before:]
        try:
            wait_until(what, lambda: heard_enough(said()), TIMEOUT)
        except AssertionError:
            fail("%s: Orca said only\n    %r" % (what, said()))
        self.quiet()
        print("ok: %s: %s" % (what, " | ".join(said())))
        return said()

    def launch(self, quiz, workdir):
        """Starts the program; it is ended with the rest, unless it ends first."""
        with open(self.printed_file, "w") as printed:
            process = subprocess.Popen([quiz], cwd=workdir, env=dict(self.env, QT_QPA_PLATFORM="xcb"),
                                       stdout=printed, stderr=subprocess.STDOUT)
        self.processes.append(("quiz", process))
        return process

    def printed(self):
        """What the program has written so far."""
        try:
            with open(self.printed_file, encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True)


# --- the cases ---------------------------------------------------------------------

def read_example(example):
    lines = open(example, "rb").read().decode("cp1251").split("\r\n")
    title = lines[0]
    questions = [(lines[6 * n + 1], lines[6 * n + 2:6 * n + 6], int(lines[6 * n + 6])) for n in range(10)]
    return title, questions


def whole_test(desktop, say, quiz, workdir, example):
    """Every question answered right: Space or the arrows choose, Tab goes to Answer.
    Each question is heard before its first option, and no other question while it
    is on the screen; the options are heard alone."""
    shutil.copy(example, os.path.join(workdir, NAME))
    title, questions = read_example(example)
    process = None

    def start():
        nonlocal process
        process = desktop.launch(quiz, workdir)

    desktop.step("the window opens", start, say("window", title) + say("button", "Начать"))
    opened = len(desktop.utterances())
    # Once, back up to the first option from the second: the question is not heard again.
    back_to_first = next(n for n, (_, _, key) in enumerate(questions, 1) if key == 2)
    for n, (question, options, key) in enumerate(questions, 1):
        def chosen(k):
            return say("option", options[k - 1], "selected")

        appeared = len(desktop.utterances())
        desktop.step("question %d appears" % n, ["space"],
                     say("key", "space") + say("question", question) + say("option", options[0], "not selected"))
        if key == 1:
            desktop.step("question %d: Space selects the first option" % n, ["space"],
                         say("key", "space") + ["selected"])
        for k in range(2, key + 1):
            desktop.step("question %d: Down selects option %d" % (n, k), ["Down"], chosen(k))
        if n == back_to_first:
            desktop.step("question %d: Up selects the first option" % n, ["Up"], chosen(1))
            desktop.step("question %d: Down selects option 2 again" % n, ["Down"], chosen(2))
        desktop.step("question %d: Tab to Answer" % n, ["Tab"],
                     say("key", "tab") + say("leaving") + say("button", "Ответить"))
        desktop.step("question %d: Answer" % n, ["space"], say("key", "space") + say("button", "Дальше"))
        heard = desktop.utterances()[appeared:]
        others = [m for m, (other, _, _) in enumerate(questions, 1) if m != n and any(other in u for u in heard)]
        if others:
            fail("while question %d was on the screen, question %s was heard:\n    %r" % (n, others, heard))
        print("ok: while question %d was on the screen no other question was heard" % n)
    desktop.step("the result", ["space"],
                 say("key", "space") + say("grade", "Количество правильных ответов = 10", "Ваша оценка 5"))
    caption = [u for u in desktop.utterances()[opened:] if "Form1" in u]
    if caption:
        fail("the window's caption was heard: %r" % caption)
    print("ok: Form1 was never heard after the window opened")
    if process.poll() is not None:
        fail("the program ended with status %d on the result screen" % process.returncode)


def no_file(desktop, say, quiz, workdir, example):
    """The message that ends the program is heard, and Enter dismisses it."""
    process = None

    def start():
        nonlocal process
        process = desktop.launch(quiz, workdir)

    message = "Файл не найден: %s (программа ищет его в папке «%s»)" % (NAME, workdir)
    desktop.step("the message appears", start, say("alert", "Ошибка", message) + say("button", "ОК"))
    desktop.xdotool("key", "Return")
    status = process.wait(timeout=TIMEOUT)
    if status != 1:
        fail("exit status %d after the message, expected 1" % status)
    print("ok: Enter ends the program with status 1")


def ampersands(desktop, say, quiz, workdir, example):
    """Texts from the file are spoken as written: an '&' is no shortcut marker."""
    lines = open(example, "rb").read().split(b"\r\n")
    lines[0], lines[1], lines[2] = "Том & Джерри".encode("cp1251"), b"&& &?", "&Да".encode("cp1251")
    with open(os.path.join(workdir, NAME), "wb") as f:
        f.write(b"\r\n".join(lines))
    desktop.step("the window opens", lambda: desktop.launch(quiz, workdir),
                 say("window", "Том & Джерри") + say("button", "Начать"))
    desktop.step("question 1 appears", ["space"],
                 say("key", "space") + say("question", "&& &?") + say("option", "&Да", "not selected"))


def teacher_program():
    program = os.environ.get("TESTIROVANIE_TEACHER_PROGRAM")
    if not program:
        raise Skip("TESTIROVANIE_TEACHER_PROGRAM names no teacher's program")
    return program


def editor_saves(desktop, say, quiz, workdir, example):
    """The editor's save is heard, wherever the keyboard is: Ctrl+S, the
    question before replacing a file, then the outcome, read out as it appears;
    and a save that cannot be done is heard with its reason."""
    shutil.copy(example, os.path.join(workdir, NAME))
    editor = teacher_program()

    def start():
        with open(desktop.printed_file, "w") as printed:
            process = subprocess.Popen([editor, "--edit", NAME], cwd=workdir, stdout=printed,
                                       stderr=subprocess.STDOUT, env=dict(desktop.env, QT_QPA_PLATFORM="xcb"))
        desktop.processes.append(("editor", process))
    heard = desktop.hear("the editor opens", start, lambda said: any("Редактор теста" in u for u in said))
    desktop.hear("a letter typed into the title", lambda: desktop.xdotool("key", "End", "x"), lambda said: True)
    desktop.hear("Ctrl+S asks before replacing the file", lambda: desktop.xdotool("key", "ctrl+s"),
                 lambda said: any("Заменить его этим тестом?" in u for u in said))
    saved = "Тест сохранён. Прежний файл «%s» сохранён рядом как «тестирование (резервная копия).txt»." % NAME
    heard = desktop.hear("the save is heard", lambda: desktop.xdotool("key", "Return"),
                         lambda said: saved in " ".join(u.strip() for u in said))
    print("ok: heard %r" % [u for u in heard if "сохранён" in u])

    # The file turned into a FIFO meanwhile: nothing is written, and the reason is heard.
    os.remove(os.path.join(workdir, NAME))
    os.mkfifo(os.path.join(workdir, NAME))
    desktop.hear("another letter", lambda: desktop.xdotool("key", "y"), lambda said: True)
    heard = desktop.hear("a save that cannot be done", lambda: desktop.xdotool("key", "ctrl+s"),
                         lambda said: any("это не обычный файл, а канал" in u for u in said))
    print("ok: heard %r" % [u for u in heard if "канал" in u])
    desktop.xdotool("key", "Escape")


CASES = {"whole_test": whole_test, "ampersands": ampersands, "no_file": no_file, "editor_saves": editor_saves}


def main():
    if sys.argv[1:] == ["--list"]:
        print(";".join(CASES))
        return 0
    quiz, case, example = os.path.abspath(sys.argv[1]), sys.argv[2], os.path.abspath(sys.argv[3])
    for tool in ("orca", "speech-dispatcher", "openbox", "/usr/libexec/at-spi-bus-launcher"):
        if not shutil.which(tool):
            print("skipped: %s is not installed (scripts/setup test installs it)" % tool)
            return SKIPPED
    version, printed = orca_version()
    if version not in WORDS:
        print("skipped: the words of this Orca (%s) are not written down here, only those of Orca %s"
              % (printed, " and ".join(map(str, WORDS))))
        return SKIPPED
    if other_orcas():
        print("skipped: another Orca runs for this user (pids %s), and Orca runs once for each user" % other_orcas())
        return SKIPPED
    workdir = tempfile.mkdtemp(prefix="quiz-orca-test-")
    try:
        with Desktop() as desktop:
            CASES[case](desktop, words_of(version), quiz, workdir, example)
            if desktop.printed():
                fail("the program printed, with Orca listening:\n" + desktop.printed())
            print("ok: the program printed nothing")
    except Skip as reason:
        print("skipped:", reason)
        return SKIPPED
    finally:
        shutil.rmtree(workdir, ignore_errors=True)
    print("passed:", case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
