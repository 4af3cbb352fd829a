"""Message layers on screen: where the ink of the glyphs lands for each
alignment, for ruby wider and narrower than its body, for vertical lines,
with shadows and outlines, for the homing click-wait glyph, for a link
under the pointer and for a fade-in with a delay per character. The font
is IPA Gothic (cells of 24 pixels); white text on black."""
import os
import sys

from game import Checker
from textgame import ink, play, shoot

engine = os.path.abspath(sys.argv[1])
check = Checker()


def red(p):
    return p[0] > 150 and p[1] < 90 and p[2] < 90


def blue(p):
    return p[2] > 150 and p[0] < 90 and p[1] < 90


def inside(what, box, x0, x1, slack=7):
    """The ink of box starts within slack pixels after x0 and ends within
    slack before x1."""
    ok = box is not None and x0 <= box[0] <= x0 + slack and x1 - slack <= box[2] <= x1
    check.equal(what, ok or box, True)


# One layer per case; each layer places its text at its own left and top.
LAYER = "[chgmsg id={id} stack=0][font face=ipag.ttf rubyface=ipag.ttf {keys}]{text}\n"
script = "".join(LAYER.format(id=i, keys=k, text=t) for i, k, t in [
    ("al", "top=0 width=200 align=left", "あい"),
    ("ac", "top=40 width=200 align=center", "あい"),
    ("ar", "top=80 width=200 align=right", "あい"),
    ("ae", "top=120 width=200 align=equalize", "あいう"),
    ("rw", "top=160 rubysize=12", "[ruby text=あいうえ]字[/ruby]"),
    ("rn", "left=100 top=160 rubysize=12", "[ruby text=か]漢字[/ruby]"),
    ("v", "left=280 top=10 vertical=1", "あいう"),
]) + "[stop]\n"
rows = shoot(engine, script, [2])[0][2]
# Rows of a line: 8 of ruby above 24 of body.
inside("align left", ink(rows, 0, 8, 240, 32), 0, 48)
inside("align center", ink(rows, 0, 48, 240, 72), 76, 124)
inside("align right", ink(rows, 0, 88, 240, 112), 152, 200)
# Equalize: three blocks at 0, 88 and 176 (gaps of 64).
inside("equalize, first", ink(rows, 0, 128, 30, 152), 0, 24)
inside("equalize, second", ink(rows, 30, 128, 120, 152), 88, 112)
inside("equalize, third", ink(rows, 120, 128, 240, 152), 176, 200)
check.equal("equalize, gaps empty", [ink(rows, 25, 128, 87, 152), ink(rows, 113, 128, 175, 152)], [None, None])
# Ruby of 4 x 12 over one 24-pixel body character: the body is spread to
# x 12; ruby of 12 over two characters is spread to x 18 (rows: ruby 12,
# then body 24).
inside("wide ruby: its row", ink(rows, 0, 160, 90, 172), 0, 48)
inside("wide ruby: the body spread", ink(rows, 0, 172, 90, 196), 12, 36)
inside("narrow ruby: spread", ink(rows, 90, 160, 200, 172), 118, 130)
inside("narrow ruby: the body", ink(rows, 90, 172, 200, 196), 100, 148)
# A vertical line turns about the text origin: it runs down from it.
box = ink(rows, 240, 0, 320, 110)
check.equal("vertical line", box and (box[3] - box[1] > 60, box[2] - box[0] <= 32, box[1] >= 10), (True, True, True))

# Shadow (+1) and outline (+2) widen the cells; they are drawn in their
# colours.
STYLES = [("plain", ""), ("shadow", "style=shadow"), ("outline", "style=outline"),
          ("both", "style=shadow,outline")]
COLOURS = "shadowcolor=0xFF0000 outlinecolor=0x0000FF"
script = "".join(LAYER.format(id=n, keys=f"top={40 * i} {s} {COLOURS}", text="あいう")
                 + f"[var name={n} system=get_message_layer_width][debugprint data=${n}]\n"
                 for i, (n, s) in enumerate(STYLES)) + "[stop]\n"
