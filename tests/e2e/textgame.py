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
    with TextGame({k: v.encode(encoding) for k, v in scripts.items()}, charset, level) as g, \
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
    text = out.decode(encoding, "replace")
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
