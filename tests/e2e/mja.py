"""MJA movies for tests: "MJA", a flags byte (bit 0: every frame has an
alpha JPEG), the frames per second as u32, then per frame the colour JPEG
and, with the flag, the grey alpha JPEG, each after its u32 length
(little-endian). JPEGs come from cjpeg; djpeg decodes them the way the
engine does, for the expected colours."""
import shutil
import struct
import subprocess
import sys


def _tool(name):
    if not shutil.which(name):
        sys.exit(f"{name} is needed: apt-get install libjpeg-turbo-progs")
    return name


def jpeg(width, height, pixel, quality=95):
    """A JPEG file's bytes: pixel(x, y) gives (r, g, b), or an int for a
    one-component grey picture."""
    grey = isinstance(pixel(0, 0), int)
    head = b"P5" if grey else b"P6"
    body = b"".join(bytes([pixel(x, y)]) if grey else bytes(pixel(x, y))
                    for y in range(height) for x in range(width))
    ppm = head + b"\n%d %d\n255\n" % (width, height) + body
    args = [_tool("cjpeg"), "-quality", str(quality)] + ([] if grey else ["-sample", "1x1"])
    return subprocess.run(args, input=ppm, check=True, capture_output=True).stdout


def decode(data):
    """rows[y][x] of a JPEG as djpeg -dct fast -nosmooth gives it: (r, g, b)
    tuples, or ints for grey."""
    out = subprocess.run([_tool("djpeg"), "-dct", "fast", "-nosmooth", "-pnm"], input=data,
                         check=True, capture_output=True).stdout
    fields, pos = [], 0
    while len(fields) < 4:  # magic, width, height, maxval
        while out[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not out[end:end + 1].isspace():
            end += 1
        fields.append(out[pos:end])
        pos = end
    pos += 1
    width, height = int(fields[1]), int(fields[2])
    n = 1 if fields[0] == b"P5" else 3
    px = out[pos:]
    return [[px[(y * width + x) * n] if n == 1 else tuple(px[(y * width + x) * 3:(y * width + x) * 3 + 3])
             for x in range(width)] for y in range(height)]


def mja(frames, fps, alpha=False):
    """The file's bytes; frames lists colour JPEGs, or (colour, alpha)
    pairs when alpha is set."""
    out = b"MJA" + bytes([1 if alpha else 0]) + struct.pack("<I", fps)
    for frame in frames:
        colour, grey = frame if alpha else (frame, None)
        out += struct.pack("<I", len(colour)) + colour
        if alpha:
            out += struct.pack("<I", len(grey)) + grey
    return out
