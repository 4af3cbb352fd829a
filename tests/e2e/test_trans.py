"""Transitions on screen: cross-fades and rule wipes between two flat
colours run headless on the virtual clock (frame f runs at
1 + f * 1000 // 60 ms; a tween's clock starts with the update of the frame
after its tag), and the frames written with --screenshot are compared
pixel by pixel with the blend of the fade's alpha or the rule's mask.
Progress of the script shows in debugprint lines; --frames N stops after
frames 0 to N-1, so two limits show the frame of a change."""
import math
import os
import struct
import sys

from game import Checker, Game, headless, said_and_rest
from pngread import make_png

W, H = 80, 60
INI = f"[WINDOWS]\nWIDTH={W}\nHEIGHT={H}\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=2\nSAVEPATH=save\n"
OLD, NEW = (200, 40, 10), (10, 120, 250)
# The old colour on screen, the new one on the back pages.
PAGES = (f"[lyc id=0 width={W} height={H} color=c8280a]\n[flip]\n"
         f"[lyc id=0 width={W} height={H} color=0a78fa]\n[var name=s.clickskip data=0]\n")
CLICK_AT_10 = "0 mouse move 20 20\n10 mouse down left\n11 mouse up left\n"
START = 1 + 1000 // 60  # the tweens of tags run in frame 0 start here


def time_of(frame):
    return 1 + frame * 1000 // 60


def first_frame_at(ms):
    """The first frame whose clock has reached ms."""
    return next(f for f in range(10000) if time_of(f) >= ms)


def tween(frame, a, b, duration):
    """A linear tween's value at frame, as the engine computes it."""
    t = time_of(frame)
    if t <= START:
        return a
    return int(a + (t - START) * ((b - a) / duration))


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def mask(level, threshold, vague):
    """The mask byte of a rule level: 255 at or below the band, 0 at or
    above it, inside it floor((upper - level) x k) in single precision."""
    lower, upper = threshold - vague, threshold + vague
    if level <= lower:
        return 255
    if level >= upper:
        return 0
    k = f32(256.0 / (2.0 * vague))
    return min(int(math.floor(f32(f32(float(upper - level)) * k))), 255)


def over(weight):
    """The new colour drawn over the old one with weight (alpha or mask)."""
    return tuple(o + ((weight * (n - o)) >> 8) for o, n in zip(OLD, NEW))


def play(engine, script, frames, shots=(), events="", extra=None):
    """Runs the game for frames frames; returns (debugprint data, other log
    lines, {frame: rows})."""
    files = {"system.ini": INI, "main.iet": script}
    files.update(extra or {})
    with Game(files) as g:
        text, images = headless(engine, g.path, frames, shots, events)
    return (*said_and_rest(text), images)


def when(check, what, engine, script, frame, said, events="", extra=None):
    """said appears in frame and not before."""
    check.equal(f"{what}: before frame {frame}", play(engine, script, frame, events=events, extra=extra)[0], [])
    check.equal(f"{what}: in frame {frame}", play(engine, script, frame + 1, events=events, extra=extra)[0], said)


def flat(check, what, rows, colour):
    wrong = [(x, y) for y, row in enumerate(rows) for x, p in enumerate(row) if p != colour]
    check.equal(f"{what}: pixels not {colour}", wrong[:3], [])


def cross_fade(check, engine):
    # type 1: the new page fades in linearly over time; it shows whole in
    # the frame the time is over, and the next tag runs in that frame.
    script = PAGES + "[trans type=1 time=500]\n[debugprint data=\"$s.clickskip\"]\n[stop]\n"
    end = first_frame_at(START + 500)
    frames = [0, 1, 12, 25, end - 1, end]
    _, _, shots = play(engine, script, end + 1, frames)
    for f in frames[:-1]:
        flat(check, f"cross-fade, frame {f}", shots[f], over(tween(f, 0, 255, 500)))
    flat(check, "cross-fade, time over", shots[end], NEW)
    check.equal("cross-fade: a blend just before the end", over(tween(end - 1, 0, 255, 500)) != NEW, True)
    when(check, "cross-fade ends the wait", engine, script, end, ["0"])

    # No time: done at the second tween update.
    when(check, "cross-fade of no time", engine, PAGES + "[trans type=1]\n[debugprint data=next]\n[stop]\n",
         2, ["next"])


