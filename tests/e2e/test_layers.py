"""Layers on screen: scripts build layer trees, flip them and the frames
are written with --screenshot (and by takess/savess); the PNGs are read
back and pixels compared with where the layer rules put them."""
import os
import sys

from game import Checker, Game, screenshots
from pngread import make_png, read_png

INI = "[WINDOWS]\nWIDTH=80\nHEIGHT=60\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=2\nSAVEPATH=save\n"
BLACK, RED, GREEN, BLUE, WHITE = (0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)
# 20 x 10: the left half red, the right half green.
TWO = make_png(20, 10, lambda x, y: RED if x < 10 else GREEN)


def shoot(engine, script, frames, extra=None):
    """Runs script and returns ({frame: rows}, stdout text, game files
    written under save/); frames lists the screenshots to take."""
    files = {"system.ini": INI, "main.iet": script, "two.png": TWO}
    files.update(extra or {})
    with Game(files) as g:
        shots, stdout = screenshots(engine, g.path, frames)
        saved = {}
        folder = os.path.join(g.path, "save")
        for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
            saved[name] = read_png(os.path.join(folder, name)) if name.endswith(".png") else None
        return shots, stdout, saved


def pixels(check, what, rows, expected):
    """expected maps (x, y) to an (r, g, b) colour."""
    for (x, y), colour in expected.items():
        check.equal(f"{what}: pixel ({x}, {y})", rows[y][x], colour)


