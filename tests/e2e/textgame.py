"""Helpers for the text tests: games that ship the monospaced IPA Gothic
file as their font (full-width cells are size wide, half-width size / 2),
run headless on the virtual clock."""
import os
import shutil
import tempfile

from game import Game, run

FONT = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"


def ini(charset="utf-8", level=1):
    return f"[WINDOWS]\nWIDTH=320\nHEIGHT=240\nCHARSET={charset}\nDEBUG_MODE=1\nDEBUG_LEVEL={level}\n"


class TextGame(Game):
    """A game folder with system.ini, the given files and ipag.ttf."""

    def __init__(self, files, charset="utf-8", level=1):
        super().__init__(dict({"system.ini": ini(charset, level)}, **files))
        shutil.copy(FONT, os.path.join(self.path, "ipag.ttf"))


def play(engine, script, frames=3, events="", level=1, charset="utf-8", files=None):
    """Runs main.iet (a str, encoded in charset) beside more files;
    returns (the data of every debugprint line in order, every console
    line). A failed run raises."""
    encoding = "cp932" if charset != "utf-8" else "utf-8"
    scripts = dict(files or {}, **{"main.iet": script})
    with TextGame({k: v.encode(encoding) if isinstance(v, str) else v for k, v in scripts.items()}, charset, level) as g, \
            tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(events)
        f.close()
        try:
            status, out, err = run(engine, "--game", g.path, "--headless", "--virtual-clock",
                                   "--frames", str(frames), "--input", f.name)
        finally:
            os.unlink(f.name)
    if status != 0:
        raise RuntimeError(f"status {status}: {err.decode('utf-8', 'replace')}")
    # The console shows the log in UTF-8 whatever the script charset.
    text = out.decode("utf-8", "replace")
    lines = text.splitlines()
    said = [line.split(": debugprint ", 1)[1] for line in lines if ": debugprint " in line]
    # Level 3 also traces every block: "debugprint data=...(value)".
    said = [s for s in said if not s.startswith("data=")]
    return said, lines


def show(*names):
    """debugprint of each variable."""
    return "".join(f'[debugprint data="${n}"]\n' for n in names)


def extent(name):
    """Stores the current message layer's width and height in name.w and
    name.h and prints them."""
    return (f"[var name={name}.w system=get_message_layer_width]"
            f"[var name={name}.h system=get_message_layer_height]\n" + show(f"{name}.w", f"{name}.h"))


def records(name, layer="", allfont=False):
    """Prints get_message_tags of layer as one line: the records joined
    with " | "."""
    opt = " allfont=1" if allfont else ""
    return (f'[var name={name} system=get_message_tags id="{layer}"{opt}]'
            f'[var name={name}.all system=implode source={name} delimiter=" | "]\n' + show(f"{name}.all"))


def shoot(engine, script, frames, events="", charset="utf-8", files=None):
    """Runs main.iet with a screenshot after each of frames (and scripted
    input); returns ({frame: rows of (r, g, b)}, the debugprint data)."""
    from pngread import read_png
    encoding = "cp932" if charset != "utf-8" else "utf-8"
    scripts = dict(files or {}, **{"main.iet": script})
    with TextGame({k: v.encode(encoding) if isinstance(v, str) else v for k, v in scripts.items()}, charset) as g, \
            tempfile.TemporaryDirectory() as out:
        input_file = os.path.join(out, "input.txt")
        with open(input_file, "w") as f:
            f.write(events)
        args = ["--game", g.path, "--headless", "--virtual-clock", "--frames", str(max(frames) + 1),
                "--input", input_file]
        for n in frames:
            args += ["--screenshot", f"{n}:{os.path.join(out, f'{n}.png')}"]
        status, stdout, stderr = run(engine, *args)
        if status != 0:
            raise RuntimeError(f"status {status}: {stderr.decode('utf-8', 'replace')}")
        shots = {n: [[px[:3] for px in row] for row in read_png(os.path.join(out, f"{n}.png"))[2]]
                 for n in frames}
    said = [line.split(": debugprint ", 1)[1] for line in stdout.decode("utf-8", "replace").splitlines()
            if ": debugprint " in line]
    return shots, said


def ink(rows, x0, y0, x1, y1, test=lambda p: max(p) > 96):
    """The bounding box (x0, y0, x1, y1), ends exclusive, of the pixels of
    the rectangle that pass test; None when there are none."""
    xs, ys = [], []
    for y in range(y0, y1):
        for x in range(x0, x1):
            if test(rows[y][x]):
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else None
