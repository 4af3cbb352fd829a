"""Save slots: a load rebuilds the screen of the time of saving pixel for
pixel and brings the game variables back, while t. variables go and g./s.
variables keep their current values; the slot's header and field order;
damaged slots refused with a message and the game unchanged; refused tags
of a crafted slot dropped and reported; slot names with folders."""
import os
import sys

from game import Checker
from savegame import SaveGame, field_order, global_file, header
from savefile import Builder, container, obj, text
from soundgame import wav

engine = os.path.abspath(sys.argv[1])
check = Checker()

# The slot table's order; 29 only with looping music, 31 only with the backlog.
ORDER = [1, 19, 2, 65, 36, 71, 3, 4, 6, 51, 7, 8, 5, 9, 39, 57, 58, 35, 68, 11, 12, 63, 13, 14,
         59, 60, 15, 16, 62, 52, 61, 17, 37, 20, 18, 56, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49,
         33, 34, 38, 50, 69, 70, 24, 25, 66, 67, 26, 53, 28, 29, 30, 64, 31]

# Frame 20 shows the screen saved at the save tag, frame 40 a changed one,
# frame 70 the screen after the load.
ROUND_TRIP = """[fontdefault face=ipag.ttf]
[lyc id=back width=320 height=240 color=336699]
[lyc id=p1 width=40 height=40 color=ff0000]
[lyprop id=p1 left=10 top=10 alpha=200]
[chgmsg id=m layered=1]
[font size=20 color=ffff00]あいう[rt]え[/font]お
[/chgmsg]
[flip]
[var name=x data=5][var name=t.tmp data=1][var name=s.keep data=1][var name=g.keep data=1]
[save file=slot1.dat]
[if estimate=$s.phase]
[jump label=loaded]
[/if]
[var name=s.phase data=1]
[wait time=500]
[chgmsg id=m][rp]かきく[/chgmsg]
[lyprop id=p1 left=100]
[lydel id=back]
[lyc id=p2 width=20 height=20 color=00ff00]
[flip]
[var name=x data=9][var name=y data=1][var name=g.keep data=2][var name=s.keep data=3]
[wait time=300]
[load file=slot1.dat type=0]
*loaded
[debugprint data=$x][debugprint data=$y][debugprint data=$t.tmp]
[debugprint data=$g.keep][debugprint data=$s.keep]
[wait time=500]
[stop]
"""


def round_trip():
    with SaveGame(engine, {"main.iet": ROUND_TRIP}) as g:
        said, lines, shots = g.play(80, shots=(20, 40, 70))
        check.equal("the changed screen differs", shots[20] != shots[40], True)
        check.equal("the screen after the load is the saved one", shots[70] == shots[20], True)
        check.equal("variables after the load: x back, y and t. gone, g./s. current",
                    said, ["5", "0", "0", "2", "3"])
        data = g.read("slot1.dat")
        check.equal("slot header", header(data), (b"BOW", b"S", 1000))
        check.equal("slot field order (save tag: with the backlog)", field_order(data),
                    [f for f in ORDER if f != 29])


# g./s. variables and the already-read record live in the global files;
# the game variables do not outlive the process.
RESTART_1 = """[var name=g.count data=$g.count+1][var name=s.seen data=$s.seen+1][var name=x data=$x+1]
[debugprint data=$s.status.alreadyread]
[exit]
"""
RESTART_2 = RESTART_1.replace("[exit]\n", "[debugprint data=$g.count][debugprint data=$s.seen]"
                              "[debugprint data=$x]\n"
                              "[debugprint data=$s.status.alreadyread]\n[exit]\n")


def looping_music_order():
    """Field 29 follows 28 when looping music plays; an autosave at a click
    wait has no backlog."""
    script = "[splay file=m.wav loop=1]\n[autosave allow=2]\n@\n[exit]\n"
    with SaveGame(engine, {"main.iet": script, "m.wav": wav([(100, 100)] * 4410)}) as g:
        g.play(20, events="0 mouse move 20 20\n5 mouse down left\n6 mouse up left\n")
        check.equal("field order with looping music, without the backlog",
                    field_order(g.read("autosave.dat")), [f for f in ORDER if f != 31])


def restart():
    with SaveGame(engine, {"main.iet": RESTART_1}) as g:
        said, _, _ = g.play(5)
        check.equal("first run: the block is new", said, ["0"])
        check.equal("exit writes both global files",
                    [g.read(n) is not None for n in ("saveg.dat", "system.dat")], [True, True])
        g.write("main.iet", RESTART_2)
        said, _, _ = g.play(5)
        check.equal("second run: old block read, globals kept, game variable new, new block unread",
                    said, ["1", "2", "2", "1", "0"])


