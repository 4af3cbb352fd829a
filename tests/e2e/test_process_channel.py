"""The debug-mode-2 log over the process channel, with a Python tool in the
server role on POSIX shared memory and named semaphores: log order while a
reply is held back, "EXIT\\0" last (also with a reply pending at exit), a
64-byte block, bogus reply lengths, and no tool at all.

The channel's names are fixed, so the test runs in a mount namespace of its
own with a private /dev/shm when it can: tests running at the same time
cannot meet it there."""
import ctypes
import ctypes.util
import mmap
import os
import shutil
import struct
import subprocess
import sys
import threading
import time

if os.environ.get("ORVANTA_PRIVATE_SHM") is None and shutil.which("unshare") and \
        subprocess.run(["unshare", "-m", "true"], capture_output=True).returncode == 0:
    os.environ["ORVANTA_PRIVATE_SHM"] = "1"
    os.execvp("unshare", ["unshare", "-m", "sh", "-c", 'mount -t tmpfs tmpfs /dev/shm && exec "$0" "$@"',
                          sys.executable, *sys.argv])

from game import Checker, Game  # noqa: E402

engine = os.path.abspath(sys.argv[1])
check = Checker()

libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
try:
    librt = ctypes.CDLL(ctypes.util.find_library("rt"), use_errno=True)
except OSError:
    librt = libc
shm_open, shm_unlink = librt.shm_open, librt.shm_unlink
sem_open = libc.sem_open
sem_open.restype = ctypes.c_void_p
for f in ("sem_post", "sem_trywait", "sem_timedwait", "sem_getvalue", "sem_close"):
    getattr(libc, f).argtypes = [ctypes.c_void_p] + ([ctypes.c_void_p] if f in ("sem_timedwait", "sem_getvalue") else [])


class Timespec(ctypes.Structure):
    _fields_ = [("tv_sec", ctypes.c_long), ("tv_nsec", ctypes.c_long)]


BASE = b"/Orvanta_Debug"
NAMES = (BASE + b"_map", BASE + b"_server", BASE + b"_client")


def left_over():
    return sorted(n for n in os.listdir("/dev/shm") if "Orvanta_Debug" in n)


class Tool:
    """The server role: makes the block and events, records each message,
    and answers as reply(index) says: (length field, bytes) or None for no
    reply; hold(index, message) seconds pass before the reply."""

    def __init__(self, size, reply=lambda i: (0, b""), hold=lambda i, m: 0):
        shm_unlink(NAMES[0])
        for n in NAMES[1:]:
            libc.sem_unlink(n)
        fd = shm_open(NAMES[0], os.O_RDWR | os.O_CREAT | os.O_EXCL, 0o600)
        assert fd >= 0, os.strerror(ctypes.get_errno())
        os.ftruncate(fd, size)
        self.block = mmap.mmap(fd, size)
        os.close(fd)
        self.server = sem_open(NAMES[1], os.O_CREAT | os.O_EXCL, 0o600, 0)
        self.client = sem_open(NAMES[2], os.O_CREAT | os.O_EXCL, 0o600, 0)
        assert self.server and self.client
        self.size, self.reply, self.hold = size, reply, hold
        self.messages = []
        self.stop = False
        self.thread = threading.Thread(target=self.run)
        self.thread.start()

    def run(self):
        while not self.stop:
            t = time.clock_gettime(time.CLOCK_REALTIME) + 0.05
            ts = Timespec(int(t), int((t % 1) * 1e9))
            if libc.sem_timedwait(self.server, ctypes.byref(ts)) != 0:
                continue
            (n,) = struct.unpack_from("<i", self.block, 0)
            self.messages.append(bytes(self.block[4:4 + n]))
            if self.messages[-1] == b"EXIT\0":
                continue
            index = len(self.messages) - 1
            answer = self.reply(index)
            if answer is None:
                continue
            time.sleep(self.hold(index, self.messages[-1]))
            length, data = answer
            self.block[4:4 + len(data)] = data
            struct.pack_into("<I", self.block, 0, length & 0xFFFFFFFF)
            value = ctypes.c_int(0)
            libc.sem_getvalue(self.client, ctypes.byref(value))
            if value.value == 0:
                libc.sem_post(self.client)

    def close(self):
        self.stop = True
        self.thread.join()
        libc.sem_close(self.server)
        libc.sem_close(self.client)
        self.block.close()
        shm_unlink(NAMES[0])
        for n in NAMES[1:]:
            libc.sem_unlink(n)


