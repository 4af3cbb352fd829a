"""orvanta-pack and the engine's reading of pack archives, end to end.

Archives are made by the tool and, independently, laid out here byte by
byte from the archive tables; the engine must find every script in them.
"""
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile

from game import Checker, run

engine = os.path.abspath(sys.argv[1])
build = os.path.abspath(sys.argv[2])
tool = os.path.join(build, "orvanta-pack")
check = Checker()
work = tempfile.TemporaryDirectory(prefix="orvanta-pack-e2e-")
W = work.name.encode()
neutral = os.path.join(work.name, "cwd")  # a start folder that holds no script
os.makedirs(neutral)


def pack(*args):
    p = subprocess.run([tool, *args], capture_output=True, timeout=120)
    return p.returncode, p.stdout, p.stderr


def dump(game, name, program=engine):
    status, out, err = run(program, "--game", game, "--dump-script", name, cwd=neutral)
    return out if status == 0 else b"<status %d> " % status + err


def write_tree(root, files):
    for name, data in files.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def read_tree(root):
    """{relative path: (size, sha1)} of every file under root."""
    files = {}
    for folder, _, names in os.walk(root):
        for n in names:
            path = os.path.join(folder, n)
            with open(path, "rb") as f:
                data = f.read()
                files[os.path.relpath(path, root)] = (len(data), hashlib.sha1(data).hexdigest()[:12])
    return files


def fresh(name):
    path = os.path.join(W, name.encode())
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def listing(files):
    """The expected `list` output for a {bytes path: bytes} tree."""
    names = sorted(n.replace(b"/", b"\\") for n in files)
    by = {n.replace(b"/", b"\\"): d for n, d in files.items()}
    return b"".join(b"%s %d\n" % (n, len(by[n])) for n in names)


def sj(text):
    return text.encode("cp932")


# A tree with nested folders, Shift_JIS names (one with a backslash as its
# second byte), empty files and a large binary file.
TREE = {
    b"main.iet": sj("[jump file=sub\\deep\\x.iet]\nテキスト@\n*end\n"),
    b"sub/deep/x.iet": sj("[r]ソ表\n*ソ\n"),
    sj("ソ表.txt"): bytes(range(256)) * 4,
    sj("画像/背景.png"): bytes((i * 7) & 255 for i in range(70000)),
    b"empty.txt": b"",
    b"sub/empty2": b"",
}
SCRIPTS = ["main.iet", "sub\\deep\\x.iet"]

src = fresh("src")
write_tree(src, TREE)
loose = fresh("loose")
write_tree(loose, TREE)
expected_dumps = {s: dump(loose, s) for s in SCRIPTS}
check.equal("loose dump works", b"<status" in expected_dumps["main.iet"], False)

# Round trip through every version: list, extract, and the engine's reads.
for v in range(4):
    game = fresh("game%d" % v)
    archive = os.path.join(game, b"root.pfs")
    status, out, err = pack("create", "--version", str(v), archive, src)
    check.equal("pf%d create" % v, (status, err), (0, b""))
    status, out, err = pack("list", archive)
    check.equal("pf%d list" % v, (status, out), (0, listing(TREE)))
    dest = fresh("out%d" % v)
    status, out, err = pack("extract", archive, dest)
    check.equal("pf%d extract status" % v, (status, err), (0, b""))
    check.equal("pf%d extracted tree" % v, read_tree(dest), read_tree(src))
    for s in SCRIPTS:
        check.equal("pf%d engine reads %s" % (v, s), dump(game, s), expected_dumps[s])

# Lookup order with real archives: a loose file wins, a folder may be a
# pack, volumes .000 and .002 override in order without .001.
game = fresh("order")
def tag(v):
    return b"[t v=%s]\n" % v


def tagged(name, v):
    return ('%s(1): [t v="%s"] \n' % (name, v)).encode()


for name, files in [("root.pfs", {b"main.iet": tag(b"main"), b"a.iet": tag(b"main"), b"b.iet": tag(b"main")}),
                    ("root.pfs.000", {b"a.iet": tag(b"v0"), b"b.iet": tag(b"v0")}),
                    ("root.pfs.002", {b"b.iet": tag(b"v2")}),
                    ("scene.pfs", {b"x.iet": tag(b"scene")})]:
    folder = fresh("order-" + name)
    write_tree(folder, files)
    status, _, err = pack("create", "--version", "1", os.path.join(game, name.encode()), folder)
    check.equal("create " + name, (status, err), (0, b""))
write_tree(game, {b"main.iet": tag(b"loose")})
for name, v in [("main.iet", "loose"), ("a.iet", "v0"), ("b.iet", "v2"), ("scene\\x.iet", "scene"),
                ("scene/x.iet", "scene")]:
    check.equal("lookup of " + name, dump(game, name), tagged(name, v))
status, out, _ = pack("list", os.path.join(game, b"root.pfs"))
check.equal("volumes merged in list", out, b"a.iet 9\nb.iet 9\nmain.iet 11\n")


# Archives laid out here from the tables, with field tables the reader
# must skip and behind program-like prefixes.
def key():
    with open(os.path.join(build, "CMakeCache.txt")) as f:
        for line in f:
            if line.startswith("ORVANTA_PF3_KEY:"):
                return bytes.fromhex(line.split("=", 1)[1].strip())
    raise SystemExit("no ORVANTA_PF3_KEY in the build's cache")