def rule_wipes(check, engine):
    # type 2: each pixel follows the mask of its rule level; a rule smaller
    # than the screen repeats from the top-left corner (30 wide: the last
    # copy cut at 80), one of the screen's size is used as it is.
    small = lambda x, y: (x * 8 + y * 29) & 255
    whole = lambda x, y: (x * 3 + y * 4) & 255
    rules = {"small.png": make_png(30, 8, small), "whole.png": make_png(W, H, whole)}
    for name, level in (("small.png", lambda x, y: small(x % 30, y % 8)), ("whole.png", whole)):
        for vague in (0, 64):
            time = 600
            script = PAGES + f"[trans type=2 rule={name} vague={vague} time={time}]\n[debugprint data=next]\n[stop]\n"
            end = first_frame_at(START + time)
            frames = [1, 10, 20, 30, end - 1, end]
            said, _, shots = play(engine, script, end + 1, frames, extra=rules)
            check.equal(f"rule {name} vague {vague}: next tag at the end", said, ["next"])
            for f in frames[:-1]:
                threshold = tween(f, -vague, 255 + vague, time)
                wrong = [(x, y) for y in range(H) for x in range(W)
                         if shots[f][y][x] != over(mask(level(x, y), threshold, vague))]
                check.equal(f"rule {name} vague {vague}, frame {f} (threshold {threshold}): wrong pixels",
                            wrong[:3], [])
            flat(check, f"rule {name} vague {vague}, time over", shots[end], NEW)
            # A band in the middle of the wipe has old, new and mixed pixels.
            mid = {shots[20][y][x] for y in range(H) for x in range(W)}
            check.equal(f"rule {name} vague {vague}: frame 20 is a wipe", len(mid) > 2 if vague else len(mid) == 2,
                        True)
            when(check, f"rule {name} vague {vague}", engine, script, end, ["next"], extra=rules)


def bad_rules(check, engine):
    # A colour, missing or broken rule (and an unknown type) neither flips
    # nor waits: the old page stays and the next tag runs at once.
    script = (PAGES + "[trans type=2 rule=colour.png time=100]\n[trans type=2 rule=none.png time=100]\n"
              "[trans type=2 rule=broken.png time=100]\n[trans type=2 time=100]\n[trans type=3 time=100]\n"
              "[trans time=100]\n[debugprint data=went-on]\n[stop]\n")
    files = {"colour.png": make_png(8, 8, lambda x, y: (x, y, 0)), "broken.png": b"\x89PNG\r\n\x1a\nbroken"}
    said, log, shots = play(engine, script, 20, [0, 19], extra=files)
    check.equal("bad rules: messages", log, [
        "main.iet(5): エクスターナルトランジション用のルール画像のフォーマットがグレースケールではありません。",
        "main.iet(6): エクスターナルトランジション用のルール画像が読み込めません。",
        "main.iet(7): エクスターナルトランジション用のルール画像が読み込めません。",
        "main.iet(8): エクスターナルトランジション用のルール画像が読み込めません。",
    ])
    check.equal("bad rules: the next tag runs", said, ["went-on"])
    check.equal("bad rules: in frame 0", play(engine, script, 1, extra=files)[0], ["went-on"])
    flat(check, "bad rules: no flip, frame 0", shots[0], OLD)
    flat(check, "bad rules: no flip, frame 19", shots[19], OLD)


