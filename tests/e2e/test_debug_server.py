"""The debug server of a running game, over raw sockets and curl: the
response head, /var, the dump, /trace, POST /lua, requests byte by byte,
pipelined and folded, the Host/Origin refusals, oversized requests, the
loopback-only listener, and the DEBUG_SERVER range."""
import os
import random
import re
import socket
import subprocess
import sys
import time

from game import Checker, Game

engine = os.path.abspath(sys.argv[1])
check = Checker()

# The game waits in a called file until a POST ends it; the real clock
# keeps frames coming at 60 per second, at most for --frames of them.
MAIN = "[var name=greeting data=hello]\n[call file=sub.iet]\n[exit]\n"
SUB = "\n[wait time=100000]\n[return]\n"
SETUP = ("function setup(e) e:tag({'var', name='t', data='a\\nb\\\\c\"d'})"
         " e:tag({'var', name='T', data='x'}) end\n"
         "function quit(e) e:tag({'exit'}) end\n")
HEAD = re.compile(rb"HTTP/1\.1 (\d+)\r\nDate: (Sun|Mon|Tue|Wed|Thu|Fri|Sat), \d\d "
                  rb"(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4} (1?\d|2[0-3]):[0-5]\d:[0-5]\d GMT\r\n"
                  rb"Connection: close\r\nContent-Type: text/html\r\nContent-Length: (\d+)\r\n\r\n")


def free_port():
    while True:
        port = random.randint(20000, 32000)
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", port))
                return port
            except OSError:
                pass