KEY = key()
u32 = lambda v: struct.pack("<I", v)
text = lambda b: u32(len(b)) + b
table = lambda n: u32(n) + b"".join(u32(i + 3) + u32(77) for i in range(n))


def laid_out(version, entries, base):
    head = b"pf%d" % version
    if version == 0:
        at = 3 + 4 + 268 * len(entries)
        index, data = u32(len(entries)), b""
        for name, body in entries:
            index += name.ljust(260, b"\0") + u32(at + len(data)) + u32(len(body))
            data += body
        return head + index + data
    index = b""
    for _ in range(2):  # the index length is known after the first pass
        at = base + 3 + 4 + len(index)
        index, data = table(1) + u32(len(entries)), b""
        for name, body in entries:
            index += text(name)
            if version == 1:
                index += u32(at + len(data)) + u32(len(body))
            else:
                header = table(2) + text(b"other.pfs") + u32(at + len(data)) + u32(len(body))
                index += u32(len(header)) + header
            data += body
    if version == 3:
        index = bytes(b ^ KEY[i % 20] for i, b in enumerate(index))
    return head + u32(len(index)) + index + data


ENTRIES = [(b"main.iet", tag(b"hand")), (sj("画像\\ソ.iet"), sj("ソ\n"))]
mz = b"MZ" + b"\0" * 62
PREFIXES = {
    "plain": lambda v: laid_out(v, ENTRIES, 0),
    "MZ offset at 28": lambda v: mz[:28] + u32(64) + mz[32:] + laid_out(v, ENTRIES, 64),
    "MZ offset at the end": lambda v: mz + laid_out(v, ENTRIES, 64) + u32(64),
    "ELF offset at the end": lambda v: b"\x7fELF" + b"\1" * 60 + laid_out(v, ENTRIES, 64) + u32(64),
}
for v in range(4):
    for what, make in PREFIXES.items():
        game = fresh("hand")
        write_tree(game, {b"root.pfs": make(v)})
        label = "hand-made pf%d %s" % (v, what)
        check.equal(label + ": engine", dump(game, "main.iet"), tagged("main.iet", "hand"))
        status, out, _ = pack("list", os.path.join(game, b"root.pfs"))
        check.equal(label + ": list", out, b"main.iet 11\n" + sj("画像\\ソ.iet") + b" 3\n")
        dest = fresh("hand-out")
        pack("extract", os.path.join(game, b"root.pfs"), dest)
        hand = fresh("hand-tree")
        write_tree(hand, {b"main.iet": tag(b"hand"), sj("画像/ソ.iet"): sj("ソ\n")})
        check.equal(label + ": extract", read_tree(dest), read_tree(hand))

# A pack appended to the program itself: the program's own main pack.
for v in (0, 2, 3):
    bindir = fresh("bin%d" % v)
    program = os.path.join(bindir, b"game")
    shutil.copy(engine, program)
    archive = os.path.join(W, b"game%d" % v, b"root.pfs")
    status, _, err = pack("append", program, archive)
    check.equal("pf%d append" % v, (status, err), (0, b""))
    empty = fresh("empty")
    for s in SCRIPTS:
        check.equal("pf%d appended: %s" % (v, s), dump(empty, s, program), expected_dumps[s])
    status, out, _ = run(program, "--version")
    check.equal("pf%d appended program still runs" % v, status, 0)

# Failures: status 1 and one line on standard error; nothing written.
evil = fresh("evil")
write_tree(evil, {b"a.pfs": laid_out(0, [(b"ok.txt", b"ok"), (b"..\\up.txt", b"up")], 0),
                  b"b.pfs": laid_out(2, [(b"\\abs.txt", b"abs")], 0)})
for archive in (b"a.pfs", b"b.pfs"):
    dest = fresh("evil-out")
    status, out, err = pack("extract", os.path.join(evil, archive), dest)
    check.equal("unsafe names refused: %s" % archive, (status, err.count(b"\n"), os.listdir(dest)), (1, 1, []))
check.equal("nothing escaped", os.path.exists(os.path.join(W, b"up.txt")), False)
not_a_pack = os.path.join(evil, b"a.iet")
write_tree(evil, {b"a.iet": b"pf4 and more"})
for args in (["list", not_a_pack], ["create", "--version", "4", b"x.pfs", src], ["create", b"x.pfs", src],
             ["frobnicate"], ["list"], ["create", "--version", "1", "--key", "12", b"x.pfs", src],
             ["create", "--version", "1", os.path.join(W, b"x.pfs"), os.path.join(W, b"nothing")]):
    status, out, err = pack(*args)
    check.equal("failure %r" % (args,), (status, err.count(b"\n"), err.startswith(b"orvanta-pack: ")),
                (1, 1, True))
status, out, _ = pack("--help")
check.equal("help", (status, b"examples" in out, b"append PROGRAM ARCHIVE" in out, out.endswith(b"\n")),
            (0, True, True, True))

# --key: an archive scrambled with another key lists only with that key.
other = "00112233445566778899aabbccddeeff00112233"
keyed = os.path.join(W, b"keyed.pfs")
pack("create", "--version", "3", "--key", other, keyed, src)
status, out, _ = pack("list", "--key", other, keyed)
check.equal("list with the archive's key", out, listing(TREE))
status, out, _ = pack("list", keyed)
check.equal("list with the built-in key", out, b"")

work.cleanup()
check.done()
