"""https requests against Python TLS servers whose certificates come from a
throw-away CA made with the openssl command; SSL_CERT_FILE points the
engine at it. Trusted by address and by name, an unknown issuer, a wrong
name and a redirect to plain http."""
import os
import ssl
import subprocess
import sys
import tempfile

from game import Checker
from test_http import RECV, SEND, URL, Server, get_head, ok, reply, request_tag, run_game, silent


def openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True, capture_output=True)


def make_ca(folder, name):
    openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-keyout", f"{name}.key", "-out", f"{name}.pem", "-days", "2", "-subj", f"/CN={name}",
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=folder)


def make_cert(folder, name, ca, alt):
    """A server certificate signed by ca for the subjectAltName alt; returns
    a server context holding it."""
    with open(os.path.join(folder, f"{name}.ext"), "w") as f:
        f.write(f"subjectAltName={alt}\n")
    openssl("req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-keyout", f"{name}.key", "-out", f"{name}.csr", "-subj", f"/CN={name}", cwd=folder)
    openssl("x509", "-req", "-in", f"{name}.csr", "-CA", f"{ca}.pem", "-CAkey", f"{ca}.key",
            "-CAcreateserial", "-out", f"{name}.pem", "-days", "2", "-extfile", f"{name}.ext", cwd=folder)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(folder, f"{name}.pem"), os.path.join(folder, f"{name}.key"))
    return context


def main():
    engine = os.path.abspath(sys.argv[1])
    check = Checker()
    with tempfile.TemporaryDirectory(prefix="orvanta-tls-") as folder:
        make_ca(folder, "ca")
        make_ca(folder, "stranger")
        good = make_cert(folder, "good", "ca", "DNS:localhost,IP:127.0.0.1")
        unknown = make_cert(folder, "unknown", "stranger", "DNS:localhost,IP:127.0.0.1")
        wrong = make_cert(folder, "wrong", "ca", "DNS:wrong.example,IP:127.0.0.2")
        os.makedirs(os.path.join(folder, "certs"))
        env = {"SSL_CERT_FILE": os.path.join(folder, "ca.pem"), "SSL_CERT_DIR": os.path.join(folder, "certs")}

        secure = Server(reply(ok("secure")), good)
        untrusted = Server(reply(ok("never")), unknown)
        misnamed = Server(reply(ok("never")), wrong)
        plain = Server(reply(ok("never")))
        mute = Server(silent)
        downgrade = Server(reply(f"HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:{plain.port}/\r\n"
                                 "Content-Length: 0\r\n\r\n"), good)
        cases = [
            ("by address", f"https://127.0.0.1:{secure.port}/a", ["200", "secure"]),
            ("by name", f"HTTPS://localhost:{secure.port}/b", ["200", "secure"]),
            ("unknown issuer", f"https://127.0.0.1:{untrusted.port}/", ["-1", URL + "(120,20)"]),
            ("wrong address", f"https://127.0.0.1:{misnamed.port}/", ["-1", URL + "(120,64)"]),
            ("wrong name", f"https://localhost:{misnamed.port}/", ["-1", URL + "(120,62)"]),
            ("redirect to http", f"https://127.0.0.1:{downgrade.port}/", ["-3", RECV + "(345,0)"]),
            # The handshake counts as connecting for the time-out.
            ("no handshake", f"https://127.0.0.1:{mute.port}/", ["-2", SEND + "(239,0)"]),
        ]
        script = "".join(request_tag("httpget", url, "timeout=300") for _, url, _ in cases)
        values, lines, status = run_game(engine, script, env=env)
        check.equal("exit status", status, 0)
        for i, (name, _, expected) in enumerate(cases):
            check.equal(name, values[2 * i:2 * i + 2], expected)
        check.equal("requests over TLS", secure.requests,
                    [get_head("/a"), get_head("/b", host="localhost")])
        check.equal("no request byte after a failed check",
                    [untrusted.requests, misnamed.requests, plain.requests], [[], [], []])
        check.equal("failed handshakes", untrusted.handshake_failures + misnamed.handshake_failures, 3)
        check.equal("TLS failures logged", [line for line in lines if "TLS" in line], [
            "main.iet(7): [httpget] TLS接続に失敗しました(127.0.0.1: unable to get local issuer certificate)",
            "main.iet(10): [httpget] TLS接続に失敗しました(127.0.0.1: IP address mismatch)",
            "main.iet(13): [httpget] TLS接続に失敗しました(localhost: hostname mismatch)",
        ])
    check.done()


if __name__ == "__main__":
    main()
