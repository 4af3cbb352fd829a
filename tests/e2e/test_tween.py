"""Tweens on screen: scripts start lytween, lytweendel and tweenset blocks
on the virtual clock (frame f runs at 1 + f * 1000 // 60 ms) and the
frames written with --screenshot show where the layers are."""
import os
import sys

from game import Checker, Game, screenshots

INI = "[WINDOWS]\nWIDTH=320\nHEIGHT=40\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=2\nSAVEPATH=save\n"
RED, BLUE = (255, 0, 0), (0, 0, 255)
# The stage does not clear frames by itself: a black background "0"
# (behind every named layer), then a 10 x 10 red square "a", shown.
BG = "[lyc id=0 width=320 height=40 color=000000]\n"
SQUARE = BG + "[lyc id=a width=10 height=10 color=ff0000]\n[flip]\n"


def shoot(engine, script, frames):
    """Runs script; returns ({frame: rows}, stdout text)."""
    with Game({"system.ini": INI, "main.iet": script}) as g:
        return screenshots(engine, g.path, frames)


def where(rows, colour=RED):
    """The top-left corner of the pixels of colour, or None."""
    found = [(x, y) for y, row in enumerate(rows) for x, p in enumerate(row) if p == colour]
    return (min(x for x, _ in found), min(y for _, y in found)) if found else None


def time_of(frame):
    return 1 + frame * 1000 // 60


def linear(frame, start, duration, a, b):
    """A linear tween's value at frame; its clock starts at start (ms)."""
    t = time_of(frame)
    if t <= start:
        return a
    if t >= start + duration:
        return b
    return int(a + (t - start) * (b - a) / duration)


def positions(check, what, shots, expected):
    for frame, pos in expected.items():
        check.equal(f"{what}, frame {frame}", where(shots[frame]), pos)


def main():
    engine = os.path.abspath(sys.argv[1])
    check = Checker()
    # Tags of frame 0 run after that frame's tween update: a tween's clock
    # starts with the update of frame 1.
    start = time_of(1)

    # left from 0 to 300 over 500 ms.
    shots, _ = shoot(engine, SQUARE + "[lytween id=a param=left from=0 to=300 time=500]\n[stop]\n", [0, 15, 30, 31, 40])
    positions(check, "lytween left", shots, {
        0: (0, 0), 15: (linear(15, start, 500, 0, 300), 0), 30: (linear(30, start, 500, 0, 300), 0),
        31: (300, 0), 40: (300, 0)})
    check.equal("lytween left: frames 15 and 30", (where(shots[15])[0], where(shots[30])[0]), (140, 290))

    # yoyo goes out to "to" and back to "from", where it stays.
    shots, _ = shoot(engine, SQUARE + "[lytween id=a param=left from=0 to=100 time=200 yoyo=1]\n[stop]\n",
                     [7, 13, 19, 25, 35])
    positions(check, "yoyo", shots, {
        7: (linear(7, start, 200, 0, 100), 0), 13: (100, 0),
        19: (linear(19, start + 200, 200, 100, 0), 0), 25: (0, 0), 35: (0, 0)})

    # An endless loop restarts from "from"; lytweendel leaves it at "to".
    shots, _ = shoot(engine, SQUARE + "[lytween id=a param=left from=0 to=100 time=200 loop=-1]\n"
                     "[wait time=300]\n[lytweendel id=a]\n[stop]\n", [16, 19, 40])
    positions(check, "loop then lytweendel", shots, {
        16: (linear(16, start + 200, 200, 0, 100), 0), 19: (100, 0), 40: (100, 0)})

    # A block runs its tweens one after another; the first does not jump
    # to its "from" before the block starts.
    script = (BG + "[lyc id=a width=10 height=10 color=ff0000]\n[lyprop id=a left=7]\n[flip]\n[tweenset]\n[lytween id=a param=left from=0 to=100 time=100]\n"
              "[lytween id=a param=top from=0 to=30 time=100 delay=50]\n[/tweenset]\n[stop]\n")
    shots, _ = shoot(engine, script, [0, 4, 7, 9, 12, 20])
    second = time_of(7) + 50            # the first ends in frame 7
    positions(check, "tweenset", shots, {
        0: (7, 0), 4: (linear(4, start, 100, 0, 100), 0), 7: (100, 0), 9: (100, 0),
        12: (100, linear(12, second, 100, 0, 30)), 20: (100, 30)})

    # delete=1 removes the layer when the tween ends; the next flip shows it.
    shots, _ = shoot(engine, SQUARE + "[lytween id=a param=left from=0 to=50 time=100 delete=1]\n"
                     "[wait time=200]\n[flip]\n[stop]\n", [8, 14])
    positions(check, "delete", shots, {8: (50, 0), 14: None})

    # sync=1 holds the script until the tween ends.
    script = SQUARE + ("[lytween id=a param=left from=0 to=100 time=100 sync=1]\n"
                       "[lyc id=b width=5 height=5 color=0000ff]\n[lyprop id=b top=20]\n[flip]\n[stop]\n")
    shots, _ = shoot(engine, script, [6, 7])
    check.equal("sync: still waiting", (where(shots[6]), where(shots[6], BLUE)),
                ((linear(6, start, 100, 0, 100), 0), None))
    check.equal("sync: done", (where(shots[7]), where(shots[7], BLUE)), ((100, 0), (0, 20)))

    # sync inside a block waits at /tweenset for the whole block.
    script = SQUARE + ("[tweenset]\n[lytween id=a param=left from=0 to=100 time=100 sync=1]\n"
                       "[lytween id=a param=top from=0 to=10 time=100]\n[/tweenset]\n"
                       "[lyc id=b width=5 height=5 color=0000ff]\n[lyprop id=b top=30]\n[flip]\n[stop]\n")
    shots, _ = shoot(engine, script, [7, 12, 13])
    check.equal("sync in a block", [where(shots[f], BLUE) for f in (7, 12, 13)], [None, None, (0, 30)])

    # A sync tween whose layer dies stops without completion, and the
    # wait ends with it: here the layer is only on the back page and a
    # quicker tween deletes it.
    script = (BG + "[lyc id=a width=10 height=10 color=ff0000]\n"
              "[lytween id=a param=top from=0 to=5 time=50 delete=1]\n"
              "[lytween id=a param=left from=0 to=100 time=1000 sync=1]\n"
              "[lyc id=b width=5 height=5 color=0000ff]\n[flip]\n[stop]\n")
    # (The quick one ends in frame 4, and so does the wait.)
    shots, _ = shoot(engine, script, [3, 4])
    check.equal("sync on a deleted layer", [(where(shots[f]), where(shots[f], BLUE)) for f in (3, 4)],
                [(None, None), (None, (0, 0))])

    # An unknown id is reported; lytweendel of one is silent.
    shots, log = shoot(engine, SQUARE + "[lytween id=nope param=left from=0 to=9 time=10]\n[lytweendel id=nope]\n"
                       "[lytween id=a param=size from=0 to=9]\n[stop]\n", [2])
    check.equal("messages", log.splitlines(),
                ['main.iet(4): [lytween id="nope"] 指定されたレイヤーが見つかりません。'])
    check.equal("unknown param", where(shots[2]), (0, 0))

    check.done()


if __name__ == "__main__":
    main()
