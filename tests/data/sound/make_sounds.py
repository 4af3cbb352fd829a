#!/usr/bin/env python3
"""Makes the sound fixtures of the decoder tests and the fuzz seeds.

WAVE files are written here with exact sample values: the tests recompute
them with the same formulas (pattern16, pattern8). Ogg files are made by
oggenc from WAVE files; each has a .raw beside it, what `oggdec -R` makes
of it (16-bit signed little-endian, interleaved). Needs vorbis-tools; the
outputs are committed, so the tests themselves need neither.

  pcm16_stereo.wav  44100 Hz 16-bit stereo, 1000 frames of pattern16; a
                    LIST chunk before "fmt " and an odd chunk (with its pad
                    byte) before "data"
  pcm8_mono.wav     22050 Hz 8-bit mono, 999 frames of pattern8; an odd
                    chunk whose writer left the pad byte out
  long_data.wav     as pcm16_stereo but 500 frames and a data size of
                    0xFFFFFFFF
  cut_data.wav      a data size of 4000 with 1001.5 frames present
  two_a.wav, two_b.wav  300 frames of pattern16, then 200 of pattern16
                    shifted by 7 (see the tests)
  lone_a.wav        an intro without a second part
  bad_a.wav, bad_b.wav  an intro whose second part is not a sound
  bad_*.wav         headers every open must refuse
  tone.ogg          0.5 s of 44100 Hz stereo; tone.raw its reference decode
  mono.ogg          0.25 s of 22050 Hz mono; mono.raw
  gap.ogg           4 s of 44100 Hz stereo noise with one page of audio
                    taken out of the middle
  loop_a.ogg, loop_b.ogg  0.2 s and 0.3 s of 44100 Hz stereo
"""
import math
import os
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def pattern16(k, c):
    """Sample of frame k, channel c of the 16-bit fixtures."""
    return (k * 97 + c * 5003) % 65536 - 32768


def pattern8(k):
    return (k * 7) % 256


def chunk(cid, body, pad=True):
    data = cid + struct.pack("<I", len(body)) + body
    return data + (b"\0" if pad and len(body) % 2 else b"")


