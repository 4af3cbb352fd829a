"""unison against a stub exchange service on 127.0.0.1: download, upload
with the file time set by touch, equal times, refusals and invalid replies,
a cut download, a name outside the save folder, a silent service and a
password kept out of the tag trace."""
import os
import re
import socket
import subprocess
import sys

from game import Checker, Game
from test_http import Server, get_head, listing, ok, run_game, silent

CONNECT = "サーバへの接続に失敗しました"
TROUBLE = "サーバとの通信中に問題が発生しました"
CANNOT_OPEN = "指定されたファイルが開けません"
BAD_INFO = "情報取得中にサーバが不正な応答を返しました"
BAD_UPLOAD = "アップロード中にサーバが不正な応答を返しました"
QUERY = "appname=my%20app&id=user&pass=p%40ss%20w&filename=save.dat"


def service(info, down=None, up="OK,0"):
    """A handler answering mode=info with info, mode=down with down (a
    whole response text) and an upload with up."""
    def handler(conn, request):
        if request.startswith(b"POST"):
            conn.sendall(ok(up).encode())
        elif b"mode=down" in request.split(b"\r\n", 1)[0]:
            conn.sendall(down.encode() if isinstance(down, str) else down)
        else:
            conn.sendall(ok(info).encode())
    return handler


def exchange(engine, server, local=None, mtime=None, file="save.dat", timeout="", ini_level=1):
    """Runs one unison; returns (s.result, save folder listing, the save
    file's bytes or None, output lines)."""
    script = ('[var name=s.result data=none]\n'
              f'[unison file="{file}" server="http://127.0.0.1:{server.port}/svc.php" appname="my app" '
              f'id=user pass="p@ss w" {timeout}]\n[debugprint data="$s.result"]\n')
    ini = f"[WINDOWS]\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL={ini_level}\nSAVEPATH=save\n"
    with Game({}) as g:
        folder = os.path.join(g.path, "save")
        os.makedirs(folder)
        path = os.path.join(folder, "save.dat")
        if local is not None:
            with open(path, "wb") as f:
                f.write(local)
            subprocess.run(["touch", "-d", f"@{mtime}", path], check=True)
        values, lines, status = run_game(engine, script, ini=ini, game=g)
        data = None
        if os.path.exists(path):
            with open(path, "rb") as f:
                data = f.read()
        return values, listing(folder), data, lines


def main():
    engine = os.path.abspath(sys.argv[1])
    check = Checker()

    # No local file: time 0, so the service's copy comes down.
    s = Server(service("OK,1700000000", ok("NEW DATA")))
    check.equal("download", exchange(engine, s)[:3], (["none"], ["save.dat"], b"NEW DATA"))
    check.equal("download: requests", s.requests,
                [get_head("/svc.php?mode=info&" + QUERY), get_head("/svc.php?mode=down&" + QUERY)])

    # A newer local file goes up as multipart parts in order, with its time.
    s = Server(service("OK,1500000000", up="OK,1600000000"))
    result = exchange(engine, s, b"LOCAL\x00", 1600000000)
    check.equal("upload", result[:3], (["none"], ["save.dat"], b"LOCAL\x00"))
    upload = s.requests[1] if len(s.requests) == 2 else b""
    m = re.search(rb"boundary=(\d+)\r\n", upload)
    b = m.group(1) if m else b"0"
    line = b"--" + b + b"\r\nContent-Disposition: form-data; name="
    fields = [(b"mode", b"up"), (b"appname", b"my app"), (b"id", b"user"), (b"pass", b"p@ss w"),
              (b"filename", b"save.dat"), (b"filetime", b"1600000000")]
    body = b"".join(line + b'"' + k + b'"\r\n\r\n' + v + b"\r\n" for k, v in fields)
    body += (line + b'"file"; filename="save.dat"\r\nContent-Type: application/octet-stream\r\n\r\n'
             b"LOCAL\x00\r\n--" + b + b"--\r\n")
    check.equal("upload: body", upload.split(b"\r\n\r\n", 1)[-1], body)
    check.equal("upload: head", upload.split(b"\r\n\r\n", 1)[0].split(b"\r\n")[0], b"POST /svc.php HTTP/1.1")

    # Equal times move nothing.
    s = Server(service("OK,1500000000"))
    check.equal("equal times", exchange(engine, s, b"SAME", 1500000000)[:3], (["none"], ["save.dat"], b"SAME"))
    check.equal("equal times: one request", len(s.requests), 1)

    # Refusals and invalid replies end in s.result and one log line; the
    # level-3 trace shows the password as ***.
    s = Server(service("NG,認証に失敗しました,code"))
    values, listing, data, lines = exchange(engine, s, ini_level=3)
    check.equal("NG", values[-1:], ["認証に失敗しました"])
    check.equal("NG: logged", [x for x in lines if "[unison]" in x], ["main.iet(2): [unison] 認証に失敗しました"])
    check.equal("password masked", [x for x in lines if "p@ss" in x or "p%40ss" in x], [])
    check.equal("password shown as ***", any('pass="***"' in x for x in lines), True)
    for name, reply_text in [("OK alone", "OK"), ("NG without message", "NG,"), ("empty reply", "")]:
        check.equal(name, exchange(engine, Server(service(reply_text)))[0], [BAD_INFO])
    s = Server(service("OK,1", up="NG,"))
    check.equal("upload answered NG without message", exchange(engine, s, b"X", 5)[0], [BAD_UPLOAD])

    # A download cut short keeps the old save and leaves no temporary file.
    cut = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial"
    s = Server(service("OK,200", cut))
    check.equal("cut download", exchange(engine, s, b"OLD", 100)[:3], ([TROUBLE], ["save.dat"], b"OLD"))
    s = Server(service("OK,200", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"))
    check.equal("empty download", exchange(engine, s, b"OLD", 100)[:3], ([TROUBLE], ["save.dat"], b"OLD"))

    # A name leaving the save folder is refused before any request.
    s = Server(service("OK,200", ok("EVIL")))
    check.equal("name with ..", exchange(engine, s, file="..\\\\save.dat")[0], [CANNOT_OPEN])
    check.equal("name with ..: no request", s.requests, [])

    # A silent service times out; a closed port fails to connect.
    check.equal("silent service", exchange(engine, Server(silent), timeout="timeout=300")[0], [TROUBLE])
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    closed = Server(silent)
    closed.port = probe.getsockname()[1]
    probe.close()
    check.equal("nothing listening", exchange(engine, closed)[0], [CONNECT])

    check.done()


if __name__ == "__main__":
    main()