def damaged():
    """A slot cut anywhere is refused: the message names the load tag and
    the game goes on unchanged. The whole slot loads."""
    with SaveGame(engine, {"main.iet": "[var name=x data=1]\n[save file=a.dat]\n[exit]\n"}) as g:
        g.play(5)
        slot = g.read("a.dat")
        g.write("main.iet", "[var name=x data=2]\n[load file=b.dat]\n[debugprint data=$x]\n[exit]\n")
        for cut, what in ((8, "no field table"), (12, "field table cut"), (len(slot) // 2, "half"),
                          (len(slot) - 1, "last byte missing")):
            g.write("b.dat", slot[:cut])
            said, lines, _ = g.play(5)
            check.equal(f"damaged slot ({what}): game goes on unchanged", said, ["2"])
            check.equal(f"damaged slot ({what}): the message",
                        [l.strip() for l in lines if "セーブデータ" in l],
                        ['main.iet(2): [load file="b.dat"] セーブデータが壊れているため読み込めません。'])
        g.write("b.dat", slot)
        said, lines, _ = g.play(5)
        check.equal("the whole slot loads", (said, [l for l in lines if "セーブデータ" in l]), (["1"], []))


def block(command, params, line=1):
    """A script block as a slot stores it (line 2, command 3, parameters 4)."""
    return (Builder().int(2, line).text(3, command)
            .raw(4, container(params, lambda kv: text(kv[0]) + text(kv[1]))).build())


def crafted():
    """A slot whose records hold tags a script never records, or handlers
    that reach outside the game: each is logged once and dropped, and the
    allowed records still replay."""
    records = {  # field 26: layer id -> tags
        "p": [("lyc", [("id", "p"), ("width", "10"), ("height", "10"), ("color", "ff0000")]),
              ("file", [("command", "copy")]),
              ("lyprop", [("id", "p"), ("left", "5")]),
              ("setonclick", [("id", "p"), ("handler", "callnative")])],
    }
    def blocks(items, line):
        return container([block(c, p, line) for c, p in items], obj)
    slot = (Builder().object(3, Builder().text(3, "main.iet").int(4, 3).build())
            .raw(24, container([("", [("print", [("data", "あ")], 2), ("openbrowser", [("url", "x")], 4)])],
                               lambda kv: text(kv[0]) + container([block(*b) for b in kv[1]], obj)))
            .raw(26, container(list(records.items()), lambda kv: text(kv[0]) + blocks(kv[1], 3)))
            .object(40, block("setonautomodein", [("handler", "lua")], 5))
            .byte(28, 1).object(29, block("lua", [("script", "x")], 6)).build())
    script = "[fontdefault face=ipag.ttf]\n[load file=c.dat]\n[stop]\n[flip][debugprint data=loaded]\n[stop]\n"
    with SaveGame(engine, {"main.iet": script}) as g:
        g.write("c.dat", global_file(b"S", 1000, slot))
        said, lines, shots = g.play(5, shots=(3,))
        # Handler slots first, then message, layer and sound records.
        check.equal("crafted slot: refused blocks, each once", [l.strip() for l in lines if "不正" in l], [
            'c.dat(5): [setonautomodein handler="lua"] セーブデータの不正なタグを無視しました。',
            'c.dat(4): [openbrowser url="x"] セーブデータの不正なタグを無視しました。',
            'c.dat(3): [file command="copy"] セーブデータの不正なタグを無視しました。',
            'c.dat(3): [setonclick handler="callnative" id="p"] セーブデータの不正なタグを無視しました。',
            'c.dat(6): [lua script="x"] セーブデータの不正なタグを無視しました。',
        ])
        check.equal("crafted slot: the game runs on from the slot's position", said, ["loaded"])
        check.equal("crafted slot: the allowed layer records replayed", shots[3][0][5], (255, 0, 0))


def slot_as_global_file():
    """A slot put in place of "saveg.dat" is not applied at start-up (which
    a load repeats): the game starts and loads normally."""
    script = ("[if estimate=$s.phase]\n[load file=a.dat]\n[/if]\n[var name=x data=4]\n[save file=a.dat]\n"
              "[var name=s.phase data=1]\n[debugprint data=$x]\n[exit]\n")
    with SaveGame(engine, {"main.iet": script}) as g:
        g.play(5)
        g.write("saveg.dat", g.read("a.dat"))
        said, _, _ = g.play(5)
        check.equal("a slot as saveg.dat", said, ["4"])


def folders():
    """A name with backslashes saves into a folder of the save folder; a
    SAVEPATH under the application-data folder lands in XDG_DATA_HOME."""
    # The script escapes its backslash.
    with SaveGame(engine, {"main.iet": "[save file=sub\\\\one.dat]\n[exit]\n"}) as g:
        g.play(3)
        check.equal("backslash: a folder", g.read("sub/one.dat") is not None, True)
    with SaveGame(engine, {"main.iet": "[save file=two.dat]\n[exit]\n"},
                  extra_ini="SAVEPATH=orvanta-test\\saves\nSAVEPATH_CSIDL=26\n") as g:
        g.play(3)
        base = os.path.join(os.environ["XDG_DATA_HOME"], "orvanta-test", "saves")
        check.equal("SAVEPATH: files in the data folder",
                    sorted(os.listdir(base)) if os.path.isdir(base) else None,
                    ["saveg.dat", "system.dat", "two.dat"])
        check.equal("SAVEPATH: none in the game folder", g.read("two.dat"), None)


round_trip()
looping_music_order()
restart()
damaged()
crafted()
slot_as_global_file()
folders()
check.done()
