"""Lua and save data: onSave runs before each file is written and onLoad
after each is read, with the file's name; a slot brings back the handler
names of the time of saving, while the Lua globals stay those of the
moment of loading; a failing file hook is logged once and dropped."""
import os
import sys

from game import Checker
from savegame import SaveGame

engine = os.path.abspath(sys.argv[1])
check = Checker()

INI = "DEBUG_MODE=1\nDEBUG_LEVEL=1\n"

# setup names saved/loaded, change names other/loaded2 before the load;
# the slot gives saved/loaded back. counter shows that Lua's globals are
# not part of the slot.
MAIN = """[lua]
counter = 0
function saved(e, t) e:debug("saved " .. t.file) end
function loaded(e, t) e:debug("loaded " .. t.file .. " " .. counter) end
function other(e, t) e:debug("other " .. t.file) end
function loaded2(e, t) e:debug("loaded2 " .. t.file) end
function setup(e) e:setEventHandler({onSave = "saved", onLoad = "loaded"}) end
function change(e)
  counter = counter + 1
  e:setEventHandler({onSave = "other", onLoad = "loaded2"})
end
[/lua]
[calllua function=setup]
[save file=s1.dat]
[if estimate=$g.loaded]
[exit]
[/if]
[var name=g.loaded data=1]
[calllua function=change]
[load file=s1.dat]
"""

with SaveGame(engine, {"main.iet": MAIN}, INI) as g:
    _, lines, _ = g.play(10)
    lua = [l.strip() for l in lines if "Lua: " in l]
    check.equal("file hooks around a save and a load", lua, [
        "Lua: saved s1.dat", "Lua: saved saveg.dat", "Lua: saved system.dat",
        # the load: global files first, written under the changed names
        "Lua: other saveg.dat", "Lua: other system.dat",
        # the restart reads the global files under the changed names...
        "Lua: loaded2 saveg.dat", "Lua: loaded2 system.dat",
        # ...then the slot's names are back: reading again and the slot
        "Lua: loaded saveg.dat 1", "Lua: loaded system.dat 1", "Lua: loaded s1.dat 1",
        # exit writes the global files under the slot's onSave
        "Lua: saved saveg.dat", "Lua: saved system.dat"])

# A failing onSave is logged with its name and dropped; the file is still
# written and later saves call nothing.
FAILING = """[lua]
function bad(e, t) error("no " .. t.file) end
function setup(e) e:setEventHandler({onSave = "bad"}) end
[/lua]
[calllua function=setup]
[save file=s2.dat]
[save file=s3.dat]
[exit]
"""

with SaveGame(engine, {"main.iet": FAILING}, INI) as g:
    _, lines, _ = g.play(5)
    lua = [l.strip() for l in lines if "[Lua]" in l]
    check.equal("failing hook", lua, ["[Lua] onSave bad: main.iet:2: no s2.dat"])
    check.equal("slots written", [g.read(n) is not None for n in ("s2.dat", "s3.dat")],
                [True, True])

check.done()
