"""The surface cache's report after lydel, with and without a byte budget."""
import os
import sys

from game import Checker, Game, run
from pngread import make_png

engine = os.path.abspath(sys.argv[1])
check = Checker()

# 20 x 10 RGB and 10 x 10 RGBA: four bytes a pixel either way.
A = make_png(20, 10, lambda x, y: (255, 0, 0))
B = make_png(10, 10, lambda x, y: (0, 0, 255, 128))
SCRIPT = "[lyc id=1 file=a.png][lyc id=2 file=b.png]\n[lydel id=1]\n[lydel id=2]\n"


def report(budget):
    ini = f"[WINDOWS]\nWIDTH=40\nHEIGHT=30\nDEBUG_MODE=1\nDEBUG_LEVEL=3\nSURFACE_CACHE_SIZE={budget}\n"
    with Game({"system.ini": ini, "main.iet": SCRIPT, "a.png": A, "b.png": B}) as g:
        status, out, err = run(engine, "--game", g.path, "--headless", "--virtual-clock", "--frames", "3")
        check.equal(f"budget {budget}: status", status, 0)
        return [l for l in out.decode().splitlines() if l.startswith(("Active(", "Cache ("))]


def mb(n):
    return "%f" % (n / 1024 / 1024)


# Without a budget a released surface leaves the cache at once.
check.equal("no budget", report(0), [
    f"Active({mb(400)}MB): b.png, ", f"Cache ({mb(0)}MB): ",
    f"Active({mb(0)}MB): ", f"Cache ({mb(0)}MB): ",
])
# With room for both, released surfaces stay cached, listed by name.
check.equal("budget", report(4096), [
    f"Active({mb(400)}MB): b.png, ", f"Cache ({mb(800)}MB): a.png, ",
    f"Active({mb(0)}MB): ", f"Cache ({mb(1200)}MB): a.png, b.png, ",
])
# A budget smaller than both keeps only what fits, evicting the oldest.
check.equal("small budget", report(500), [
    f"Active({mb(400)}MB): b.png, ", f"Cache ({mb(0)}MB): ",
    f"Active({mb(0)}MB): ", f"Cache ({mb(400)}MB): b.png, ",
])
check.done()
