"""--check and --dump-script on small games."""
import os
import sys

from game import Checker, Game, run

engine = os.path.abspath(sys.argv[1])
check = Checker()

UTF8_INI = "[WINDOWS]\nCHARSET=utf-8\n"

# Tags over several lines, quoted values with brackets and semicolons,
# comments, escapes and a label defined twice.
EXAMPLES = (
    "*x\n"
    "[jump file=a.iet label=*x]\n"
    "[macroadd name]\n"
    '[print data="a b]c;d"]\n'
    "[font size=20;note\n"
    "]\n"
    "   \\ abc\n"
    "   abc\n"
    "あ;い\n"
    "ア\\[y\\]z\\\\\n"
    "[tag\n"
    "  k=v\n"
    '  m="p q"]\n'
    "*x\n"
    "テキスト@more\n"
    "あ[r]b\n"
)
EXAMPLES_DUMP = (
    'main.iet(2): [jump file="a.iet" label="*x"] \n'
    'main.iet(3): [macroadd 0="name"] \n'
    'main.iet(4): [print data="a b]c;d"] \n'
    'main.iet(6): [font size="20"] \n'
    'main.iet(7): [print data=" abc"] \n'
    'main.iet(8): [print data="abc"] \n'
    'main.iet(9): [print data="あ"] \n'
    'main.iet(10): [print data="ア[y]z\\"] \n'
    'main.iet(13): [tag k="v" m="p q"] \n'
    'main.iet(15): [print data="テキスト"] \n'
    "main.iet(15): [@] \n"
    'main.iet(15): [print data="more"] \n'
    'main.iet(16): [print data="あ"] \n'
    "main.iet(16): [r] \n"
    'main.iet(16): [print data="b"] \n'
    "*x 9\n"
)

with Game({"system.ini": UTF8_INI, "main.iet": EXAMPLES}) as lf, \
        Game({"system.ini": UTF8_INI, "main.iet": EXAMPLES.replace("\n", "\r\n")}) as crlf:
    status, out, err = run(engine, "--game", lf.path, "--dump-script", "main.iet")
    check.equal("dump status", status, 0)
    check.equal("dump of the examples", out.decode(), EXAMPLES_DUMP)
    status, out_crlf, _ = run(engine, "--game", crlf.path, "--dump-script", "main.iet")
    check.equal("CR LF twin", out_crlf.decode(), out.decode())
    # The script may also be named relative to the current folder.
    status, out_cwd, _ = run(engine, "--dump-script", "main.iet", cwd=lf.path)
    check.equal("dump from the current folder", out_cwd.decode(), EXAMPLES_DUMP)

# Shift_JIS characters whose second byte is a backslash or a bracket.
SJIS = "ソ表ー‐ゼゾ[tag v=ソ表ゼ]\n*ソ\n".encode("cp932")
with Game({"main.iet": SJIS}) as g:
    status, out, _ = run(engine, "--game", g.path, "--dump-script", "main.iet")
    check.equal("Shift_JIS dump", out.decode(),
                'main.iet(1): [print data="ソ表ー‐ゼゾ"] \n'
                'main.iet(1): [tag v="ソ表ゼ"] \n'
                "*ソ 2\n")

# --check: every parser message of every script, and the exit status.
with Game({"system.ini": UTF8_INI, "main.iet": "[jump label=*a]\n*a\n今日は。@\n"}) as g:
    status, out, err = run(engine, "--game", g.path, "--check")
    check.equal("clean game status", status, 0)
    check.equal("clean game output", out.decode(), "")

BAD = {
    "system.ini": UTF8_INI,
    "main.iet": "*start\n[elseif]\n[&bogus]\nbg a.png,1\n",
    "sub/other.iet": "[loop]\n[/loop]\n[/loop]\n",
}
with Game(BAD) as g:
    status, out, err = run(engine, "--game", g.path, "--check")
    check.equal("check status", status, 1)
    check.equal("check messages", out.decode(),
                "main.iet(2): elseif に対応する if が見つかりません。\n"
                "main.iet(3): 未知のプリプロセッサ &bogus が見つかりました。無視されます。\n"
                "main.iet(4): スクリプト内にラインタグを見つけましたが、タグ設定ファイルが見つからないため、無視されます。\n"
                "sub/other.iet(3): /loop に対応する loop が見つかりません。\n")

# Structures still open at the end of a file: one message each, at the
# opening line.
OPEN = {
    "system.ini": UTF8_INI,
    "main.iet": "*a\n[if estimate=1]\n[if]\n[/if]\ntext\n",
    "sub.iet": "[loop]\n[if]\n[/if]\n",
}
with Game(OPEN) as g:
    status, out, err = run(engine, "--game", g.path, "--check")
    check.equal("open structures status", status, 1)
    check.equal("open structures messages", out.decode(),
                "main.iet(2): if に対応する /if が見つかりません。\n"
                "sub.iet(1): loop に対応する /loop が見つかりません。\n")

# Shift_JIS games: messages and names reach the console as UTF-8.
with Game({"main.iet": "[else]\n[&表]\n".encode("cp932")}) as g:
    status, out, err = run(engine, "--game", g.path, "--check")
    check.equal("Shift_JIS check status", status, 1)
    check.equal("Shift_JIS check messages", out.decode(errors="replace"),
                "main.iet(1): else に対応する if が見つかりません。\n"
                "main.iet(2): 未知のプリプロセッサ &表 が見つかりました。無視されます。\n")

# A missing start script is a start-up failure: its message, exit status 1.
with Game({"system.ini": "[WINDOWS]\nBOOT=nothere.iet\n"}) as g:
    status, out, err = run(engine, "--game", g.path, "--headless")
    check.equal("start-up failure status", status, 1)
    check.equal("start-up failure message", "起動エラー" in err.decode(), True)

check.done()
