"""The backlog as a script sees it: which pages rp writes (writebacklog,
rp backlog=, annotations, include-font), get_backlog_size and
get_backlog_tags, backlog clear=, backloglayer's queries with scroll mode
bound and unbound, page mode stepped by keys and seen on screen, and a
voice link that plays its voice again."""
import os
import sys

from game import Checker
from soundgame import wav
from textgame import ink, play, shoot, show

engine = os.path.abspath(sys.argv[1])
check = Checker()

SETUP = "[fontdefault face=ipag.ttf rubyface=ipag.ttf]\n"


def press(frame, key):
    return f"{frame} key down {key}\n{frame + 1} key up {key}\n"


def tags(name, page, allfont=False):
    """get_backlog_tags of page joined with " | ", and its size."""
    opt = " allfont=1" if allfont else ""
    return (f"[var name={name}.size data=-1][var name={name} system=get_backlog_tags page={page}{opt}]"
            f"[var name={name}.all system=implode source={name} delimiter=\" | \"]\n"
            + show(f"{name}.size", f"{name}.all"))


# Pages with and without print, writing switched by writebacklog and by
# rp's own key, annotations, then clear.
script = SETUP + (
    "[writebacklog mode=1]\n"
    "あ[rp]\n"
    "[font size=30][rt][/font][rp]\n"                       # no print: not kept
    "[var name=s.backlog.annotation data=note]\n"
    "い[rt]う[rp]\n"
    "[var name=s.backlog.annotation data=\"\"]\n"
    "[writebacklog]\n"
    "え[rp]\n"                                              # writing off
    "お[rp backlog=1]\n"
    "[writebacklog mode=1]\n"
    "か[rp backlog=0]\n"
    "[var name=n system=get_backlog_size]\n" + show("n")
    + tags("p0", 0) + tags("p1", 1) + tags("p2", 2) + tags("p3", 3) + tags("pm", -1)
    + "[var name=v.a data=x][var name=v.o data=x][var name=v.b data=x]\n"
    "[backloglayer get_page_size=v.n page=1 get_page_annotation=v.a]\n"
    "[backloglayer page=3 get_page_annotation=v.b get_page_offset=v.o]\n"
    + show("v.n", "v.a", "v.b", "v.o")
    + "[backlog clear=0]\n[var name=n system=get_backlog_size]\n" + show("n")
    + "[backlog clear=1]\n[var name=n system=get_backlog_size]\n" + show("n")
)
said, lines = play(engine, script)
check.equal("pages, tags and queries", said, [
    "3",
    "1", "print,data,あ",
    "3", "print,annotation,note,data,い | rt | print,annotation,note,data,う",
    "1", "print,data,お",
    "-1", "", "-1", "",                                     # out of range: nothing stored
    "3", "note", "x", "x",
    "3", "0",
])

# Include font: the page after three font tags starts on a stack of four
# states; its two unmatched /font keep the top three. Without include
# font the page keeps no font tags and no states.
script = SETUP + (
    "[writebacklog mode=1][backlog includefont=1]\n"
    "[font size=20][font size=22][font size=26]x[rp]\n"
    "[/font][/font]y[rp]\n"
    "[backloglayer includefont=0]\n"
    "[font size=28]z[/font][rp]\n"
    + tags("a", 1, allfont=True) + tags("b", 2, allfont=True)
    + show("a.0", "a.2")
)
said, lines = play(engine, script)
check.equal("include font: records", [said[0], said[1].split(" | ")[3:]] + said[2:4] if len(said) == 6 else said,
            ["6", ["/font", "/font", "print,data,y"], "1", "print,data,z"])
check.equal("include font: the three top states", [("size,20," in said[4]), ("size,26," in said[5])]
            if len(said) == 6 else said, [True, True])

# Scroll mode: five pages of one line bound under margins; the view is
# 240 high, so all of them fit and the newest sits at the bottom.
pages = "".join(f"{c}[rp]\n" for c in "あいうえお")
script = SETUP + "[writebacklog mode=1]\n" + pages + (
    "[backloglayer bind=1 set_margin_top=10 set_margin_middle=6 set_margin_bottom=4]\n[flip]\n"
    "[wait time=50]\n"
    "[backloglayer get_displayed_page_min=v.min get_displayed_page_max=v.max get_scroll_max=v.s "
    "page=1 get_page_offset=v.o]\n"
    "[var name=l system=get_layer_info id=backlog]\n"
    + show("v.min", "v.max", "v.s", "v.o", "l.top")
    + "[backloglayer clear=1 get_page_size=v.n]\n" + show("v.n")   # ignored while shown
    + "[backloglayer bind=0 get_displayed_page_min=v.min get_scroll_max=v.s]\n[flip]\n"
    "[var name=l.top data=none][var name=l system=get_layer_info id=backlog]\n"
    + show("v.min", "v.s", "l.top")
    + "[backloglayer clear=1 get_page_size=v.n]\n" + show("v.n")
    + "[backloglayer bind=1]\n[flip]\n[var name=l.top data=none][var name=l system=get_layer_info id=backlog]\n"
    + show("l.top")                                             # no page: not placed
)
said, lines = play(engine, script, frames=12)
# IPA Gothic at 24 pixels: each page is one line of glyph cells of height h.
if len(said) >= 5 and said[2].lstrip("-").isdigit() and said[3].isdigit():
    h = int(said[3]) - 10 - 6
    content = 10 + 5 * (h + 6) + 4    # the middle margin follows every page
    check.equal("scroll mode bound", said[:5], ["0", "4", str(240 - content), str(10 + h + 6), str(240 - content)])
    check.equal("scroll page height", 10 < h <= 24, True)