MAIN = """[debug mode=2 level=1]
[debugprint data=one]
[wait time=100]
[debugprint data=two]
[debugprint data=%s]
[wait time=100]
[debugprint data=three]
[exit]
"""
LINES = [b"main.iet(2): debugprint one", b"main.iet(4): debugprint two", None,
         b"main.iet(7): debugprint three"]


def play(tool, long_text="x", ini="[WINDOWS]\nCHARSET=utf-8\n"):
    """Runs the game to its end; (status, stdout, stderr, seconds)."""
    with Game({"system.ini": ini, "main.iet": MAIN % long_text}) as g:
        start = time.monotonic()
        p = subprocess.run([engine, "--game", g.path, "--headless", "--virtual-clock", "--frames", "600"],
                           capture_output=True, timeout=60)
        took = time.monotonic() - start
    time.sleep(0.2)  # the tool takes the last message
    if tool:
        tool.close()
    return p.returncode, p.stdout, p.stderr, took


def expected_log(long_text="x"):
    lines = list(LINES)
    lines[2] = b"main.iet(5): debugprint " + long_text.encode()
    return b"".join(line + b"\n" for line in lines)


def log_of(messages):
    """The log carried by the messages before EXIT, each ending in a zero byte
    (pieces of a longer message carry it only at their end)."""
    return b"".join(messages[:-1]).replace(b"\0", b"")


# The first reply held back: the next frames' log waits and follows in order.
tool = Tool(4096, hold=lambda i, m: 0.3 if i == 0 else 0)
status, out, err, took = play(tool)
check.equal("held reply: status", (status, out, err), (0, b"", b""))
check.equal("held reply: log in order", log_of(tool.messages), expected_log())
check.equal("held reply: each message ends in zero", all(m.endswith(b"\0") for m in tool.messages), True)
check.equal("held reply: EXIT last", tool.messages[-1:], [b"EXIT\0"])
check.equal("held reply: names removed", left_over(), [])

# The reply to the last log held back at exit, but within the second.
tool = Tool(4096, hold=lambda i, m: 0.6 if b"three" in m else 0)
status, out, err, took = play(tool)
check.equal("pending at exit: status", (status, out, err), (0, b"", b""))
check.equal("pending at exit: log", log_of(tool.messages), expected_log())
check.equal("pending at exit: EXIT last", tool.messages[-1:], [b"EXIT\0"])

# A tool that never answers: after a second the engine sends EXIT anyway.
tool = Tool(4096, reply=lambda i: None)
status, out, err, took = play(tool)
check.equal("no reply: status", (status, out, err), (0, b"", b""))
check.equal("no reply: first log then EXIT", [tool.messages[0].rstrip(b"\0").split(b"\n")[0], tool.messages[-1]],
            [LINES[0], b"EXIT\0"])
check.equal("no reply: two messages", len(tool.messages), 2)
check.equal("no reply: ends within seconds", took < 10, True)

# A 64-byte block: longer messages go in pieces of at most 60 bytes.
long_text = "".join(chr(ord("a") + i % 26) for i in range(150))
tool = Tool(64)
status, out, err, took = play(tool, long_text)
check.equal("64-byte block: status", (status, out, err), (0, b"", b""))
check.equal("64-byte block: pieces fit", max(len(m) for m in tool.messages) <= 60, True)
check.equal("64-byte block: log", log_of(tool.messages), expected_log(long_text))
check.equal("64-byte block: EXIT last", tool.messages[-1:], [b"EXIT\0"])

# Bogus reply lengths: negative, past the block, the largest; all is sent.
lengths = [-1, 1 << 31, 0xFFFFFFFF, 5000, 0x7FFFFFFF]
tool = Tool(128, reply=lambda i: (lengths[i % len(lengths)], b"r" * 10))
status, out, err, took = play(tool, "y" * 200)
check.equal("bogus lengths: status", (status, out, err), (0, b"", b""))
check.equal("bogus lengths: log", log_of(tool.messages), expected_log("y" * 200))
check.equal("bogus lengths: EXIT last", tool.messages[-1:], [b"EXIT\0"])

# No tool: nothing printed, nothing left behind, status 0.
status, out, err, took = play(None)
check.equal("no tool", (status, out, err), (0, b"", b""))
check.equal("no tool: no names made", left_over(), [])
# Debug mode 2 from the configuration alone opens no channel either.
status, out, err, took = play(None, ini="[WINDOWS]\nCHARSET=utf-8\nDEBUG_MODE=2\nDEBUG_LEVEL=1\n")
check.equal("mode 2 from the start, no tool", (status, out, err), (0, b"", b""))

check.done()
