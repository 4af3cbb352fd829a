"""httpget and httppost against small servers on 127.0.0.1 that record the
raw bytes of every request: request texts, bodies, response parsing,
redirects, failures with their locations, time-outs, saving to a file and
cancelling. The helpers here serve test_http_tls.py and test_unison.py too."""
import os
import re
import socket
import sys
import threading
import time

from game import Checker, Game, run

AGENT = "CHttpSocket/1.0 (Windows) Orvanta Framework"
INI = "[WINDOWS]\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=1\nSAVEPATH=save\n"
RECV = "サーバからの受信に失敗しました"
SEND = "サーバとの通信に失敗しました"
URL = "ドメインが見つからないか、不正なURLです"


def read_request(conn):
    """The bytes of one request: the head and a Content-Length body."""
    data = b""
    while b"\r\n\r\n" not in data:
        part = conn.recv(65536)
        if not part:
            return data
        data += part
    head = data.split(b"\r\n\r\n", 1)[0]
    m = re.search(rb"\r\nContent-Length: (\d+)", head)
    want = len(head) + 4 + (int(m.group(1)) if m else 0)
    while len(data) < want:
        part = conn.recv(65536)
        if not part:
            break
        data += part
    return data


class Server:
    """Answers each connection with handler(conn, request bytes) and keeps
    the requests; tls, an ssl.SSLContext, wraps the connections first (a
    failed handshake is counted in handshake_failures)."""

    def __init__(self, handler, tls=None):
        self.handler = handler
        self.tls = tls
        self.requests = []
        self.handshake_failures = 0
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(16)
        self.port = self.sock.getsockname()[1]
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            threading.Thread(target=self._serve, args=(conn,), daemon=True).start()

    def _serve(self, conn):
        conn.settimeout(10)
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        try:
            if self.tls:
                try:
                    conn = self.tls.wrap_socket(conn, server_side=True)
                except OSError:
                    self.handshake_failures += 1
                    return
            request = read_request(conn)
            self.requests.append(request)
            self.handler(conn, request)
        except OSError:
            pass
        finally:
            conn.close()

    def close(self):
        self.sock.close()


def reply(data, pause=0.0):
    """A handler sending data, byte by byte with a pause when one is given."""
    data = data.encode() if isinstance(data, str) else data

    def handler(conn, request):
        if not pause:
            conn.sendall(data)
            return
        for i in range(len(data)):
            conn.sendall(data[i:i + 1])
            time.sleep(pause)
    return handler


def silent(conn, request):
    """Reads the request and never answers (until the engine hangs up)."""
    try:
        conn.recv(1)
    except OSError:
        pass


def ok(body, status="200 OK", extra=""):
    return f"HTTP/1.1 {status}\r\nContent-Length: {len(body.encode())}\r\n{extra}\r\n{body}"


def get_head(path, host="127.0.0.1", headers=()):
    lines = [f"GET {path} HTTP/1.1", f"Host: {host}", f"User-Agent: {AGENT}",
             "Connection: Keep-Alive", "Cache-Control: no-cache", *headers]
    return ("\r\n".join(lines) + "\r\n\r\n").encode()


def show(*names):
    return "".join(f'[debugprint data="${n}"]\n' for n in names)


def run_game(engine, script, files=None, ini=INI, game=None, frames=1200, env=None):
    """Runs script in a game folder (or in game, which is kept); returns
    (debugprint values, all output lines, exit status)."""
    files = dict(files or {}, **{"system.ini": ini, "main.iet": script})
    own = game is None
    g = game or Game(files)
    try:
        if not own:
            for name, data in files.items():
                with open(os.path.join(g.path, name), "wb") as f:
                    f.write(data if isinstance(data, bytes) else data.encode())
        old = dict(os.environ)
        os.environ.update(env or {})
        try:
            status, out, err = run(engine, "--game", g.path, "--headless", "--frames", str(frames))
        finally:
            os.environ.clear()
            os.environ.update(old)
    finally:
        if own:
            g.__exit__()
    lines = out.decode("utf-8", "replace").splitlines()
    values = [line.split(" debugprint ", 1)[1] for line in lines if " debugprint " in line]
    if status != 0:
        lines.append(f"status {status}: {err.decode('utf-8', 'replace')}")
    return values, lines, status


def listing(folder):
    """The files of a save folder but the engine's own global saves."""
    return sorted(set(os.listdir(folder)) - {"saveg.dat", "system.dat"})


