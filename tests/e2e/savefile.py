"""Reads and writes the engine's save files independently of the engine.

A file is "BOW", a type byte ('G' global file, 'X' system file, 'S' slot), the
version as i32 (1000; 1000-1099 are read) and a tagged stream:
  u32 n, n x (u32 field id, u32 position from the stream's first byte),
  then the values. All numbers little-endian.
Values: byte 1 byte; int i32/u32; text u32 length + bytes; container u32
count + elements (a map element is key then value); object u32 length + a
tagged stream of its own.

Stream reads fields by id (raising KeyError when absent, ValueError when
the bytes do not hold the value); Cursor reads values in sequence, for
container elements. Builder makes tagged streams for crafted files; its
table lists the ids ascending and the values follow in the order added.
"""
import struct

MAGIC = b"BOW"
VERSION = 1000


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def i32(v):
    return struct.pack("<i", v)


def _bytes(v):
    return v if isinstance(v, (bytes, bytearray)) else v.encode("utf-8", "surrogateescape")


def text(v):
    b = _bytes(v)
    return u32(len(b)) + b


def obj(stream):
    """A nested object's encoding from its stream's bytes (or a Builder)."""
    b = stream.build() if isinstance(stream, Builder) else bytes(stream)
    return u32(len(b)) + b


def container(items, enc):
    return u32(len(items)) + b"".join(enc(x) for x in items)


class Cursor:
    """Reads values one after another from data, starting at pos."""

    def __init__(self, data, pos=0):
        self.data = bytes(data)
        self.pos = pos

    def take(self, n):
        if n < 0 or self.pos + n > len(self.data):
            raise ValueError(f"{n} bytes at {self.pos} past the end ({len(self.data)})")
        b = self.data[self.pos:self.pos + n]
        self.pos += n
        return b

    def byte(self):
        return self.take(1)[0]

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def i32(self):
        return struct.unpack("<i", self.take(4))[0]

    def textb(self):
        return self.take(self.u32())

    def text(self):
        return self.textb().decode("utf-8", "surrogateescape")

    def object(self):
        return Stream(self.take(self.u32()))

    def container(self, element):
        """A list of element(cursor) for each counted element."""
        return [element(self) for _ in range(self.u32())]


class Stream:
    """A tagged stream: the field table and the bytes."""

    def __init__(self, data):
        self.data = bytes(data)
        c = Cursor(self.data)
        n = c.u32()
        if 4 + 8 * n > len(self.data):
            raise ValueError(f"field table of {n} entries does not fit {len(self.data)} bytes")
        self.table = [(c.u32(), c.u32()) for _ in range(n)]
        self.fields = dict(self.table)
        self.body = c.pos  # first byte after the table

    def has(self, fid):
        return fid in self.fields

    def ids(self):
        return [fid for fid, _ in self.table]

    def order(self):
        """The field ids in the order their values lie in the stream."""
        return [fid for fid, _ in sorted(self.table, key=lambda e: e[1])]

    def at(self, fid):
        pos = self.fields[fid]
        if pos > len(self.data):
            raise ValueError(f"field {fid} at {pos} outside {len(self.data)} bytes")
        return Cursor(self.data, pos)

    def int(self, fid):
        return self.at(fid).i32()

    def u32(self, fid):
        return self.at(fid).u32()

    def byte(self, fid):
        return self.at(fid).byte()

    def text(self, fid):
        return self.at(fid).text()

    def textb(self, fid):
        return self.at(fid).textb()

    def object(self, fid):
        return self.at(fid).object()

    def container(self, fid, element):
        return self.at(fid).container(element)

    def texts(self, fid):
        return self.container(fid, Cursor.text)

    def ints(self, fid):
        return self.container(fid, Cursor.i32)

    def objects(self, fid):
        return self.container(fid, Cursor.object)

    def text_map(self, fid, value=Cursor.text):
        """A map keyed by text, as a dict (values read by value)."""
        return dict(self.container(fid, lambda c: (c.text(), value(c))))

    def end(self, fid):
        """Where field fid's value ends, taken as the next field's
        position (or the end of the stream)."""
        later = sorted(p for _, p in self.table if p > self.fields[fid])
        return later[0] if later else len(self.data)


class Builder:
    """Builds a tagged stream field by field."""

    def __init__(self):
        self.values = []  # (id, encoded bytes) in the order added

    def raw(self, fid, encoded):
        self.values.append((fid, bytes(encoded)))
        return self

    def byte(self, fid, v):
        return self.raw(fid, bytes([v & 0xFF]))

    def int(self, fid, v):
        return self.raw(fid, i32(v) if v < 0x80000000 else u32(v))

    def text(self, fid, v):
        return self.raw(fid, text(v))

    def object(self, fid, stream):
        return self.raw(fid, obj(stream))

    def texts(self, fid, items):
        return self.raw(fid, container(items, text))

    def ints(self, fid, items):
        return self.raw(fid, container(items, i32))

    def objects(self, fid, items):
        return self.raw(fid, container(items, obj))

    def text_map(self, fid, mapping, value=None):
        """A map keyed by text; values encoded by value (default: text)."""
        value = value or text
        return self.raw(fid, container(list(mapping.items()),
                                       lambda kv: text(kv[0]) + value(kv[1])))

    def build(self):
        positions, pos = {}, 0
        for fid, enc in self.values:
            if fid != 0:
                positions[fid] = pos  # a later value under the same id wins
            pos += len(enc)
        shift = 4 + 8 * len(positions)
        head = u32(len(positions)) + b"".join(
            u32(fid) + u32(p + shift) for fid, p in sorted(positions.items()))
        return head + b"".join(enc for _, enc in self.values)


def from_stream(stream):
    """A Builder holding the fields of a Stream, in stream order, each value
    taken as the bytes up to the next field: edit and build() again."""
    b = Builder()
    for fid in stream.order():
        b.raw(fid, stream.data[stream.fields[fid]:stream.end(fid)])
    return b


def header(kind, version=VERSION):
    return MAGIC + _bytes(kind)[:1] + i32(version)


def read_file(path):
    """(type as a one-letter str, version, body Stream) of a save file."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 8 or data[:3] != MAGIC:
        raise ValueError(f"{path}: not a save file")
    version = struct.unpack("<i", data[4:8])[0]
    return chr(data[3]), version, Stream(data[8:])


def write_file(path, kind, body, version=VERSION):
    """Writes header and body (bytes or a Builder)."""
    if isinstance(body, Builder):
        body = body.build()
    with open(path, "wb") as f:
        f.write(header(kind, version) + bytes(body))
