"""The exact mix: headless runs on the virtual clock write it with
--audio-out, and 44100 Hz 16-bit stereo sources at full volume must come
out sample for sample: streamed music across its refills and loops, a
looping short effect, an intro with its loop part, effects summed and
clamped, and a channel whose sound another seplay replaces."""
import os
import struct
import sys

import soundgame
from game import Checker
from soundgame import PER_FRAME, RATE, dc, noise, play, wav


def header_and_length(check):
    frames = 30
    r = play({}, "[stop]\n", frames)
    check.equal("status", r.status, 0)
    fields = struct.unpack("<4sI4s4sIHHIIHH4sI", r.header)
    data = PER_FRAME * frames * 4
    check.equal("header", fields,
                (b"RIFF", 36 + data, b"WAVE", b"fmt ", 16, 1, 2, RATE, RATE * 4, 4, 16, b"data", data))
    check.equal("length in sample frames", len(r.frames), PER_FRAME * frames)
    check.equal("silence", set(r.frames), {(0, 0)})


def looped(sound, length):
    return [sound[i % len(sound)] for i in range(length)]


def exact_cases(check):
    music = noise(2.5, 1)
    effect = noise(0.3, 2)
    intro, loop = noise(0.7, 3), noise(0.5, 4)
    quiet_a, quiet_b = noise(0.6, 5, 8000), noise(0.9, 6, 8000)
    first, second = noise(1.0, 7), noise(0.8, 8)
    files = {"m.wav": wav(music), "e.wav": wav(effect), "t_a.wav": wav(intro), "t_b.wav": wav(loop),
             "qa.wav": wav(quiet_a), "qb.wav": wav(quiet_b), "one.wav": wav(first),
             "two.wav": wav(second)}
    n = 200
    total = PER_FRAME * n
    summed = [(a[0] + b[0], a[1] + b[1]) for a, b in zip(quiet_a, quiet_b)] + quiet_b[len(quiet_a):]
    # wait time=500 from frame 0 (t=1) ends in frame 31, the first past t=501.
    cut = PER_FRAME * 31
    cases = [
        # name, script, expected output
        ("music streamed across refills, looping", "[splay file=m.wav]\n[stop]\n", looped(music, total)),
        ("music without extension", "[splay file=m]\n[stop]\n", looped(music, total)),
        ("looping 0.3 s effect", "[seplay id=e file=e.wav loop=1]\n[stop]\n", looped(effect, total)),
        ("_a then _b repeated", "[splay file=t_a.wav]\n[stop]\n",
         (intro + looped(loop, total))[:total]),
        ("summed effects", "[seplay id=a file=qa.wav]\n[seplay id=b file=qb.wav]\n[stop]\n",
         summed + [(0, 0)] * (total - len(summed))),
        ("channel replaced by seplay",
         "[seplay id=x file=one.wav]\n[wait time=500]\n[seplay id=x file=two.wav]\n[stop]\n",
         first[:cut] + second + [(0, 0)] * (total - cut - len(second))),
        ("music started at frame 10", "[wait time=150]\n[splay file=m.wav loop=0]\n[stop]\n",
         [(0, 0)] * (PER_FRAME * 10) + music + [(0, 0)] * (total - PER_FRAME * 10 - len(music))),
    ]
    for name, script, expected in cases:
        r = play(files, script, n)
        check.equal(f"{name}: status", r.status, 0)
        check.equal(f"{name}: length", len(r.frames), total)
        diff = next((i for i, (a, b) in enumerate(zip(r.frames, expected)) if a != b), None)
        check.equal(f"{name}: first differing sample frame", diff, None)
        if diff is not None:
            print(f"  got {r.frames[diff:diff + 3]}, expected {expected[diff:diff + 3]}")


def clamping(check):
    # Loud sums are clamped to the 16-bit range, never wrapped.
    files = {"p.wav": wav(dc(30000, 0.2)), "n.wav": wav([(-30000, -30000)] * 8820),
             "mix.wav": wav([(30000, -30000)] * 8820)}
    r = play(files, "[seplay id=a file=p.wav]\n[seplay id=b file=p.wav]\n"
                    "[seplay id=c file=n.wav]\n[stop]\n", 16)
    check.equal("positive sum, one negative: 30000", set(r.frames[:8820]), {(30000, 30000)})
    r = play(files, "[seplay id=a file=mix.wav]\n[seplay id=b file=mix.wav]\n"
                    "[seplay id=c file=mix.wav]\n[stop]\n", 16)
    check.equal("clamped both ways", set(r.frames[:8820]), {(32767, -32768)})
    check.equal("silence after", set(r.frames[8820:]), {(0, 0)})


def main():
    soundgame.ENGINE = os.path.abspath(sys.argv[1])
    check = Checker()
    header_and_length(check)
    exact_cases(check)
    clamping(check)
    check.done()


if __name__ == "__main__":
    main()
