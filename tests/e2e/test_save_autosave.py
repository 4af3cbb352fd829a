"""Autosave: mode 2 writes "autosave.dat" at every click wait without the
backlog (field 31); closing the window (the end of a --frames run, or
SIGTERM, Alt+F4) writes it with the backlog unless the mode is 0; exit writes only
the global files."""
import os
import signal
import subprocess
import sys
import time

from game import Checker
from savefile import Stream
from savegame import SaveGame, field_order

engine = os.path.abspath(sys.argv[1])
check = Checker()

CLICK = "0 mouse move 20 20\n5 mouse down left\n6 mouse up left\n"


def state(g):
    """None without autosave.dat, else whether it has the backlog."""
    data = g.read("autosave.dat")
    return None if data is None else 31 in field_order(data)


def modes():
    # (what, script, expected: None none, False without 31, True with 31)
    cases = [
        ("mode 0, window closed", "[autosave allow=0]あ@\n", None),
        ("mode 1, click wait and exit", "[autosave allow=1]あ@\n[exit]\n", None),
        ("mode 1, window closed", "[autosave allow=1]あ@\n[stop]\n", True),
        ("mode 2, click wait then exit", "[autosave allow=2]あ@\n[exit]\n", False),
        ("mode 2, window closed", "[autosave allow=2]あ@\n[stop]\n", True),
        ("another value keeps the mode", "[autosave allow=2][autosave allow=5]あ@\n[exit]\n", False),
        ("mode back to 0", "[autosave allow=2][autosave allow=0]あ@\n[stop]\n", None),
    ]
    for what, script, expected in cases:
        with SaveGame(engine, {"main.iet": "[fontdefault face=ipag.ttf]\n" + script}) as g:
            g.play(20, events=CLICK)
            check.equal(what, state(g), expected)


def click_wait_content():
    """The autosave of a click wait resumes at that wait."""
    script = ("[fontdefault face=ipag.ttf]\n[if estimate=$s.phase]\n[load file=autosave.dat]\n[/if]\n"
              "[debugprint data=start][var name=s.phase data=1][autosave allow=2][var name=x data=3]\nあ@\n"
              "[debugprint data=$x][exit]\n")
    with SaveGame(engine, {"main.iet": script}) as g:
        said, _, _ = g.play(20, events=CLICK)
        check.equal("first run goes past the wait", said, ["start", "3"])
        said, _, _ = g.play(20, events=CLICK)
        check.equal("the autosave resumes at the wait", said, ["3"])


def sigterm():
    """A signal closes the window: autosave with the backlog."""
    # The slot "ready.dat" tells that the game runs (and so handles signals).
    with SaveGame(engine, {"main.iet": "[autosave allow=1]\n[save file=ready.dat]\n[stop]\n"}) as g:
        p = subprocess.Popen([engine, "--game", g.path, "--headless", "--virtual-clock"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 60
        while g.read("ready.dat") is None and p.poll() is None and time.time() < deadline:
            time.sleep(0.1)
        p.send_signal(signal.SIGTERM)
        try:
            p.wait(timeout=20)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
        check.equal("SIGTERM: exit status", p.returncode, 0)
        check.equal("SIGTERM: autosave with the backlog", state(g), True)


def alt_f4():
    """Alt+F4 closes the window at once: the autosave holds the game as it
    was then, not as at the end of the run."""
    script = "[autosave allow=1]\n[wait time=500]\n[var name=x data=1]\n[stop]\n"
    for what, events, expected in (("Alt+F4 in frame 5", "5 key down 18\n6 key down 115\n", {}),
                                   ("end of the run", "", {"x": "1"})):
        with SaveGame(engine, {"main.iet": script}) as g:
            g.play(60, events=events)
            data = g.read("autosave.dat")
            variables = Stream(data[8:]).object(30).text_map(2) if data else None
            check.equal(f"{what}: the autosave's game variables", variables, expected)


modes()
alt_f4()
click_wait_content()
sigterm()
check.done()
