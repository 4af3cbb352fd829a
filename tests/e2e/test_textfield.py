"""The text field (ime type=field), headless on the virtual clock: an Enter
within the first second is swallowed and loses nothing, a later one ends
the input; the field covers exactly its rectangle on screenshots and is
gone in the frame whose Enter ended it."""
import os
import sys

from game import Checker
from textgame import ink, shoot

SCRIPT = ('[ime type=field left=20 top=30 width=100 height=20 varname=name default="x"]\n'
          '[debugprint data="$name"]\n[stop]\n')


def keys(frame, code):
    return f"{frame} key down {code}\n{frame + 1} key up {code}\n"


def main():
    engine = os.path.abspath(sys.argv[1])
    check = Checker()

    # Created at frame 0: frame 61 still reads the time of frame 60, one
    # second on; frame 62 is past it.
    typed = "2 text ab\n" + keys(10, 13) + "12 text \U0001F600c\n" + keys(13, 8) + keys(61, 13)
    shots, said = shoot(engine, SCRIPT, [30, 61, 62, 63], typed + keys(62, 13))
    check.equal("early Enters swallowed, a late one ends", said, ["xab\U0001F600"])

    black = lambda p: max(p) > 0
    check.equal("the field covers its rectangle", ink(shots[30], 0, 0, 320, 240, black), (20, 30, 120, 50))
    inside = [shots[30][y][x] for y in range(31, 49) for x in range(21, 119)]
    check.equal("an opaque box", sum(p == (255, 255, 255) for p in inside) > len(inside) // 2, True)
    check.equal("text drawn in the box", any(max(p) < 64 for p in inside), True)
    check.equal("still there the frame before", ink(shots[61], 0, 0, 320, 240, black), (20, 30, 120, 50))
    check.equal("gone with the Enter's frame", ink(shots[62], 0, 0, 320, 240, black), None)
    check.equal("and after", ink(shots[63], 0, 0, 320, 240, black), None)

    # Text past the width scrolls: the caret end stays inside the box.
    shots, _ = shoot(engine, SCRIPT, [5], "2 text " + "m" * 40 + "\n")
    check.equal("scrolled text stays inside", ink(shots[5], 0, 0, 320, 240, black), (20, 30, 120, 50))

    # The 1023-byte limit holds in the field too.
    script = f'[ime type=field left=0 top=0 width=50 height=16 varname=name default="{"a" * 1022}"]\n' + \
        '[var name=n system=length source="$name"]\n[debugprint data="$n"]\n[stop]\n'
    _, said = shoot(engine, script, [80], "2 text \u3042b\n" + keys(70, 13))
    check.equal("1023 bytes", said, ["1023"])

    check.done()


if __name__ == "__main__":
    main()
