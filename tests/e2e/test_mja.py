"""MJA movies in layers (video with id): frames by the virtual clock,
stopping on the last frame or looping, alpha frames over a background,
wait video, the ".mja" fallback, and every damaged file refused with its
message while the layer already at the id stays. Pixels are compared with
djpeg's decoding within 2 levels."""
import os
import struct
import sys

from game import Checker, Game, screenshots
from mja import decode, jpeg, mja

INI = "[WINDOWS]\nWIDTH=80\nHEIGHT=60\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=2\nSAVEPATH=save\n"
BG = (64, 64, 64)
SIZE, LEFT, TOP = 16, 20, 10
# Frames on the virtual clock: frame n runs at 1 + n * 1000 // 60 ms and the
# tags run in frame 0, so at 10 frames per second movie frame k is due from
# screenshot 6 k on.
COLOURS = [lambda x, y, k=k: ((k * 70 + x * 8) % 256, (200 - y * 9) % 256, (k * 40 + x * y) % 256)
           for k in range(4)]
FRAMES = [jpeg(SIZE, SIZE, c) for c in COLOURS]
MOVIE = mja(FRAMES, 10)
START = "[lyc id=0 width=80 height=60 color=404040]\n"
PLACE = f"[lyprop id=v left={LEFT} top={TOP}]\n"


def run(engine, script, frames, files=None):
    with Game({"system.ini": INI, "main.iet": script, **(files or {})}) as g:
        return screenshots(engine, g.path, frames)


def near(a, b):
    return all(abs(x - y) <= 2 for x, y in zip(a, b))


def picture(check, what, rows, expected):
    """expected: rows of (r, g, b) at (LEFT, TOP); one failure per picture."""
    for y, line in enumerate(expected):
        for x, colour in enumerate(line):
            got = rows[TOP + y][LEFT + x]
            if not near(got, colour):
                check.equal(f"{what}: pixel ({x}, {y})", got, colour)
                return
    check.equal(f"{what}: background around", (rows[TOP - 1][LEFT], rows[TOP][LEFT + SIZE]), (BG, BG))


