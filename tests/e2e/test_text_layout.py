"""Line breaking in a message layer, read back through
get_message_layer_width (the widest line) and get_message_layer_height
(the bottom of the text). The font is IPA Gothic at size 24 with ruby size
8: full-width characters are 24 wide, half-width ones 12, and a line of
text is 32 high."""
import os
import sys

from game import Checker
from textgame import extent, play

engine = os.path.abspath(sys.argv[1])
check = Checker()

FONT = "[font face=ipag.ttf rubyface=ipag.ttf size=24 rubysize=8 width={width}{extra}]"

# (what, width, extra font keys, script text, (widest line, bottom))
CASES = [
    ("one line", 640, "", "あいう", (72, 32)),
    ("hanging 、 sticks out past the width", 100, "", "あいうえ、", (120, 32)),
    ("without hung the last block comes down with 、", 100, " hung=0", "あいうえ、", (72, 64)),
    ("hanging 」 after a full line", 100, "", "あいうえ」", (120, 32)),
    ("「 at a line end moves down with the next block", 100, "", "あいう「え", (72, 64)),
    ("」 after an explicit break stays at the line start", 100, "", "あいうえ[rt]」", (96, 64)),
    ("rt alone", 640, "", "あ[rt]いう", (48, 64)),
    ("empty line between two breaks", 640, "", "あ[rt][rt]い", (24, 96)),
    ("an empty line takes the current sizes", 640, "", "あ[rt][font size=40 rubysize=0][rt]い", (40, 32 + 40 + 40)),
    ("a Latin word wraps whole", 100, "", "abc defgh", (60, 64)),
    ("digits and spaces are blocks of their own", 60, "", "12345 6", (60, 64)),
    ("a word wider than the line is dropped", 100, "", "abcdefghij", (0, 0)),
    ("prohibit head makes う hang", 48, "", "[prohibit head=う]あいうえ", (72, 64)),
    ("without prohibit う starts the line", 48, "", "あいうえ", (48, 64)),
    ("prohibit foot holds い back", 72, "", "[prohibit foot=う]あいうえ", (48, 64)),
    ("indent after 「 until 」", 100, "", "[indent pair=「」]「あいうえおかき」", (96, 96)),
    ("no indent without the pair: 」 hangs", 100, "", "「あいうえおかき」", (120, 64)),
    # 「 opens a 48-pixel indent, then moves down (it may not end a line);
    # い cannot follow a 48-pixel indent on a 48-pixel line.
    ("an indent that leaves no room is dropped", 48, "", "[indent pair=「」]あ「いう", (48, 96)),
]


def case_script(i, width, extra, text):
    return f"[chgmsg id=c{i} stack=0]" + FONT.format(width=width, extra=extra) + text + "\n" + extent(f"c{i}")


script = "".join(case_script(i, w, e, t) for i, (_, w, e, t, _) in enumerate(CASES))
said, _ = play(engine, script)
for i, (what, _, _, _, expected) in enumerate(CASES):
    got = tuple(int(v) for v in said[2 * i:2 * i + 2]) if len(said) >= 2 * i + 2 else None
    check.equal(what, got, expected)

# A line feed inside print data breaks the line like rt.
said, _ = play(engine, "[font face=ipag.ttf]\n" + '[print data="あ\nいう"]\n' + extent("p"))
check.equal("line feed in print data", said, ["48", "64"])

# rt records itself; the layer also measures ruby rows: a group with ruby
# on the second line is as tall as the line of its sizes.
said, _ = play(engine, "[font face=ipag.ttf rubyface=ipag.ttf size=24 rubysize=12 spacetop=2 spacemiddle=3"
               " spacebottom=4]\nあ[rt][ruby text=かんじ]漢字[/ruby]\n" + extent("r"))
check.equal("ruby line heights", said, ["48", str(2 * (12 + 2 + 3 + 24 + 4))])

# Outline and shadow make every block taller (2 and 4), and the empty-line
# rule uses them too.
said, _ = play(engine, "[font face=ipag.ttf style=shadow,outline]\nあ[rt][rt]い\n" + extent("s"))
check.equal("shadow and outline heights", said[1:], [str(3 * (8 + 24 + 2 + 4))])

check.done()