def start(port_value, frames=1800):
    """A game with DEBUG_SERVER=port_value running in the background."""
    g = Game({"system.ini": f"[WINDOWS]\nCHARSET=utf-8\nDEBUG_SERVER={port_value}\n",
              "main.iet": MAIN, "sub.iet": SUB})
    p = subprocess.Popen([engine, "--game", g.path, "--headless", "--frames", str(frames)],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return g, p


def connect(port, timeout=10.0):
    """A connection once the server listens (it starts with the first frame)."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            s = socket.create_connection(("127.0.0.1", port), timeout=5)
            s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            return s
        except OSError:
            if time.monotonic() > deadline:
                raise
            time.sleep(0.05)


def responses(s, count):
    """count responses read from s: (status, body) each; then whether the
    server closed the connection (checked only when it did not answer)."""
    data, out = b"", []
    while len(out) < count:
        m = HEAD.match(data)
        if m and len(data) >= m.end() + int(m.group(5)):
            end = m.end() + int(m.group(5))
            out.append((m.group(1).decode(), data[m.end():end].decode("utf-8", "replace")))
            data = data[end:]
            continue
        try:
            chunk = s.recv(65536)
        except (ConnectionResetError, socket.timeout):
            chunk = b""
        if not chunk:
            out.append(("closed", data.decode("utf-8", "replace")))
            break
        data += chunk
    return out


def closed(s):
    try:
        s.settimeout(5)
        return s.recv(1) == b""
    except ConnectionResetError:
        return True
    except socket.timeout:
        return False


def ask(port, request, count=1):
    with connect(port) as s:
        s.sendall(request)
        return responses(s, count)


def get(path, host=b"127.0.0.1"):
    return b"GET " + path + b" HTTP/1.1\r\nHost: " + host + b"\r\n\r\n"


def post(path, body):
    return (b"POST " + path + b" HTTP/1.1\r\nHost: localhost\r\nContent-Length: "
            + str(len(body)).encode() + b"\r\n\r\n" + body)


def listening(port):
    """The local addresses listening on port (from /proc/net/tcp and tcp6)."""
    found = []
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        with open(table) as f:
            for line in f.readlines()[1:]:
                fields = line.split()
                address, hexport = fields[1].split(":")
                if fields[3] == "0A" and int(hexport, 16) == port:
                    found.append(address)
    return found


port = free_port()
g, p = start(port)
with g:
    try:
        # The head: "200" without a reason, the hour not padded.
        with connect(port) as s:
            s.sendall(get(b"/var/greeting"))
            data = b""
            while b"hello" not in data:
                chunk = s.recv(4096)
                if not chunk:
                    break
                data += chunk
        m = HEAD.match(data)
        check.equal("head format", bool(m) and data[m.end():], b"hello")
        check.equal("status", m and m.group(1), b"200")

        check.equal("listens on 127.0.0.1 only", listening(port), ["0100007F"])
        try:
            socket.create_connection(("127.0.0.2", port), timeout=2).close()
            check.equal("127.0.0.2 refused", "connected", "refused")
        except OSError:
            pass

        # curl as a tool would use it.
        out = subprocess.run(["curl", "-s", "-i", f"http://127.0.0.1:{port}/var/greeting"],
                             capture_output=True, timeout=30).stdout
        check.equal("curl head", bool(HEAD.match(out)), True)
        check.equal("curl body", out.split(b"\r\n\r\n", 1)[-1], b"hello")
        out = subprocess.run(["curl", "-s", f"http://localhost:{port}/var/nothing"],
                             capture_output=True, timeout=30).stdout
        check.equal("curl undefined", out, b"undefined")

        # POST /lua runs the chunk, then the function.
        check.equal("post lua", ask(port, post(b"/lua/setup", SETUP.encode())), [("200", "")])
        check.equal("post lua error", ask(port, post(b"/lua/missing", b""))[0][0], "200")
        check.equal("post lua error text", ask(port, post(b"/lua/missing", b""))[0][1] != "", True)
        check.equal("var with line feed", ask(port, get(b"/var/t")), [("200", 'a\nb\\c"d')])
        check.equal("no name", ask(port, get(b"/var")), [("200", "")])
        check.equal("not percent-decoded", ask(port, get(b"/var/gr%65eting")), [("200", "undefined")])

        # The dump in byte order of the names, values escaped.
        dump = ask(port, get(b"/"))[0][1]
        check.equal("dump start", dump.startswith('{\n\t"T": "x",\n'), True)
        check.equal("dump entry", '\n\t"greeting": "hello",\n' in dump, True)
        check.equal("dump escaping", '\n\t"t": "a\\nb\\\\c"d"' in dump, True)
        check.equal("dump end", dump.endswith('"\n}\n'), True)
        names = re.findall(r'^\t"([^"]*)": ', dump, re.M)
        check.equal("dump order", names == sorted(names, key=lambda n: n.encode()) and len(names) > 3, True)

        check.equal("trace", ask(port, get(b"/trace")), [("200", "sub.iet(3): \nmain.iet(3): \n")])

        # Byte by byte, with pauses longer than a frame.
        with connect(port) as s:
            for b in get(b"/var/greeting"):
                s.send(bytes([b]))
                time.sleep(0.02)
            check.equal("byte by byte", responses(s, 1), [("200", "hello")])

        # Pipelined, and a header folded onto a second line.
        check.equal("pipelined", ask(port, get(b"/var/greeting") + get(b"/var/t") + post(b"/lua/x", b""), 3)[:2],
                    [("200", "hello"), ("200", 'a\nb\\c"d')])
        check.equal("folded host", ask(port, b"GET /var/greeting HTTP/1.1\r\nHost:\r\n\t127.0.0.1\r\n\r\n"),
                    [("200", "hello")])

        # Refusals: 403, empty body, closed; nothing runs.
        refused = [
            b"GET /var/greeting HTTP/1.1\r\n\r\n",
            get(b"/var/greeting", b"evil.example"),
            get(b"/var/greeting", b"127.0.0.1.evil.example"),
            b"GET /var/greeting HTTP/1.1\r\nHost: localhost\r\nOrigin: http://evil.example\r\n\r\n",
            b"GET / HTTP/1.1\r\nHost: localhost\r\nOrigin: http://localhost:1\r\n\r\n",
            b"POST /lua/quit HTTP/1.1\r\nHost: evil.example\r\nContent-Length: 0\r\n\r\n",
            b"POST /lua/quit HTTP/1.1\r\nHost: 127.0.0.1\r\nOrigin: http://evil.example\r\nContent-Length: 0\r\n\r\n",
        ]
        for r in refused:
            with connect(port) as s:
                s.sendall(r)
                check.equal(f"refused {r!r}", responses(s, 2), [("403", ""), ("closed", "")])
        check.equal("allowed origin", ask(port, b"GET /var/greeting HTTP/1.1\r\nHost: localhost:1\r\n"
                                               b"Origin: http://127.0.0.1:" + str(port).encode() + b"\r\n\r\n"),
                    [("200", "hello")])

        # Oversized requests end their connection; the others go on.
        with connect(port) as other:
            for r in (b"GET /var/greeting HTTP/1.1\r\nHost: 127.0.0.1\r\nX: " + b"x" * 17000 + b"\r\n\r\n",
                      b"POST /lua/quit HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2000000\r\n\r\n"):
                with connect(port) as s:
                    try:
                        s.sendall(r)
                    except OSError:
                        pass
                    got = responses(s, 1)
                    check.equal(f"oversized {r[:40]!r}", got[0][0] in ("closed", "413"), True)
                    check.equal(f"oversized closed {r[:40]!r}", got[0][0] == "closed" or closed(s), True)
            other.sendall(get(b"/var/greeting"))
            check.equal("other connection", responses(other, 1), [("200", "hello")])
        check.equal("still running", p.poll(), None)

        # A broken request closes its connection without an answer.
        check.equal("broken", ask(port, b"BREW /pot HTTP/1.1\r\n\r\n"), [("closed", "")])

        check.equal("quit", ask(port, post(b"/lua/quit", b"")), [("200", "")])
        status = p.wait(timeout=30)
        check.equal("exit status", status, 0)
    finally:
        if p.poll() is None:
            p.kill()
            p.wait()
        p.stdout.close()
        p.stderr.close()

# The port range: 1024 and 49151 start a server, 1023, 49152 and 66560
# (1024 once cut to 16 bits) do not.
for value, on in ((1024, True), (49151, True), (1023, False), (49152, False), (66560, False)):
    port = value & 0xFFFF
    if listening(port):
        print(f"port {port} is in use here: DEBUG_SERVER={value} not checked")
        continue
    g, p = start(value, frames=90)
    with g:
        seen = False
        while p.poll() is None and not seen:
            seen = "0100007F" in listening(port)
            time.sleep(0.02)
        if p.poll() is None:
            p.kill()
        p.communicate(timeout=30)
    check.equal(f"DEBUG_SERVER={value} listens", seen, on)

check.done()
