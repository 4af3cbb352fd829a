"""Makes the demo's music: bgm.ogg, a quiet four-second loop of soft
arpeggiated chords, written as WAVE and encoded with oggenc (vorbis-tools).
Run from this folder: python3 make_sounds.py"""
import math
import os
import struct
import subprocess
import tempfile
import wave

RATE = 22050
BEAT = RATE // 4                   # a quarter of a second per note
CHORDS = [(220.0, 277.18, 329.63), (196.0, 246.94, 293.66),
          (174.61, 220.0, 261.63), (196.0, 246.94, 329.63)]


def note(freq, length):
    """A plucked sine: quick attack, exponential decay."""
    out = []
    for i in range(length):
        env = min(1.0, i / 200) * math.exp(-3.0 * i / length)
        out.append(env * math.sin(2 * math.pi * freq * i / RATE))
    return out


def music():
    samples = []
    for chord in CHORDS:
        for step in range(4):
            freq = chord[step % 3] * (2 if step == 3 else 1)
            samples += note(freq, BEAT)
    # A whole number of cycles is not needed: every note starts and ends
    # near silence, so the loop point does not click.
    return [int(6000 * s) for s in samples]


def main():
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "bgm.wav")
        with wave.open(path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(struct.pack("<h", s) for s in music()))
        subprocess.run(["oggenc", "-Q", "-q", "2", "-o", "bgm.ogg", path], check=True)


if __name__ == "__main__":
    main()