def main():
    engine = os.path.abspath(sys.argv[1])
    check = Checker()
    decoded = [decode(f) for f in FRAMES]

    # Frames follow the clock from the first draw and the last one stays;
    # looping shows the last frame once and starts again.
    cases = [("no loop", "", {0: 0, 5: 0, 6: 1, 11: 1, 12: 2, 18: 3, 40: 3}),
             ("loop", " loop=1", {0: 0, 6: 1, 12: 2, 18: 3, 19: 0, 24: 1, 36: 3, 37: 0})]
    for what, loop, expected in cases:
        shots, log = run(engine, START + f"[video id=v file=m.mja{loop}]\n" + PLACE + "[flip]\n[stop]\n",
                         list(expected), {"m.mja": MOVIE})
        check.equal(f"{what}: log", log, "")
        for frame, k in expected.items():
            picture(check, f"{what}, screenshot {frame}", shots[frame], decoded[k])

    # loop=0 does not loop; a name without extension finds name.mja.
    shots, log = run(engine, START + "[video id=v file=m loop=0]\n" + PLACE + "[flip]\n[stop]\n", [19, 30],
                     {"m.mja": MOVIE})
    check.equal("fallback: log", log, "")
    for frame in (19, 30):
        picture(check, f"fallback, screenshot {frame}", shots[frame], decoded[3])

    # wait video ends in the frame after the one that showed the last movie
    # frame; a looping movie never ends it, and neither does an unflipped one.
    after = "[wait video=v]\n[lyc id=0 width=80 height=60 color=ffffff]\n[flip]\n[stop]\n"
    shots, _ = run(engine, START + "[video id=v file=m.mja]\n" + PLACE + "[flip]\n" + after, [18, 19],
                   {"m.mja": MOVIE})
    picture(check, "wait video: last frame", shots[18], decoded[3])
    check.equal("wait video: still waiting at the last frame", shots[18][0][0], BG)
    check.equal("wait video: over", shots[19][0][0], (255, 255, 255))
    shots, _ = run(engine, START + "[video id=v file=m.mja loop=1]\n" + PLACE + "[flip]\n" + after, [60],
                   {"m.mja": MOVIE})
    check.equal("wait video, looping: still waiting", shots[60][0][0], BG)

    # Waiting for a layer without a movie ends at the next frame's check,
    # and so does the full-window form, which has no player here: the
    # three waits take frames 1 to 3.
    script = ("[lyc id=0 width=80 height=60 color=ff0000]\n[flip]\n[wait video=0]\n[wait video=none]\n"
              "[video file=movie.avi skip=0]\n[lyc id=0 width=80 height=60 color=ffffff]\n[flip]\n[stop]\n")
    shots, log = run(engine, script, [3, 4])
    check.equal("no movie: log", log, "")
    check.equal("no movie: waits", (shots[3][0][0], shots[4][0][0]), ((255, 0, 0), (255, 255, 255)))

    # An alpha frame's grey levels are its alpha over the background, and
    # frames have their own alpha.
    greys = [jpeg(SIZE, SIZE, lambda x, y: x * 16), jpeg(SIZE, SIZE, lambda x, y: 255 - y * 12)]
    movie = mja([(FRAMES[0], greys[0]), (FRAMES[1], greys[1])], 10, alpha=True)
    shots, log = run(engine, START + "[video id=v file=a.mja]\n" + PLACE + "[flip]\n[stop]\n", [0, 6],
                     {"a.mja": movie})
    check.equal("alpha: log", log, "")
    for frame, k in ((0, 0), (6, 1)):
        alpha = decode(greys[k])
        expected = [[tuple(d + (((s - d) * alpha[y][x]) >> 8) for s, d in zip(decoded[k][y][x], BG))
                     for x in range(SIZE)] for y in range(SIZE)]
        picture(check, f"alpha, screenshot {frame}", shots[frame], expected)

    # A scaled and turned movie layer shows each new frame, not the first
    # one resampled once.
    flat = mja([jpeg(SIZE, SIZE, lambda x, y: (250, 0, 0)), jpeg(SIZE, SIZE, lambda x, y: (0, 0, 250))], 10)
    shots, _ = run(engine, START + "[video id=v file=f.mja]\n[lyprop id=v left=30 top=20 xscale=200 rotate=90]\n"
                   "[flip]\n[stop]\n", [0, 6], {"f.mja": flat})
    check.equal("scaled: frames", [near(shots[f][28][38], c) for f, c in ((0, (250, 0, 0)), (6, (0, 0, 250)))],
                [True, True])

    # A truncated tail is dropped: the whole frames before it play.
    cut = MOVIE[:len(MOVIE) - 10]
    shots, log = run(engine, START + "[video id=v file=cut.mja]\n" + PLACE + "[flip]\n[stop]\n", [6, 12, 30],
                     {"cut.mja": cut})
    check.equal("truncated: log", log, "")
    for frame, k in ((6, 1), (12, 2), (30, 2)):
        picture(check, f"truncated, screenshot {frame}", shots[frame], decoded[k])

    # Damaged files: the message, and the layer at the id stays as it was.
    header = b"MJA\0" + struct.pack("<I", 10)
    frame0 = struct.pack("<I", len(FRAMES[0])) + FRAMES[0]
    bad = {
        "magic.mja": b"MJB" + MOVIE[3:],
        "short.mja": b"MJA\0\x0a\0",
        "nofps.mja": b"MJA\0" + struct.pack("<I", 0) + frame0,
        "empty.mja": header,
        "huge.mja": header + struct.pack("<I", 0xffffffff) + FRAMES[0],
        "partlen.mja": header + b"\x10\0",
        "past.mja": header + struct.pack("<I", len(FRAMES[0]) + 1) + FRAMES[0],
        "alphalen.mja": b"MJA\x01" + struct.pack("<I", 10) + frame0 + struct.pack("<I", 0xfffffff0) + FRAMES[0],
        "noalphalen.mja": b"MJA\x01" + struct.pack("<I", 10) + frame0,
    }
    script = "[lyc id=v width=8 height=8 color=ff0000]\n" + PLACE
    for name in bad:
        script += f"[video id=v file={name}]\n"
    script += "[video id=v file=missing]\n[flip]\n[stop]\n"
    shots, log = run(engine, script, [0], bad)
    lines = [f'main.iet({i + 3}): [video file="{name}"] 指定されたファイルは非対応形式です。'
             for i, name in enumerate(bad)]
    lines.append(f'main.iet({len(bad) + 3}): [video file="missing"] 指定されたファイルは見つかりません。')
    check.equal("damaged: messages", log.splitlines(), lines)
    check.equal("damaged: the old layer stays", (shots[0][TOP][LEFT], shots[0][TOP + 7][LEFT + 7],
                                                shots[0][TOP + 8][LEFT + 8]), ((255, 0, 0),) * 2 + ((0, 0, 0),))

    check.done()


if __name__ == "__main__":
    main()
