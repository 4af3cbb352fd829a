"""Waits run headless on the virtual clock with scripted input: click
waits, keyconfig, wheel notches, timed waits and stop. Progress is read
from debugprint lines in the console log; --frames N stops the game after
frames 0 to N-1, so comparing two limits shows the frame of a change."""
import os
import sys
import tempfile

from game import Checker, Game, run

INI = "[WINDOWS]\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=1\n"
CLICK_AT_10 = "0 mouse move 20 20\n10 mouse down left\n11 mouse up left\n"


def said(engine, files, events, frames):
    """Runs frames 0 to frames-1 with the scripted events; returns the data
    of every debugprint line, space-separated, and the exit status."""
    files = dict(files, **{"system.ini": INI})
    with Game(files) as g, tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(events)
        f.close()
        try:
            status, out, err = run(engine, "--game", g.path, "--headless", "--virtual-clock",
                                   "--frames", str(frames), "--input", f.name)
        finally:
            os.unlink(f.name)
    words = [line.split(": debugprint ", 1)[1].strip()
             for line in out.decode("utf-8", "replace").splitlines() if ": debugprint " in line]
    if status != 0:
        words.append(f"status {status}: {err.decode('utf-8', 'replace').strip()}")
    return " ".join(words)


def main():
    engine = os.path.abspath(sys.argv[1])
    check = Checker()

    # A click wait proceeds on the scripted click (frame 10), not before.
    game = {"main.iet": "[debugprint data=a]\n[@]\n[debugprint data=b]\n[stop]\n"}
    check.equal("click wait before the click", said(engine, game, CLICK_AT_10, 10), "a")
    check.equal("click wait at the click", said(engine, game, CLICK_AT_10, 11), "a b")

    # Proceed rebound to Return: the click does nothing, Return proceeds.
    game = {"main.iet": "[keyconfig role=0 keys=13]\n[@]\n[debugprint data=b]\n[stop]\n"}
    events = CLICK_AT_10 + "20 key down 13\n21 key up 13\n"
    check.equal("rebound: click", said(engine, game, events, 20), "")
    check.equal("rebound: Return", said(engine, game, events, 22), "b")

    # One wheel notch passes one click wait; bound to the backlog role too,
    # the notch goes to that earlier query and proceeds nothing.
    waits = "[@]\n[debugprint data=1]\n[@]\n[debugprint data=2]\n[@]\n[debugprint data=3]\n[stop]\n"
    notches = "5 wheel down\n8 wheel down\n"
    check.equal("wheel notches", said(engine, {"main.iet": waits}, notches, 40), "1 2")
    check.equal("wheel notch taken by role 5",
                said(engine, {"main.iet": "[keyconfig role=5 keys=137]\n" + waits}, notches, 40), "")

    # wait time=500 from frame 0: frame 30 is exactly 500 ms later, frame 31
    # is past it; clicks meanwhile change nothing.
    game = {"main.iet": "[wait time=500]\n[debugprint data=end]\n[stop]\n"}
    check.equal("wait time=500, 31 frames", said(engine, game, CLICK_AT_10, 31), "")
    check.equal("wait time=500, 32 frames", said(engine, game, CLICK_AT_10, 32), "end")

    # stop stays stopped through clicks, keys and the wheel.
    game = {"main.iet": "[debugprint data=stopped]\n[stop]\n[debugprint data=never]\n"}
    events = CLICK_AT_10 + "".join(f"{20 + 2 * i} key down {k}\n{21 + 2 * i} key up {k}\n"
                                   for i, k in enumerate([13, 32, 27, 8, 65])) + "40 wheel down\n"
    check.equal("stop", said(engine, game, events, 120), "stopped")

    check.done()


if __name__ == "__main__":
    main()
