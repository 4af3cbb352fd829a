"""The global files: "saveg.dat" and "system.dat" are read at start-up
when their header is accepted (version 1000 to 1099, "BOW", at least the
header), and are written at a click wait only when a g. variable changed,
then both together, also when the right-click routine returns and at
reset."""
import os
import sys

from game import Checker
from savegame import SaveGame, global_file, header, text_map_stream

engine = os.path.abspath(sys.argv[1])
check = Checker()

SHOW = "[debugprint data=$g.v][debugprint data=$s.w]\n[exit]\n"


def versions():
    g_body = text_map_stream({2: {"g.v": "7"}})
    s_body = text_map_stream({1: {"s.w": "8"}})
    cases = [
        ("version 1000", lambda k, b: global_file(k, 1000, b), ["7", "8"]),
        ("version 1099", lambda k, b: global_file(k, 1099, b), ["7", "8"]),
        ("version 1100", lambda k, b: global_file(k, 1100, b), ["0", "0"]),
        ("version 999", lambda k, b: global_file(k, 999, b), ["0", "0"]),
        ("no BOW", lambda k, b: b"BOX" + global_file(k, 1000, b)[3:], ["0", "0"]),
        ("shorter than the header", lambda k, b: global_file(k, 1000, b)[:7], ["0", "0"]),
        ("a value cut short: nothing merged", lambda k, b: global_file(k, 1000, b)[:-1], ["0", "0"]),
    ]
    for what, make, expected in cases:
        with SaveGame(engine, {"main.iet": SHOW, "saveg.dat": make(b"G", g_body),
                               "system.dat": make(b"X", s_body)}) as g:
            said, _, _ = g.play(3)
            check.equal(what, said, expected)
            # exit writes both anew.
            check.equal(f"{what}: rewritten", [header(g.read(n)) for n in ("saveg.dat", "system.dat")],
                        [(b"BOW", b"G", 1000), (b"BOW", b"X", 1000)])


def exists(name):
    return (f"[var name=t.e system=file_exist file={name} save=1]"
            f"[debugprint data=$t.e]\n")


# Clicks end the click waits in frames 5 and 10.
DIRTY = ("[var name=s.a data=1]\n@\n" + exists("saveg.dat") + exists("system.dat")
         + "[var name=g.b data=1]\n@\n" + exists("saveg.dat") + exists("system.dat")
         + "[var name=s.c data=2]\n@\n[debugprint data=end]\n[exit]\n")
CLICKS = "0 mouse move 20 20\n5 mouse down left\n6 mouse up left\n10 mouse down left\n11 mouse up left\n" \
         "15 mouse down left\n16 mouse up left\n"


def dirty():
    with SaveGame(engine, {"main.iet": DIRTY}) as g:
        said, _, _ = g.play(30, events=CLICKS)
        check.equal("an s. change alone writes nothing; a g. change writes both", said, [
            "0", "0", "1", "1", "end"])
        check.equal("the system file has every s. variable", b"s.c" in g.read("system.dat"), True)


def triggers():
    """Leaving the right-click routine writes changed globals; reset writes
    them before the engine starts anew (and reads them back)."""
    script = ("[rclick allow=1 file=rc.iet]\nあ@\n" + exists("saveg.dat") + "[exit]\n")
    events = "0 mouse move 20 20\n5 mouse down right\n6 mouse up right\n10 mouse down left\n11 mouse up left\n"
    with SaveGame(engine, {"main.iet": "[fontdefault face=ipag.ttf]\n" + script,
                           "rc.iet": "[var name=g.r data=1]\n[return]\n"}) as g:
        said, _, _ = g.play(20, events=events)
        check.equal("the right-click routine's return writes the globals", said, ["1"])
    script = "[if estimate=$g.q]\n[debugprint data=$g.q]\n[exit]\n[/if]\n[var name=g.q data=5]\n[reset]\n"
    with SaveGame(engine, {"main.iet": script}) as g:
        # The boot script starts again after reset's one-second fade.
        said, _, _ = g.play(70)
        check.equal("reset keeps g. variables through the global file", said, ["5"])


versions()
dirty()
triggers()
check.done()
