"""Sliders headless on the virtual clock: the knob's place after the tag
(read from screenshots), drags through scripted mouse input with the
variable read back by debugprint, the failure message with its line,
replacement by id and uidel, and ranges whose products overflow 32 bits."""
import os
import sys

from game import Checker, Game, headless, said_and_rest
from pngread import make_png

INI = "[WINDOWS]\nWIDTH=320\nHEIGHT=240\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=1\n"
RED, GREY, BLUE = (255, 0, 0), (128, 128, 128), (0, 0, 255)
FILES = {
    "track.png": make_png(110, 10, lambda x, y: GREY),  # with the knob: a track of 100
    "vtrack.png": make_png(10, 110, lambda x, y: GREY),
    "knob.png": make_png(10, 10, lambda x, y: RED),
}


def slider(sid, x, y, lo, hi, var, axis="width=1", track="track.png", extra=""):
    return (f"[slider id={sid} x={x} y={y} {axis} background_path={track} controller_path=knob.png "
            f"var_min={lo} var_max={hi} var_name={var}{extra}]\n")


def play(engine, script, frames, events="", shots=()):
    """Runs frames frames; returns (debugprint words, log lines, {frame: rows})."""
    files = dict({"system.ini": INI, "main.iet": script}, **FILES)
    with Game(files) as g:
        text, images = headless(engine, g.path, frames, shots, events)
    said, rest = said_and_rest(text)
    return [s.strip() for s in said], rest, images


def knob_left(rows, y):
    """The first x of the knob's colour in row y, or None."""
    return next((x for x, c in enumerate(rows[y]) if c == RED), None)


def knob_top(rows, x):
    return next((y for y, row in enumerate(rows) if row[x] == RED), None)


def prints_at(points):
    """Waits and prints: each (frame, var) prints var at about that frame
    (60 per second); frames ascending."""
    out, prev = "", 0
    for f, var in points:
        out += f"[wait time={round((f - prev) * 1000 / 60)}][debugprint data=${var}]\n"
        prev = f
    return out


