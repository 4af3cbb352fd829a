"""The var tag's queries about the screen and the layer tree, read back
through debugprint from a headless run."""
import os
import sys

from game import Checker, Game, run

engine = os.path.abspath(sys.argv[1])
check = Checker()

INI = "[WINDOWS]\nWIDTH=320\nHEIGHT=240\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=1\n"
PROPS = ["left", "top", "width", "height", "alpha", "xscale", "yscale", "rotate", "layermode", "visible"]


def show(*names):
    return "".join(f'[debugprint data="${n}"]\n' for n in names)


def props(prefix):
    return [f"{prefix}.{p}" for p in PROPS]


# a: moved, faded, scaled, turned and added; h: hidden; s: a pure set that
# was moved, holding s.c. The tree is flipped before it is read.
SCRIPT = (
    "[lyc id=a width=40 height=30 color=ff0000]\n"
    "[lyprop id=a left=10 top=20 alpha=128 xscale=150 yscale=50 rotate=90 layermode=add]\n"
    "[lyc id=h width=8 height=8 color=00ff00]\n[lyprop id=h visible=0]\n"
    "[lyc id=s.c width=4 height=6 color=0000ff]\n[lyprop id=s left=5 top=7]\n[lyprop id=s.c left=-3]\n"
    "[flip]\n"
    "[var name=w system=screen_width][var name=hh system=screen_height][var name=f system=fullscreen]\n"
    + show("w", "hh", "f")
    + "[var name=one system=get_layer_info id=a]\n" + show(*props("one"))
    + "[var name=nest system=get_layer_info id=s.c]\n" + show(*props("nest"))
    + "[var name=none system=get_layer_info id=zz]\n"
    + "[var name=e system=var_exist target=none.left]\n" + show("e")
    + "[var name=all system=get_layer_info]\n"
    + show("all.size", "all.0.id", "all.1.id", "all.2.id", "all.3.id", "all.1.visible", "all.2.left",
           "all.3.height")
    + "[var name=m system=get_layer_info style=map]\n"
    + show("m.size", "m.h.id", "m.h.visible", "m.s.top", "m.s.c.width", "m.a.rotate")
)

with Game({"system.ini": INI, "main.iet": SCRIPT}) as g:
    status, out, err = run(engine, "--game", g.path, "--headless", "--virtual-clock", "--frames", "3")
values = [line.split(" debugprint ", 1)[1] for line in out.decode().splitlines() if " debugprint " in line]
check.equal("status", status, 0)
expected = (
    ["320", "240", "0"]
    + ["10", "20", "40", "30", "128", "150", "50", "90", "1", "1"]
    + ["-3", "0", "4", "6", "255", "100", "100", "0", "0", "1"]
    + ["0"]
    + ["4", "a", "h", "s", "s.c", "0", "5", "6"]
    + ["4", "h", "0", "7", "4", "90"]
)
check.equal("queries", values, expected)
check.equal("nothing else logged", len(out.decode().splitlines()), len(expected))
check.done()
