#!/usr/bin/python3
"""Runs the real program in a real X server and uses it as a pupil would:
real clicks and key presses through xdotool, what the screen shows read back
from the X server. Every process started here is ended here.

usage: e2e.py QUIZ CASE [TEST_FILE]
  whole     a whole test taken from TEST_FILE, all answers right, then the window closed
  nofile    no test file: only the error message appears; Enter ends with status 1
  shortfile the file ends after question 1's options: Answer brings the error message
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from Xlib import X, Xatom, display as xdisplay, protocol

GREY = (0xE0, 0xE0, 0xE0)
FACE = (0xC0, 0xC0, 0xC0)
BUTTON = (536, 380)               # the centre of Command1 and Command2
BUTTON_FACE = (440, 352)          # clear of the caption, inside the border
OPTION_TOPS = (104, 160, 224, 288)
IMAGE_CENTRE = (200, 270)


def fail(message):
    raise AssertionError(message)


def wait_until(what, condition, timeout=15):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.02)
    fail("timed out waiting for " + what)


class Screen:
    def __init__(self, number):
        self.number = number
        self.x = xdisplay.Display(":%d" % number)
        self.root = self.x.screen().root

    def env(self):
        return dict(os.environ, DISPLAY=":%d" % self.number, QT_QPA_PLATFORM="xcb")

    def title(self, window):
        try:
            prop = window.get_full_property(self.x.intern_atom("_NET_WM_NAME"), X.AnyPropertyType)
            if prop:
                return prop.value.decode("utf-8", "replace") if isinstance(prop.value, bytes) else str(prop.value)
            return window.get_wm_name() or ""
        except Exception:  # the window went away while we looked
            return ""

    def mapped(self, name):
        """The top-level window of that title that is on screen, or None."""
        for window in self.root.query_tree().children:
            try:
                if window.get_attributes().map_state == X.IsViewable and self.title(window) == name:
                    return window
            except Exception:
                continue
        return None

    def pixel(self, window, x, y):
        data = window.get_image(x, y, 1, 1, X.ZPixmap, 0xFFFFFFFF).data
        return (data[2], data[1], data[0])

    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env(), check=True)

    def click(self, window, x, y):
        self.xdotool("mousemove", "--window", window.id, x, y, "click", "1")

    def close(self, window):
        """What a window manager's close button does: ask the window to close."""
        protocols = self.x.intern_atom("WM_PROTOCOLS")
        delete = self.x.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event)
        self.x.flush()


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "800x600x24",
                             "-nolisten", "tcp", "-noreset"],
                            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            fail("Xvfb did not start")
        number += chunk
    os.close(read_end)
    return xvfb, int(number)


def expect_error_message(screen, quiz):
    box = wait_until("the error message", lambda: screen.mapped("Ошибка"))
    if screen.mapped("Form1"):
        fail("the main window is on screen beside the error message")
    screen.xdotool("windowfocus", "--sync", box.id)
    screen.xdotool("key", "Return")
    status = quiz.wait(timeout=15)
    if status != 1:
        fail("exit status %d after the error message, expected 1" % status)


def answer_all(screen, form, keys):
    if screen.pixel(form, *BUTTON_FACE) != FACE:
        fail("the title screen shows no Start button")
    if screen.pixel(form, *IMAGE_CENTRE) == GREY:
        fail("the title screen shows no picture")
    for key in keys:
        screen.click(form, *BUTTON)  # Start, then Next
        wait_until("the Answer button", lambda: screen.pixel(form, *BUTTON_FACE) not in (FACE, GREY))
        # Far to the right of the option's caption: the whole box takes the click.
        screen.click(form, 400, OPTION_TOPS[key - 1] + 25)
        screen.click(form, *BUTTON)  # Answer
        wait_until("the Next button", lambda: screen.pixel(form, *BUTTON_FACE) == FACE)
    screen.click(form, *BUTTON)
    wait_until("the result screen", lambda: screen.pixel(form, *BUTTON_FACE) == GREY)


def keys_of(test_file):
    lines = open(test_file, "rb").read().decode("cp1251").split("\r\n")
    return [int(lines[6 * n]) for n in range(1, 11)]


def run(quiz_path, case, test_file):
    workdir = tempfile.mkdtemp(prefix="quiz-e2e-")
    xvfb, number = start_xvfb()
    quiz = None
    try:
        screen = Screen(number)
        if case == "whole":
            shutil.copy(test_file, os.path.join(workdir, "тестирование.txt"))
        elif case == "shortfile":
            lines = open(test_file, "rb").read().split(b"\r\n")
            open(os.path.join(workdir, "тестирование.txt"), "wb").write(b"\r\n".join(lines[:6]) + b"\r\n")
        quiz = subprocess.Popen([quiz_path], cwd=workdir, env=screen.env())

        if case == "nofile":
            expect_error_message(screen, quiz)
            return
        form = wait_until("the window", lambda: screen.mapped("Form1"))
        wait_until("the first frame", lambda: screen.pixel(form, *BUTTON_FACE) == FACE)
        if case == "shortfile":
            screen.click(form, *BUTTON)
            wait_until("question 1", lambda: screen.pixel(form, *BUTTON_FACE) not in (FACE, GREY))
            screen.click(form, *BUTTON)
            expect_error_message(screen, quiz)
            return

        answer_all(screen, form, keys_of(test_file))
        if screen.pixel(form, *IMAGE_CENTRE) == GREY:
            fail("the result screen shows no picture")
        grade_box = [screen.pixel(form, x, y) for x in range(426, 630, 3) for y in range(138, 183, 3)]
        if not any(sum(p) < 200 for p in grade_box):
            fail("the result screen shows no grade")
        screen.close(form)
        status = quiz.wait(timeout=15)
        if status != 0:
            fail("exit status %d after closing the window, expected 0" % status)
    finally:
        for process in (quiz, xvfb):
            if process and process.poll() is None:
                process.kill()
                process.wait()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    run(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None)
    print("passed:", sys.argv[2])
