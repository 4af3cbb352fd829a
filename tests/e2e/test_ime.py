"""Typing into the message layer (ime), headless on the virtual clock with
scripted text and keys: the default text, Backspace over double-byte
Shift_JIS characters whose trail bytes look like lead bytes, one-byte kana,
a character outside the basic plane, refused characters, the 1023-byte
limit in both charsets, and keys that trigger no role while typing."""
import os
import sys

from game import Checker
from textgame import play

# Reads the typed text back with its length in bytes.
SHOW = ('[var name=n system=length source="$name"]\n'
        '[debugprint data="$name"]\n[debugprint data="$n"]\n[stop]\n')


def keys(frame, *codes):
    """Each key pressed and released, one frame apart, from frame on."""
    return "".join(f"{frame + 2 * i} key down {c}\n{frame + 2 * i + 1} key up {c}\n"
                   for i, c in enumerate(codes))


def main():
    engine = os.path.abspath(sys.argv[1])
    check = Checker()

    cases = [
        # what, charset, default, events, (text, bytes)
        ("default, typing and Backspace", "utf-8", "ab",
         "2 text cd\n" + keys(3, 8) + "6 text x\U0001F600\n" + keys(7, 8) + "10 text \U0001F600\n",
         ("abcx\U0001F600", "8")),
        ("Shift_JIS Backspace", "shift_jis", "ソ",
         "2 text ｱ表＝A\n" + keys(3, 8, 8), ("ソｱ表", "5")),
        ("Shift_JIS Backspace down to nothing and past it", "shift_jis", "ソ",
         "2 text ｱ\n" + keys(3, 8, 8, 8) + "10 text ＝\n", ("＝", "2")),
        ("characters Shift_JIS cannot hold", "shift_jis", "",
         "2 text a한\U0001F600é\n3 text b\n", ("ab", "2")),
        ("1023 bytes in UTF-8", "utf-8", "a" * 1022, "2 text あb\n3 text c\n", ("a" * 1022 + "b", "1023")),
        ("1023 bytes in Shift_JIS", "shift_jis", "a" * 1021, "2 text あいb\n", ("a" * 1021 + "あ", "1023")),
    ]
    for what, charset, default, events, expected in cases:
        script = f'[ime varname=name default="{default}"]\n' + SHOW
        said, _ = play(engine, script, frames=40, events=events + keys(30, 13), charset=charset)
        check.equal(what, tuple(said), expected)

    # Nothing ends the input but Enter.
    said, _ = play(engine, "[ime varname=name]\n" + SHOW, frames=40, events="2 text a\n", charset="utf-8")
    check.equal("still typing", said, [])

    # A and Shift typed into the input start neither auto mode nor command
    # skip; after it, A starts auto mode, and the Enter that ended the input
    # does not pass the next click wait.
    script = ("[automode]\n[skip unread=1]\n[var name=s.automodewait data=100]\n[ime varname=name]\n"
              '[debugprint data="$name"]\n[debugprint data="$s.status.automode"]\n'
              '[debugprint data="$s.status.commandskip"]\n[@]\n'
              '[debugprint data="$s.status.automode"]\n[stop]\n')
    events = "2 key down 65\n2 text a\n3 key up 65\n" + keys(4, 16, 13)
    said, _ = play(engine, script, frames=40, events=events, charset="utf-8")
    check.equal("roles off while typing", said, ["a", "0", "0"])
    said, _ = play(engine, script, frames=40, events=events + keys(12, 65), charset="utf-8")
    check.equal("a role works after the input", said, ["a", "0", "0", "1"])

    check.done()


if __name__ == "__main__":
    main()
