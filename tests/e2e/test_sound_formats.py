"""Sound files: pitch and level of 8- and 16-bit, mono and stereo WAVE
files at 11025 to 48000 Hz and of Ogg files, Ogg decoded exactly as the
reference decoder does, the lookup order of names, the failure message
for each bad file, and runs without a sound device."""
import os
import struct
import subprocess
import sys

import soundgame
from game import Checker, Game
from soundgame import INI, PER_FRAME, RATE, noise, ogg, oggdec_raw, play, sine, wav

MESSAGE = "指定されたファイルは見つからないか、非対応形式です。"


def measure(frames, start, length):
    """Rising zero crossings per second and peak of the left channel over
    length sample frames from start, and whether right equals left."""
    part = frames[start:start + length]
    left = [l for l, _ in part]
    rises = sum(1 for a, b in zip(left, left[1:]) if a < 0 <= b)
    return rises * RATE / length, max(abs(v) for v in left), all(l == r for l, r in part)


def pitch_and_level(check):
    cases = [
        # bits, channels, rate
        (8, 1, 11025), (16, 1, 11025), (16, 2, 22050), (8, 2, 22050), (16, 1, 32000),
        (8, 1, 44100), (16, 2, 44100), (16, 2, 48000), (8, 2, 48000),
    ]
    for bits, channels, rate in cases:
        amplitude = 16000
        frames = sine(500, 1.5, rate, amplitude, channels, bits)
        expected = amplitude if bits == 16 else round(amplitude / 256) * 256
        r = play({"s.wav": wav(frames, rate, channels, bits)}, "[splay file=s.wav loop=0]\n[stop]\n", 100)
        freq, peak, same = measure(r.frames, RATE // 4, RATE)
        name = f"{bits}-bit {channels} ch {rate} Hz"
        check.equal(f"{name}: pitch 500 Hz", abs(freq - 500) <= 2, True)
        check.equal(f"{name}: peak {expected} within 3%", abs(peak - expected) <= 0.03 * expected, True)
        check.equal(f"{name}: channels alike", same, True)
        if abs(freq - 500) > 2 or abs(peak - expected) > 0.03 * expected:
            print(f"  measured {freq} Hz, peak {peak}")


def ogg_files(check):
    # 44100 Hz stereo: the mix is the reference decode, sample for sample.
    data = ogg(wav(noise(1.2, 9, 9000)))
    reference = oggdec_raw(data)
    r = play({"n.ogg": data}, "[splay file=n.ogg loop=0]\n[stop]\n", 90)
    check.equal("ogg 44100 stereo: reference length", len(reference), round(1.2 * RATE))
    diff = next((i for i, (a, b) in enumerate(zip(r.frames, reference)) if a != b), None)
    check.equal("ogg 44100 stereo: first differing sample frame", diff, None)
    check.equal("ogg 44100 stereo: silence after", set(r.frames[len(reference):]), {(0, 0)})
    # Other rates and mono: pitch and level.
    for channels, rate in [(1, 22050), (2, 32000), (1, 48000)]:
        data = ogg(wav(sine(500, 1.5, rate, 16000, channels), rate, channels))
        r = play({"s.ogg": data}, "[splay file=s.ogg loop=0]\n[stop]\n", 100)
        freq, peak, same = measure(r.frames, RATE // 4, RATE)
        name = f"ogg {channels} ch {rate} Hz"
        check.equal(f"{name}: pitch 500 Hz", abs(freq - 500) <= 2, True)
        check.equal(f"{name}: peak within 5%", abs(peak - 16000) <= 800, True)
        check.equal(f"{name}: channels alike", same, True)


def lookup_order(check):
    low, high = sine(500, 1.2, RATE, 12000), sine(1000, 1.2, RATE, 12000)
    low_ogg = ogg(wav(low))
    cases = [
        # files, name, expected pitch
        ({"bgm.ogg": low_ogg, "bgm.wav": wav(high)}, "bgm", 500),
        ({"bgm.wav": wav(high)}, "bgm", 1000),
        ({"bgm.wav": wav(high), "bgm.ogg": low_ogg}, "bgm.wav", 1000),
        ({"bgm.Ogg": low_ogg}, "bgm.Ogg", 500),          # no extension matches: by content
        ({"fake.ogg": wav(high)}, "fake.ogg", 1000),     # WAVE data under an Ogg name
        ({"fake.wav": low_ogg}, "fake.wav", 500),
    ]
    for files, name, expected in cases:
        r = play(files, f"[splay file=\"{name}\" loop=0]\n[stop]\n", 60)
        freq, _, _ = measure(r.frames, PER_FRAME, PER_FRAME * 40)
        check.equal(f"lookup {name} in {sorted(files)}", round(freq / 50) * 50, expected)


def riff(*chunks, form=b"WAVE"):
    body = form + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def chunk(cid, data, size=None):
    pad = b"\0" if len(data) % 2 else b""
    return cid + struct.pack("<I", len(data) if size is None else size) + data + pad


def fmt(tag=1, channels=2, rate=RATE, bits=16, rate_bytes=None, align=None):
    align = channels * (bits // 8) if align is None else align
    rate_bytes = rate * align if rate_bytes is None else rate_bytes
    return chunk(b"fmt ", struct.pack("<HHIIHH", tag, channels, rate, rate_bytes, align, bits))


def failures(check):
    pcm = chunk(b"data", b"\1\0\1\0" * 441)
    bad = [
        ("missing.wav", None),
        ("rifx.wav", b"RIFX" + riff(fmt(), pcm)[4:]),
        ("notwave.wav", riff(fmt(), pcm, form=b"AVI ")),
        ("float.wav", riff(fmt(tag=3, bits=32), pcm)),
        ("bits24.wav", riff(fmt(bits=24), pcm)),
        ("bits0.wav", riff(fmt(bits=0, align=0, rate_bytes=0), pcm)),
        ("bits4.wav", riff(fmt(channels=1, bits=4, align=0, rate_bytes=0), pcm)),
        ("align.wav", riff(fmt(align=6), pcm)),
        ("channels3.wav", riff(fmt(channels=3), pcm)),
        ("rate0.wav", riff(fmt(rate=0), pcm)),
        ("nofmt.wav", riff(pcm)),
        ("nodata.wav", riff(fmt())),
        ("cut.wav", riff(fmt(), pcm)[:30]),
        ("oversized.wav", riff(chunk(b"LIST", b"abcd", size=0x7FFFFFF0), fmt(), pcm)),
        ("empty.wav", b""),
        ("junk.ogg", b"OggS" + bytes(range(256)) * 8),
        ("text.ogg", b"this is not a sound file at all\n" * 20),
        ("empty.ogg", b""),
        ("cut.ogg", None),
    ]
    good = ogg(wav(noise(0.5, 10, 5000)))
    files = {name: data for name, data in bad if data is not None}
    files["cut.ogg"] = good[:len(good) // 8]
    files["ok.wav"] = wav(noise(0.1, 11, 100))
    lines = []
    for i, (name, _) in enumerate(bad):
        tag = ["splay", "seplay", "sxfade", "voice"][i % 4]
        lines.append(f"[{tag} file=\"{name}\"]")
    script = "\n".join(lines) + "\n[seplay id=ok file=ok.wav]\n[debugprint data=alive]\n[stop]\n"
    r = play(files, script, 5)
    check.equal("bad files: status", r.status, 0)
    for i, (name, _) in enumerate(bad):
        tag = ["splay", "seplay", "sxfade", "voice"][i % 4]
        expected = f"main.iet({i + 1}): [{tag} file=\"{name}\"] {MESSAGE}"
        check.equal(f"message for {name}", expected in r.lines, True)
    check.equal("one message per bad file", sum(MESSAGE in l for l in r.lines), len(bad))
    check.equal("the game goes on", r.said, ["alive"])


def no_device(check):
    # Without --audio-out, and with a window and a driver that cannot open
    # a device: sounds still end and waits finish on the engine clock.
    files = {"main.iet": "[seplay id=a file=a.wav]\n[wait se=a]\n[debugprint data=ended]\n[stop]\n",
             "a.wav": wav(noise(0.5, 12)), "system.ini": INI}
    for name, args, driver in [("headless", ["--headless"], "dummy"),
                               ("window, unknown driver", [], "no-such-driver")]:
        with Game(files) as g:
            env = dict(os.environ, SDL_AUDIODRIVER=driver)
            p = subprocess.run([soundgame.ENGINE, "--game", g.path, "--virtual-clock", "--frames", "40", *args],
                               capture_output=True, timeout=120, env=env)
        out = p.stdout.decode("utf-8", "replace")
        check.equal(f"{name}: status", p.returncode, 0)
        check.equal(f"{name}: wait se ended", "debugprint ended" in out, True)
        err = [l for l in p.stderr.decode("utf-8", "replace").splitlines() if l.strip()]
        check.equal(f"{name}: lines on stderr", len(err), 0 if args else 1)


def main():
    soundgame.ENGINE = os.path.abspath(sys.argv[1])
    check = Checker()
    pitch_and_level(check)
    ogg_files(check)
    lookup_order(check)
    failures(check)
    no_device(check)
    check.done()


if __name__ == "__main__":
    main()
