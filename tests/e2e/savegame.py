"""Helpers for the save-data tests: a game folder that lives across runs
(so that its save files do), runs headless on the virtual clock with
screenshots and scripted input; file headers and field order."""
import os
import shutil
import struct
import tempfile

from game import Game, headless, said_and_rest
from savefile import Builder, Stream, text
from textgame import FONT, ini

# Save folders under the special folders must never reach the real ones.
_HOME = tempfile.mkdtemp(prefix="orvanta-save-home-")
os.environ["HOME"] = _HOME
os.environ["XDG_DATA_HOME"] = os.path.join(_HOME, "data")


class SaveGame(Game):
    """A game folder with system.ini (extra lines appended), ipag.ttf and
    the given files."""

    def __init__(self, engine, files, extra_ini=""):
        super().__init__(dict({"system.ini": ini() + extra_ini}, **files))
        shutil.copy(FONT, os.path.join(self.path, "ipag.ttf"))
        self.engine = engine

    def write(self, name, data):
        with open(os.path.join(self.path, name), "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode("utf-8"))

    def read(self, name):
        """The bytes of a file of the game folder, or None."""
        path = os.path.join(self.path, name)
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def play(self, frames, shots=(), events="", folder=None):
        """Runs the game for frames frames; returns (the debugprint data,
        the log lines, {frame: rows} of the screenshots)."""
        log, images = headless(self.engine, self.path, frames, shots, events)
        return said_and_rest(log)[0], log.splitlines(), images


def header(data):
    """(magic, type, version) of a save file."""
    return data[:3], data[3:4], struct.unpack("<i", data[4:8])[0]


def field_order(data):
    """The field ids of a save file's stream in the order they were
    written, read by the independent reader."""
    return Stream(data[8:]).order()


def global_file(kind, version, body):
    """A save file with the given header fields around body."""
    return b"BOW" + kind + struct.pack("<i", version) + body


def text_map_stream(fields):
    """A tagged stream whose fields are text maps: {id: {name: value}}."""
    b = Builder()
    for fid, m in fields.items():
        b.text_map(fid, m, value=text)
    return b.build()
