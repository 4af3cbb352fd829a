"""The interpreter run headless: control transfer, macros, control
structures, the tag tag, the log and small tags, checked through the log
on standard output."""
import os
import sys

from game import Checker, Game, run

engine = os.path.abspath(sys.argv[1])
check = Checker()

UTF8_INI = "[WINDOWS]\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=1\n"


def play(what, files, expected, status=0):
    """Runs a game to its end and compares the console log exactly."""
    with Game(files) as g:
        got_status, out, err = run(engine, "--game", g.path, "--headless", "--virtual-clock")
        check.equal(what + ": status", got_status, status)
        check.equal(what + ": log", out.decode("utf-8", "replace"), expected)
        return err


# Jumps and calls, the not-found message (a label written with "*" is not
# found), nested calls indent the log, the end of a called file returns,
# a jump with neither file nor label restarts the file, and the end of
# the boot script ends the game.
play("control transfer", {
    "system.ini": UTF8_INI,
    "main.iet": (
        "[debugprint data=\"$'x=' + 2 * 3\"]\n"
        "[nosuchtag a=1]\n"
        "[jump label=*start]\n"
        "[call file=nothere.iet]\n"
        "[call file=sub label=deep]\n"
        "[debugprint data=back]\n"
        "[jump label=start]\n"
        "[debugprint data=skipped]\n"
        "*start\n"
        "[debugprint data=started]\n"
        "[call file=restart.iet]\n"
        "[debugprint data=end]\n"),
    "sub.iet": (
        "[debugprint data=first]\n"
        "*deep\n"
        "[debugprint data=deep]\n"
        "[call label=deeper]\n"
        "[debugprint data=after]\n"
        "[return]\n"
        "*deeper\n"
        "[debugprint data=deeper]\n"),
    "restart.iet": (
        "[var name=k data=\"$k + 1\"]\n"
        "[debugprint data=\"$k\"]\n"
        "[if estimate=\"$k < 3\"]\n"
        "[jump]\n"
        "[/if]\n"),
}, "main.iet(1): debugprint x=6\n"
   "main.iet(2): [nosuchtag] 未知のタグ、または未定義のマクロです。\n"
   'main.iet(3): [jump file="" label="*start"] 指定された場所は見つかりません。\n'
   'main.iet(4): [call file="nothere.iet" label=""] 指定された場所は見つかりません。\n'
   "  sub.iet(3): debugprint deep\n"
   "    sub.iet(8): debugprint deeper\n"
   "  sub.iet(5): debugprint after\n"
   "main.iet(6): debugprint back\n"
   "main.iet(10): debugprint started\n"
   "  restart.iet(2): debugprint 1\n"
   "  restart.iet(2): debugprint 2\n"
   "  restart.iet(2): debugprint 3\n"
   "main.iet(12): debugprint end\n")

# Macros: macro.iet first, then files added with macroadd (a missing one
# is skipped); parameters are locals of the call only; macrodel.
play("macros", {
    "system.ini": UTF8_INI,
    "macro.iet": (
        "*greet\n"
        "[debugprint data=\"$'macro:' + who\"]\n"
        "[return]\n"
        "*inner\n"
        "[debugprint data=\"$'inner:' + who\"]\n"
        "[greet who=nested]\n"
        "[debugprint data=\"$'inner again:' + who\"]\n"
        "[return]\n"),
    "extra.iet": (
        "*greet\n"
        "[debugprint data=\"$'extra:' + who\"]\n"
        "[return]\n"
        "*only\n"
        "[debugprint data=only]\n"
        "[return]\n"),
    "main.iet": (
        "[macroadd file=extra.iet]\n"
        "[macroadd file=missing.iet]\n"
        "[greet who=a]\n"
        "[debugprint data=\"$'who=' + who\"]\n"
        "[only]\n"
        "[inner who=b]\n"
        "[macrodel file=macro.iet]\n"
        "[greet who=c]\n"
        "[macrodel file=extra.iet]\n"
        "[greet who=d]\n"
        "[macroadd file=macro.iet]\n"
        "[macroadd file=macro.iet]\n"
        "[macrodel file=macro.iet]\n"
        "[inner]\n"),
}, "  macro.iet(2): debugprint macro:a\n"
   "main.iet(4): debugprint who=0\n"
   "  extra.iet(5): debugprint only\n"
   "  macro.iet(5): debugprint inner:b\n"
   "    macro.iet(2): debugprint macro:nested\n"
   "  macro.iet(7): debugprint inner again:b\n"
   "  extra.iet(2): debugprint extra:c\n"
   "main.iet(10): [greet] 未知のタグ、または未定義のマクロです。\n"
   "main.iet(14): [inner] 未知のタグ、または未定義のマクロです。\n")

