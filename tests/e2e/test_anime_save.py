"""Animations and movies in save data: a load replays the recorded anime
and video tags, so both start again from their first frame at the load,
with the properties they had."""
import os
import sys

from game import Checker
from mja import decode, jpeg, mja
from pngread import make_png
from savegame import SaveGame

engine = os.path.abspath(sys.argv[1])
check = Checker()

RED, GREEN, BLUE, WHITE, BG = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255), (64, 64, 64)
FILES = {name: make_png(10, 10, lambda x, y, c=c: c)
         for name, c in (("r.png", RED), ("g.png", GREEN), ("b.png", BLUE), ("w.png", WHITE))}
FRAMES = [jpeg(16, 16, lambda x, y, c=c: c) for c in ((250, 250, 0), (0, 250, 250))]
FILES["m.mja"] = mja(FRAMES, 10)

# Saved: the animation at 40,0 (white replaced by red at init's second
# run; blue from 50 ms, green from 100, looping at 200) and the movie at
# 100,0. Then both go, and the load brings them back.
SCRIPT = """[lyc id=0 width=320 height=240 color=404040]
[anime id=a mode=init file=w.png]
[anime id=a mode=init file=r.png]
[anime id=a mode=add file=g.png time=100]
[anime id=a mode=end time=200]
[anime id=a mode=add file=b.png time=50]
[lyprop id=a left=40]
[video id=v file=m]
[lyprop id=v left=100]
[flip]
[save file=slot1.dat]
[if estimate=$s.phase]
[jump label=loaded]
[/if]
[var name=s.phase data=1]
[lydel id=a]
[lydel id=v]
[flip]
[wait time=300]
[load file=slot1.dat type=0]
*loaded
[stop]
"""


def main():
    movie = [decode(f)[8][8] for f in FRAMES]
    with SaveGame(engine, dict(FILES, **{"main.iet": SCRIPT})) as g:
        frames = list(range(10, 60))
        _, lines, shots = g.play(61, shots=frames)
        check.equal("log", [l for l in lines if "main.iet" in l], [])
        # The first frame after the gap shows both again.
        back = [f for f in frames if shots[f][5][45] != BG]
        check.equal("gone before the load", len(back) > 0 and shots[back[0] - 1][5][105] == BG, True)
        if back:
            f = back[0]
            check.equal("animation after the load", [shots[f + d][5][45] for d in (0, 4, 7, 13)],
                        [RED, BLUE, GREEN, RED])
            near = lambda a, b: all(abs(x - y) <= 2 for x, y in zip(a, b))
            check.equal("movie after the load", [near(shots[f + d][5][105], movie[k]) for d, k in ((0, 0), (7, 1))],
                        [True, True])
    check.done()


if __name__ == "__main__":
    main()
