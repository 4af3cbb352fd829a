"""The demo game runs headless: its message window shows text with ruby
and the click-wait glyph after the text, clicks turn the pages, and a
click on a link ends the game through the link's label; saving at the
menu and loading back shows the menu again as it was. The demo runs from
a copy, so that its save files stay out of the source tree."""
import os
import shutil
import subprocess
import sys
import tempfile

from game import Checker, headless, run, said_and_rest

engine = os.path.abspath(sys.argv[1])
root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
copy = tempfile.TemporaryDirectory(prefix="orvanta-demo-")
demo = os.path.join(copy.name, "demo")
shutil.copytree(os.path.join(root, "examples", "demo"), demo, ignore=shutil.ignore_patterns("save"))
check = Checker()


def play(events, frames, shots=()):
    """Runs the demo for frames frames with the input events; returns the
    debugprint data and {frame: rows} of the screenshots."""
    text, images = headless(engine, demo, frames, shots, events)
    return said_and_rest(text)[0], images


# Clicks: the first page (frame 60), the second (120), then the link
# "おしまいにする" on the third line of the last page (200).
EVENTS = ("0 mouse move 400 300\n60 mouse down left\n61 mouse up left\n120 mouse down left\n"
          "121 mouse up left\n180 mouse move 80 515\n200 mouse down left\n201 mouse up left\n")
said, shots = play(EVENTS, 400, (50,))
rows = shots[50]
check.equal("the log", (said[0], said[-1], len(said)), ("ようこそ、Orvanta の世界へ。", "おしまい。", 8))


def found(x0, y0, x1, y1, test):
    return any(test(rows[y][x]) for y in range(y0, y1) for x in range(x0, x1))


white = lambda p: min(p[:3]) > 200
yellow = lambda p: p[0] > 200 and p[1] > 150 and p[2] < 120
# The window starts at (20, 410); text at (44, 426): a 10-pixel ruby row
# over characters of 24 pixels and their 1-pixel shadows. 空 is the fifth
# character; the glyph follows the 14 characters of the line.
END = 44 + 14 * 25
check.equal("text in the window", found(44, 436, 200, 460, white), True)
check.equal("ruby over 空", found(140, 426, 172, 436, white), True)
check.equal("no ruby over 夕暮", found(44, 426, 92, 436, white), False)
check.equal("glyph after the text", (found(END, 436, END + 24, 460, yellow), found(20, 410, END, 580, yellow)),
            (True, False))

# tools/run-demo.sh without a display runs the demo headless and quickly.
env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
p = subprocess.run([os.path.join(root, "tools", "run-demo.sh"), engine, demo], capture_output=True,
                   timeout=120, env=env)
check.equal("run-demo.sh", (p.returncode, "ようこそ" in p.stdout.decode()), (0, True))
check.equal("autosave when the window closes", os.path.exists(os.path.join(demo, "save", "autosave.dat")),
            True)

# Save at the menu (frame 200), start again (260: "もう一度見る", then its
# two pages at 330 and 390), load at the new menu (460): the menu is back
# as it was at the save, and its link still ends the game (560). The
# pointer leaves the links well before the screenshots (a highlight fades
# out over up to a second).
EVENTS = ("0 mouse move 400 300\n60 mouse down left\n61 mouse up left\n120 mouse down left\n"
          "121 mouse up left\n180 mouse move 300 515\n200 mouse down left\n201 mouse up left\n"
          "210 mouse move 400 300\n240 mouse move 80 482\n260 mouse down left\n261 mouse up left\n300 mouse move 400 300\n"
          "330 mouse down left\n331 mouse up left\n390 mouse down left\n391 mouse up left\n"
          "440 mouse move 450 515\n460 mouse down left\n461 mouse up left\n470 mouse move 400 300\n"
          "540 mouse move 80 515\n"
          "560 mouse down left\n561 mouse up left\n")
said, shots = play(EVENTS, 800, (230, 350, 530))
at_save, fresh, loaded = (shots[n] for n in (230, 350, 530))
check.equal("the saved place is reached twice, then the end",
            [s for s in said if s.startswith("セーブ") or s == "おしまい。"],
            ["セーブした所です。読んだページ: 1", "セーブした所です。読んだページ: 1", "おしまい。"])
check.equal("the screen after the load is the one saved", loaded == at_save, True)
check.equal("and differs from the fresh start", fresh == at_save, False)

# The name: "名前を入力する" at the menu (200) opens a text field, a name is
# typed (230) and confirmed once the field has been up a second (290); the
# greeting page is clicked away (330) and the game ends from the menu (390).
# The name is kept in system.dat, so the next start greets the player by it.
EVENTS = ("0 mouse move 400 300\n60 mouse down left\n61 mouse up left\n120 mouse down left\n"
          "121 mouse up left\n180 mouse move 300 482\n200 mouse down left\n201 mouse up left\n"
          "230 text 月子\n290 key down 13\n291 key up 13\n330 mouse down left\n331 mouse up left\n"
          "370 mouse move 80 515\n390 mouse down left\n391 mouse up left\n")
said, shots = play(EVENTS, 560, (240,))
field = shots[240]
check.equal("the typed name", ("名前: 月子" in said, said[-1]), (True, "おしまい。"))
check.equal("the field is a white box in the window", all(min(field[y][x][:3]) > 240 for y, x in
                                                          ((475, 200), (495, 350))), True)
status, stdout, stderr = run(engine, "--game", demo, "--headless", "--virtual-clock", "--frames", "60")
check.equal("greeted by name on the next start", "こんにちは、月子 さん。" in stdout.decode(), True)
check.done()