# The tag tag (escaped commas and backslashes, an even part count), the
# level-3 trace, debug switching the log off and on, nested if chains,
# exit.
play("tag, debug and if", {
    "system.ini": UTF8_INI,
    "main.iet": (
        "[tag data=\"debugprint,data,a\\\\,b\"]\n"
        "[tag data=\"debugprint,data,voice\\\\\\\\a.ogg\"]\n"
        "[tag data=\"debugprint,data\"]\n"
        "[debug level=3]\n"
        "[tag data=\"debugprint,level,9,data,$'x'\"]\n"
        "[debug mode=0]\n"
        "[debugprint data=hidden]\n"
        "[debug mode=1 level=1]\n"
        "[debugprint data=shown]\n"
        "[var name=v data=2]\n"
        "[if estimate=\"$v == 1\"]\n"
        "[debugprint data=one]\n"
        "[elseif estimate=\"$v == 2\"]\n"
        "  [if estimate=0]\n"
        "  [debugprint data=no]\n"
        "  [else]\n"
        "  [debugprint data=two]\n"
        "  [/if]\n"
        "[else]\n"
        "[debugprint data=other]\n"
        "[/if]\n"
        "[debugprint data=done]\n"
        "[exit]\n"
        "[debugprint data=after exit]\n"),
}, "main.iet(0): debugprint a,b\n"
   "main.iet(0): debugprint voice\\a.ogg\n"
   "main.iet(3): パラメータが不正です。\n"
   "main.iet(5): tag data=\"debugprint,level,9,data,$'x'\"\n"
   "debugprint data=\"$'x'\"(x) level=\"9\"\n"
   'main.iet(6): debug mode="0"\n'
   "main.iet(9): debugprint shown\n"
   "main.iet(17): debugprint two\n"
   "main.iet(22): debugprint done\n")

# reset starts over from the boot script with the variables erased;
# debugreload reads the scripts again and goes on at the same index.
err = play("reset and debugreload", {
    "system.ini": UTF8_INI,
    # Blocks 4 and 10 sit where the caller and the reloading file go on.
    "next.iet": "[debugprint data=x]\n" * 4 + "[exit]\n" + "[debugprint data=x]\n" * 5
                + "[debugprint data=new]\n[return]\n",
    "main.iet": (
        "[var name=seen system=file_exist file=flag.txt]\n"
        "[if estimate=\"$seen\"]\n"
        "  [debugprint data=\"$'after reset x=' + x\"]\n"
        "  [call label=reload]\n"
        "  [exit]\n"
        "[/if]\n"
        "[var name=x data=1]\n"
        "[file command=copy src=main.iet dst=flag.txt]\n"
        "[reset]\n"
        "*reload\n"
        "[file command=copy src=next.iet dst=main.iet]\n"
        "[debugreload]\n"
        "[debugprint data=old]\n"
        "[debugprint data=new]\n"),
}, "main.iet(3): debugprint after reset x=0\n"
   "  main.iet(11): debugprint new\n")
check.equal("debugreload box", "デバッグ: 読み込み済みのスクリプトを全て破棄し" in err.decode(), True)

# A boot script named without ".iet" runs.
play("boot name without extension", {
    "system.ini": UTF8_INI + "BOOT=start\n",
    "start.iet": "[debugprint data=ran]\n",
}, "start.iet(1): debugprint ran\n")

# A missing boot script is a start-up failure.
err = play("missing boot script", {"system.ini": UTF8_INI + "BOOT=none\n"}, "", status=1)
check.equal("start-up error box", "起動エラー" in err.decode("utf-8", "replace"), True)

# A Shift_JIS game logs its messages and texts as UTF-8 on the console.
play("Shift_JIS game", {
    "system.ini": "[WINDOWS]\nDEBUG_MODE=1\nDEBUG_LEVEL=1\n",
    "main.iet": ("[未知 a=1]\n"
                 "[debugprint data=ソ表]\n"
                 "[tag data=\"debugprint,data,ソ\\\\,表\\\\\\\\\"]\n").encode("cp932"),
}, "main.iet(1): [未知] 未知のタグ、または未定義のマクロです。\n"
   "main.iet(2): debugprint ソ表\n"
   "main.iet(0): debugprint ソ,表\\\n")

# The file tag: copy into new folders, the two copy failures, delete.
with Game({
    "system.ini": UTF8_INI,
    "data/a.txt": "payload",
    "gone.txt": "x",
    "sub/keep.txt": "",
    "main.iet": (
        "[file command=copy src=data\\\\a.txt dst=out\\\\b\\\\c.txt]\n"
        "[file command=copy src=missing.txt dst=x.txt]\n"
        "[file command=copy src=data/a.txt dst=sub]\n"
        "[file command=delete target=gone.txt]\n"
        "[file command=clear_cache]\n"
        "[file command=unknown]\n"),
}) as g:
    status, out, _ = run(engine, "--game", g.path, "--headless", "--virtual-clock")
    check.equal("file: log", out.decode(),
                "main.iet(2): ファイルが見つかりません。\n"
                "main.iet(3): 書き込み先ファイルが作成できません。\n")
    with open(os.path.join(g.path, "out", "b", "c.txt")) as f:
        check.equal("file: copied", f.read(), "payload")
    check.equal("file: deleted", os.path.exists(os.path.join(g.path, "gone.txt")), False)
    check.equal("file: nothing else", os.path.exists(os.path.join(g.path, "x.txt")), False)

# openbrowser opens only http and https addresses.
play("openbrowser", {
    "system.ini": UTF8_INI,
    "main.iet": ("[openbrowser url=\"file:///etc/passwd\"]\n"
                 "[openbrowser url=\"javascript:alert(1)\"]\n"
                 "[openbrowser url=\"http://\"]\n"),
}, 'main.iet(1): [openbrowser url="file:///etc/passwd"] http または https のアドレスではないため開きません。\n'
   'main.iet(2): [openbrowser url="javascript:alert(1)"] http または https のアドレスではないため開きません。\n'
   'main.iet(3): [openbrowser url="http://"] http または https のアドレスではないため開きません。\n')

# The var tag reaches its engine functions through the interpreter.
play("var", {
    "system.ini": UTF8_INI,
    "main.iet": ("[var name=n system=length source=hello]\n"
                 "[var name=t data=\"$n * 2\"]\n"
                 "[debugprint data=\"$t\"]\n"),
}, "main.iet(3): debugprint 10\n")

check.done()
