#!/usr/bin/env python3
"""Process-level start-up benchmark.

Generates three games and runs the engine on each several times, headless
on the virtual clock, printing the median wall time, CPU time and peak
resident memory of each and their difference from the empty game:
  empty   a boot script that only exits
  script  a 5 MB Shift_JIS script of 100,000 statements (half var tags,
          half text lines, a label every 1,000); it jumps to its last
          label and exits, so the cost is loading the script
  var     100,000 var tags, each with a '$' expression, run to the end

usage: startup.py ENGINE [RUNS]
Needs GNU time (/usr/bin/time, Debian package "time").
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

STATEMENTS = 100_000
TEXT = "春の夕暮れ、川沿いの道を歩きながら彼女は静かに微笑んだ。"


def script_game():
    lines = ["[jump label=lend]"]
    for i in range(STATEMENTS):
        if i % 1000 == 0:
            lines.append("*l%d" % (i // 1000))
        if i % 2:
            lines.append("%s（%d）" % (TEXT, i))
        else:
            lines.append('[var name=v%d data="%d"]' % (i % 5000, i))
    lines += ["*lend", "[exit]", ""]
    return "\r\n".join(lines).encode("cp932")


def var_game():
    lines = ["[var name=n data=0]"]
    lines += ['[var name=n data="$n + %d"]' % (i % 7 + 1) for i in range(STATEMENTS)]
    lines += ["[exit]", ""]
    return "\n".join(lines).encode("cp932")


def run_once(engine, game):
    """Wall ms, CPU ms and peak MB of one run. The peak comes from GNU time:
    a child forked from this interpreter would report the interpreter's own
    size as its peak whenever that is the larger."""
    with tempfile.NamedTemporaryFile("r") as report:
        start = time.perf_counter()
        p = subprocess.run(["/usr/bin/time", "-o", report.name, "-f", "%M %U %S", engine, "--game", game,
                            "--headless", "--virtual-clock", "--frames", "100"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        wall = time.perf_counter() - start
        if p.returncode != 0:
            sys.exit("%s: status %d: %s" % (game, p.returncode, p.stderr.decode("utf-8", "replace")))
        rss, user, system = report.read().split()[-3:]
    return wall * 1000, (float(user) + float(system)) * 1000, int(rss) / 1024


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    engine, runs = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 7
    games = {"empty": b"[exit]\n", "script": script_game(), "var": var_game()}
    with tempfile.TemporaryDirectory(prefix="orvanta-startup-") as tmp:
        results = {}
        for name, text in games.items():
            folder = os.path.join(tmp, name)
            os.mkdir(folder)
            with open(os.path.join(folder, "main.iet"), "wb") as f:
                f.write(text)
            samples = [run_once(engine, folder) for _ in range(runs)]
            results[name] = [statistics.median(s[k] for s in samples) for k in range(3)]
        print("start-up, median of %d runs (headless, virtual clock)" % runs)
        print("%-8s %10s %10s %10s %10s" % ("game", "wall ms", "cpu ms", "peak MB", "size MB"))
        base = results["empty"]
        for name, (wall, cpu, rss) in results.items():
            print("%-8s %10.1f %10.1f %10.1f %10.2f" % (name, wall, cpu, rss, len(games[name]) / 1e6))
        for name in ("script", "var"):
            wall, cpu, rss = (results[name][k] - base[k] for k in range(3))
            print("%-8s above empty: wall %+.1f ms, cpu %+.1f ms, peak %+.1f MB" % (name, wall, cpu, rss))


if __name__ == "__main__":
    main()
