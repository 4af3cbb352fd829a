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

check.done()
