"""The modal dialog, headless on the virtual clock: results by key and by
mouse, the text line with textfieldsize in both charsets, and the panel's
size and centring on screenshots (320 x 240 game)."""
import os
import sys

from game import Checker
from textgame import ink, play, shoot

SHOW = '[debugprint data="$r"]\n[debugprint data="$s"]\n[stop]\n'
FACE = (240, 240, 240)
CAPTION = (43, 87, 154)


def keys(frame, *codes):
    return "".join(f"{frame + 2 * i} key down {c}\n{frame + 2 * i + 1} key up {c}\n"
                   for i, c in enumerate(codes))


def click(frame, x, y):
    return f"{frame} mouse move {x} {y}\n{frame + 1} mouse down left\n{frame + 2} mouse up left\n"


def main():
    engine = os.path.abspath(sys.argv[1])
    check = Checker()

    # Shown at frame 0: frames up to 31 read at most 500 ms since then.
    ask = '[var name=r data=9][var name=s data=none]\n[dialog title=T message="go?" varname=r]\n' + SHOW
    for what, events, expected in [
        ("an early Enter is ignored", keys(5, 13), []),
        ("Escape cancels", keys(5, 13) + keys(10, 27), ["0", "none"]),
        ("a late Enter confirms", keys(40, 13), ["1", "none"]),
        ("Tab does not close", keys(40, 9, 9, 9), []),
        # "go?" with Cancel: 240 x 80 at (40, 80); OK at (50, 120), Cancel at (170, 120).
        ("a click on OK", click(2, 100, 135), ["1", "none"]),
        ("a click on Cancel", click(2, 220, 135), ["0", "none"]),
        ("a click beside the buttons", click(2, 160, 135), []),
    ]:
        said, _ = play(engine, ask, frames=60, events=events, charset="utf-8")
        check.equal(what, said, expected)

    # The text is stored also on Cancel, cut to textfieldsize characters of
    # the script charset; a UTF-8 sequence is never split.
    for charset, size, typed, expected in [
        ("utf-8", 3, "あいうえお", "あいう"),
        ("shift_jis", 3, "あいうえお", "あいう"),
        ("utf-8", 3, "aé\U0001F600bc", "aé\U0001F600"),
        ("utf-8", 0, "abc", "abc"),
    ]:
        script = (f'[var name=r data=9]\n[dialog title=T message="name?" textfield=s varname=r '
                  f'textfieldsize={size}]\n' + SHOW)
        said, _ = play(engine, script, frames=30, events=f"2 text {typed}\n" + keys(3, 8) +
                       f"6 text {typed[-1]}\n" + keys(10, 27), charset=charset)
        check.equal(f"text field {charset} {typed!r} size {size}", said, ["0", expected])
    # Without varname only the text is stored, by OK.
    script = '[dialog title=T textfield=s]\n[debugprint data="$s"]\n[stop]\n'
    said, _ = play(engine, script, frames=60, events="2 text ok\n" + keys(40, 13), charset="utf-8")
    check.equal("input without varname", said, ["ok"])

    # Sizes and centring (an escaped line feed separates the message's
    # lines): W = max(22, longest line in bytes), W x 10 + 20
    # wide, lines x 20 + 60 high, centred; the caption bar above it and a
    # frame of at most 3 pixels on the other sides.
    for what, message, input_mode, client in [
        ("one line", "hello", False, (40, 80, 280, 160)),
        ("three lines", "a\\\nb\\\nc", False, (40, 60, 280, 180)),
        ("25 bytes", "x" * 25, False, (25, 80, 295, 160)),
        ("input, two lines", "x" * 25 + "\\\nb", True, (40, 70, 280, 170)),
    ]:
        extra = " textfield=s" if input_mode else ""
        script = f'[dialog title=T message="{message}"{extra}]\n[stop]\n'
        shots, _ = shoot(engine, script, [3])
        rows = shots[3]
        check.equal(f"{what}: client", ink(rows, 0, 0, 320, 240, lambda p: tuple(p) == FACE), client)
        frame = ink(rows, 0, 0, 320, 240, lambda p: tuple(p) == CAPTION)
        x0, y0, x1, y1 = client
        if frame is None:
            check.equal(f"{what}: caption", frame, "a caption")
            continue
        check.equal(f"{what}: caption above", (frame[1] < y0 - 10, frame[0] <= x0, frame[2] >= x1), (True,) * 3)
        check.equal(f"{what}: thin frame", max(x0 - frame[0], frame[2] - x1, frame[3] - y1) <= 3, True)
        # Nothing else is drawn: the black game frame stays black around it.
        lit = ink(rows, 0, 0, 320, 240, lambda p: max(p) > 0)
        check.equal(f"{what}: nothing outside", lit, frame)

    check.done()


if __name__ == "__main__":
    main()
