"""Crafted slots: a block that reaches outside the game (callnative,
openbrowser, lua, file), as the command or as the handler, in any record
or handler field of a slot, never runs: each is logged once with the
slot's name and its own line, dropped, and the rest of the slot still
loads and replays. One slot per refused kind covers every place."""
import os
import sys

from game import Checker
from savefile import Builder, container, i32, obj, text, write_file
from savegame import SaveGame

engine = os.path.abspath(sys.argv[1])
check = Checker()

REFUSED = "セーブデータの不正なタグを無視しました。"
KINDS = ("callnative", "openbrowser", "lua", "file")

# Block 3 is [flip]: the load continues there.
SCRIPT = ("[fontdefault face=ipag.ttf]\n[load file=c.dat]\n[stop]\n"
          "[flip][debugprint data=loaded]\n[stop]\n")


class Slot:
    """Builds blocks with distinct lines and remembers the message each
    refused one must give."""

    def __init__(self, game_path):
        self.line = 100
        self.expected = []
        self.path = game_path

    def block(self, command, params=(), refused=False):
        self.line += 1
        params = sorted(params)
        b = Builder().int(2, self.line).text(3, command).text_map(4, dict(params))
        if refused:
            shown = "".join(f' {k}="{v}"' for k, v in params)
            self.expected.append(f"c.dat({self.line}): [{command}{shown}] {REFUSED}")
        return b

    def bad(self, kind):
        """A block whose command is kind, with parameters that would leave
        a trace if it ran."""
        n = self.line + 1
        params = {
            "callnative": [("module", os.path.join(self.path, "none.so")), ("method", "m"),
                           ("result", "r")],
            "openbrowser": [("url", "x")],
            "lua": [("script", "x")],
            "file": [("command", "copy"), ("src", "main.iet"),
                     ("dst", os.path.join(self.path, f"copied{n}.txt"))],
        }[kind]
        return self.block(kind, params, refused=True)

    def handler(self, command, kind, **more):
        return self.block(command, [("handler", kind)] + list(more.items()), refused=True)


def crafted(kind):
    with SaveGame(engine, {"main.iet": SCRIPT}) as g:
        s = Slot(g.path)
        keep = os.path.join(g.path, "keep.txt")
        g.write("keep.txt", "keep")
        pending = lambda: [s.bad(kind), s.handler("var", kind, name="x", data="1")]
        body = Builder()
        body.object(3, Builder().text(3, "main.iet").int(4, 3).objects(
            6, pending() + [s.block("debugprint", [("data", "pending")])]))
        body.objects(4, [Builder().text(3, "main.iet").int(4, 5).objects(6, pending())])
        # Slot handlers 40-49 and 33: the command or the handler.
        for fid in list(range(40, 50)) + [33]:
            body.object(fid, s.bad(kind) if fid % 2 == 0 else s.handler("call", kind))
        body.raw(56, container([(1, s.bad(kind)), (2, s.handler("call", kind))],
                               lambda kv: i32(kv[0]) + obj(kv[1])))
        body.raw(24, container([("", [s.block("print", [("data", "あ")]), s.bad(kind),
                                      s.handler("link", kind)])],
                               lambda kv: text(kv[0]) + container(kv[1], obj)))
        for fid in (66, 67):
            body.raw(fid, container([("m1", s.bad(kind)), ("m2", s.handler("indent", kind))],
                                    lambda kv: text(kv[0]) + obj(kv[1])))
        layer = [s.block("lyc", [("id", "p"), ("width", "10"), ("height", "10"),
                                 ("color", "ff0000")]),
                 s.bad(kind),
                 s.block("lyprop", [("id", "p"), ("left", "20")]),
                 s.handler("setonclick", kind, id="p"),
                 s.handler("setondrag", kind, id="p"),
                 s.handler("lyevent", kind, id="p", type="click")]
        body.raw(26, container([("p", layer)], lambda kv: text(kv[0]) + container(kv[1], obj)))
        body.raw(53, container([("a", s.bad(kind)), ("b", s.handler("seplay", kind))],
                               lambda kv: text(kv[0]) + obj(kv[1])))
        body.byte(28, 1).object(29, s.bad(kind))
        write_file(os.path.join(g.path, "c.dat"), "S", body)

        said, lines, shots = g.play(6, shots=(4,))
        got = sorted(l.strip() for l in lines if REFUSED in l)
        check.equal(f"{kind}: every refused block logged once", got, sorted(s.expected))
        check.equal(f"{kind}: nothing else complains", [l for l in lines if REFUSED not in l and (
            "ブラウザ" in l or "none.so" in l)], [])
        check.equal(f"{kind}: no file copied", sorted(f for f in os.listdir(g.path)
                                                    if f.startswith("copied")), [])
        check.equal(f"{kind}: the game file stays", open(keep).read(), "keep")
        check.equal(f"{kind}: allowed pending block and the script run", said,
                    ["pending", "loaded"])
        check.equal(f"{kind}: the allowed layer records replayed", shots[4][5][25], (255, 0, 0))
        check.equal(f"{kind}: left of the moved layer is background", shots[4][5][5] != (255, 0, 0),
                    True)


for k in KINDS:
    crafted(k)
check.done()
