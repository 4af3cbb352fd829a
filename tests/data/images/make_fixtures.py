#!/usr/bin/env python3
"""Makes the image fixtures of the graphics tests.

Sources are written as PAM files from the patterns below (the tests
recompute the same patterns), then converted with ImageMagick; the JPEG
references are what `djpeg -dct fast -nosmooth` makes of each JPEG.
Needs ImageMagick and libjpeg-turbo-progs; the outputs are committed, so
the tests themselves need neither.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 9, 6
ALPHAS = [0, 255, 128, 64, 200, 1, 254]


def rgb(x, y):
    return ((x * 37 + y * 11) & 255, (x * 5 + y * 61 + 30) & 255, (x * 90 + y * 3 + 200) & 255)


def alpha(x, y):
    return ALPHAS[(x + y) % 7]


def grey_level(x, y, depth):
    """Grey sample at a depth below 16; the tests expect it scaled to 8 bits."""
    top = (1 << depth) - 1
    return ((x * 3 + y) % (top + 1)) * 255 // top


def grey16(x, y):
    """High byte (x * 29 + y * 13) & 255; low byte 0xc0, which rounding would show."""
    return ((x * 29 + y * 13) & 255) << 8 | 0xC0


def pam(path, depth, tupltype, maxval, pixels):
    with open(path, "wb") as f:
        f.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH %d\nMAXVAL %d\nTUPLTYPE %s\nENDHDR\n"
                % (W, H, depth, maxval, tupltype.encode()))
        fmt = ">H" if maxval > 255 else "B"
        for y in range(H):
            for x in range(W):
                for v in pixels(x, y):
                    f.write(struct.pack(fmt, v))


def palette4(x, y):
    """Sixteen colours; only the first eight have tRNS entries."""
    i = (x + y * 2) % 16
    return (i * 16, 255 - i * 16, (i * 40) & 255, [0, 30, 60, 90, 120, 150, 180, 210][i] if i < 8 else 255)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def palette_png(path, depth, pixels):
    """A palette PNG with a tRNS chunk that stops after the last non-opaque entry."""
    colours = []
    index = {}
    rows = []
    for y in range(H):
        row = []
        for x in range(W):
            p = pixels(x, y)
            if p not in index:
                index[p] = len(colours)
                colours.append(p)
            row.append(index[p])
        rows.append(row)
    # Opaque entries last, so the tRNS chunk can be shorter than the palette.
    order = sorted(range(len(colours)), key=lambda i: colours[i][3] == 255)
    remap = {old: new for new, old in enumerate(order)}
    colours = [colours[i] for i in order]
    assert len(colours) <= 1 << depth
    trns = bytes(c[3] for c in colours if c[3] != 255)
    raw = b""
    per_byte = 8 // depth
    for row in rows:
        packed = bytearray()
        for i in range(0, W, per_byte):
            b = 0
            for j in range(per_byte):
                v = remap[row[i + j]] if i + j < W else 0
                b |= v << (8 - depth * (j + 1))
            packed.append(b)
        raw += b"\0" + bytes(packed)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, depth, 3, 0, 0, 0)))
        f.write(chunk(b"PLTE", b"".join(bytes(c[:3]) for c in colours)))
        f.write(chunk(b"tRNS", trns))
        f.write(chunk(b"IDAT", zlib.compress(raw)))
        f.write(chunk(b"IEND", b""))


def convert_tool():
    # The real ImageMagick, not a wrapper that may stand earlier in PATH.
    for name in ("/usr/bin/convert-im6.q16", "/usr/bin/convert", "magick"):
        if shutil.which(name):
            return name
    sys.exit("ImageMagick is needed: apt-get install imagemagick")


def run(*args):
    subprocess.run(args, check=True)


def ihdr(path):
    with open(path, "rb") as f:
        head = f.read(29)
    return head[24], head[25], head[28]  # depth, colour type, interlace


def main():
    im = convert_tool()
    tmp = tempfile.mkdtemp()
    src = lambda n: os.path.join(tmp, n)
    out = lambda n: os.path.join(HERE, n)

    pam(src("rgb.pam"), 3, "RGB", 255, rgb)
    pam(src("rgba.pam"), 4, "RGB_ALPHA", 255, lambda x, y: rgb(x, y) + (alpha(x, y),))
    pam(src("rgb16.pam"), 3, "RGB", 65535, lambda x, y: tuple(c << 8 | 0xC0 for c in rgb(x, y)))
    pam(src("rgba16.pam"), 4, "RGB_ALPHA", 65535,
        lambda x, y: tuple(c << 8 | 0xC0 for c in rgb(x, y) + (alpha(x, y),)))
    pam(src("ga.pam"), 2, "GRAYSCALE_ALPHA", 255, lambda x, y: (rgb(x, y)[0], alpha(x, y)))
    pam(src("ga16.pam"), 2, "GRAYSCALE_ALPHA", 65535,
        lambda x, y: (rgb(x, y)[0] << 8 | 0xC0, alpha(x, y) << 8 | 0xC0))
    pam(src("grey16.pam"), 1, "GRAYSCALE", 65535, lambda x, y: (grey16(x, y),))
    for d in (1, 2, 4, 8):
        pam(src("grey%d.pam" % d), 1, "GRAYSCALE", 255, lambda x, y, d=d: (grey_level(x, y, d),))

    # name, source, colour type, bit depth, interlaced
    pngs = [("png_grey%d.png" % d, "grey%d.pam" % d, 0, d, False) for d in (1, 2, 4, 8)]
    pngs += [
        ("png_grey16.png", "grey16.pam", 0, 16, False),
        ("png_grey4_interlaced.png", "grey4.pam", 0, 4, True),
        ("png_ga8.png", "ga.pam", 4, 8, False),
        ("png_ga16.png", "ga16.pam", 4, 16, False),
        ("png_rgb8.png", "rgb.pam", 2, 8, False),
        ("png_rgb16.png", "rgb16.pam", 2, 16, False),
        ("png_rgba8.png", "rgba.pam", 6, 8, False),
        ("png_rgba16.png", "rgba16.pam", 6, 16, False),
        ("png_rgba8_interlaced.png", "rgba.pam", 6, 8, True),
        ("png_palette.png", "rgb.pam", 3, 8, False),
    ]
    for name, source, ctype, depth, interlaced in pngs:
        run(im, src(source), "-define", "png:color-type=%d" % ctype,
            "-define", "png:bit-depth=%d" % depth, "-define", "png:exclude-chunks=date,time",
            "-interlace", "PNG" if interlaced else "None", "+set", "date:create",
            "+set", "date:modify", "PNG:" + out(name))
        got = ihdr(out(name))
        if got != (depth, ctype, int(interlaced)):
            sys.exit("%s: ImageMagick wrote depth/type/interlace %r" % (name, got))

    # ImageMagick drops partial alpha from palettes: these two are written here.
    palette_png(out("png_palette_trns.png"), 8, lambda x, y: rgb(x, y) + (alpha(x, y),))
    palette_png(out("png_palette4_trns.png"), 4, palette4)

    # JPEG: a smooth 4:2:0 colour picture, a grey one, and the grey alpha of a pair.
    run(im, "-size", "37x21", "gradient:#204080-#f0c010", "-swirl", "90", src("photo.ppm"))
    run(im, src("photo.ppm"), "-quality", "85", "-sampling-factor", "2x2", out("jpeg_color.jpg"))
    run(im, src("photo.ppm"), "-colorspace", "Gray", "-quality", "90", out("jpeg_grey.jpg"))
    run(im, "-size", "37x21", "gradient:black-white", "-colorspace", "Gray",
        "-quality", "90", out("jpeg_alpha.jpg"))
    run(im, "-size", "20x10", "gradient:black-white", "-colorspace", "Gray", out("jpeg_alpha_small.jpg"))
    for name in ("jpeg_color", "jpeg_grey", "jpeg_alpha"):
        ext = ".ppm" if name == "jpeg_color" else ".pgm"
        run("djpeg", "-dct", "fast", "-nosmooth", "-outfile", out(name + ext), out(name + ".jpg"))

    # PSD: raw and PackBits, without and with alpha; CMYK and 16-bit for refusal.
    run(im, src("rgb.pam"), "-compress", "None", out("psd_rgb_raw.psd"))
    run(im, src("rgb.pam"), "-compress", "RLE", out("psd_rgb_packbits.psd"))
    run(im, src("rgba.pam"), "-compress", "None", out("psd_rgba_raw.psd"))
    run(im, src("rgba.pam"), "-compress", "RLE", out("psd_rgba_packbits.psd"))
    run(im, src("rgb.pam"), "-colorspace", "CMYK", out("psd_cmyk.psd"))
    run(im, src("rgb16.pam"), "-depth", "16", out("psd_16bit.psd"))
    shutil.rmtree(tmp)


if __name__ == "__main__":
    main()
