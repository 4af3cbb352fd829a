"""Links rebuilt by a load: the message layer replays its link tags, and the
new link lights under the pointer that rested on the old one and goes dark
again once the pointer leaves. The highlight eases back to 0 along its
500 ms legs, so the screen equals the saved one only a second after the
pointer left."""
import os
import sys

from game import Checker
from savegame import SaveGame

engine = os.path.abspath(sys.argv[1])
check = Checker()

# Saved at frame 1, loaded at about frame 19 with the pointer on the link
# since frame 10; the pointer leaves at frame 40.
SCRIPT = """[fontdefault face=ipag.ttf]
[lyc id=back width=320 height=240 color=336699]
[flip]
[font left=10 top=10 width=300 height=100 size=20 color=ffff00]
[link label=go]リンクです[/link]
[save file=slot1.dat]
[if estimate=$s.phase]
[jump label=loaded]
[/if]
[var name=s.phase data=1]
[wait time=300]
[load file=slot1.dat type=0]
*loaded
[debugprint data=loaded]
[stop]
*go
[debugprint data=clicked]
[stop]
"""
EVENTS = "0 mouse move 300 200\n10 mouse move 40 20\n40 mouse move 300 200\n"

with SaveGame(engine, {"main.iet": SCRIPT}) as g:
    said, lines, shots = g.play(110, shots=(5, 15, 30, 105), events=EVENTS)
    check.equal("loaded once, no click", said, ["loaded"])
    check.equal("the link lights under the pointer before the load", shots[15] != shots[5], True)
    check.equal("and the rebuilt link lights after it", shots[30] != shots[5], True)
    check.equal("after the pointer left, the saved screen is back", shots[105] == shots[5], True)
check.done()
