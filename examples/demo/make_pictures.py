"""Makes the demo's pictures: bg.png, an 800 x 600 evening sky;
moon.png, a 160 x 160 moon with a soft edge; track.png and knob.png, the
volume slider; rule.png, an 800 x 600 grey rule for the closing wipe
(dark levels are uncovered first). Run from this folder:
python3 make_pictures.py"""
import os
import struct
import zlib


def png(width, height, pixel):
    raw = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    channels = len(pixel(0, 0))
    kind = {1: 0, 3: 2, 4: 6}[channels]

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", width, height, 8, kind, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def sky(x, y):
    t = y / 599
    return (int(20 + 200 * t), int(30 + 90 * t), int(90 + 40 * (1 - t)))


def moon(x, y):
    d = ((x - 79.5) ** 2 + (y - 79.5) ** 2) ** 0.5
    alpha = max(0, min(255, int((76 - d) * 64)))
    return (250, 240, 200, alpha)


def track(x, y):
    edge = y in (0, 7) or x in (0, 159)
    return (200, 200, 220, 255) if edge else (40, 50, 90, 200)


def knob(x, y):
    edge = y in (0, 19) or x in (0, 11)
    return (255, 208, 64) if not edge else (120, 90, 20)


def rule(x, y):
    # Diagonal bands that sweep from the top-left corner.
    return (int(255 * (x + y) / 1398),)


here = os.path.dirname(os.path.abspath(__file__))
pictures = (("bg.png", png(800, 600, sky)), ("moon.png", png(160, 160, moon)),
            ("track.png", png(160, 8, track)), ("knob.png", png(12, 20, knob)),
            ("rule.png", png(800, 600, rule)))
for name, data in pictures:
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
