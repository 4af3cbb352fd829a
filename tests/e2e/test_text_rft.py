"""Fonts behind message layers on screen: .rft files made by the fixture
script (lookup under both extensions, empty entries, colour entries, the
rft3 header's underline across a space cell) and an installed face named
by its Windows name in a Shift_JIS script."""
import os
import sys

from game import Checker
from textgame import ink, shoot

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "fonts"))
import make_rft  # noqa: E402

engine = os.path.abspath(sys.argv[1])
check = Checker()


def rft_files():
    return {name: _rft_bytes(magic, entries, header)
            for name, (magic, entries, header) in make_rft.fixtures().items()}


def _rft_bytes(magic, entries, header):
    import tempfile
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "f.rft")
        make_rft.write_rft(path, magic, entries, header)
        with open(path, "rb") as f:
            return f.read()


def width(name):
    return f"[var name={name} system=get_message_layer_width][debugprint data=${name}]"


# Lines of 16 pixels (size 16, no ruby row), one per font.
script = ("[font size=16 rubysize=0 face=rft0face]AB" + width("a") + "\n"
          "[rt][font face=dbl]A\n"
          "[rt][font face=rft3face style=underline]A A" + width("u") + "\n"
          "[rt][fontinit][font size=16 rubysize=0 face=rft2face]AC\n"
          "[rt][fontinit][font face=\"ＭＳ ゴシック\" size=24 rubysize=0]あい" + width("m") + "\n[stop]\n")
shots, said = shoot(engine, script, [2], charset="shift_jis", files=rft_files())
rows = shots[2]
# Widths: A is 8 wide and B's entry is empty; in "A A" the space, missing
# from the file, is a blank cell of 8; the installed face gives 24-pixel
# cells for "あい" (its width is the second line's 48 here).
check.equal("widths", said, ["8", "24", "48"])
check.equal("rft0: A found, B empty", (ink(rows, 0, 0, 8, 16) is not None, ink(rows, 8, 0, 40, 16)), (True, None))
check.equal("found under .rft.rft", ink(rows, 0, 16, 8, 32) is not None, True)
# The header puts a 2-row underline at row 14 of each cell, the blank
# space cell included, and nothing above it there.
check.equal("underline across the space cell", (ink(rows, 8, 32, 16, 46), ink(rows, 8, 32, 16, 48)),
            (None, (8, 46, 16, 48)))
colour = ink(rows, 0, 48, 8, 64, lambda p: p[2] > 150 and abs(p[0] - p[2]) > 60)
check.equal("rft2: colour entry, grey one refused", (colour is not None, ink(rows, 8, 48, 40, 64)), (True, None))
box = ink(rows, 0, 64, 100, 88)
check.equal("installed face by its Windows name", box is not None and box[2] <= 48 and box[2] > 40, True)
check.done()
