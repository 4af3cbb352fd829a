"""The sound tags as heard: per-frame levels of the volume variables and
their products, the fade curves of splay, sfade, sfadeout, sxfade,
sefadein and sefadeout, the end of a short stream, wait se, finish
handlers, skippable effects during control skip, voice and
get_sound_info. Sources hold a constant value (music on the left, effects
on the right), so each frame's block of 735 sample frames shows one level."""
import math
import os
import sys

import soundgame
from game import Checker
from soundgame import PER_FRAME, attenuation, noise, play, wav

V = 16000
MUSIC = wav([(V, 0)] * 88200)     # 2 s, left
EFFECT = wav([(0, V)] * 88200)    # 2 s, right
FILES = {"m.wav": MUSIC, "e.wav": EFFECT, "m2.wav": wav([(0, V)] * 88200)}


def t(n):
    """The virtual clock's time of frame n (ms)."""
    return 1 + n * 1000 // 60


def after(f, ms):
    """The frame in which a wait of ms started in frame f ends."""
    j = f + 1
    while not t(j) > t(f) + ms:
        j += 1
    return j


def tween(f, k, start, end, ms, ease):
    """The value a gain fade registered in frame f has in frame k (None
    before it has run), and whether it has ended."""
    if k <= f:
        return None, False
    now, begin = t(k), t(f + 1)
    if now <= begin:
        return start, False
    if now >= begin + ms:
        return end, True
    u = (now - begin) / ms
    c = end - start
    v = start + c - c * math.cos(u * math.pi / 2) if ease == "in" else start + c * math.sin(u * math.pi / 2)
    return int(v), False


