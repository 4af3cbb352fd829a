"""Layer pixel editing: lyedit inverts, adds, multiplies and stamps on the
image of a layer. Flat colour layers and small pictures are edited, the
frames are written with --screenshot and the pixels compared with the
byte formulas; an image shared through the surface cache is copied before
the edit (another layer, a later lyc and the replay after a load see the
file unedited); every failure message word for word."""
import os
import sys

from game import Checker, Game, screenshots
from pngread import make_png
from test_layers import INI, blend, pixels

BLACK = (0, 0, 0)
C = (200, 100, 50)  # the flat colour c86432
# 10 x 10 with alpha: the left half C at alpha 128, the right half opaque.
RIGHT = (10, 20, 30)
ALPHA = make_png(10, 10, lambda x, y: C + (128,) if x < 5 else RIGHT + (255,))
FLAT = make_png(10, 10, lambda x, y: C)
# Grey: a PF_A8 picture, usable as a mask (left half hidden).
GREY = make_png(10, 10, lambda x, y: 0 if x < 5 else 255)
FILES = {"alpha.png": ALPHA, "flat.png": FLAT, "grey.png": GREY}
# The screen is not cleared between frames: translucent layers go on black.
BACKGROUND = "[lyc id=0 width=80 height=60 color=000000]\n"


def play(engine, script, frames):
    """Runs main.iet; returns ({frame: rows}, the log lines, {name: bytes}
    of the files under save/)."""
    files = dict({"system.ini": INI, "main.iet": script}, **FILES)
    with Game(files) as g:
        shots, text = screenshots(engine, g.path, frames)
        folder = os.path.join(g.path, "save")
        saved = {}
        for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
            with open(os.path.join(folder, name), "rb") as f:
                saved[name] = f.read()
        return shots, text.splitlines(), saved


def over_black(colour, alpha):
    """A colour of source alpha alpha drawn normally over black (even
    alpha 255 scales by 255 / 256)."""
    return tuple(blend("normal", s, 0, alpha, 255) for s in colour)


