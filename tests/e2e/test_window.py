"""Real windows under X: the client size asked for, and closing by Alt+F4,
by the window's close button and by SIGTERM.

Needs a display: DISPLAY, or xvfb-run to make one (the test re-runs itself
under it). Uses xdotool, xwininfo and xprop.
"""
import ctypes
import os
import select
import shutil
import signal
import subprocess
import sys
import time

from game import Checker, Game

engine = sys.argv[1]

if not os.environ.get("DISPLAY"):
    if not shutil.which("xvfb-run"):
        print("skipped: no display")
        sys.exit(0)
    if os.environ.get("ORVANTA_UNDER_XVFB"):
        sys.exit("xvfb-run started no display")
    env = dict(os.environ, ORVANTA_UNDER_XVFB="1")
    sys.exit(subprocess.run(["xvfb-run", "-a", sys.executable, *sys.argv], env=env).returncode)

for tool in ("xdotool", "xwininfo", "xprop"):
    if not shutil.which(tool):
        sys.exit(f"{tool} is missing: run tools/install-deps.sh")

HERE = os.path.dirname(os.path.abspath(__file__))
ENV = dict(os.environ, SDL_VIDEODRIVER="x11",
           LSAN_OPTIONS="suppressions=" + os.path.join(HERE, "lsan-window.supp"))
SCRIPT = "[debugprint data=ready]\n[@]\n[debugprint data=clicked]\n"
check = Checker()


def ini(**keys):
    lines = ["[WINDOWS]", "CHARSET=utf-8", "DEBUG_MODE=1", "DEBUG_LEVEL=1"]
    return "\n".join(lines + [f"{k}={v}" for k, v in keys.items()]) + "\n"


class Running:
    """The engine in a real window, waiting for a click."""

    def __init__(self, game):
        self.proc = subprocess.Popen([engine, "--game", game.path], env=ENV,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--class", "Orvanta"],
                               capture_output=True, text=True, timeout=20)
        self.window = int(found.stdout.split()[0])

    def client_size(self):
        info = subprocess.run(["xwininfo", "-id", str(self.window)], capture_output=True, text=True).stdout
        size = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(":")
            if key in ("Width", "Height"):
                size[key] = int(value)
        return size["Width"], size["Height"]

    def finish(self, timeout=10):
        """(status, stdout, stderr); None for status when it did not end."""
        try:
            out, err = self.proc.communicate(timeout=timeout)
            return self.proc.returncode, out.decode("utf-8", "replace"), err.decode("utf-8", "replace")
        except subprocess.TimeoutExpired:
            self.proc.kill()
            out, err = self.proc.communicate()
            return None, out.decode("utf-8", "replace"), err.decode("utf-8", "replace")


def press_close_button(window):
    """Sends WM_DELETE_WINDOW, what a window manager sends for the close button."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    display = x11.XOpenDisplay(None)
    event = Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def ended_cleanly(what, result):
    status, out, err = result
    check.equal(what + ": exit status", status, 0)
    check.equal(what + ": log", out, "main.iet(1): debugprint ready\n")
    check.equal(what + ": no sanitizer report", "Sanitizer" in err, False)


# The client area is the configured size, whatever the style.
for what, keys, size in [
    ("framed 640x480", dict(WIDTH=640, HEIGHT=480), (640, 480)),
    ("frameless 800x600", dict(WIDTH=800, HEIGHT=600, FRAMELESS=1), (800, 600)),
    ("resizable 720x400", dict(WIDTH=720, HEIGHT=400, RESIZABLE=1), (720, 400)),
]:
    with Game({"system.ini": ini(**keys), "main.iet": SCRIPT}) as g:
        run = Running(g)
        check.equal(what + ": client size", run.client_size(), size)
        run.proc.terminate()
        ended_cleanly(what + ", then SIGTERM", run.finish())

# Width and height 0: as large as the screen (xwininfo -root tells it).
root = subprocess.run(["xwininfo", "-root"], capture_output=True, text=True).stdout
screen = tuple(int(l.split(":")[1]) for l in root.splitlines() if l.strip().startswith(("Width:", "Height:")))
with Game({"system.ini": ini(WIDTH=0, HEIGHT=0), "main.iet": SCRIPT}) as g:
    run = Running(g)
    check.equal("size 0: client size", run.client_size(), screen)
    run.proc.terminate()
    ended_cleanly("size 0", run.finish())

# Frames drawn in software keep the size the window had at start: a sizing
# border asked for is taken away (the size hints pin the client size)...
with Game({"system.ini": ini(WIDTH=720, HEIGHT=400, RESIZABLE=1), "main.iet": SCRIPT}) as g:
    run = Running(g)
    hints = ""
    for _ in range(50):
        hints = subprocess.run(["xprop", "-id", str(run.window), "WM_NORMAL_HINTS"],
                               capture_output=True, text=True).stdout
        if "maximum size" in hints:
            break
        time.sleep(0.1)
    check.equal("software window: size pinned",
                ("minimum size: 720 by 400" in hints, "maximum size: 720 by 400" in hints), (True, True))
    run.proc.terminate()
    ended_cleanly("software window", run.finish())

# ...and a game larger than the screen does not start: it says so (then
# waits in a message box).
with Game({"system.ini": ini(WIDTH=screen[0] + 100, HEIGHT=screen[1]), "main.iet": SCRIPT}) as g:
    proc = subprocess.Popen([engine, "--game", g.path], env=ENV, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    ready, _, _ = select.select([proc.stderr], [], [], 20)
    line = proc.stderr.readline() if ready else b""
    proc.kill()
    out, _ = proc.communicate()
    check.equal("larger than the screen: message", line.decode("utf-8", "replace"),
                "デスクトップ解像度が不足しているため起動できません。\n")
    check.equal("larger than the screen: nothing ran", out, b"")

# Alt+F4 closes the game.
with Game({"system.ini": ini(WIDTH=320, HEIGHT=240), "main.iet": SCRIPT}) as g:
    run = Running(g)
    subprocess.run(["xdotool", "windowfocus", "--sync", str(run.window)], check=True)
    subprocess.run(["xdotool", "key", "alt+F4"], check=True)
    ended_cleanly("Alt+F4", run.finish())

# So does the window's close button.
with Game({"system.ini": ini(WIDTH=320, HEIGHT=240), "main.iet": SCRIPT}) as g:
    run = Running(g)
    time.sleep(0.2)
    press_close_button(run.window)
    ended_cleanly("close button", run.finish())

# F4 alone does not.
with Game({"system.ini": ini(WIDTH=320, HEIGHT=240), "main.iet": SCRIPT}) as g:
    run = Running(g)
    subprocess.run(["xdotool", "windowfocus", "--sync", str(run.window)], check=True)
    subprocess.run(["xdotool", "key", "F4"], check=True)
    status, _, _ = run.finish(timeout=1)
    check.equal("F4 without Alt: still running", status, None)

# A Shift_JIS game's caption reaches the title bar as proper text.
with Game({"system.ini": "[WINDOWS]\nWIDTH=320\nHEIGHT=240\n",
           "main.iet": "[caption data=ソ表題]\n@\n".encode("cp932")}) as g:
    run = Running(g)
    name = ""
    for _ in range(50):
        name = subprocess.run(["xdotool", "getwindowname", str(run.window)],
                              capture_output=True, text=True).stdout.strip()
        if name:
            break
        time.sleep(0.1)
    check.equal("Shift_JIS caption", name, "ソ表題")
    run.proc.terminate()
    run.finish()

check.done()
