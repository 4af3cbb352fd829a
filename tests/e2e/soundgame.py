"""Helpers for the sound tests: WAVE fixtures with exact sample values, a
headless run on the virtual clock whose mix goes to --audio-out, and
readers for the written file. 735 sample frames of output belong to each
frame: a sound started by a tag in frame n begins at sample frame 735 n."""
import math
import os
import struct
import subprocess
import tempfile
import wave

from game import Game, run

RATE = 44100
PER_FRAME = 735
INI = "[WINDOWS]\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=1\n"


def wav(frames, rate=RATE, channels=2, bits=16):
    """A PCM WAVE file; frames holds one tuple of channel values each
    (signed for 16 bits, unsigned bytes for 8 bits)."""
    import io
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(bits // 8)
        w.setframerate(rate)
        fmt = "<" + ("h" if bits == 16 else "B") * channels
        w.writeframes(b"".join(struct.pack(fmt, *f) for f in frames))
    return out.getvalue()


def dc(value, seconds, rate=RATE):
    """Stereo 16-bit frames of one constant value."""
    return [(value, value)] * round(seconds * rate)


def noise(seconds, seed, amplitude=12000, rate=RATE):
    """Deterministic stereo frames that never repeat within the sound."""
    x = seed * 2654435761 % 2**32 or 1
    frames = []
    for _ in range(round(seconds * rate)):
        x = (1103515245 * x + 12345) % 2**31
        l = x % (2 * amplitude + 1) - amplitude
        x = (1103515245 * x + 12345) % 2**31
        r = x % (2 * amplitude + 1) - amplitude
        frames.append((l, r))
    return frames


def sine(freq, seconds, rate, amplitude, channels=2, bits=16):
    frames = []
    for i in range(round(seconds * rate)):
        v = amplitude * math.sin(2 * math.pi * freq * i / rate)
        s = round(v) if bits == 16 else round(v / 256) + 128
        frames.append((s,) * channels)
    return frames


def ogg(wav_bytes):
    """The WAVE data encoded by oggenc."""
    with tempfile.TemporaryDirectory() as d:
        src, dst = os.path.join(d, "in.wav"), os.path.join(d, "out.ogg")
        with open(src, "wb") as f:
            f.write(wav_bytes)
        subprocess.run(["oggenc", "-Q", "-q", "4", "-o", dst, src], check=True)
        with open(dst, "rb") as f:
            return f.read()


def oggdec_raw(ogg_bytes):
    """The reference decode of an Ogg file as stereo (l, r) tuples."""
    with tempfile.TemporaryDirectory() as d:
        src, dst = os.path.join(d, "in.ogg"), os.path.join(d, "out.raw")
        with open(src, "wb") as f:
            f.write(ogg_bytes)
        subprocess.run(["oggdec", "-Q", "-R", "-o", dst, src], check=True)
        with open(dst, "rb") as f:
            data = f.read()
    values = struct.unpack(f"<{len(data) // 2}h", data)
    return list(zip(values[0::2], values[1::2]))


class Result:
    """One run: the header fields and sample frames of the output file,
    the debugprint words, the log lines and the exit status."""

    def __init__(self, status, out, err, audio):
        self.status = status
        self.stdout = out.decode("utf-8", "replace")
        self.stderr = err.decode("utf-8", "replace")
        self.lines = self.stdout.splitlines()
        self.said = [l.split(": debugprint ", 1)[1].strip() for l in self.lines if ": debugprint " in l]
        self.header = audio[:44]
        body = audio[44:]
        values = struct.unpack(f"<{len(body) // 2}h", body[:len(body) // 2 * 2])
        self.frames = list(zip(values[0::2], values[1::2]))

    def block(self, n):
        """The sample frames of engine frame n."""
        return self.frames[PER_FRAME * n:PER_FRAME * (n + 1)]


def play(files, script, frames, events=None, extra=()):
    """Runs main.iet with the given game files for frames frames."""
    files = dict(files, **{"system.ini": INI, "main.iet": script})
    with Game(files) as g, tempfile.TemporaryDirectory() as d:
        out = os.path.join(d, "out.wav")
        args = ["--game", g.path, "--headless", "--virtual-clock", "--frames", str(frames),
                "--audio-out", out, *extra]
        if events is not None:
            path = os.path.join(d, "input.txt")
            with open(path, "w") as f:
                f.write(events)
            args += ["--input", path]
        status, stdout, stderr = run(ENGINE, *args)
        audio = b""
        if os.path.exists(out):
            with open(out, "rb") as f:
                audio = f.read()
        return Result(status, stdout, stderr, audio)


ENGINE = None


def attenuation(volume):
    """Hundredths of a decibel for a per-mille volume."""
    if volume >= 1000:
        return 0
    if volume <= 0:
        return -10000
    return int(2000 * math.log10(volume / 1000))


def level(value, volume):
    """A constant sample value played at a per-mille volume."""
    return value * 10 ** (attenuation(volume) / 2000)


def near(got, expected, slack=1):
    return abs(got - expected) <= slack