def main():
    engine = os.path.abspath(sys.argv[1])
    check = Checker()

    # Each layer is drawn once, then edited without a flip: the edit shows
    # on the next frame, also where the layer is scaled, clipped or masked.
    layers = [
        # id, how it is made, the edits, where to look, (before, after)
        ("n", "width=10 height=10 color=c86432", ["mode=negative"], (5, 5),
         (C, (55, 155, 205))),
        ("a", "width=10 height=10 color=c86432", ["mode=add color=ff0000"], (15, 5),
         (C, (255, 100, 50))),
        # Alpha is added too: 0x80 + 0x40; blue 0x32 + 0x10.
        ("a2", "width=10 height=10 color=80c86432", ["mode=add color=0x40000010"], (25, 5),
         (over_black(C, 128), over_black((200, 100, 66), 192))),
        ("m", "width=10 height=10 color=c86432", ["mode=multiply color=ffffff"], (35, 5),
         (C, (199, 99, 49))),
        # Alpha is kept whatever the colour's alpha byte.
        ("m2", "width=10 height=10 color=80c86432", ["mode=multiply color=ff808040"], (45, 5),
         (over_black(C, 128), over_black((100, 50, 12), 128))),
        ("nn", "width=10 height=10 color=c86432", ["mode=negative", "mode=negative"], (55, 5), (C, C)),
        ("o", "width=10 height=10 color=c86432", ["mode=bogus color=ffffff", "mode=add"], (65, 5), (C, C)),
        # Turned about its centre: drawn from a resampled copy.
        ("x", "width=10 height=10 color=c86432", ["mode=negative"], (12, 32), (C, (55, 155, 205))),
        ("cl", "file=flat.png", ["mode=negative"], (31, 22), (C, (55, 155, 205))),
        # The picture with alpha, both halves.
        ("p", "file=alpha.png", ["mode=negative"], (42, 22),
         (over_black(C, 128), over_black((55, 155, 205), 128))),
        ("p", None, [], (47, 22), (over_black(RIGHT, 255), over_black((245, 235, 225), 255))),
        # A masked layer keeps its mask through the private copy.
        ("k", "file=flat.png mask=grey.png", ["mode=negative"], (66, 22),
         (over_black(C, 255), over_black((55, 155, 205), 255))),
        ("k", None, [], (62, 22), (BLACK, BLACK)),
    ]
    places = {"n": (0, 0), "a": (10, 0), "a2": (20, 0), "m": (30, 0), "m2": (40, 0), "nn": (50, 0),
              "o": (60, 0), "x": (10, 30), "cl": (28, 20), "p": (40, 20), "k": (60, 20)}
    script = BACKGROUND
    edits = ""
    for lid, make, ops, _, _ in layers:
        if make:
            left, top = places[lid]
            script += f"[lyc id={lid} {make}]\n[lyprop id={lid} left={left} top={top}]\n"
        edits += "".join(f"[lyedit id={lid} {op}]\n" for op in ops)
    script += "[lyprop id=x rotate=180]\n[lyprop id=cl clip=2,2,6,6]\n"
    shots, log, _ = play(engine, script + "[flip]\n[wait time=100]\n" + edits + "[stop]\n", [1, 12])
    for lid, _, ops, (x, y), (before, after) in layers:
        check.equal(f"{lid} {ops}: before", shots[1][y][x], before)
        check.equal(f"{lid} {ops}: after", shots[12][y][x], after)
    check.equal("edits: log", log, [])

    # One file in two layers: editing one copies it first; the other, a
    # later lyc and the replay after a load see the file as it is. The
    # unknown mode is recorded for the replay, the failed blend is not.
    script = BACKGROUND + """[lyc id=a file=alpha.png]
[lyc id=b file=alpha.png]
[lyprop id=b left=20]
[lyedit id=a mode=negative]
[lyedit id=a mode=unheard]
[lyedit id=a mode=blend src=nowhere]
[flip]
[save file=s.dat]
[if estimate=$s.phase]
[jump label=loaded]
[/if]
[var name=s.phase data=1]
[lyc id=c file=alpha.png]
[lyprop id=c left=40]
[flip]
[wait time=200]
[load file=s.dat type=0]
*loaded
[wait time=200]
[stop]
"""
    shots, log, saved = play(engine, script, [2, 30])
    negative, plain = over_black((55, 155, 205), 128), over_black(C, 128)
    for frame, c in ((2, plain), (30, BLACK)):
        pixels(check, f"shared file, frame {frame}", shots[frame],
               {(2, 2): negative, (7, 2): over_black((245, 235, 225), 255), (22, 2): plain,
                (27, 2): over_black(RIGHT, 255), (42, 2): c})
    slot = saved.get("s.dat", b"")
    check.equal("the unknown mode is recorded", b"unheard" in slot, True)
    check.equal("the failed blend is not", b"nowhere" in slot, False)

    # blend: src (with its alpha, layer mode and mirroring) lands at its own
    # left/top in the target's pixels, wherever the target is on screen.
    d = (100, 150, 200)
    script = """[lyc id=t width=40 height=30 color=6496c8]
[lyprop id=t left=40]
[lyc id=r width=40 height=30 color=6496c8]
[lyprop id=r left=40 top=30]
[lyc id=s file=alpha.png]
[lyprop id=s left=10 top=20 alpha=128 layermode=add]
[lyedit id=t mode=blend src=s]
[lyprop id=s reversex=1 layermode=normal alpha=255 top=5]
[lyedit id=r mode=blend src=s]
[lyprop id=s visible=0]
[flip]
[stop]
"""
    shots, log, _ = play(engine, script, [0])
    add = lambda sa: tuple(blend("add", C[k] if sa == 128 else RIGHT[k], d[k], sa, 128) for k in range(3))
    normal = lambda colour, sa: tuple(blend("normal", colour[k], d[k], sa, 255) for k in range(3))
    pixels(check, "blend", shots[0], {
        (52, 25): add(128), (57, 25): add(255), (49, 25): d, (60, 25): d, (52, 19): d, (52, 30): d,
        # mirrored: the opaque half on the left
        (52, 40): normal(RIGHT, 255), (57, 40): normal(C, 128), (49, 40): d, (52, 34): d,
        (12, 25): BLACK,  # src itself is hidden now
    })
    check.equal("blend: log", log, [])

    # The messages, at level 2, word for word; nothing is recorded.
    script = """[lyedit id=nope mode=negative]
[lyc id=p.a width=4 height=4 color=ffffff]
[lyedit id=p mode=negative]
[lyc id=g file=grey.png]
[lyedit id=g mode=negative]
[lyc id=w width=4 height=4 color=ffffff]
[lyedit id=w mode=blend src=nope]
[lyedit id=w mode=negative]
[flip]
[save file=m.dat]
[stop]
"""
    shots, log, saved = play(engine, script, [0])
    check.equal("messages", log, [
        'main.iet(1): [lyedit id="nope"] 指定されたレイヤーが見つかりません。',
        'main.iet(3): [lyedit id="p"] このレイヤーにはサーフェイスがありません。',
        'main.iet(5): [lyedit id="g"] このレイヤーはピクセル操作できません。'
        'lycタグで useclickablethreshold を 1 にしないとピクセル操作できません。',
        'main.iet(7): [lyedit src="nope"] 指定されたレイヤーが見つかりません。',
    ])
    check.equal("messages: the white layer inverted once", shots[0][1][1], BLACK)
    slot = saved.get("m.dat", b"")
    check.equal("messages: one lyedit recorded", slot.count(b"lyedit"), 1)

    check.done()


if __name__ == "__main__":
    main()
