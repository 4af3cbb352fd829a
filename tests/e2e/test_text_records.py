"""What a message layer records of the tags that built its page, read
back with get_message_tags (tag records, and with allfont the font stack
first), and the messages of the message tags."""
import os
import sys

from game import Checker
from textgame import play, records, show

engine = os.path.abspath(sys.argv[1])
check = Checker()

SETUP = "[fontdefault face=ipag.ttf rubyface=ipag.ttf{keys}]\n"
# A proceed click at frame 10; "A" pressed at frame 5 runs a push handler.
CLICK = "0 mouse move 20 20\n5 key down 65\n6 key up 65\n10 mouse down left\n11 mouse up left\n"


def logged(lines, text):
    """The console lines that contain text, from the file name on."""
    return [line[line.index("main.iet"):] for line in lines if text in line]


# One fresh layer per case (chgmsg is not recorded), each with the default
# set and so with IPA Gothic.
CASES = [
    ("print, rt and a ruby group", "", "あいう[rt]え[ruby text=かんじ]漢字[/ruby]",
     "print,data,あいう | rt | print,data,え | ruby,text,かんじ | print,data,漢字 | /ruby"),
    ("an unmatched /font or /ruby is not recorded", "", "[/font][/ruby]あ", "print,data,あ"),
    ("a print cut short by a too-wide word records what it printed", " width=48", "あabcdefgh",
     "print,data,あ"),
    ("nothing printed, nothing recorded", " width=48", "abcdefgh[rt]", "rt"),
    ("a refused ruby group records /ruby, so a replay leaves ruby mode", " width=48",
     "[ruby text=x]あいう[/ruby]え", "ruby,text,x | print,data,あいう | /ruby | print,data,え"),
    ("a nested ruby is recorded though refused", "", "[ruby text=a][ruby text=b]い[/ruby]",
     "ruby,text,a | ruby,text,b | print,data,い | /ruby"),
    ("font tags and settings", "", "[font size=30][/font][fontinit][indent pair=「」][prohibit head=あ]",
     "font,size,30 | /font | fontinit | indent,pair,「」 | prohibit,head,あ"),
    ("a comma in a value is escaped", "", '[link label=a,b]x[/link]',
     "link,label,a\\,b | print,data,x | /link"),
    ("voice and /voice are recorded around their text, played or not", "",
     "[voice file=none]あ[/voice]", "voice,file,none | print,data,あ | /voice"),
]
script = "".join(f"[fontdefault face=ipag.ttf rubyface=ipag.ttf{keys}][chgmsg id=c{i}]{text}\n"
                 + records(f"r{i}", f"c{i}") for i, (_, keys, text, _) in enumerate(CASES))
said, lines = play(engine, script, level=3)
for i, (what, _, _, expected) in enumerate(CASES):
    check.equal(what, said[i] if i < len(said) else None, expected)

def line(i):
    """The script line of case i (three lines each)."""
    return 3 * i + 1


check.equal("the messages", logged(lines, "タグ") + logged(lines, "無視"), [
    f"main.iet({line(1)}): [/font] 対になるfontタグが見つかりません。",
    f"main.iet({line(1)}): [/ruby] 対になるrubyタグが見つかりません。",
    f"main.iet({line(5)}): [ruby] rubyタグは二重にできません。",
    f"main.iet({line(2)}): このシナリオブロックは単体で一行に収まらないため無視されます。(abcdefgh)",
    f"main.iet({line(3)}): このシナリオブロックは単体で一行に収まらないため無視されます。(abcdefgh)",
    f"main.iet({line(4)}): このシナリオブロックは単体で一行に収まらないため無視されます。(あいう)",
])

# Overflow: the printed part is recorded on the full page; after the click
# the rest opens the next page and is recorded there. The push handler
# reads the full page during the click wait.
script = (SETUP.format(keys=" width=48 height=64") + "[chgmsg id=o]\n"
          "[setonpush key=65 file=sub.iet call=1]\n"
          "あいうえおか\n" + records("after", "o") + show("s.overflowed"))
sub = records("before", "o") + "[return]\n"
said, lines = play(engine, script, frames=20, events=CLICK, level=2, files={"sub.iet": sub})
check.equal("overflow records", said, ["print,data,あいうえ", "print,data,おか", "1"])
check.equal("overflow message", logged(lines, "あふれました"),
            ["main.iet(4): メッセージレイヤーがあふれました。(おか)"])

# A ruby group that overflows goes whole to the next page, whose record
# starts the group again.
script = (SETUP.format(keys=" width=48 height=32") + "[chgmsg id=r]\n"
          "[setonpush key=65 file=sub.iet call=1]\n"
          "あ[ruby text=x]いう[/ruby]\n" + records("after", "r") + show("s.overflowed"))
sub = records("before", "r") + "[return]\n"
said, lines = play(engine, script, frames=20, events=CLICK, level=2, files={"sub.iet": sub})
check.equal("ruby across a page break", said, [
    "print,data,あ | ruby,text,x | print,data,いう",
    "ruby,text,x | print,data,いう | /ruby", "1"])
check.equal("ruby overflow message", logged(lines, "あふれました"),
            ["main.iet(4): メッセージレイヤーがあふれました。(いう)"])

# The font stack: the start-up layer holds the default set alone, in its
# exact text form; stack="0" replaces the top entry; style bits add up
# and /font returns to the state before.
DEFAULT = ("font,left,0,top,0,width,640,height,480,entirealpha,255,entireanchorx,0,entireanchory,0,"
           "entirerotate,0,alpha,255,rotate,0,size,24,rubysize,8,spacetop,0,spacemiddle,0,"
           "spacebottom,0,kerning,0,rubykerning,0,entirexscale,100,entireyscale,100,xscale,100,"
           "yscale,100,color,0xFFFFFF,shadowcolor,0x0,outlinecolor,0x0,face,ＭＳ ゴシック,"
           "rubyface,ＭＳ ゴシック,anchorcenter,1,visible,1,vertical,0,hung,1,layermode,normal,"
           "align,left,style,")
script = (records("start", "", allfont=True)
          + "[font size=30][font size=20 stack=0]\n"
          + '[var name=st system=get_message_tags id="" allfont=1]\n' + show("st.size", "st.1")
          + "[fontinit][font style=shadow][font style=bold]\n"
          + '[var name=b system=get_message_tags id="" allfont=1]\n' + show("b.2")
          + "[/font]\n" + '[var name=p system=get_message_tags id="" allfont=1]\n' + show("p.size", "p.1"))
said, _ = play(engine, script)
check.equal("the start-up layer's font stack", said[0] if said else None, DEFAULT)
check.equal("stack=0 replaces the top", said[1:3], ["4", DEFAULT.replace("size,24", "size,20")])
check.equal("style bits add up", said[3:4], [DEFAULT + "shadow\\,bold"])
check.equal("/font returns to shadow", said[4:6], ["8", DEFAULT + "shadow"])
check.done()
