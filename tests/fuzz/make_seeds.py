#!/usr/bin/env python3
"""Makes the seed corpora of the image fuzz targets.

Random bytes never pass an image signature, so the fuzzers start from small
valid files of every kind the loaders take:
  corpus/png   every colour type and bit depth, plain and Adam7-interlaced,
               rows with all five filters, tRNS where the type allows it
  corpus/jpeg  baseline 4:2:0 and 4:4:4, progressive, restart markers, grey,
               and colour/alpha pairs, framed as fuzz_jpeg reads its input
  corpus/mja   MJA movies of two frames, colour only and with alpha JPEGs
  corpus/psd   RGB with and without alpha, raw and PackBits, and greyscale
               ones, which the loader refuses
  corpus/rft   .rft fonts of each variant with short directories: grey and
               colour PNG entries, rft3 headers in Shift_JIS and UTF-8
  corpus/font  small TrueType fonts: square and triangle glyphs, a glyph
               left of the pen and past its advance, without OS/2 or post
  corpus/savefile  save files the engine wrote (savefile_seeds: needs the
               engine, so it runs only when asked)
PNG and PSD are written here; JPEG needs cjpeg (libjpeg-turbo-progs). The
outputs are committed, so building and fuzzing need neither.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "data", "fonts"))
import make_rft  # noqa: E402
CORPUS = os.path.join(HERE, "corpus")
W, H = 11, 7


def sample(x, y, c, depth):
    """A pattern sample of channel c, within depth bits."""
    return (x * (37 + c * 14) + y * (11 + c * 29) + c * 90) % (1 << depth)


# ---------------------------------------------------------------- PNG

def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
DEPTHS = {0: (1, 2, 4, 8, 16), 2: (8, 16), 3: (1, 2, 4, 8), 4: (8, 16), 6: (8, 16)}
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def pack_row(pixels, depth):
    """One scanline of samples (a list of tuples) at depth bits."""
    out = bytearray()
    if depth >= 8:
        for p in pixels:
            for v in p:
                out += struct.pack(">H" if depth == 16 else "B", v)
        return bytes(out)
    per = 8 // depth
    for i in range(0, len(pixels), per):
        b = 0
        for j in range(per):
            v = pixels[i + j][0] if i + j < len(pixels) else 0
            b |= v << (8 - depth * (j + 1))
        out.append(b)
    return bytes(out)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def filter_row(kind, row, prev, bpp):
    out = bytearray([kind])
    for i, x in enumerate(row):
        a = row[i - bpp] if i >= bpp else 0
        b = prev[i] if prev else 0
        c = prev[i - bpp] if prev and i >= bpp else 0
        pred = [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]
        out.append((x - pred) & 255)
    return bytes(out)


def png(ctype, depth, interlaced):
    channels = CHANNELS[ctype]
    bpp = max(1, channels * depth // 8)
    pixel = lambda x, y: tuple(sample(x, y, c, depth) for c in range(channels))
    passes = ADAM7 if interlaced else [(0, 0, 1, 1)]
    raw = bytearray()
    n = 0
    for x0, y0, dx, dy in passes:
        prev = None
        for y in range(y0, H, dy):
            cols = list(range(x0, W, dx))
            if not cols:
                continue
            row = pack_row([pixel(x, y) for x in cols], depth)
            raw += filter_row(n % 5, row, prev, bpp)
            prev = row
            n += 1
    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, depth, ctype, 0, 0, int(interlaced)))
    if ctype == 3:
        entries = 1 << depth
        data += chunk(b"PLTE", bytes(sample(i, i, c, 8) for i in range(entries) for c in range(3)))
        data += chunk(b"tRNS", bytes(sample(i, 3, 3, 8) for i in range(entries // 2)))
    elif ctype in (0, 2):
        top = (1 << depth) - 1
        data += chunk(b"tRNS", b"".join(struct.pack(">H", top // 3 * (c + 1) & top) for c in range(channels)))
    data += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    data += chunk(b"IEND", b"")
    return data


# ---------------------------------------------------------------- PSD

def packbits(row):
    """PackBits of one row: literal runs and repeats, both kinds present."""
    out = bytearray()
    i = 0
    while i < len(row):
        run = 1
        while i + run < len(row) and run < 128 and row[i + run] == row[i]:
            run += 1
        if run >= 2:
            out += bytes([(257 - run) & 255, row[i]])
            i += run
            continue
        start = i
        while i < len(row) and i - start < 128 and (i + 1 >= len(row) or row[i + 1] != row[i]):
            i += 1
        out += bytes([i - start - 1]) + bytes(row[start:i])
    return bytes(out)


def psd(mode, channels, compressed):
    planes = []
    for c in range(channels):
        # Runs of equal bytes in the left half, so PackBits has repeats.
        planes.append([[sample(0 if x < W // 2 else x, y, c, 8) for x in range(W)] for y in range(H)])
    data = b"8BPS" + struct.pack(">H6xHIIHH", 1, channels, H, W, 8, mode)
    data += struct.pack(">III", 0, 0, 0)  # colour mode data, resources, layers
    if compressed:
        rows = [packbits(row) for plane in planes for row in plane]
        data += struct.pack(">H", 1) + b"".join(struct.pack(">H", len(r)) for r in rows) + b"".join(rows)
    else:
        data += struct.pack(">H", 0) + bytes(v for plane in planes for row in plane for v in row)
    return data


# ---------------------------------------------------------------- JPEG

def ppm(path, grey):
    with open(path, "wb") as f:
        f.write(b"P%d\n%d %d\n255\n" % (5 if grey else 6, W * 3, H * 3))
        for y in range(H * 3):
            for x in range(W * 3):
                f.write(bytes(sample(x, y, c, 8) for c in range(1 if grey else 3)))


def cjpeg(src, *args):
    if not shutil.which("cjpeg"):
        sys.exit("cjpeg is needed: apt-get install libjpeg-turbo-progs")
    return subprocess.run(["cjpeg", *args, src], check=True, capture_output=True).stdout


def pair(colour, alpha):
    """fuzz_jpeg's framing of a pair: an odd first byte, then two halves of
    equal length (a decoder ignores what follows the end marker)."""
    n = max(len(colour), len(alpha))
    return b"\x01" + colour.ljust(n, b"\0") + alpha.ljust(n, b"\0")


# ---------------------------------------------------------------- TrueType

def simple_glyph(points):
    """A glyf entry of one closed contour of on-curve points (x, y)."""
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    out = struct.pack(">hhhhh", 1, min(xs), min(ys), max(xs), max(ys))
    out += struct.pack(">HH", len(points) - 1, 0) + bytes([1] * len(points))
    px = py = 0
    dx, dy = b"", b""
    for x, y in points:
        dx += struct.pack(">h", x - px)
        dy += struct.pack(">h", y - py)
        px, py = x, y
    out += dx + dy
    return out + b"\0" * (len(out) % 2)


def cmap_format4(mapping):
    """A cmap with one Windows Unicode subtable mapping code -> glyph index."""
    segs = [(c, c, g - c) for c, g in sorted(mapping.items())] + [(0xFFFF, 0xFFFF, 1)]
    n = len(segs)
    search = 2 ** (n.bit_length() - 1) * 2
    sub = struct.pack(">HHHHHHH", 4, 16 + 8 * n, 0, 2 * n, search, (search // 2).bit_length() - 1,
                      2 * n - search)
    sub += b"".join(struct.pack(">H", e) for _, e, _ in segs) + b"\0\0"
    sub += b"".join(struct.pack(">H", b) for b, _, _ in segs)
    sub += b"".join(struct.pack(">h", ((d + 0x8000) & 0xFFFF) - 0x8000) for _, _, d in segs)
    sub += b"\0\0" * n
    return struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub


def ttf(glyphs, upem=1000, os2=True, post=True):
    """A TrueType font. glyphs: list of (code or None, advance, points or
    None); glyph 0 is .notdef."""
    glyf, loca, hmtx = b"", [], b""
    for _, advance, points in glyphs:
        loca.append(len(glyf) // 2)
        glyf += simple_glyph(points) if points else b""
        hmtx += struct.pack(">Hh", advance, min(p[0] for p in points) if points else 0)
    loca.append(len(glyf) // 2)
    n = len(glyphs)
    tables = {
        b"head": struct.pack(">IIIIHHqqhhhhHHhhh", 0x10000, 0x10000, 0, 0x5F0F3CF5, 0, upem,
                             0, 0, -100, -200, 1100, 800, 0, 8, 2, 0, 0),
        b"hhea": struct.pack(">Ihhh" + "H" + "h" * 11 + "H", 0x10000, 800, -200, 0,
                             max(a for _, a, _ in glyphs), 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, n),
        b"maxp": struct.pack(">IH" + "H" * 13, 0x10000, n, 16, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0),
        b"hmtx": hmtx,
        b"cmap": cmap_format4({c: i for i, (c, _, _) in enumerate(glyphs) if c is not None}),
        b"loca": b"".join(struct.pack(">H", o) for o in loca),
        b"glyf": glyf,
        b"name": struct.pack(">HHH", 0, 0, 6),
    }
    if post:
        tables[b"post"] = struct.pack(">IihhIIIII", 0x30000, 0, -100, 50, 0, 0, 0, 0, 0)
    if os2:
        tables[b"OS/2"] = struct.pack(">HhHHH" + "h" * 11 + "10sIIII4sHHHhhhHHII", 1, 500, 400, 5,
                                      0, 0, 0, 0, 0, 0, 0, 0, 0, 50, 250, 0, bytes(10), 1, 0, 0, 0,
                                      b"ORVA", 0x40, 0x20, 0x3042, 800, -200, 0, 800, 200, 1, 0)
    tags = sorted(tables)
    search = 2 ** (len(tags).bit_length() - 1)
    out = struct.pack(">IHHHH", 0x10000, len(tags), search * 16, search.bit_length() - 1,
                      (len(tags) - search) * 16)
    offset = 12 + 16 * len(tags)
    body = b""
    for tag in tags:
        data = tables[tag]
        out += struct.pack(">4sIII", tag, 0, offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return out + body


SQUARE = [(100, 0), (100, 700), (600, 700), (600, 0)]
TRIANGLE = [(0, 0), (500, 800), (1000, 0)]
OVERHANG = [(-150, -150), (-150, 750), (900, 750), (900, -150)]  # left of the pen, past 600


def write(folder, name, data):
    os.makedirs(os.path.join(CORPUS, folder), exist_ok=True)
    with open(os.path.join(CORPUS, folder, name), "wb") as f:
        f.write(data)


def main():
    for folder in ("png", "jpeg", "psd", "rft", "font", "mja"):
        shutil.rmtree(os.path.join(CORPUS, folder), ignore_errors=True)

    for ctype, depths in DEPTHS.items():
        for depth in depths:
            for interlaced in (False, True):
                write("png", "type%d_depth%d%s.png" % (ctype, depth, "_adam7" if interlaced else ""),
                      png(ctype, depth, interlaced))

    for mode, name, channels in ((3, "rgb", 3), (3, "rgba", 4), (1, "grey", 1), (1, "grey_alpha", 2)):
        for compressed in (False, True):
            write("psd", "%s_%s.psd" % (name, "packbits" if compressed else "raw"),
                  psd(mode, channels, compressed))

    grey = make_rft.png_grey(6, 12, make_rft.ramp)
    rgba = make_rft.png_rgba(6, 12, make_rft.colour)
    sjis = {0x21: grey, 0x41: grey, 0x42: b""}
    write("rft", "rft0.rft", make_rft.rft_bytes("rft0", sjis, cut=True))
    write("rft", "rft1.rft", make_rft.rft_bytes("rft1", sjis, cut=True))
    write("rft", "rft2.rft", make_rft.rft_bytes("rft2", {0x21: rgba, 0x41: rgba}, cut=True))
    write("rft", "rft3_sjis.rft", make_rft.rft_bytes("rft3", sjis, {
        "CHARSET": "Shift_JIS", "STRIKEOUT_SIZE": 1, "STRIKEOUT_POSITION": 6,
        "UNDERSCORE_SIZE": 2, "UNDERSCORE_POSITION": 10}, cut=True))
    write("rft", "rft3_utf8.rft", make_rft.rft_bytes("rft3", {0x41: rgba, 0x80: rgba}, {
        "CHARSET": "UTF-8", "COLOR_32": 1, "UNDERSCORE_SIZE": 30, "UNDERSCORE_POSITION": -5},
        cut=True))

    glyphs = [(None, 500, None), (0x20, 300, None), (0x41, 700, SQUARE), (0x67, 600, OVERHANG),
              (0x3042, 1000, TRIANGLE), (0xFF71, 500, SQUARE)]
    write("font", "square.ttf", ttf(glyphs))
    write("font", "no_os2_post.ttf", ttf(glyphs, os2=False, post=False))
    write("font", "upem_2048.ttf", ttf(glyphs, upem=2048))

    tmp = tempfile.mkdtemp()
    colour, grey = os.path.join(tmp, "c.ppm"), os.path.join(tmp, "g.pgm")
    ppm(colour, False)
    ppm(grey, True)
    jpegs = {
        "baseline_420": cjpeg(colour, "-quality", "80", "-sample", "2x2"),
        "baseline_444": cjpeg(colour, "-quality", "90", "-sample", "1x1"),
        "baseline_422_restart": cjpeg(colour, "-sample", "2x1", "-restart", "1"),
        "progressive": cjpeg(colour, "-progressive"),
        "optimised": cjpeg(colour, "-optimize", "-quality", "50"),
        "grey": cjpeg(grey, "-quality", "90"),
        "grey_progressive": cjpeg(grey, "-progressive"),
    }
    for name, data in jpegs.items():
        write("jpeg", name + ".jpg", b"\0" + data)  # an even first byte: one picture
    write("jpeg", "pair.bin", pair(jpegs["baseline_420"], jpegs["grey"]))
    write("jpeg", "pair_progressive.bin", pair(jpegs["progressive"], jpegs["grey_progressive"]))
    mja = lambda flags, parts: (b"MJA" + bytes([flags]) + struct.pack("<I", 10) +
                                b"".join(struct.pack("<I", len(p)) + p for p in parts))
    write("mja", "colour.mja", mja(0, [jpegs["baseline_420"], jpegs["progressive"]]))
    write("mja", "alpha.mja", mja(1, [jpegs["baseline_444"], jpegs["grey"], jpegs["baseline_420"], jpegs["grey"]]))
    shutil.rmtree(tmp)


def sound_seeds():
    """corpus/wav and corpus/vorbis: the fixtures of the sound decoder tests
    (tests/data/sound, made by make_sounds.py), good and bad alike. Run
    alone with the argument "sound"."""
    data = os.path.join(HERE, "..", "data", "sound")
    for folder, ext in (("wav", ".wav"), ("vorbis", ".ogg")):
        shutil.rmtree(os.path.join(CORPUS, folder), ignore_errors=True)
        for name in sorted(os.listdir(data)):
            if name.endswith(ext):
                with open(os.path.join(data, name), "rb") as f:
                    write(folder, name, f.read())


def text_seeds():
    """Seeds of fuzz_text: a mode byte (bit 0 UTF-8, bit 1 hanging, bit 2
    indent pairs, bit 3 nesting, bit 4 a link), then the text."""
    folder = os.path.join(CORPUS, "text")
    shutil.rmtree(folder, ignore_errors=True)
    prose = "「吾輩は猫である。」名前はまだ無い、(どこで [生れた] か) Latin words wrap whole.\n"
    texts = {
        "prose": prose * 3,
        "punctuation": "あいうえ、、。。「「」」！？" * 4,
        "words": "abcdefghijklmnopqrstuvwxyz " * 4 + "x" * 40,
        "breaks": "あ\n\n」い\n(う\n" * 5,
    }
    for name, text in texts.items():
        for mode in (0, 1, 2, 7, 14, 15, 22, 31):
            encoded = text.encode("utf-8") if mode & 1 else text.encode("cp932", "ignore")
            write("text", "%s_%02d.txt" % (name, mode), bytes([mode]) + encoded)
    write("text", "sjis_lone_lead.txt", b"\x02" + "かきく".encode("cp932") + b"\x82")
    write("text", "utf8_cut_lead.txt", b"\x03" + "かきく".encode("utf-8") + b"\xe3\x81")


class PlutoTable:
    """A Lua table for pluto_persist: array values, other key/value pairs,
    a metatable (None, a PlutoTable or a PlutoPerm)."""
    def __init__(self, array=(), pairs=(), meta=None):
        self.array, self.pairs, self.meta = list(array), list(pairs), meta


class PlutoPerm:
    """A permanent, written as its key."""
    def __init__(self, key):
        self.key = key


def pluto_persist(root):
    """The bytes pluto.persist writes for root (layout described at the top
    of Classes/engine/LuaPluto.cpp): None, bools, numbers, str or bytes,
    PlutoTable and PlutoPerm."""
    out = bytearray(b"OVPL\x01")
    ids = {}

    def value(v):
        if v is None or v is False or v is True:
            out.append({None: 0, False: 1, True: 2}[v])
        elif isinstance(v, (int, float)):
            out.append(3)
            out.extend(struct.pack("<d", float(v)))
        elif isinstance(v, (str, bytes)):
            data = v.encode("utf-8") if isinstance(v, str) else v
            out.append(4)
            out.extend(struct.pack("<I", len(data)) + data)
        elif isinstance(v, PlutoPerm):
            out.append(7)
            value(v.key)
        elif id(v) in ids:
            out.append(6)
            out.extend(struct.pack("<I", ids[id(v)]))
        else:
            ids[id(v)] = len(ids)
            out.append(5)
            out.extend(struct.pack("<II", len(v.array), len(v.pairs)))
            for x in v.array:
                value(x)
            for k, x in v.pairs:
                value(k)
                value(x)
            value(v.meta)

    value(root)
    return bytes(out)


def pluto_seeds():
    """corpus/pluto: strings as pluto.persist writes them, whose permanents
    are keys of the perms of fuzz_pluto. Run alone with the argument
    "pluto"."""
    shutil.rmtree(os.path.join(CORPUS, "pluto"), ignore_errors=True)
    values = {
        "nil": None, "true": True, "zero": 0.0, "minus_zero": -0.0,
        "inf": float("inf"), "nan": float("nan"), "pi": 3.14159,
        "empty_string": "", "nul_bytes": b"a\0b\0", "all_bytes": bytes(range(256)),
        "array": PlutoTable([1, 2, "three", False]),
        "pairs": PlutoTable(pairs=[("x", 1.5), (True, False), (2.5, "half"), (-1, "minus")]),
    }
    deep = PlutoTable()
    for _ in range(199):
        deep = PlutoTable([deep])
    values["deep_200"] = deep
    shared = PlutoTable(pairs=[("n", 1)])
    values["shared"] = PlutoTable([shared, shared], [("again", shared)])
    cycle = PlutoTable()
    cycle.array.append(cycle)
    cycle.pairs.append(("self", cycle))
    values["cycle"] = cycle
    point = PlutoTable(pairs=[("kind", "point")])
    point.pairs.append(("__index", point))
    values["metatable"] = PlutoTable([PlutoTable([1], meta=point), PlutoTable([2], meta=point)])
    values["perms"] = PlutoTable([PlutoPerm("print"), PlutoPerm(1), PlutoPerm(True)],
                                 [("text", PlutoPerm(0.5))], meta=PlutoPerm("meta"))
    values["perm_root"] = PlutoPerm("print")
    values["mixed"] = PlutoTable([shared, cycle, "x" * 40],
                                 [(shared, PlutoPerm("print")), ("meta", PlutoTable(meta=point))],
                                 meta=point)
    for name, v in values.items():
        write("pluto", name + ".bin", pluto_persist(v))


def savefile_seeds(engine):
    """Seeds of fuzz_savefile: files written by the engine (run headless on
    a small game), each body after a selector byte: 0 global file, 1
    system file, 2 slot (Shift_JIS), 131 slot (UTF-8). The game leaves a
    call on the stack, layers, fonts, text animations, variables and
    backlog pages (with their font stacks and animation lists) in its
    slots. Run alone with the arguments "savefile" and the engine's path."""
    folder = os.path.join(CORPUS, "savefile")
    shutil.rmtree(folder, ignore_errors=True)
    script = (
        "[fontdefault face=ipag.ttf][writebacklog mode=1]\n"
        "[scetween mode=add type=in param=alpha diff=-255 time=300]\n"
        "[scetween mode=add type=backlog_up_in param=top diff=20 time=200]\n"
        "一枚目[rt]の[font size=30]ページ[/font][rp]二枚目[rp]\n"
        "[scetween mode=add type=out param=left diff=10 time=100 delay=5 ease=2]\n"
        "[lyc id=p width=8 height=8 color=ff0000][lyprop id=p left=3 alpha=200]\n"
        "[chgmsg id=m layered=1][font size=20 color=ffff00]あい[rt]う[/font]え[/chgmsg]\n"
        "[indent pair=「」]「お[rp][prohibit head=い]か\n"
        "[var name=x data=5][var name=t.y data=1][var name=g.z data=2][var name=s.w data=3]\n"
        "[autosave allow=1]\n[call file=sub.iet label=s]\n[debugprint data=back]\n")
    sub = "*s\n[save file=slot.dat]\n@\n[stop]\n"
    game = tempfile.mkdtemp()
    try:
        files = {"main.iet": script, "sub.iet": sub,
                 "system.ini": "[WINDOWS]\nWIDTH=320\nHEIGHT=240\nCHARSET=utf-8\n"}
        for name, text in files.items():
            with open(os.path.join(game, name), "w", encoding="utf-8") as f:
                f.write(text)
        shutil.copy("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", game)
        subprocess.run([engine, "--game", game, "--headless", "--virtual-clock", "--frames", "20"],
                       check=True, capture_output=True, timeout=120)
        for name, selectors in (("saveg.dat", (0,)), ("system.dat", (1,)),
                                ("slot.dat", (2, 131)), ("autosave.dat", (2,))):
            with open(os.path.join(game, name), "rb") as f:
                body = f.read()[8:]
            for sel in selectors:
                write("savefile", "%s_%d.bin" % (name.split(".")[0], sel), bytes([sel]) + body)
    finally:
        shutil.rmtree(game)


if __name__ == "__main__":
    # "sound" alone remakes only the sound seeds (from the sound fixtures);
    # "savefile ENGINE" only the save-file seeds.
    if sys.argv[1:] == ["sound"]:
        sound_seeds()
    elif sys.argv[1:] == ["pluto"]:
        pluto_seeds()
    elif sys.argv[1:2] == ["savefile"]:
        savefile_seeds(sys.argv[2])
    else:
        main()
        text_seeds()
        sound_seeds()
        pluto_seeds()
