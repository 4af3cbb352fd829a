"""Launcher options: files named on the command line resolve where it started."""
import os
import sys
import tempfile

from game import Checker, Game, run

engine = os.path.abspath(sys.argv[1])
check = Checker()

with Game({"main.iet": "[wait time=100]\n"}) as g, tempfile.TemporaryDirectory() as start:
    with open(os.path.join(start, "input.txt"), "w") as f:
        f.write("# nothing happens\n")
    status, out, err = run(engine, "--game", g.path, "--headless", "--virtual-clock",
                           "--input", "input.txt", "--screenshot", "2:shot.png", cwd=start)
    check.equal("status", status, 0)
    check.equal("screenshot beside the caller", os.path.isfile(os.path.join(start, "shot.png")), True)
    check.equal("nothing in the game folder", os.path.exists(os.path.join(g.path, "shot.png")), False)

# Screen-saver mode: without /s the configuration box (its text on standard
# error, converted from Shift_JIS) and exit 0; /p ends at once; /s runs.
SAVER = "[WINDOWS]\nSCREEN_SAVER=1\nSCREEN_SAVER_TITLE=表示\nDEBUG_MODE=1\n".encode("cp932")
with Game({"system.ini": SAVER, "main.iet": "[debugprint data=run]\n"}) as g:
    for args, text, log in [((), "表示", ""), (("/p", "1234"), "", ""), (("/S",), "", "main.iet(1): debugprint run")]:
        status, out, err = run(engine, "--game", g.path, "--headless", "--virtual-clock", *args)
        what = "screen saver " + " ".join(args)
        check.equal(what + ": status", status, 0)
        check.equal(what + ": box text", err.decode().strip(), text)
        check.equal(what + ": log", out.decode().strip(), log)

check.done()
