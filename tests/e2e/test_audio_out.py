"""--audio-out: a canonical WAVE file of 735 sample frames per frame on the
virtual clock, with or without a sound device."""
import os
import struct
import sys
import tempfile

from game import Checker, Game, run

engine = os.path.abspath(sys.argv[1])
check = Checker()


def header(data):
    """The fields of a 44-byte WAVE header."""
    return struct.unpack("<4sI4s4sIHHIIHH4sI", data[:44])


def canonical(frames):
    size = frames * 735 * 4
    return (b"RIFF", 36 + size, b"WAVE", b"fmt ", 16, 1, 2, 44100, 176400, 4, 16, b"data", size)


with Game({"main.iet": "[wait time=100000]\n"}) as g, tempfile.TemporaryDirectory() as start:
    cases = [
        ("headless", ["--headless"], {}, 10),
        ("no frames", ["--headless"], {}, 0),
        # A device that cannot be had: one line on standard error, and the
        # mix goes on with the engine clock.
        ("no device", [], {"SDL_AUDIODRIVER": "no-such-driver"}, 7),
        ("device", [], {"SDL_AUDIODRIVER": "dummy"}, 5),
    ]
    for what, args, env, frames in cases:
        saved = {k: os.environ.get(k) for k in env}
        os.environ.update(env)
        status, out, err = run(engine, "--game", g.path, "--virtual-clock", "--frames", str(frames),
                               "--audio-out", "out.wav", *args, cwd=start)
        for k, v in saved.items():
            if v is None:
                del os.environ[k]
            else:
                os.environ[k] = v
        check.equal(what + ": status", status, 0)
        lines = err.decode().splitlines()
        check.equal(what + ": standard error", len(lines), 1 if what == "no device" else 0)
        with open(os.path.join(start, "out.wav"), "rb") as f:
            data = f.read()
        check.equal(what + ": header", header(data), canonical(frames))
        check.equal(what + ": length", len(data), 44 + frames * 4 * 735)
        check.equal(what + ": silence", data[44:].count(0), len(data) - 44)

    status, out, err = run(engine, "--game", g.path, "--headless", "--frames", "1",
                           "--audio-out", os.path.join(start, "no", "such", "folder.wav"))
    check.equal("unwritable: status", status, 1)
    check.equal("unwritable: message", b"cannot write" in err, True)

check.done()