def request_tag(tag, url, extra=""):
    return f'[{tag} url="{url}" varname_code=c varname_data=d {extra}]\n' + show("c", "d")


def main():
    engine = os.path.abspath(sys.argv[1])
    check = Checker()

    # One game runs the plain requests one after another, each against its
    # own server; every case gives its code and text.
    chunked = ("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nX-A: 1\r\n\r\n"
               "4;x=y\r\nchun\r\n3\r\nked\r\n0\r\n\r\n")
    redirected = Server(reply(ok("moved here")))
    cases = [
        # name, handler, tag, url path, extra parameters, code, text
        ("GET", reply(ok("hello")), "httpget", "/a/./b/../c//d/?q=%41&r=a/../b",
         "header_key0=X-Z header_value0=z header_key1=Accept header_value1=text/html", "200", "hello"),
        ("chunked byte by byte", reply(chunked, pause=0.005), "httpget", "/", "", "200", "chunked"),
        ("404 with body", reply(ok("gone", "404 Not Found")), "httpget", "/", "", "404", "gone"),
        ("empty body", reply(ok("")), "httpget", "/", "", "200", ""),
        ("neither length nor chunked", reply("HTTP/1.1 200 OK\r\n\r\nbody"), "httpget", "/", "",
         "-3", RECV + "(328,0)"),
        ("other coding", reply("HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\nx"), "httpget", "/", "",
         "-3", RECV + "(319,0)"),
        ("truncated body", reply("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort"), "httpget", "/", "",
         "-3", RECV + "(160,0)"),
        ("302 to another port",
         reply(f"HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:{redirected.port}/new?x\r\n"
               "Content-Length: 0\r\n\r\n"), "httpget", "/old",
         "header_key0=Authorization header_value0=secret header_key1=Cookie header_value1=c=1 "
         "header_key2=X-Keep header_value2=k", "200", "moved here"),
        ("POST answered 302", reply(ok("not followed", "302 Found", "Location: /x\r\n")), "httppost", "/p",
         "", "302", "not followed"),
        ("silent server", silent, "httpget", "/", "timeout=300", "-3", RECV + "(374,0)"),
        ("POST urlencoded", reply(ok("posted")), "httppost", "/form",
         'key0=a value0="1&2" key1=b value1="x=y" key2=lost', "200", "posted"),
        ("POST multipart", reply(ok("up")), "httppost", "/up",
         "key0=v value0=1 key1=f file1=data\\\\up.bin", "200", "up"),
    ]
    servers = [Server(handler) for _, handler, *_ in cases]
    script = "".join(request_tag(tag, f"http://127.0.0.1:{s.port}{path}", extra)
                     for s, (_, _, tag, path, extra, _, _) in zip(servers, cases))
    upload = b"\x00bin\r\n\xff"
    started = time.time()
    values, lines, status = run_game(engine, script, files={"data/up.bin": upload})
    check.equal("exit status", status, 0)
    for i, (name, *_, code, text) in enumerate(cases):
        check.equal(name, values[2 * i:2 * i + 2], [code, text])

    requests = {name: s.requests for (name, *_), s in zip(cases, servers)}
    check.equal("GET request bytes", requests["GET"],
                [get_head("/a/c//d/?q=%41&r=a/../b", headers=["Accept: text/html", "X-Z: z"])])
    check.equal("redirect: the first request", len(requests["302 to another port"]), 1)
    check.equal("redirect: credentials dropped for the new port", redirected.requests,
                [get_head("/new?x", headers=["X-Keep: k"])])
    check.equal("POST answered 302 is not followed", len(requests["POST answered 302"]), 1)
    body = b"a=1&2&b=x=y"
    check.equal("POST urlencoded bytes", requests["POST urlencoded"], [
        b"POST /form HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: " + AGENT.encode() +
        b"\r\nConnection: Keep-Alive\r\nCache-Control: no-cache\r\nContent-Length: 11\r\n"
        b"Content-Type: application/x-www-form-urlencoded\r\n\r\n" + body])
    check.equal("POST key without value or file is logged",
                [line for line in lines if "key2" in line],
                ["httppostタグ key2パラメータに対応する value2パラメータまたは file2パラメータがありません。"])
    multipart = requests["POST multipart"][0] if requests["POST multipart"] else b""
    m = re.search(rb"Content-Type: multipart/form-data; boundary=(\d+)\r\n", multipart)
    boundary = m.group(1) if m else b"0"
    check.equal("multipart boundary is the current time", abs(int(boundary) - started) < 30, True)
    part = b"--" + boundary + b"\r\nContent-Disposition: form-data; name="
    mbody = (part + b'"v"\r\n\r\n1\r\n' + part + b'"f"; filename="up.bin"\r\n\r\n' + upload + b"\r\n--" +
             boundary + b"--\r\n")
    check.equal("POST multipart bytes", multipart,
                b"POST /up HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: " + AGENT.encode() +
                b"\r\nConnection: Keep-Alive\r\nCache-Control: no-cache\r\nContent-Length: " +
                str(len(mbody)).encode() + b"\r\nContent-Type: multipart/form-data; boundary=" + boundary +
                b"\r\n\r\n" + mbody)

    # A redirect loop stops at the eleventh redirect answer; a scheme
    # other than http and https is refused before any connection.
    loop = Server(None)
    loop.handler = reply(f"HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:{loop.port}/again\r\n"
                         "Content-Length: 0\r\n\r\n")
    script = (request_tag("httpget", f"http://127.0.0.1:{loop.port}/") +
              request_tag("httpget", f"ftp://127.0.0.1:{loop.port}/file"))
    values, lines, status = run_game(engine, script)
    check.equal("redirect loop", values, ["-3", RECV + "(340,0)", "-1", URL + "(100,0)"])
    check.equal("redirect loop: requests", len(loop.requests), 11)
    check.equal("ftp: logged", [line for line in lines if "スキーム" in line],
                ["main.iet(4): [httpget] 対応していないURLスキームです(ftp)"])

    # filename saves the body in the save folder, through a temporary file;
    # a name leaving the folder is refused before any request.
    saver = Server(reply(ok("saved body")))
    with Game({}) as g:
        os.makedirs(os.path.join(g.path, "save", "sub"))
        script = (request_tag("httpget", f"http://127.0.0.1:{saver.port}/f", "filename=sub\\\\out.txt") +
                  request_tag("httpget", f"http://127.0.0.1:{saver.port}/f", "filename=..\\\\escape.txt"))
        values, lines, status = run_game(engine, script, game=g)
        check.equal("filename", values, ["200", "", "-1", URL + "(510,0)"])
        with open(os.path.join(g.path, "save", "sub", "out.txt"), "rb") as f:
            check.equal("filename: the file", f.read(), b"saved body")
        check.equal("filename: nothing else", listing(os.path.join(g.path, "save", "sub")),
                    ["out.txt"])
        check.equal("filename: nothing outside", os.path.exists(os.path.join(g.path, "escape.txt")), False)
        check.equal("filename: one request", len(saver.requests), 1)

    # A truncated body saved to a file leaves no file behind.
    cut = Server(reply("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial"))
    with Game({}) as g:
        os.makedirs(os.path.join(g.path, "save"))
        values, lines, status = run_game(
            engine, request_tag("httpget", f"http://127.0.0.1:{cut.port}/", "filename=cut.txt"), game=g)
        check.equal("truncated file", values, ["-3", RECV + "(160,0)"])
        check.equal("truncated file: nothing left", listing(os.path.join(g.path, "save")), [])

    # s.http.cancel set during the wait (by Lua, once a frame) ends it
    # without the variables or the handler; the next request starts afresh.
    slow = Server(silent)
    fast = Server(reply(ok("second")))
    script = ("[lua]\nn = 0\nfunction tick(e)\n  n = n + 1\n"
              '  if n == 10 then e:tag({"var", name = "s.http.cancel", data = "1"}) end\nend\n'
              'function setup(e) e:setEventHandler({onEnterFrame = "tick"}) end\n[/lua]\n'
              '[var name=c data=before][var name=d data=before]\n[calllua function=setup]\n'
              f'[httpget url="http://127.0.0.1:{slow.port}/" varname_code=c varname_data=d label=never]\n'
              + show("c", "d") +
              f'[httpget url="http://127.0.0.1:{fast.port}/" varname_code=c varname_data=d]\n' + show("c", "d") +
              "[exit]\n*never\n[debugprint data=handler]\n")
    values, lines, status = run_game(engine, script)
    check.equal("s.http.cancel", values, ["before", "before", "200", "second"])

    check.done()


if __name__ == "__main__":
    main()