def heard(gain, master=1000):
    """The sample value of V at that gain; None for a channel that is gone."""
    if gain is None:
        return 0
    return V * 10 ** (attenuation(master * gain // 1000) / 2000)


def compare(check, name, r, side, expected, frames):
    """expected(k) gives the gain (or None, silent) of block k; one unit of
    gain either way is allowed for the rounding of the curve, and one unit
    of sample value for the rounding of the product."""
    bad = []
    for k in range(frames):
        block = [s[side] for s in r.block(k)]
        g = expected(k)
        if len(set(block)) != 1:
            bad.append((k, "not constant", block[0], block[-1]))
            continue
        options = [heard(g)] if g is None else [heard(x) for x in (g - 1, g, g + 1)]
        if not any(abs(block[0] - o) < 1.5 for o in options):
            bad.append((k, g, block[0], round(heard(g), 1)))
    check.equal(f"{name}: blocks off the curve (frame, gain, got, expected)", bad[:5], [])


def fades(check):
    n = 70
    # splay time=1000 gain=800: from 1 along sine-in.
    r = play(FILES, "[splay file=m.wav time=1000 gain=800]\n[stop]\n", n)
    compare(check, "splay time", r, 0, lambda k: 1 if k == 0 else tween(0, k, 1, 800, 1000, "in")[0], n)

    # sfade to 300 over 500 ms from the frame the wait ends in.
    f = after(0, 100)
    r = play(FILES, "[splay file=m.wav]\n[wait time=100]\n[sfade time=500 gain=300]\n[stop]\n", n)
    compare(check, "sfade", r, 0, lambda k: 1000 if k <= f else tween(f, k, 1000, 300, 500, "in")[0], n)

    # sfade without gain fades to 0 and keeps the music.
    r = play(FILES, "[splay file=m.wav]\n[sfade time=300]\n[wait time=600]\n"
                    "[var name=t.s system=get_sound_info]\n[debugprint data=\"$t.s.playing\"]\n[stop]\n", n)
    compare(check, "sfade without gain", r, 0, lambda k: 1000 if k == 0 else tween(0, k, 1000, 0, 300, "in")[0], n)
    check.equal("sfade without gain: still playing", r.said, ["1"])

    # sfadeout: to 1 along sine-in, then gone; playing until the end.
    def fadeout(k):
        if k <= f:
            return 1000
        v, ended = tween(f, k, 1000, 1, 400, "in")
        return None if ended else v
    script = ("[splay file=m.wav]\n[wait time=100]\n[sfadeout time=400]\n"
              "[var name=t.a system=get_sound_info]\n[debugprint data=\"$t.a.playing\"]\n[wait time=300]\n"
              "[var name=t.b system=get_sound_info]\n[debugprint data=\"$t.b.playing\"]\n[wait time=200]\n"
              "[var name=t.c system=get_sound_info]\n[debugprint data=\"$t.c.playing\"]\n[stop]\n")
    r = play(FILES, script, n)
    compare(check, "sfadeout", r, 0, fadeout, n)
    check.equal("sfadeout: playing during the fade, not after", r.said, ["1", "1", "0"])

    # sstop at once.
    r = play(FILES, "[splay file=m.wav]\n[wait time=100]\n[sstop]\n[stop]\n", n)
    compare(check, "sstop", r, 0, lambda k: 1000 if k < f else None, n)

    # sxfade: the old music (left) fades out along sine-out and goes, the
    # new one (right) fades in from 1 to 900 along sine-out.
    def old(k):
        if k <= f:
            return 1000
        v, ended = tween(f, k, 1000, 1, 600, "out")
        return None if ended else v
    def new(k):
        if k < f:
            return None
        return 1 if k == f else tween(f, k, 1, 900, 600, "out")[0]
    r = play(FILES, "[splay file=m.wav]\n[wait time=100]\n[sxfade file=m2.wav time=600 gain=900]\n[stop]\n", n)
    compare(check, "sxfade, old music", r, 0, old, n)
    compare(check, "sxfade, new music", r, 1, new, n)

    # sefadein to s.segain.e, then sefadeout back to 1 and gone.
    g = after(0, 500)
    def effect(k):
        if k < g:
            return 1 if k == 0 else tween(0, k, 1, 700, 400, "in")[0]
        if k == g:
            return 700
        v, ended = tween(g, k, 700, 1, 400, "in")
        return None if ended else v
    r = play(FILES, "[var name=s.segain.e data=700]\n[sefadein id=e file=e.wav loop=1 time=400]\n"
                    "[wait time=500]\n[sefadeout id=e time=400]\n[stop]\n", n)
    compare(check, "sefadein and sefadeout", r, 1, effect, n)


def volumes(check):
    # Each variable takes effect in the frame after the one that sets it.
    steps = [
        # variables set, music gain, effect gain (products per mille)
        ({}, 1000, 1000),
        ({"s.bgmvol": 500}, 500, 1000),
        ({"s.sevol": 250}, 500, 250),
        ({"s.segain.e": 500}, 500, 125),
        ({"s.bgmvol": 0}, 0, 125),
        ({"s.bgmvol": 1000, "s.sevol": 1000, "s.segain.e": 2000}, 1000, 1000),
        ({"s.sevol": 600, "s.segain.e": 700, "s.bgmvol": 333}, 333, 420),
    ]
    script = "[splay file=m.wav]\n[seplay id=e file=e.wav loop=1]\n"
    frame, changes = 0, []
    for variables, music, effect in steps:
        script += "".join(f"[var name={k} data={v}]\n" for k, v in variables.items())
        changes.append((frame + 1 if variables else 0, music, effect))
        script += "[wait time=100]\n"
        frame = after(frame, 100)
    script += "[stop]\n"
    r = play(FILES, script, frame)
    def at(k, side):
        value = None
        for start, music, effect in changes:
            if k >= start:
                value = (music, effect)[side]
        return value
    # The master volume and gain products go to the player as one volume.
    for side, name in [(0, "music"), (1, "effect")]:
        compare(check, f"volumes, {name}", r, side, lambda k, s=side: at(k, s), frame)


def short_stream(check):
    # A 0.4 s music stream: still playing at 0.8 s, ended at 1.25 s; the
    # global finish handler is not for music.
    files = {"s.wav": wav(noise(0.4, 1))}
    script = ("[setonsoundfinish handler=debugprint data=global]\n[splay file=s.wav loop=0]\n[wait time=800]\n"
              "[var name=t.a system=get_sound_info]\n[debugprint data=\"$t.a.playing\"]\n[wait time=450]\n"
              "[var name=t.b system=get_sound_info]\n[debugprint data=\"$t.b.playing\"]\n[stop]\n")
    r = play(files, script, 90)
    check.equal("0.4 s stream at 0.8 s and 1.25 s", r.said, ["1", "0"])


def waits_and_handlers(check):
    short = {"a.wav": wav(noise(0.49, 2)), "s2.wav": wav(noise(0.2, 3)), "s3.wav": wav(noise(0.3, 4)),
             "s4.wav": wav(noise(0.4, 5)), "s25.wav": wav(noise(0.25, 8)), "long.wav": wav(noise(0.6, 6))}
    # 0.49 s ends within the block of frame 29: the wait ends in frame 30.
    script = "[seplay id=a file=a.wav]\n[wait se=a]\n[debugprint data=ended]\n[stop]\n"
    check.equal("wait se before the end", play(short, script, 30).said, [])
    check.equal("wait se at the end", play(short, script, 31).said, ["ended"])
    script = "[wait se=nothing]\n[debugprint data=ended]\n[stop]\n"
    check.equal("wait se without a channel", play(short, script, 2).said, ["ended"])

    # In auto mode an effect of the syncse list holds the click wait past
    # its deadline (frame 25) until it ends (0.99 s: in frame 60).
    files = dict(short, **{"one.wav": wav(noise(0.99, 9))})
    script = ("[automode syncse=x,one]\n[var name=s.automodewait data=300]\n[seplay id=one file=one.wav]\n"
              "[@]\n[debugprint data=go]\n[stop]\n")
    auto = "5 key down 65\n6 key up 65\n"
    check.equal("syncse holds auto mode", play(files, script, 60, events=auto).said, [])
    check.equal("syncse releases auto mode", play(files, script, 61, events=auto).said, ["go"])
    script = script.replace("syncse=x,one", "syncse=x")
    check.equal("auto mode without syncse", play(files, script, 27, events=auto).said, ["go"])

    script = ("[setonsoundfinish handler=debugprint data=global]\n"
              "[setonsoundfinish id=early handler=debugprint data=too-early]\n"
              "[seplay id=a file=s2.wav]\n[setonsoundfinish id=a handler=debugprint data=own-a]\n"
              "[seplay id=b file=s3.wav]\n"
              "[seplay id=d file=s2.wav]\n[setonsoundfinish id=d handler=debugprint data=old-d]\n"
              "[seplay id=d file=s4.wav]\n"
              "[seplay id=c file=long.wav]\n[setonsoundfinish id=c handler=debugprint data=own-c]\n"
              "[seplay id=early file=s25.wav]\n"
              "[splay file=s2.wav loop=0]\n"
              "[wait time=100]\n[sestop id=c]\n[stop]\n")
    # a (0.2 s) its own; early (0.25 s) had no channel when its handler was
    # set: global; b (0.3 s) global; the replaced d (0.4 s) keeps no
    # handler: global; c was stopped: nothing; music: nothing.
    check.equal("finish handlers", play(short, script, 90).said, ["own-a", "global", "global", "global"])
    script = ("[setonsoundfinish handler=debugprint data=global]\n"
              "[seplay id=a file=s2.wav]\n[setonsoundfinish id=a handler=debugprint data=own-a]\n"
              "[delonsoundfinish id=a]\n[seplay id=b file=s3.wav]\n"
              "[setonsoundfinish id=b handler=debugprint data=own-b]\n[seplay id=c file=s4.wav]\n"
              "[wait time=250]\n[delonsoundfinish]\n[stop]\n")
    check.equal("removed handlers", play(short, script, 50).said, ["global", "own-b"])


def skippable_and_voice(check):
    files = {"e.wav": EFFECT, "l.wav": MUSIC}
    held = "0 key down 17\n"
    script = ("[seplay id=s file=e.wav skippable=1]\n[seplay id=n file=l.wav]\n"
              "[voice id=v file=e.wav skippable=1]\n"
              "[var name=t.s system=get_sound_info id=s]\n[debugprint data=\"$t.s.playing\"]\n"
              "[var name=t.v system=get_sound_info id=v]\n[debugprint data=\"$t.v.playing\"]\n[stop]\n")
    r = play(files, script, 10, events=held)
    check.equal("skippable during control skip: said", r.said, ["0", "0"])
    check.equal("skippable during control skip: heard", {s for s in r.frames}, {(V, 0)})
    r = play(files, script, 10, events="")
    check.equal("skippable without skip: said", r.said, ["1", "1"])
    # voice plays as seplay does, /voice is a known tag.
    script = ("[voice id=v file=e.wav]\n[/voice]\n[var name=t.v system=get_sound_info id=v]\n"
              "[debugprint data=\"$t.v.playing\"]\n[debugprint data=\"$t.v.gain\"]\n[stop]\n")
    r = play(files, script, 10)
    check.equal("voice: said", r.said, ["1", "1000"])
    check.equal("voice: heard", {s for s in r.frames}, {(0, V)})
    check.equal("voice: nothing logged", [l for l in r.lines if "debugprint" not in l], [])


def sound_info(check):
    files = {"m.wav": MUSIC, "l.wav": EFFECT, "short.wav": wav(noise(0.1, 7))}
    names = ["playing", "size"] + [f"{k}.{p}" for k in range(3) for p in ("id", "playing", "gain")]
    show = lambda v, keys: "".join(f"[debugprint data=\"${v}.{k}\"]\n" for k in keys)
    script = ("[var name=s.segain.b data=400]\n[splay file=m.wav]\n[seplay id=b file=l.wav loop=1]\n"
              "[seplay id=a file=l.wav loop=1]\n[seplay id=c file=short.wav]\n"
              "[var name=t.x system=get_sound_info]\n" + show("t.x", names) +
              "[wait time=200]\n[sstop]\n[var name=t.y system=get_sound_info]\n" + show("t.y", names[:5]) +
              "[var name=t.b system=get_sound_info id=b]\n" + show("t.b", ["playing", "gain"]) +
              "[var name=t.z system=get_sound_info id=zz]\n" + show("t.z", ["playing"]) + "[stop]\n")
    r = play(files, script, 20)
    check.equal("get_sound_info", r.said,
                ["1", "3", "a", "1", "1000", "b", "1", "400", "c", "1", "1000",
                 "0", "2", "a", "1", "1000",
                 "1", "400",
                 "0"])


def main():
    soundgame.ENGINE = os.path.abspath(sys.argv[1])
    check = Checker()
    fades(check)
    volumes(check)
    short_stream(check)
    waits_and_handlers(check)
    skippable_and_voice(check)
    sound_info(check)
    check.done()


if __name__ == "__main__":
    main()
