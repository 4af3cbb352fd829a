"""Timeline animations (anime): which frame shows at which time on the
virtual clock, with and without end marker, a frame replaced by an add at
the same time, frame properties about the frame's centre, the three
messages with nothing changed, and a marker at time 0 that draws nothing."""
import os
import sys

from game import Checker, Game, run as run_engine, screenshots
from pngread import make_png

INI = "[WINDOWS]\nWIDTH=80\nHEIGHT=60\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=2\nSAVEPATH=save\n"
BLACK, RED, GREEN, BLUE, WHITE = (0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)
BG = (64, 64, 64)
FILES = {name: make_png(10, 10, lambda x, y, c=c: c)
         for name, c in (("r.png", RED), ("g.png", GREEN), ("b.png", BLUE), ("w.png", WHITE))}
# 20 x 10: the left half red, the right half green.
FILES["two.png"] = make_png(20, 10, lambda x, y: RED if x < 10 else GREEN)
FILES["grey.png"] = make_png(10, 10, lambda x, y: 128)
START = "[lyc id=0 width=80 height=60 color=404040]\n"
# Screenshot n is taken at 1 + n * 1000 // 60 ms and the tags run at 1 ms:
# n ms since init is 0 at 0, 83 at 5, 100 at 6, 200 at 12, 283 at 17,
# 300 at 18, 400 at 24, 1000 at 60.
TIMELINE = ("[anime id=a mode=init file=r.png]\n[anime id=a mode=add file=g.png time=100]\n"
            "[anime id=a mode=add file=b.png time=200]\n")


def run(engine, script, frames):
    with Game({"system.ini": INI, "main.iet": START + script + "[flip]\n[stop]\n", **FILES}) as g:
        return screenshots(engine, g.path, frames)


def main():
    engine = os.path.abspath(sys.argv[1])
    check = Checker()

    cases = [
        ("end at 300", TIMELINE + "[anime id=a mode=end time=300]\n",
         {0: RED, 5: RED, 6: GREEN, 11: GREEN, 12: BLUE, 17: BLUE, 18: RED, 24: GREEN, 60: GREEN, 90: RED}),
        ("no end", TIMELINE, {0: RED, 6: GREEN, 11: GREEN, 12: BG, 30: BG}),
        ("add replaces", TIMELINE + "[anime id=a mode=add file=w.png time=100]\n[anime id=a mode=end time=300]\n",
         {6: WHITE, 24: WHITE}),
        ("end before the last frame", TIMELINE + "[anime id=a mode=end time=150]\n", {6: GREEN, 9: RED, 12: RED}),
        ("end at 0", TIMELINE + "[anime id=a mode=end]\n", {0: BG, 6: BG}),
        ("one frame without end", "[anime id=a mode=init file=r.png]\n", {0: BG}),
        ("second init restarts", TIMELINE + "[flip]\n[wait time=200]\n[anime id=a mode=init file=w.png]\n"
         "[anime id=a mode=add file=b.png time=100]\n[anime id=a mode=end time=300]\n",
         {0: RED, 13: WHITE, 19: BLUE}),
    ]
    for what, script, expected in cases:
        shots, log = run(engine, script, list(expected))
        check.equal(f"{what}: log", log, "")
        for frame, colour in expected.items():
            check.equal(f"{what}: screenshot {frame}", (shots[frame][0][0], shots[frame][9][9]), (colour, colour))
        check.equal(f"{what}: outside", shots[max(expected)][10][10], BG)

    # Frame properties: position and alpha; mirroring and a half scale turn
    # about the frame's centre; a mask; the animation's own position moves
    # every frame.
    script = ("[anime id=a mode=init file=w.png left=30 top=20 alpha=128]\n"
              "[anime id=a mode=add file=two.png time=100 reversex=1 left=30 top=20]\n"
              "[anime id=a mode=add file=w.png time=200 xscale=50 yscale=50 left=30 top=20]\n"
              "[anime id=a mode=add file=w.png mask=grey.png time=300 left=30 top=20]\n"
              "[anime id=a mode=end time=400]\n[lyprop id=a left=10]\n")
    shots, log = run(engine, script, [0, 6, 12, 18])
    check.equal("properties: log", log, "")
    half = tuple(64 + ((128 * (255 - 64)) >> 8) for _ in range(3))
    check.equal("properties: alpha", (shots[0][20][40], shots[0][29][49], shots[0][30][49], shots[0][20][39]),
                (half, half, BG, BG))
    check.equal("properties: reversex about the centre",
                (shots[6][20][40], shots[6][29][49], shots[6][20][50], shots[6][29][59], shots[6][20][39]),
                (GREEN, GREEN, RED, RED, BG))
    # Resampled white reads 254 or 255.
    check.equal("properties: scale about the centre",
                [min(shots[12][y][x]) >= 254 for x, y in ((43, 23), (45, 25))] + [shots[12][21][41], shots[12][28][48]],
                [True, True, BG, BG])
    masked = tuple(64 + (((255 - 64) * 128) >> 8) for _ in range(3))
    check.equal("properties: mask", shots[18][25][45], masked)

    # The messages, word for word; nothing changes and the game goes on.
    script = ("[lyc id=p width=10 height=10 color=ff0000]\n[anime id=a mode=init file=missing.png]\n"
              "[anime id=a mode=init file=r.png mask=missing.png]\n[anime id=p mode=add file=g.png time=0]\n"
              "[anime id=none mode=end time=100]\n[anime id=a mode=init file=g.png]\n"
              "[anime id=a mode=other file=missing.png]\n[anime id=a mode=other file=b.png]\n"
              "[lyprop id=a left=40]\n[anime id=a mode=end time=1000]\n")
    shots, log = run(engine, script, [0])
    check.equal("messages", log.splitlines(), [
        'main.iet(3): [anime file="missing.png"] 指定されたファイルは見つからないか、非対応形式です。',
        'main.iet(4): [anime mask="missing.png"] 指定されたファイルは見つからないか、非対応形式です。',
        'main.iet(5): [anime id="p"] 指定されたアニメーションが見つかりません。',
        'main.iet(6): [anime id="none"] 指定されたアニメーションが見つかりません。',
        'main.iet(8): [anime file="missing.png"] 指定されたファイルは見つからないか、非対応形式です。',
    ])
    check.equal("messages: the layers", (shots[0][5][5], shots[0][5][45]), (RED, GREEN))

    # Every image a frame took from the cache goes back when the node dies,
    # also of a replaced frame; a mask the frame does not take and the
    # images of an unknown mode go back at once.
    script = ("[anime id=a mode=init file=r.png]\n[anime id=a mode=add file=g.png time=100]\n"
              "[anime id=a mode=add file=r.png mask=grey.png time=200]\n[anime id=a mode=add file=w.png time=100]\n"
              "[anime id=a mode=add file=b.png mask=two.png time=300]\n[anime id=a mode=other file=two.png]\n"
              "[lyc id=x file=two.png]\n[lydel id=x]\n[animedel id=a]\n")
    ini = INI.replace("DEBUG_LEVEL=2", "DEBUG_LEVEL=3")
    with Game({"system.ini": ini, "main.iet": script, **FILES}) as g:
        status, out, _ = run_engine(engine, "--game", g.path, "--headless", "--virtual-clock", "--frames", "2")
    check.equal("cache: status", status, 0)
    active = [l.split("): ", 1)[1] for l in out.decode().splitlines() if l.startswith("Active(")]
    check.equal("cache: active after lydel, after animedel",
                active, ["b.png, g.png, grey.png, r.png, w.png, ", ""])

    check.done()


if __name__ == "__main__":
    main()
