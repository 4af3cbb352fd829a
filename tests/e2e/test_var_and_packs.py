"""The var tag and pack archives seen through running scripts."""
import base64
import hashlib
import hmac
import os
import subprocess
import sys
import urllib.parse
import zlib

from game import Checker, Game, run

engine = os.path.abspath(sys.argv[1])
tool = os.path.join(os.path.abspath(sys.argv[2]), "orvanta-pack")
check = Checker()

INI = "[WINDOWS]\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=1\n"
BLOB = bytes(range(256)) * 40 + b"tail"
KEY = "01234567890123456789"


def show(expr):
    """A debugprint of one expression, so the log shows its value."""
    return f'[debugprint data="${expr}"]\n'


def log_values(out):
    """The printed values, one per debugprint line."""
    return [line.split(" debugprint ", 1)[1] if " debugprint " in line else line
            for line in out.decode().splitlines()]


# String, array and encoding functions against values computed here.
SCRIPT = (
    "[var name=n system=length source=abcd]" + show("n")
    + "[var name=n system=find string=c source=abc]" + show("n")
    + "[var name=n system=find string=z source=abc]" + show("n")
    + "[var name=s system=substr position=1 length=2 source=abcd]" + show("s")
    + "[var name=s system=substr position=3 length=2 source=abcd]\n"
    + '[var name=a system=explode source="p,q"]' + show("a.size") + show("a.1")
    + "[var name=s system=implode source=a delimiter=-]" + show("s")
    + "[var name=s system=base64_encode source=hello]" + show("s")
    + '[var name=s system=url_encode source="a b~あ"]' + show("s")
    + "[var name=s system=url_decode source=a+b%41]" + show("s")
    + f"[var name=s system=hmac_sha1_base64 message=hello key={KEY}]" + show("s")
    + "[var name=s system=hmac_sha1_base64 message=hello key=short]" + show("'[' + s + ']'")
    + "[var name=s system=to_sjis source=あ][var name=s system=base64_encode source=$s]" + show("s")
    + "[var name=s system=convert_encoding from=utf8 source=x]\n"
    + "[var name=s system=file_crc file=data\\\\blob.bin]" + show("s")
    + "[var name=s system=file_crc file=data\\\\blob.bin zerox=1 caps=1]" + show("s")
    + "[var name=n system=file_exist file=data\\\\blob.bin]" + show("n")
    + "[var name=n system=file_exist file=data\\\\none.bin]" + show("n")
    + "[var name=s system=file_update_time file=none.dat noexist=missing]" + show("s")
)
crc = zlib.crc32(BLOB)
EXPECTED = [
    "4", "2", "-1", "bc",
    "main.iet(5): positionパラメータとlengthパラメータの合計が、sourceパラメータの長さを超えています。",
    "2", "q", "p-q",
    base64.b64encode(b"hello").decode(),
    urllib.parse.quote("a b~あ", safe="-._~"),
    "a bA",
    base64.b64encode(hmac.new(KEY.encode(), b"hello", hashlib.sha1).digest()).decode(),
    "[]",
    base64.b64encode("あ".encode("cp932")).decode(),
]


def run_script(files, *extra):
    with Game({"system.ini": INI, **files}) as g:
        return run(engine, "--game", g.path, "--headless", "--virtual-clock", *extra)


status, out, err = run_script({"main.iet": SCRIPT, "data/blob.bin": BLOB})
values = log_values(out)
check.equal("status", status, 0)
check.equal("string and encoding functions", values[:len(EXPECTED)], EXPECTED)
check.equal("convert_encoding without to", "変換元文字コード(from)または変換先文字コード(to)の指定がありません。" in out.decode(), True)
check.equal("file functions", values[len(EXPECTED) + 1:],
            [format(crc, "x"), "0x" + format(crc, "X"), "1", "0", "missing"])

# The same file inside packs of every version reads byte for byte, through
# the file tag's copy and the CRC.
for version in range(4):
    with Game({"system.ini": INI,
               "main.iet": "[file command=copy src=data\\\\blob.bin dst=out\\\\blob.bin]\n"
                           "[var name=s system=file_crc file=data\\\\blob.bin]" + show("s"),
               "src/data/blob.bin": BLOB}) as g:
        subprocess.run([tool, "create", "--version", str(version),
                        os.path.join(g.path, "root.pfs"), os.path.join(g.path, "src")], check=True)
        os.rename(os.path.join(g.path, "src"), os.path.join(g.path, "moved"))
        status, out, err = run(engine, "--game", g.path, "--headless", "--virtual-clock")
        check.equal(f"pf{version}: crc", log_values(out), [format(crc, "x")])
        with open(os.path.join(g.path, "out", "blob.bin"), "rb") as f:
            check.equal(f"pf{version}: copied bytes", f.read() == BLOB, True)

# A name missed in the nested search stays missed until the caches are
# cleared, even when its pack appears meanwhile.
with Game({"system.ini": INI,
           "main.iet": "[var name=n system=file_exist file=late\\\\x.txt]" + show("n")
                       + "[file command=copy src=spare.bin dst=late.pfs]\n"
                       + "[var name=n system=file_exist file=late\\\\x.txt]" + show("n")
                       + "[file command=clear_cache]\n"
                       + "[var name=n system=file_exist file=late\\\\x.txt]" + show("n"),
           "src/x.txt": "x"}) as g:
    subprocess.run([tool, "create", "--version", "2", os.path.join(g.path, "spare.bin"),
                    os.path.join(g.path, "src")], check=True)
    os.rename(os.path.join(g.path, "src"), os.path.join(g.path, "moved"))
    status, out, err = run(engine, "--game", g.path, "--headless", "--virtual-clock")
    check.equal("miss cache and clear_cache", log_values(out), ["0", "0", "1"])

check.done()
