#!/usr/bin/env python3
"""Writes .rft pre-rendered fonts for the font tests.

A .rft file is a 4-byte magic ("rft0" to "rft3"), a directory of
(offset, length) pairs, little-endian 32-bit, one per code of the variant's
ranges in order, then the entries: one PNG per character (8-bit grey
coverage, or RGBA in colour fonts). In rft3 the entry of code 0 is an ini
header, section [FONT]. Standard library only.

As a module: png_grey, png_rgba, rft_bytes, write_rft. As a script:
    make_rft.py OUTDIR
writes the fixture set that fixtures() describes.
"""
import os
import struct
import sys
import zlib

SJIS_RANGES = [(0x21, 0x7E), (0xA1, 0xDF), (0x8140, 0x9FFC), (0xE040, 0xEAA4), (0xF040, 0xF9FC)]
RANGES = {
    "rft0": [(0x21, 0x7E), (0xA1, 0xDF), (0x8141, 0x9FFC), (0xE040, 0xEAA4), (0xF040, 0xF9FC)],
    "rft1": SJIS_RANGES,
    "rft2": SJIS_RANGES,
    "rft3": [(0, 0)] + SJIS_RANGES,
    "rft3-utf8": [(0, 0), (0x21, 0x7E), (0x80, 0xD7FF), (0xE000, 0xFFFF)],
}


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def _png(width, height, colour_type, rows):
    raw = b"".join(b"\0" + bytes(r) for r in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
            + _chunk(b"IDAT", zlib.compress(raw))
            + _chunk(b"IEND", b""))


def png_grey(width, height, coverage):
    """An 8-bit grey PNG; coverage(x, y) gives each value."""
    return _png(width, height, 0,
                [[coverage(x, y) for x in range(width)] for y in range(height)])


def png_rgba(width, height, pixel):
    """An 8-bit RGBA PNG; pixel(x, y) gives (r, g, b, a)."""
    return _png(width, height, 6,
                [[c for x in range(width) for c in pixel(x, y)] for y in range(height)])


def rft_bytes(magic, entries, header=None, cut=False):
    """The bytes of a .rft file. entries maps codes to entry bytes (codes
    outside the ranges are an error; missing codes get empty entries).
    header, a dict, becomes the [FONT] section of an rft3 file; CHARSET
    "UTF-8" selects the UTF-16 ranges. With cut, the directory stops after
    the last code given: a short file for fuzzing seeds."""
    variant = magic
    if magic == "rft3" and header and header.get("CHARSET") == "UTF-8":
        variant = "rft3-utf8"
    ranges = RANGES[variant]
    entries = dict(entries)
    if header is not None:
        if magic != "rft3":
            raise ValueError("only rft3 has a header")
        text = "[FONT]\r\n" + "".join("%s=%s\r\n" % (k, v) for k, v in header.items())
        entries[0] = text.encode()

    def index_of(code):
        n = 0
        for first, last in ranges:
            if first <= code <= last:
                return n + code - first
            n += last - first + 1
        raise ValueError("code 0x%X lies in no range of %s" % (code, variant))

    count = sum(last - first + 1 for first, last in ranges)
    if cut:
        count = max(index_of(c) for c in entries) + 1
    data_start = 4 + 8 * count
    # Empty entries point at the data start with length 0.
    directory = bytearray(struct.pack("<II", data_start, 0) * count)
    blobs = bytearray()
    for c in sorted(entries, key=index_of):
        struct.pack_into("<II", directory, 8 * index_of(c), data_start + len(blobs),
                         len(entries[c]))
        blobs += entries[c]
    return magic.encode() + bytes(directory) + bytes(blobs)


def write_rft(path, magic, entries, header=None):
    """Writes rft_bytes(magic, entries, header) to path."""
    with open(path, "wb") as f:
        f.write(rft_bytes(magic, entries, header))


def ramp(x, y):
    """The coverage pattern of the fixtures' grey glyphs."""
    return (x * 16 + y * 8) & 255


def colour(x, y):
    """The RGBA pattern of the fixtures' colour glyphs."""
    return (x * 20 & 255, y * 10 & 255, 200, 255 if (x + y) % 2 else 128)


# name -> (magic, entries, header). Sizes are in the names: face_size.rft.
def fixtures():
    grey_a = png_grey(8, 16, ramp)
    grey_wide = png_grey(16, 16, ramp)
    rgba_a = png_rgba(8, 16, colour)
    return {
        # 'A', a kanji, an empty 'B'; 0x8140 is outside rft0's ranges.
        "rft0face_16.rft": ("rft0", {0x41: grey_a, 0x8ABF: grey_wide}, None),
        # rft1 has 0x8140: an image of its own, not the blank.
        "rft1face_16.rft": ("rft1", {0x41: grey_a, 0x8140: grey_wide}, None),
        # Colour; 'C' is grey, which a colour font refuses.
        "rft2face_16.rft": ("rft2", {0x41: rgba_a, 0x43: grey_a}, None),
        "rft3face_16.rft": ("rft3", {0x41: grey_a}, {
            "CHARSET": "Shift_JIS", "STRIKEOUT_SIZE": 1, "STRIKEOUT_POSITION": 8,
            "UNDERSCORE_SIZE": 2, "UNDERSCORE_POSITION": 14}),
        "rft3utf_16.rft": ("rft3", {0x41: rgba_a, 0x3042: rgba_a},
                           {"CHARSET": "UTF-8", "COLOR_32": 1}),
        # Found only under the doubled extension.
        "dbl_16.rft.rft": ("rft1", {0x41: grey_a}, None),
        # An rft3 header with every key empty: all defaults.
        "rft3empty_16.rft": ("rft3", {0x41: grey_a}, {
            "CHARSET": "", "STRIKEOUT_SIZE": "", "UNDERSCORE_SIZE": "", "COLOR_32": ""}),
    }


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_rft.py OUTDIR")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, (magic, entries, header) in fixtures().items():
        write_rft(os.path.join(out, name), magic, entries, header)


if __name__ == "__main__":
    main()