def cutting_short(check, engine):
    # State 2: a left click ends the fade in its frame with s.clickskip 1,
    # and the script goes on in the next frame; input=0 runs the whole
    # second; input=2 is cut only while skipping.
    full = first_frame_at(START + 1000)
    tail = "[debugprint data=\"$s.clickskip\"]\n[stop]\n"
    script = PAGES + "[trans type=1 time=1000]\n" + tail
    when(check, "click ends a fade", engine, script, 11, ["1"], events=CLICK_AT_10)
    _, _, shots = play(engine, script, 11, [9, 10], events=CLICK_AT_10)
    flat(check, "click: frame 9 fades", shots[9], over(tween(9, 0, 255, 1000)))
    flat(check, "click: frame 10 is new", shots[10], NEW)
    script = PAGES + "[trans type=2 rule=whole.png vague=20 time=1000]\n" + tail
    when(check, "click ends a rule wipe", engine, script, 11, ["1"], events=CLICK_AT_10,
         extra={"whole.png": make_png(W, H, lambda x, y: x * 3)})
    for input_ in ("0", "2"):
        script = PAGES + f"[trans type=1 time=1000 input={input_}]\n" + tail
        when(check, f"input={input_} ignores the click", engine, script, full, ["0"], events=CLICK_AT_10)
    # Control skip (Ctrl held from frame 5) ends a fade in that frame; one
    # started while skipping ends in the next frame, unless input=0.
    script = PAGES + "[trans type=1 time=1000]\n" + tail
    when(check, "skipping ends a fade", engine, script, 6, ["1"], events="5 key down 17\n")
    for input_, frame, said in (("2", 2, ["1"]), ("0", full, ["0"])):
        script = PAGES + f"[trans type=1 time=1000 input={input_}]\n" + tail
        when(check, f"input={input_} while skipping", engine, script, frame, said, events="0 key down 17\n")


def replaced(check, engine):
    # A fade waited for with input=0 is left by Lua; a newer fade then
    # owns the wait. The older one still flips when its second is over,
    # but must not end the wait of the stop that follows.
    script = ("[lua]\nn = 0\nfunction tick(e)\n  n = n + 1\n  if n == 5 then e:setScriptStatus(0) end\nend\n"
              "function setup(e) e:setEventHandler({onEnterFrame = \"tick\"}) end\n[/lua]\n"
              "[calllua function=setup]\n" + PAGES +
              "[trans type=1 time=1000 input=0]\n[debugprint data=left]\n[trans type=1 time=100]\n"
              "[debugprint data=second]\n[lyc id=0 width=80 height=60 color=00ff00]\n[stop]\n"
              "[debugprint data=leaked]\n[stop]\n")
    full = first_frame_at(START + 1000)
    said, _, shots = play(engine, script, full + 10, [full - 1, full + 1])
    check.equal("replaced fade: the stop holds", said, ["left", "second"])
    # The older fade's flip at its end shows the page built after the stop.
    flat(check, "replaced fade: before its end", shots[full - 1], NEW)
    flat(check, "replaced fade: flipped at its end", shots[full + 1], (0, 255, 0))


def reset(check, engine):
    # reset fades the old screen out to the emptied pages over a second;
    # the boot script starts again when the fade is over.
    script = ("[var name=seen system=file_exist file=flag.txt]\n[debugprint data=\"$seen\"]\n"
              "[if estimate=\"$seen\"]\n[stop]\n[/if]\n"
              f"[lyc id=0 width={W} height={H} color=c8280a]\n[flip]\n"
              "[file command=copy src=main.iet dst=flag.txt]\n[reset]\n")
    full = first_frame_at(START + 1000)
    said, _, shots = play(engine, script, full + 1, [0, 30, full - 1, full])
    check.equal("reset: the boot script again", said, ["0", "1"])
    check.equal("reset: not before the fade is over", play(engine, script, full)[0], ["0"])
    for f in (0, 30, full - 1):
        a = tween(f, 0, 255, 1000)
        flat(check, f"reset: frame {f}", shots[f], tuple(o + ((a * -o) >> 8) for o in OLD))
    flat(check, "reset: fade over", shots[full], (0, 0, 0))


def main():
    engine = os.path.abspath(sys.argv[1])
    check = Checker()
    cross_fade(check, engine)
    rule_wipes(check, engine)
    bad_rules(check, engine)
    cutting_short(check, engine)
    replaced(check, engine)
    reset(check, engine)
    check.done()


if __name__ == "__main__":
    main()
