"""The main loop without a display: --frames, --input and --virtual-clock
reaching the window's message handling and the input object."""
import os
import sys
import tempfile
import time

from game import Checker, Game, run

engine = sys.argv[1]
check = Checker()
INI = "[WINDOWS]\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=1\n"
CLICK_WAIT = "[debugprint data=ready]\n[@]\n[debugprint data=clicked]\n[exit]\n"


def play(what, script, events, *args, ini=INI, frames=120):
    """Runs headless with scripted input; returns (status, log, stderr)."""
    with Game({"system.ini": ini, "main.iet": script, "input.txt": events}) as g:
        status, out, err = run(engine, "--game", g.path, "--headless", "--virtual-clock", "--frames", str(frames),
                               "--input", os.path.join(g.path, "input.txt"), *args)
        err = err.decode("utf-8", "replace")
        check.equal(what + ": no sanitizer report", "Sanitizer" in err, False)
        return status, out.decode("utf-8", "replace"), err


def log(*lines):
    return "".join(f"main.iet({n}): debugprint {t}\n" for n, t in lines)


READY = log((1, "ready"))
CLICKED = log((1, "ready"), (3, "clicked"))

# Input reaches the click wait through the window: buttons at the pointer
# (at the client origin until moved) and wheel notches.
for what, events, expected in [
    ("no input", "", READY),
    ("left click", "5 mouse down left\n7 mouse up left\n", CLICKED),
    ("click after a move", "2 mouse move 100 80\n5 mouse down left\n", CLICKED),
    ("wheel down", "# one notch toward the user\n5 wheel down\n", CLICKED),
    ("wheel up", "5 wheel up\n", READY),
    ("Enter", "5 key down 13\n", CLICKED),
    ("Alt+Enter", "5 key down 18\n6 key down 13\n", READY),
]:
    status, out, _ = play(what, CLICK_WAIT, events)
    check.equal(what + ": status", status, 0)
    check.equal(what + ": log", out, expected)

# Alt+F4 closes the window, and nothing after it runs.
status, out, _ = play("Alt+F4", CLICK_WAIT, "3 key down 164\n3 key down 115\n10 mouse down left\n")
check.equal("Alt+F4: status", status, 0)
check.equal("Alt+F4: log", out, READY)

# --frames ends a game that never ends by itself, at once with the virtual clock.
start = time.monotonic()
status, out, _ = play("frame limit", "*loop\n[wait time=100]\n[jump label=loop]\n", "", frames=600)
check.equal("frame limit: status", status, 0)
check.equal("frame limit: ten virtual seconds in under five", time.monotonic() - start < 5, True)

# The virtual clock: one second of waiting is 60 frames.
TIMED = "[debugprint data=start]\n[wait time=1000]\n[debugprint data=done]\n"
_, out, _ = play("wait, 55 frames", TIMED, "", frames=55)
check.equal("wait, 55 frames", out, log((1, "start")))
_, out, _ = play("wait, 65 frames", TIMED, "", frames=65)
check.equal("wait, 65 frames", out, log((1, "start"), (3, "done")))

# Screen-saver mode: the first pointer move is remembered, a later one to
# another place ends the program, and so does a key.
SAVER = INI + "SCREEN_SAVER=1\n"
LATE = "[debugprint data=ready]\n[wait time=500]\n[debugprint data=late]\n[wait time=5000]\n"
for what, events, closes in [
    ("first move only", "2 mouse move 10 10\n", False),
    ("jitter after the first move", "2 mouse move 10 10\n4 mouse move 11 10\n", True),
    ("a key", "4 key down 65\n", True),
]:
    status, out, _ = play("screen saver, " + what, LATE, events, "/s", ini=SAVER, frames=60)
    check.equal(f"screen saver, {what}: status", status, 0)
    check.equal(f"screen saver, {what}: log", out, log((1, "ready")) if closes else log((1, "ready"), (3, "late")))

# A bad input file is refused before anything runs.
with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
    f.write("1 key down 13\n2 mouse jump 3 4\n")
with Game({"system.ini": INI, "main.iet": CLICK_WAIT}) as g:
    status, out, err = run(engine, "--game", g.path, "--headless", "--input", f.name)
    check.equal("bad input: status", status, 2)
    check.equal("bad input: message", err.decode(), f"orvanta: --input {f.name}: line 2: mouse needs move, down or up\n")
    check.equal("bad input: nothing ran", out, b"")
os.unlink(f.name)

check.done()