def main():
    engine = os.path.abspath(sys.argv[1])
    check = Checker()

    # Knob places: left/top := x/y + (now - min) x 100 / range, the value
    # clamped into the range first; the variable itself stays.
    cases = [
        # y, min, max, value, knob left; axis
        (10, 0, 100, 40, 50, "width=1"),
        (30, 0, 100, 40, 50, "width=1 height=1"),  # both: horizontal
        (50, 0, 100, 500, 110, "width=1"),
        (70, 0, 100, -7, 10, "width=1"),
        (90, 50, 100, 75, 60, "width=1"),
        (110, 100, 0, 25, 85, "width=1"),           # a range running backwards
        (130, -2000000000, 2000000000, 0, 60, "width=1"),
        (150, 0, 2000000000, 1500000000, 85, "width=1"),
    ]
    script = "[lyc id=bg width=320 height=240 color=0000ff]\n[flip]\n"
    for i, (y, lo, hi, value, _, axis) in enumerate(cases):
        script += f"[var name=v{i} data={value}]\n" + slider(f"h{i}", 10, y, lo, hi, f"v{i}", axis)
    script += "[var name=w data=40]\n" + slider("v", 200, 10, 0, 100, "w", "height=1", "vtrack.png")
    script += "[debugprint data=$v2][debugprint data=$v3]\n[stop]\n"
    said, log, shots = play(engine, script, 4, shots=[3])
    rows = shots[3]
    for y, lo, hi, value, left, axis in cases:
        check.equal(f"knob of {value} in {lo}..{hi} ({axis})", knob_left(rows, y + 5), left)
    check.equal("a track over the layers", (rows[15][15], rows[15][119], rows[15][120]), (GREY, GREY, BLUE))
    check.equal("vertical knob", knob_top(rows, 205), 50)
    check.equal("values outside the range are not written", said, ["500", "-7"])
    check.equal("positions: log", log, [])

    # Drags, one phase of 30 frames each: the phase's mouse events from its
    # 12th frame on (after the previous print, which each wait may delay by
    # a frame), then a print of the variable at its end. The pointer's
    # point less half the knob is tested against the track and becomes the
    # knob's left (top), pinned to the ends.
    phases = [
        ("h", "50", "on the knob, then moved: the knob's centre follows",
         [(0, "mouse move 15 15"), (1, "mouse down left"), (4, "mouse move 65 15")]),
        ("h", "100", "past the right end", [(0, "mouse move 300 15")]),
        ("h", "0", "past the left end", [(0, "mouse move 0 15")]),
        ("h", "70", "a press on the track away from the knob",
         [(0, "mouse up left"), (2, "mouse move 85 15"), (4, "mouse down left"), (6, "mouse up left")]),
        ("h", "70", "a press beside the track starts no drag",
         [(0, "mouse move 85 40"), (2, "mouse down left"), (4, "mouse move 30 15"), (6, "mouse up left")]),
        ("h", "70", "x 12 less half the knob is left of the track",
         [(0, "mouse move 12 15"), (2, "mouse down left"), (4, "mouse move 40 15"), (6, "mouse up left")]),
        ("h", "100", "x 123 less half the knob is on it",
         [(0, "mouse move 123 15"), (2, "mouse down left"), (4, "mouse up left")]),
        ("w", "60", "vertical",
         [(0, "mouse move 205 15"), (2, "mouse down left"), (5, "mouse move 205 75"), (8, "mouse up left")]),
        ("o", "-800000000", "-2e9 + 30 x 4e9 / 100",
         [(0, "mouse move 15 205"), (2, "mouse down left"), (5, "mouse move 45 205")]),
        ("o", "2000000000", "the maximum of a range beyond 32 bits",
         [(0, "mouse move 300 205"), (6, "mouse up left")]),
    ]
    events = "".join(f"{30 * i + 12 + at} {what}\n"
                     for i, phase in enumerate(phases) for at, what in phase[3])
    script = ("[var name=h data=0][var name=w data=0][var name=o data=0]\n" +
              slider("h", 10, 10, 0, 100, "h") + slider("v", 200, 10, 0, 100, "w", "height=1", "vtrack.png") +
              slider("o", 10, 200, -2000000000, 2000000000, "o") +
              prints_at([(30 * (i + 1), phase[0]) for i, phase in enumerate(phases)]) + "[stop]\n")
    said, log, shots = play(engine, script, 30 * len(phases) + 20, events, shots=[125, 215])
    for i, (var, value, what, _) in enumerate(phases):
        check.equal(f"drag: {what}", said[i] if i < len(said) else None, value)
    check.equal("knob after the jump", knob_left(shots[125], 15), 80)
    check.equal("knob at the end", knob_left(shots[215], 15), 110)
    check.equal("drags: log", log, [])

    # Failures: the message with the tag's line; the slider of that id
    # stays until a good tag replaces it; uidel, also of an unknown id.
    good = lambda sid, y: slider(sid, 10, y, 0, 100, "a")
    base = good("s", 30)
    failures = [
        base.replace(" width=1", ""),                    # no axis
        base.replace(" background_path=track.png", ""),
        base.replace("track.png", "none.png"),
        base.replace("knob.png", "none.png"),
        base.replace("var_min=0 ", ""),
        base.replace(" var_name=a", ""),
        slider("s", 10, 30, 7, 7, "a"),                  # an empty range
        base.replace("track.png", "knob.png"),           # a track of 0
        base.replace("width=1", "height=1"),             # vertical: 10 - 10 again
    ]
    script = ("[var name=a data=50]\n" + good("s", 10) + "".join(failures) +
              "[wait time=100]\n" + good("s", 30) + good("t", 50) +
              "[wait time=100]\n[uidel id=s]\n[uidel id=nothing]\n[wait time=100]\n[stop]\n")
    said, log, shots = play(engine, script, 20, shots=[3, 10, 17])
    check.equal("failure messages", log,
                [f"main.iet({n}): [slider] パラメータが不足しているか、間違っています。" for n in range(3, 12)])
    check.equal("the old slider stays", [knob_left(shots[3], y) for y in (15, 35, 55)], [60, None, None])
    check.equal("replaced by id", [knob_left(shots[10], y) for y in (15, 35, 55)], [None, 60, 60])
    check.equal("uidel", [knob_left(shots[17], y) for y in (15, 35, 55)], [None, None, 60])

    check.done()


if __name__ == "__main__":
    main()
