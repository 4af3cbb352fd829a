"""Layer events through scripted input, headless on the virtual clock:
clicks on overlapping layers, dragging (with a screenshot of where the
layer went), rollouts, a click held while the message layers are hidden,
push handlers and lyevent. Handlers print with debugprint; the words are
read from the console log in order."""
import os
import sys
import tempfile

from game import Checker, Game, run
from pngread import read_png

INI = "[WINDOWS]\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=1\nWIDTH=320\nHEIGHT=240\n"

# "back" (red) covers (0,0)-(99,99), "front" (green) (50,50)-(149,149).
TWO_LAYERS = ("[lyc id=back width=100 height=100 color=ff0000]\n"
              "[lyc id=front width=100 height=100 color=00ff00]\n"
              "[lyprop id=front left=50 top=50]\n")


def click(frame, x, y):
    return f"{frame} mouse move {x} {y}\n{frame + 1} mouse down left\n{frame + 2} mouse up left\n"


def said(engine, script, events, frames, shot=None):
    """Runs frames 0 to frames-1; returns the debugprint words (and the
    screenshot rows after frame shot, when asked)."""
    files = {"system.ini": INI, "main.iet": script}
    with Game(files) as g, tempfile.TemporaryDirectory() as out:
        path = os.path.join(out, "input.txt")
        with open(path, "w") as f:
            f.write(events)
        args = ["--game", g.path, "--headless", "--virtual-clock", "--frames", str(frames), "--input", path]
        if shot is not None:
            args += ["--screenshot", f"{shot}:{os.path.join(out, 'shot.png')}"]
        status, stdout, stderr = run(engine, *args)
        words = [line.split(": debugprint ", 1)[1].strip()
                 for line in stdout.decode("utf-8", "replace").splitlines() if ": debugprint " in line]
        if status != 0:
            words.append(f"status {status}: {stderr.decode('utf-8', 'replace').strip()}")
        text = " ".join(words)
        if shot is None:
            return text
        return text, read_png(os.path.join(out, "shot.png"))[2]


def main():
    engine = os.path.abspath(sys.argv[1])
    check = Checker()

    # Overlapping clickable layers: the front one alone, unless it lets the
    # click through. Its handler fires first and so runs last: each handler
    # tag runs above the position it found.
    clicks = click(0, 70, 70) + click(10, 20, 20) + click(20, 120, 120)
    for front, expected in [("", "front back front"), ("penetration=1", "back front back front")]:
        script = (TWO_LAYERS + "[setonclick id=back handler=debugprint data=back]\n"
                  f"[setonclick id=front handler=debugprint data=front {front}]\n[flip]\n[stop]\n")
        check.equal(f"overlapping clicks {front!r}", said(engine, script, clicks, 30), expected)

    # A drag: dragin once, drag while the button is held and the pointer
    # moves, dragout once, never a click; the layer follows the pointer.
    script = ("[lyc id=0 width=320 height=240 color=000000]\n[lyc id=d width=40 height=40 color=0000ff]\n[lyprop id=d draggable=1]\n"
              "[setonclick id=d handler=debugprint data=click]\n"
              "[setondragin id=d handler=debugprint data=in]\n"
              "[setondrag id=d handler=debugprint data=drag]\n"
              "[setondragout id=d handler=debugprint data=out]\n[flip]\n[stop]\n")
    events = ("0 mouse move 10 10\n2 mouse down left\n" +
              "".join(f"{3 + i} mouse move {20 + 20 * i} {10 + 10 * i}\n" for i in range(4)) +
              "8 mouse up left\n")
    words, rows = said(engine, script, events, 12, shot=11)
    check.equal("drag events", words, "in drag drag drag drag drag out")
    # Moved by (70, 30): now covers (70,30)-(109,69).
    check.equal("dragged layer at its new place", rows[60][90], (0, 0, 255))
    check.equal("dragged layer gone from the old place", rows[20][20], (0, 0, 0))

    # A rollout installed while the pointer is over the layer fires only
    # once the pointer leaves.
    script = ("[lyc id=a width=100 height=100 color=ffffff]\n[flip]\n[wait time=200]\n"
              "[setonrollout id=a handler=debugprint data=out]\n[debugprint data=installed]\n[stop]\n")
    events = "0 mouse move 50 50\n20 mouse move 60 60\n30 mouse move 200 200\n40 mouse move 50 50\n"
    check.equal("rollout installed over the layer, 29 frames", said(engine, script, events, 30), "installed")
    check.equal("rollout installed over the layer, 31 frames", said(engine, script, events, 31), "installed out")

    # A click while the message layers are hidden waits until they are
    # shown again (role 4, here Return only).
    script = ("[keyconfig role=4 keys=13]\n[hide]\n[lyc id=a width=100 height=100 color=ffffff]\n"
              "[setonclick id=a handler=debugprint data=click]\n[flip]\n[stop]\n")
    events = "3 key down 32\n4 key up 32\n" + click(6, 50, 50) + "20 key down 13\n21 key up 13\n"
    check.equal("click while hidden, before showing", said(engine, script, events, 20), "")
    check.equal("click while hidden, after showing", said(engine, script, events, 22), "click")

    # Push handlers in key order: with A and B down in one frame only A's.
    script = ("[setonpush key=66 handler=debugprint data=B]\n[setonpush key=65 handler=debugprint data=A]\n"
              "[stop]\n")
    events = "5 key down 66\n5 key down 65\n6 key up 65\n6 key up 66\n10 key down 66\n11 key up 66\n"
    check.equal("push handlers", said(engine, script, events, 20), "A B")

    # lyevent: a click in each of three periods, with the kind disabled in
    # the second.
    script = ("[lyc id=a width=100 height=100 color=ffffff]\n[flip]\n"
              "[lyevent id=a type=click mode=init handler=debugprint data=hit]\n[wait time=300]\n"
              "[lyevent id=a type=click mode=disable]\n[wait time=300]\n"
              "[lyevent id=a type=click mode=enable]\n[stop]\n")
    events = click(0, 50, 50) + click(25, 50, 50) + click(45, 50, 50)
    check.equal("lyevent disable and enable", said(engine, script, events, 50), "hit hit")

    check.done()


if __name__ == "__main__":
    main()