def blend(mode, s, d, sa, a):
    """One colour byte as the software blend table gives it; sa is None
    for an opaque (X8) source."""
    clamp = lambda v: 255 if v >= 256 else v
    if sa is None:
        return {
            ("normal", True): s,
            ("normal", False): d + ((a * (s - d)) >> 8),
            ("add", True): clamp(d + s),
            ("add", False): clamp(d + ((a * s) >> 8)),
            ("multiply", True): (d * s) >> 8,
            ("multiply", False): (d * (((a * (255 - s)) >> 8) ^ 255)) >> 8,
            ("screen", True): clamp(d + s - s * d // 256),
            ("screen", False): clamp(d + ((a * s) >> 8) - ((((a * s) >> 8) * d) >> 8)),
        }[(mode, a == 255)]
    t = (((a * s) >> 8) * sa) >> 8
    return {
        ("normal", True): d + (((s - d) * sa) >> 8),
        ("normal", False): d + ((((a * (s - d)) >> 8) * sa) >> 8),
        ("add", True): clamp(d + s * sa // 256),
        ("add", False): clamp(d + t),
        ("multiply", True): (d * ((((255 - s) * sa) >> 8) ^ 255)) >> 8,
        ("multiply", False): (d * (((((a * (255 - s)) >> 8) * sa) >> 8) ^ 255)) >> 8,
        ("screen", True): clamp(d + s * sa // 256 - (s * sa // 256) * d // 256),
        ("screen", False): clamp(d + t - ((t * d) >> 8)),
    }[(mode, a == 255)]


def main():
    engine = os.path.abspath(sys.argv[1])
    check = Checker()

    # The back page shows only after flip; the first frame after it has it.
    shots, _, _ = shoot(engine, "[lyc id=bg width=80 height=60 color=ff0000]\n[wait time=100]\n[flip]\n[stop]\n",
                        [1, 4, 7])
    for frame, colour in ((1, BLACK), (4, BLACK), (7, RED)):
        pixels(check, f"flip, frame {frame}", shots[frame], {(0, 0): colour, (79, 59): colour})

    # Siblings: c.10 above c.9 above c.-1 whatever the creation order; "01"
    # and "1" name the same child.
    script = ("[lyc id=c.10 width=10 height=10 color=ff0000]\n[lyc id=c.-1 width=30 height=30 color=0000ff]\n"
              "[lyc id=c.9 width=20 height=20 color=00ff00]\n[lyc id=d.1 width=4 height=4 color=ffffff]\n"
              "[lyc id=d.01 width=4 height=4 color=00ff00]\n[lyprop id=d left=40]\n[flip]\n[stop]\n")
    shots, _, _ = shoot(engine, script, [0])
    pixels(check, "sibling order", shots[0],
           {(5, 5): RED, (15, 15): GREEN, (25, 25): BLUE, (35, 5): BLACK, (41, 1): GREEN})

    # lyprop: position and alpha, scale about the centre, rotation by 90
    # degrees about the anchor, mirroring, clip.
    cases = [
        ("position and alpha", "[lyc id=p width=4 height=4 color=ffffff]\n[lyprop id=p left=50 top=10 alpha=128]\n",
         {(50, 10): (127,) * 3, (53, 13): (127,) * 3, (54, 13): BLACK, (49, 10): BLACK, (50, 9): BLACK}),
        ("scale 200%", "[lyc id=s width=10 height=10 color=ffffff]\n[lyprop id=s left=20 top=20 xscale=200 yscale=200]\n",
         # Bounds run between the outer pixel centres: 2x + 15 for x = 0.5 .. 9.5.
         {(16, 16): WHITE, (34, 34): WHITE, (15, 20): BLACK, (35, 20): BLACK, (20, 15): BLACK, (20, 35): BLACK}),
        ("rotate 90", "[lyc id=r file=two.png]\n[lyprop id=r left=20 top=20 rotate=90]\n",
         {(25, 15): RED, (34, 24): RED, (30, 17): RED, (25, 25): GREEN, (34, 34): GREEN,
          (24, 20): BLACK, (35, 20): BLACK, (30, 14): BLACK, (30, 35): BLACK}),
        ("reversex", "[lyc id=m file=two.png]\n[lyprop id=m left=20 top=20 reversex=1]\n",
         {(20, 22): GREEN, (29, 22): GREEN, (30, 22): RED, (39, 29): RED, (19, 22): BLACK, (40, 22): BLACK}),
        ("reversey", "[lyc id=m file=two.png]\n[lyprop id=m left=20 top=20 reversey=1]\n",
         {(20, 20): RED, (29, 29): RED, (30, 20): GREEN, (20, 19): BLACK, (20, 30): BLACK}),
        ("clip", "[lyc id=k file=two.png]\n[lyprop id=k left=20 top=20 clip=10,0,10,10]\n",
         {(20, 22): GREEN, (29, 29): GREEN, (30, 22): BLACK, (19, 22): BLACK}),
        ("negative scale hides", "[lyc id=n file=two.png]\n[lyprop id=n left=20 top=20 xscale=-50]\n",
         {(20, 20): BLACK, (25, 25): BLACK, (10, 25): BLACK}),
        ("root moves the scene", "[lyc id=a.b file=two.png]\n[lyprop id=! left=30]\n",
         {(30, 0): RED, (49, 9): GREEN, (0, 0): BLACK}),
    ]
    for what, script, expected in cases:
        shots, _, _ = shoot(engine, script + "[flip]\n[stop]\n", [0])
        pixels(check, what, shots[0], expected)

    # Layer modes on flat colours: a background d and 10 x 10 overlays of s
    # in four columns (modes) and four rows (X8, X8 at alpha 128, ARGB with
    # source alpha 0x80, the same at alpha 128).
    d, s, sa = (100, 150, 200), (50, 200, 250), 0x80
    modes = ["normal", "add", "multiply", "screen"]
    rows = [(None, 255), (None, 128), (sa, 255), (sa, 128)]
    script = "[lyc id=bg width=80 height=60 color=6496c8]\n"
    expected = {}
    for i, mode in enumerate(modes):
        for j, (source_alpha, alpha) in enumerate(rows):
            colour = ("%02x" % source_alpha if source_alpha else "") + "32c8fa"
            script += (f"[lyc id=o.{i}{j} width=10 height=10 color={colour}]\n"
                       f"[lyprop id=o.{i}{j} left={i * 10} top={j * 10} alpha={alpha} layermode={mode}]\n")
            expected[(i * 10 + 5, j * 10 + 5)] = tuple(blend(mode, s[k], d[k], source_alpha, alpha) for k in range(3))
    expected[(45, 45)] = d
    shots, _, _ = shoot(engine, script + "[flip]\n[stop]\n", [0])
    pixels(check, "layer modes", shots[0], expected)

    # lydel of a set removes its children; afterwards they are not found.
    script = ("[lyc id=p.a width=10 height=10 color=ffffff]\n[lyc id=p.b.c width=10 height=10 color=ffffff]\n"
              "[lyprop id=p.b left=20]\n[flip]\n[wait time=100]\n[lydel id=p]\n[lydel id=p]\n[flip]\n"
              "[lyprop id=p.b.c left=1]\n[stop]\n")
    shots, log, _ = shoot(engine, script, [1, 8])
    pixels(check, "before lydel", shots[1], {(5, 5): WHITE, (25, 5): WHITE})
    pixels(check, "after lydel", shots[8], {(5, 5): BLACK, (25, 5): BLACK})
    check.equal("after lydel: log", log.splitlines(),
                ['main.iet(9): [lyprop id="p.b.c"] 指定されたレイヤーが見つかりません。'])

    # The failure messages, word for word; deleting a missing id says
    # nothing, and a colour layer of a bad size is a missing file.
    script = ("[lyprop id=nope left=1]\n[lydrag id=nope]\n[lyc id=x file=missing.png]\n"
              "[lyc id=y file=two.png mask=missing.png]\n[lyc id=z width=0 height=10 color=ff0000]\n"
              "[lyc id=z2 width=10 height=-3 color=ff0000]\n[lydel id=nope]\n[lyc id=w file=two.png mask=two.png]\n"
              "[lyc id=two file=two.png]\n[lyprop id=two top=50]\n"
              "[lyc id=two.x width=4 height=4 color=ffffff]\n[lyprop id=two.x left=1]\n[flip]\n[stop]\n")
    shots, log, _ = shoot(engine, script, [0], {"two.png": TWO})
    check.equal("messages", log.splitlines(), [
        'main.iet(1): [lyprop id="nope"] 指定されたレイヤーが見つかりません。',
        'main.iet(2): [lydrag id="nope"] 指定されたレイヤーが見つかりません。',
        'main.iet(3): [lyc file="missing.png"] 指定されたファイルは見つからないか、非対応形式です。',
        'main.iet(4): [lyc mask="missing.png"] 指定されたファイルは見つからないか、非対応形式です。',
        'main.iet(5): [lyc file=""] 指定されたファイルは見つからないか、非対応形式です。',
        'main.iet(6): [lyc file=""] 指定されたファイルは見つからないか、非対応形式です。',
        'main.iet(8): [lyc mask="two.png"] 指定されたファイルは見つからないか、非対応形式です。',
        'main.iet(12): [lyprop id="two.x"] 指定されたレイヤーが見つかりません。',
    ])
    pixels(check, "nothing made", shots[0], {(0, 0): BLACK, (15, 5): BLACK, (0, 50): RED})

    # A picture or colour layer past 16384 pixels a side is refused as a
    # file that cannot be loaded, before any memory is taken; the game goes on.
    script = ("[lyc id=huge width=70000 height=70000 color=ff0000]\n[lyc id=wide file=wide.png]\n"
              "[lyc id=ok width=10 height=10 color=00ff00]\n[flip]\n[stop]\n")
    shots, log, _ = shoot(engine, script, [1], {"wide.png": make_png(16385, 1, lambda x, y: 255)})
    check.equal("too large: messages", log.splitlines(), [
        'main.iet(1): [lyc file=""] 指定されたファイルは見つからないか、非対応形式です。',
        'main.iet(2): [lyc file="wide.png"] 指定されたファイルは見つからないか、非対応形式です。',
    ])
    pixels(check, "too large: the game goes on", shots[1], {(5, 5): GREEN, (20, 20): BLACK})

    # takess copies the frame on screen; savess scales it into the save
    # folder as PNG, adding ".png" to a bare name; a size under 1 writes
    # nothing, and no temporary file is left behind.
    script = ("[lyc id=bg width=80 height=60 color=ff0000]\n[lyc id=g width=40 height=60 color=00ff00]\n"
              "[lyprop id=g left=40]\n[flip]\n[wait time=50]\n[takess]\n"
              "[savess file=shot width=40 height=30]\n[savess file=full.dat]\n[savess file=none width=0]\n[stop]\n")
    _, _, saved = shoot(engine, script, [6])
    # The global files come from closing the window at the end of the run.
    check.equal("savess files", sorted(saved), ["full.dat", "saveg.dat", "shot.png", "system.dat"])
    if "shot.png" in saved:
        w, h, rows_ = saved["shot.png"]
        check.equal("savess size", (w, h), (40, 30))
        pixels(check, "savess pixels", rows_, {(2, 15): RED, (37, 15): GREEN})

    check.done()


if __name__ == "__main__":
    main()