def fmt(channels, rate, bits, tag=1, align=None, per_second=None):
    if align is None:
        align = channels * (bits // 8)
    if per_second is None:
        per_second = rate * align
    return chunk(b"fmt ", struct.pack("<HHIIHH", tag, channels, rate, per_second, align, bits))


def riff(*chunks):
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def pcm16(frames, channels=2, shift=0):
    return b"".join(struct.pack("<h", pattern16(k + shift, c))
                    for k in range(frames) for c in range(channels))


def sine(frames, channels, rate, freq, level=12000):
    return b"".join(struct.pack("<h", int(level * math.sin(2 * math.pi * freq * (k / rate) + c)))
                    for k in range(frames) for c in range(channels))


def wave_files():
    files = {}
    files["pcm16_stereo.wav"] = riff(chunk(b"LIST", b"INFOjunk"), fmt(2, 44100, 16),
                                     chunk(b"odd ", b"abc"), chunk(b"data", pcm16(1000)))
    files["pcm8_mono.wav"] = riff(fmt(1, 22050, 8), chunk(b"odd ", b"xyz", pad=False),
                                  chunk(b"data", bytes(pattern8(k) for k in range(999)), pad=False))
    long_body = pcm16(500)
    files["long_data.wav"] = riff(fmt(2, 44100, 16)) + b"data" + struct.pack("<I", 0xFFFFFFFF) + long_body
    files["cut_data.wav"] = riff(fmt(2, 44100, 16)) + b"data" + struct.pack("<I", 4000) + pcm16(1002)[:4006]
    files["two_a.wav"] = riff(fmt(2, 44100, 16), chunk(b"data", pcm16(300)))
    files["two_b.wav"] = riff(fmt(2, 44100, 16), chunk(b"data", pcm16(200, shift=7)))
    files["lone_a.wav"] = riff(fmt(2, 44100, 16), chunk(b"data", pcm16(300)))
    files["bad_a.wav"] = riff(fmt(2, 44100, 16), chunk(b"data", pcm16(300)))
    files["bad_b.wav"] = b"not a sound at all"
    data = chunk(b"data", pcm16(10))
    bad = {
        "bad_float.wav": riff(fmt(2, 44100, 32, tag=3), data),
        "bad_24bit.wav": riff(fmt(2, 44100, 24), data),
        "bad_4bit.wav": riff(fmt(1, 44100, 4), data),
        "bad_0bit.wav": riff(fmt(1, 44100, 0), data),
        "bad_align.wav": riff(fmt(2, 44100, 16, align=2), data),
        "bad_per_second.wav": riff(fmt(2, 44100, 16, per_second=1000), data),
        "bad_channels.wav": riff(fmt(3, 44100, 16), data),
        "bad_rate_low.wav": riff(fmt(1, 99, 8), data),
        "bad_rate_high.wav": riff(fmt(1, 200001, 8), data),
        "bad_not_riff.wav": b"RIFX" + riff(fmt(2, 44100, 16), data)[4:],
        "bad_not_wave.wav": riff(fmt(2, 44100, 16), data).replace(b"WAVE", b"AVI ", 1),
        "bad_no_data.wav": riff(fmt(2, 44100, 16)),
        "bad_no_fmt.wav": riff(data),
        "bad_short_fmt.wav": riff(chunk(b"fmt ", b"\1\0\2\0"), data),
        "bad_chunk_past_end.wav": riff(b"LIST" + struct.pack("<I", 0x7FFFFFF0) + b"abcd",
                                       fmt(2, 44100, 16), data),
        "bad_truncated.wav": riff(fmt(2, 44100, 16), data)[:30],
        "bad_empty.wav": b"",
    }
    files.update(bad)
    return files


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def noise(frames, channels, seed=1):
    out, x = bytearray(), seed
    for _ in range(frames * channels):
        x = (x * 1103515245 + 12345) & 0x7FFFFFFF
        out += struct.pack("<h", (x >> 12) % 20000 - 10000)
    return bytes(out)


def oggenc(name, pcm, channels, rate, quality="2"):
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "src.wav")
        with open(src, "wb") as f:
            f.write(riff(fmt(channels, rate, 16), chunk(b"data", pcm)))
        out = os.path.join(HERE, name)
        subprocess.run(["oggenc", "-Q", "-q", quality, "--serial", "1", "-o", out, src], check=True)
    return out


def oggdec_raw(name):
    path = os.path.join(HERE, name)
    subprocess.run(["oggdec", "-Q", "-R", "-o", path[:-4] + ".raw", path], check=True)


def pages(data):
    """Splits an Ogg stream into its pages."""
    out, at = [], 0
    while at < len(data):
        assert data[at:at + 4] == b"OggS"
        count = data[at + 26]
        size = 27 + count + sum(data[at + 27:at + 27 + count])
        out.append(data[at:at + size])
        at += size
    return out


def ogg_files():
    oggenc("tone.ogg", sine(22050, 2, 44100, 440), 2, 44100)
    oggdec_raw("tone.ogg")
    oggenc("mono.ogg", sine(5512, 1, 22050, 330), 1, 22050)
    oggdec_raw("mono.ogg")
    path = oggenc("gap.ogg", noise(4 * 44100, 2), 2, 44100, quality="0")
    with open(path, "rb") as f:
        stream = pages(f.read())
    # The first pages hold the headers; take out one in the middle of the audio.
    assert len(stream) >= 6, len(stream)
    del stream[len(stream) // 2]
    write("gap.ogg", b"".join(stream))
    oggenc("loop_a.ogg", sine(8820, 2, 44100, 220), 2, 44100)
    oggenc("loop_b.ogg", sine(13230, 2, 44100, 660), 2, 44100)


def main():
    for name, data in wave_files().items():
        write(name, data)
    if "--no-ogg" not in sys.argv:
        ogg_files()


if __name__ == "__main__":
    main()
