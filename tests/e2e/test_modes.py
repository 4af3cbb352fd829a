"""Player modes run headless on the virtual clock with scripted input: auto
mode, command skip, control skip, the already-read variable and the
right-click routine."""
import os
import sys

from game import Checker
from test_waits import said


def press(frame, key):
    return f"{frame} key down {key}\n{frame + 1} key up {key}\n"


def main():
    engine = os.path.abspath(sys.argv[1])
    check = Checker()

    # Auto mode from A at frame 5: the deadline is set at frame 6, 300 ms
    # on is frame 24 exactly, and frame 25 is past it, with no input.
    game = {"main.iet": "[automode]\n[var name=s.automodewait data=300]\n[@]\n"
                        "[debugprint data=\"$s.status.automode\"]\n[stop]\n"}
    check.equal("auto mode, 25 frames", said(engine, game, press(5, 65), 25), "")
    check.equal("auto mode, 26 frames", said(engine, game, press(5, 65), 26), "1")
    # Before any automode tag, A does nothing.
    game = {"main.iet": "[@]\n[debugprint data=never]\n"}
    check.equal("auto mode not allowed", said(engine, game, press(5, 65), 60), "")

    # Command skip starts on Shift (frame 5), passes one click wait a frame
    # and ends on Return (frame 10), which runs no block.
    waits = "".join(f"[@]\n[debugprint data={i}]\n" for i in range(1, 20))
    game = {"main.iet": "[skip unread=1]\n" + waits}
    check.equal("command skip", said(engine, game, press(5, 16) + press(10, 13), 40),
                "1 2 3 4")
    # Without unread=1 it ends at the first block never run before.
    game = {"main.iet": waits}
    check.equal("command skip stops at unread", said(engine, game, press(5, 16), 40), "1")

    # Control skip while Ctrl is held (frames 5 to 8), unread blocks or not.
    game = {"main.iet": waits}
    check.equal("control skip", said(engine, game, "5 key down 17\n9 key up 17\n", 40), "1 2 3 4")

    # 0 through the first pass, 1 through the second over the same blocks,
    # 0 again at the first block never run.
    game = {"main.iet": "*top\n[debugprint data=\"$s.status.alreadyread\"]\n"
                        "[if estimate=\"$pass == 0\"]\n[var name=pass data=1]\n[jump label=top]\n[/if]\n"
                        "[debugprint data=\"$s.status.alreadyread\"]\n"}
    check.equal("already read", said(engine, game, "", 5), "0 1 0")

    # The right-click key calls rclick.iet over the click wait; its return
    # comes back to that wait, which the next click ends.
    game = {"main.iet": "[rclick]\n[@]\n[debugprint data=b]\n[stop]\n",
            "rclick.iet": "[debugprint data=menu]\n[@]\n[debugprint data=out]\n[return]\n"}
    events = ("0 mouse move 20 20\n5 mouse down right\n6 mouse up right\n"
              "10 mouse down left\n11 mouse up left\n15 mouse down left\n16 mouse up left\n")
    check.equal("right-click routine, before the return", said(engine, game, events, 15), "menu out")
    check.equal("right-click routine", said(engine, game, events, 30), "menu out b")

    check.done()


if __name__ == "__main__":
    main()
