"""Looping music and looping effects are heard again after a load; a
one-shot effect playing at the time of saving is not. Sources hold
constant values, so one frame's block of samples shows which play."""
import os
import sys

import soundgame
from game import Checker
from soundgame import play, wav

M, E, O = 1000, 2000, 4000
LONG = 44100 * 4
FILES = {"m.wav": wav([(M, M)] * LONG), "e.wav": wav([(E, E)] * LONG), "o.wav": wav([(O, O)] * LONG)}

SCRIPT = """[splay file=m.wav loop=1]
[seplay id=e file=e.wav loop=1]
[seplay id=o file=o.wav]
[save file=s.dat]
[if estimate=$s.phase]
[jump label=loaded]
[/if]
[var name=s.phase data=1]
[wait time=300]
[sstop][sestop id=e]
[wait time=300]
[load file=s.dat]
*loaded
[debugprint data=loaded]
[wait time=600]
[stop]
"""


def level(r, n):
    """The one value of frame n's block, or None when it is not constant."""
    values = set(r.block(n))
    return values.pop()[0] if len(values) == 1 else None


def main():
    soundgame.ENGINE = os.path.abspath(sys.argv[1])
    check = Checker()
    r = play(FILES, SCRIPT, 70)
    check.equal("status", r.status, 0)
    check.equal("the load happened", r.said, ["loaded"])
    check.equal("before the save: all three", level(r, 10), M + E + O)
    check.equal("stopped: the one-shot alone", level(r, 30), O)
    check.equal("after the load: music and looping effect, no one-shot", level(r, 60), M + E)
    check.done()


if __name__ == "__main__":
    main()