shots, said = shoot(engine, script, [2])
rows = shots[2]
check.equal("cell widths", said, ["72", "75", "78", "81"])
colours = [(ink(rows, 0, 40 * i, 100, 40 * i + 40, red) is not None,
            ink(rows, 0, 40 * i, 100, 40 * i + 40, blue) is not None) for i in range(4)]
check.equal("shadow and outline colours", colours, [(False, False), (True, False), (False, True), (True, True)])

# The homing glyph (8 x 8, red) follows the text; after a line that hangs
# past the width it starts the next line, and so it does when the line is
# wider than the width (the glyph holder itself has no width).
GLYPH = "[lyc id=g width=8 height=8 color=ff0000][lyprop id=g left=200 top=200]\n"
for what, text, box in [("after the text", "あいう", (72, 0, 80, 8)),
                        ("after a hanging line", "[font width=72]あいう、", (0, 32, 8, 40)),
                        ("after a line wider than the width", "あいう[font width=48]", (0, 32, 8, 40))]:
    script = "[font face=ipag.ttf]\n" + GLYPH + f"[glyph layer=g homing=1]\n{text}[@]\n[stop]\n"
    rows = shoot(engine, script, [3])[0][3]
    check.equal(f"homing glyph {what}", ink(rows, 0, 0, 320, 240, red), box)

# A glyph set while another layer is current belongs to that layer: the
# start-up layer's click wait shows none; its own record shows the glyph
# in place.
for what, setup, box in [("another layer's record", "[chgmsg id=b][glyph layer=g][/chgmsg]", None),
                         ("its own record", "[glyph layer=g]", (200, 200, 208, 208))]:
    script = ("[font face=ipag.ttf]\n" + GLYPH + "[lyprop id=g visible=0][flip]\n" + setup
              + "\nあいう[@]\n[stop]\n")
    rows = shoot(engine, script, [3])[0][3]
    check.equal(f"line glyph from {what}", ink(rows, 0, 0, 320, 240, red), box)


# A link lights up under the pointer (its hit area runs towards grey) and
# its click runs the link tag as a handler; the click disables the links.
def grey(rows, x0, x1):
    """The share of the body rows of the first line between x0 and x1
    that are neither black nor white."""
    cells = [rows[y][x] for y in range(8, 32) for x in range(x0, x1)]
    return sum(1 for p in cells if 30 < p[0] < 220) / len(cells)


script = "[font face=ipag.ttf]\n[link label=hit]リンク[/link]です\n[stop]\n*hit\n[debugprint data=clicked]\n[stop]\n"
events = "0 mouse move 300 230\n5 mouse move 30 20\n40 mouse down left\n41 mouse up left\n"
shots, said = shoot(engine, script, [4, 30, 60], events)
check.equal("link before the pointer", grey(shots[4], 0, 72) < 0.3, True)
check.equal("link under the pointer", (grey(shots[30], 0, 72) > 0.7, grey(shots[30], 72, 120) < 0.3), (True, True))
check.equal("link after its click", grey(shots[60], 0, 72) < 0.3, True)
check.equal("link action", said, ["clicked"])

# Fade-in at the click wait: each character starts 30 ms after the one
# before and takes 300 ms.
script = ("[font face=ipag.ttf]\n[scetween mode=add type=in param=alpha diff=-255 time=300 delay=30]\n"
          "あいうえお[@]\n[stop]\n")
shots = shoot(engine, script, [1, 9, 40])[0]


def peaks(rows):
    return [max(max(rows[y][x]) for y in range(8, 32) for x in range(24 * k, 24 * k + 24)) for k in range(5)]


early, middle, late = peaks(shots[1]), peaks(shots[9]), peaks(shots[40])
check.equal("fade-in: nearly nothing at first", max(early) < 60, True)
check.equal("fade-in: later characters fainter",
            (all(a >= b - 8 for a, b in zip(middle, middle[1:])), middle[0] - middle[4] > 60), (True, True))
check.equal("fade-in: all shown in the end", min(late) > 240, True)

check.done()