else:
    check.equal("scroll mode bound", said, None)
check.equal("scroll mode unbound", said[5:], ["5", "-1", "0", "none", "0", "none"])

# Page mode on screen: the pages are drawn by the layer "bl" 120 pixels
# down, the current page by the layer "" at the top. UP opens the backlog
# (frame 10) and steps back (20, 30, 40: page 0 has nothing above),
# DOWN steps forward (50), ESC closes (60).
script = SETUP + (
    "[backlog messagelayer=bl]\n[chgmsg id=bl][font top=120 stack=0][/chgmsg]\n"
    "[scetween mode=add type=hide param=alpha diff=-255 time=0]\n"
    "[writebacklog mode=1]\nあ[rp]\nいい[rp]\nううう[rp]\nええええ[@]\n[stop]\n"
)
events = press(10, 38) + press(20, 38) + press(30, 38) + press(40, 38) + press(50, 40) + press(60, 27)
frames = [5, 15, 25, 35, 45, 55, 65]
shots, said = shoot(engine, script, frames, events)


def cells(rows, y0):
    """How many 24-pixel cells of ink a line at y0 shows (0: none)."""
    box = ink(rows, 0, y0, 320, y0 + 30)
    return 0 if box is None else (box[2] + 23) // 24


got = [(cells(shots[f], 0), cells(shots[f], 120)) for f in frames]
check.equal("page mode: (current layer, backlog layer) cells", got,
            [(4, 0), (0, 3), (0, 2), (0, 1), (0, 1), (0, 2), (4, 0)])

# scetween fills the backlog's lists: with a one-second fade-in the page
# opened at frame 10 is still dark five frames later.
fade = script.replace("[writebacklog mode=1]", "[scetween mode=add type=backlog_down_in param=alpha diff=-255 "
                      "time=1000]\n[writebacklog mode=1]")
shots, said = shoot(engine, fade, [15, 85], press(10, 38))
check.equal("page mode: down-in list", [cells(shots[f], 120) for f in (15, 85)], [0, 3])

# The hide set fades out and the companion layer of the current message
# layer fades in while the backlog shows, and back when it closes (ESC at
# frame 90); fades take a second. allow=0 stops UP from opening it, an
# exec request still does.
script = SETUP + (
    "[backlog messagelayer=bl hide=win layer=comp]\n[chgmsg id=bl][font top=120 stack=0][/chgmsg]\n"
    "[lyc id=0 width=320 height=240 color=000000]\n"                   # the background
    "[lyc id=win width=40 height=20 color=ffffff][lyprop id=win left=200 top=200]\n"
    "[lyc id=comp width=40 height=20 color=ffffff][lyprop id=comp left=260 top=200 visible=0]\n[flip]\n"
    "[writebacklog mode=1]\nあ[rp]\nい[@]\n[stop]\n"
)


def boxes(rows):
    """Whether win and comp show, and the backlog layer's cells."""
    return (ink(rows, 200, 200, 240, 220) is not None, ink(rows, 260, 200, 300, 220) is not None,
            cells(rows, 120))


frames = [5, 80, 160]
shots, said = shoot(engine, script, frames, press(10, 38) + press(90, 27))
check.equal("hide set and companion", [boxes(shots[f]) for f in frames],
            [(True, False, 0), (False, True, 1), (True, False, 0)])
shots, said = shoot(engine, script.replace("[backlog ", "[backlog allow=0 "), [80], press(10, 38))
check.equal("allow=0", boxes(shots[80]), (True, False, 0))
shots, said = shoot(engine, script.replace("[backlog ", "[backlog allow=0 ").replace("[@]", "[exec command=backlog]"),
                    [80], "")
check.equal("exec request", boxes(shots[80]), (False, True, 1))

# A voice link on a backlog page plays the voice again (it was stopped).
script = SETUP + (
    "[backloglayer id=bl]\n[chgmsg id=bl][font top=120 stack=0][/chgmsg]\n"
    "[writebacklog mode=1]\n[voice id=v file=e.wav]こえ[/voice][rp]\n[sestop id=v]\n"
    "[var name=t.a.playing data=0][var name=t.a system=get_sound_info id=v]\n" + show("t.a.playing")
    + "[@]\n[var name=t.b.playing data=0][var name=t.b system=get_sound_info id=v]\n" + show("t.b.playing")
    + "[stop]\n"
)
events = "0 mouse move 12 132\n" + press(10, 38) + "20 mouse down left\n21 mouse up left\n" + press(30, 27) \
    + "40 mouse down left\n41 mouse up left\n"
said, lines = play(engine, script, frames=50, events=events,
                   files={"e.wav": wav([(0, 8000)] * 88200)})
check.equal("voice link replays", said, ["0", "1"])
# Without the click the voice stays silent.
said, lines = play(engine, script, frames=50, events=events.replace("20 mouse down left\n21 mouse up left\n", ""),
                   files={"e.wav": wav([(0, 8000)] * 88200)})
check.equal("voice link not clicked", said, ["0", "0"])

check.done()
