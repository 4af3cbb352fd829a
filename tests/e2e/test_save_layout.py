"""Save files written by the engine, read back by the independent reader
of savefile.py: header bytes, a field table that fits, every field of a
slot decoding as its kind and ending exactly where the next begins, the
slot table's order (29 only with looping music, 31 only with the
backlog), field 65 an empty sub-stream, and the fields of the global and
system files."""
import os
import struct
import sys

from game import Checker
from savefile import Cursor, Stream, read_file
from savegame import SaveGame
from soundgame import wav

engine = os.path.abspath(sys.argv[1])
check = Checker()


def byte(c): return c.byte()
def int_(c): return c.i32()
def text(c): return c.textb()
def stream(c): return valid(c.object())
def seq(e): return lambda c: c.container(e)
def mapping(k, v): return lambda c: c.container(lambda c2: (k(c2), v(c2)))
def pair(a, b): return lambda c: (a(c), b(c))


def valid(s):
    """A nested stream: its table fits and every position lies inside."""
    for fid, pos in s.table:
        if not s.body <= pos < len(s.data):
            raise ValueError(f"field {fid} at {pos} outside {s.body}..{len(s.data)}")
    return s


# The slot table: field id, kind, in the order written.
SLOT = [(1, byte), (19, mapping(text, stream)), (2, byte), (65, stream), (36, seq(text)),
        (71, byte), (3, stream), (4, seq(stream)), (6, byte), (51, text), (7, byte), (8, int_),
        (5, int_), (9, int_), (39, int_), (57, byte), (58, byte), (35, seq(text)), (68, byte),
        (11, text), (12, seq(text)), (63, stream)] + \
    [(f, mapping(text, seq(stream))) for f in (13, 14, 59, 60)] + \
    [(15, byte), (16, seq(text)), (62, text), (52, byte), (61, byte), (17, byte),
     (37, seq(text)), (20, mapping(text, pair(byte, text))), (18, mapping(text, stream)),
     (56, mapping(int_, stream))] + [(f, stream) for f in range(40, 50)] + \
    [(33, stream)] + [(f, text) for f in (34, 38, 50, 69, 70)] + \
    [(24, mapping(text, seq(stream))), (25, mapping(text, seq(stream))),
     (66, mapping(text, stream)), (67, mapping(text, stream)), (26, mapping(text, seq(stream))),
     (53, mapping(text, stream)), (28, byte), (29, stream), (30, stream), (64, seq(text)),
     (31, stream)]
KIND = dict(SLOT)


def layout(what, path, kind, expected_order, kinds=None):
    """Checks header, table and field extents of a file; returns its body
    stream (or None when the file is missing)."""
    if not os.path.exists(path):
        check.equal(f"{what}: written", False, True)
        return None
    with open(path, "rb") as f:
        data = f.read()
    check.equal(f"{what}: header bytes", data[:8], b"BOW" + kind + struct.pack("<i", 1000))
    t, version, body = read_file(path)
    ids = body.ids()
    check.equal(f"{what}: ids unique and ascending in the table", ids, sorted(set(ids)))
    check.equal(f"{what}: field order", body.order(), expected_order)
    # Contiguous: each value decodes and ends where the next one starts.
    positions = sorted(p for _, p in body.table)
    check.equal(f"{what}: the first value follows the table", positions[:1], [body.body])
    for fid in body.order():
        c = body.at(fid)
        try:
            (kinds or KIND).get(fid, lambda c: None)(c)
            end = c.pos
        except ValueError as e:
            end = str(e)
        check.equal(f"{what}: field {fid} ends where the next begins", end, body.end(fid))
    return body


GLOBAL = {1: mapping(text, seq(int_)), 2: mapping(text, text)}
SYSTEM = {1: mapping(text, text)}
ORDER = [f for f, _ in SLOT]

SCRIPT = """[fontdefault face=ipag.ttf]
[autosave allow=2]
[splay file=m.wav loop=1]
[chgmsg id=m layered=1]あいう[/chgmsg]
[var name=g.keep data=7][var name=s.vol data=3][var name=x data=5]
[save file=slot1.dat]
@
[exit]
"""


def slots():
    files = {"main.iet": SCRIPT, "m.wav": wav([(100, 100)] * 4410)}
    with SaveGame(engine, files) as g:
        g.play(20, events="0 mouse move 20 20\n5 mouse down left\n6 mouse up left\n")
        s = layout("save tag: looping music, backlog", os.path.join(g.path, "slot1.dat"), b"S",
                   ORDER)
        a = layout("autosave at a click wait: no backlog", os.path.join(g.path, "autosave.dat"),
                   b"S", [f for f in ORDER if f != 31])
        for what, body in (("save tag", s), ("autosave", a)):
            if body is None:
                continue
            check.equal(f"{what}: 65 an empty sub-stream", body.object(65).data, b"\0\0\0\0")
            check.equal(f"{what}: 28 says looping music", body.byte(28), 1)
            music = body.object(29)
            check.equal(f"{what}: 29 the splay block", (music.text(3), music.text_map(4)),
                        ("splay", {"file": "m.wav", "loop": "1"}))
            check.equal(f"{what}: the caret's file", body.object(3).text(3), "main.iet")
        _, _, gl = read_file(os.path.join(g.path, "saveg.dat"))
        layout("saveg.dat", os.path.join(g.path, "saveg.dat"), b"G", [1, 2], GLOBAL)
        check.equal("saveg.dat: g. variables only", gl.text_map(2), {"g.keep": "7"})
        read = dict(gl.container(1, lambda c: (c.text(), c.container(Cursor.i32))))
        check.equal("saveg.dat: blocks of main.iet read", bool(read.get("main.iet")), True)
        layout("system.dat", os.path.join(g.path, "system.dat"), b"X", [1], SYSTEM)
        _, _, sy = read_file(os.path.join(g.path, "system.dat"))
        names = sy.text_map(1)
        check.equal("system.dat: s. variables only",
                    (names.get("s.vol"), all(n.startswith("s.") for n in names)), ("3", True))


def no_music():
    """Autosave mode 1 at the end of a run: the backlog, no music (28 is
    0 and 29 absent)."""
    script = "[autosave allow=1]\n[var name=x data=1]\n@\n"
    with SaveGame(engine, {"main.iet": script}) as g:
        g.play(5)
        body = layout("window closed: backlog, no music", os.path.join(g.path, "autosave.dat"),
                      b"S", [f for f in ORDER if f != 29])
        if body is not None:
            check.equal("window closed: 28 is 0", body.byte(28), 0)
            check.equal("window closed: x in the variables", b"x" in body.object(30).data, True)


slots()
no_music()
check.done()
