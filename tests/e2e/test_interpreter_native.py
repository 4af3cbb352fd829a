"""callnative against the test libraries built beside the engine."""
import os
import shutil
import sys

from game import Checker, Game, run

engine = os.path.abspath(sys.argv[1])
with_delete = os.environ.get("ORVANTA_NATIVE_LIB")
without_delete = os.environ.get("ORVANTA_NATIVE_NODELETE_LIB")
if not with_delete or not without_delete:
    print("ORVANTA_NATIVE_LIB and ORVANTA_NATIVE_NODELETE_LIB must name the test libraries")
    sys.exit(1)
check = Checker()

INI = "[WINDOWS]\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=1\n"

# Results are stored even when empty: "r" starts as a marker text.
SCRIPT = f"""[var name=r data=unset]
[callnative module="{with_delete}" method=Echo param="こんにちは" result=r]
[debugprint data="$'[' + r + ']'"]
[callnative module="{without_delete}" method=Echo param=x result=r]
[debugprint data="$'[' + r + ']'"]
[callnative module="{with_delete}" method=Nothing param=x result=r]
[debugprint data="$'[' + r + ']'"]
[callnative module="{with_delete}" method=Missing param=x result=r]
[debugprint data="$'[' + r + ']'"]
[callnative module=nowhere.so method=Echo param=x result=r]
[debugprint data="$'[' + r + ']'"]
[callnative module=plugin.dll method=Echo param=local result=r]
[debugprint data="$'[' + r + ']'"]
"""

with Game({"system.ini": INI, "main.iet": SCRIPT}) as g:
    # A library in the game folder, named as on Windows.
    shutil.copy(with_delete, os.path.join(g.path, "plugin.so"))
    status, out, err = run(engine, "--game", g.path, "--headless", "--virtual-clock")
    check.equal("status", status, 0)
    check.equal("results", out.decode(),
                "main.iet(3): debugprint [echo:こんにちは]\n"
                "main.iet(5): debugprint []\n"
                "main.iet(7): debugprint []\n"
                "main.iet(9): debugprint []\n"
                "main.iet(11): debugprint []\n"
                "main.iet(13): debugprint [echo:local]\n")

check.done()
