"""The Lua bridge run headless on the virtual clock: lua blocks at load,
calllua, the methods of CLua, the tag filter, the frame and click-wait
handlers, include, and the limits that keep a failing script from
stopping the game. Log lines are compared whole."""
import os
import subprocess
import sys
import tempfile

from game import Checker, Game, run

engine = os.path.abspath(sys.argv[1])
tool = os.path.join(os.path.abspath(sys.argv[2]), "orvanta-pack")
check = Checker()

INI = "[WINDOWS]\nCHARSET=utf-8\nDEBUG_MODE=1\nDEBUG_LEVEL=1\n"
NOT_FOUND = "指定されたfunctionが見つかりません"


def lines(files, frames=5, events="", pack=None):
    """The log of frames 0 to frames-1 with the scripted events, one line
    each; pack: a folder name of the game packed into root.pfs and removed."""
    with Game(dict(files, **{"system.ini": INI})) as g, \
            tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(events)
        f.close()
        if pack:
            subprocess.run([tool, "create", "--version", "2", os.path.join(g.path, "root.pfs"),
                            os.path.join(g.path, pack)], check=True)
            os.rename(os.path.join(g.path, pack), os.path.join(g.path, "moved"))
        try:
            status, out, err = run(engine, "--game", g.path, "--headless", "--virtual-clock",
                                   "--frames", str(frames), "--input", f.name)
        finally:
            os.unlink(f.name)
    log = out.decode("utf-8", "replace").splitlines()
    if status != 0:
        log.append(f"status {status}: {err.decode('utf-8', 'replace').strip()}")
    return log


# Blocks run when their file loads, in file order and once; a lua line tag
# (after &linetag) too; a called file's blocks when it is first called.
# Lua names the script file and the script's own line of a failing line;
# the log line has the line of [/lua]. Log lines are indented two spaces
# per call-stack entry.
MAIN = """[lua]
function show(e) e:debug(table.concat(order, " ")) end
order = {"main1"}
[/lua]
[calllua function=show]
[call file=sub.iet]
[call file=sub.iet]
[calllua function=show]
[call file=errors.iet]
[&linetag allow=1]
lua
table.insert(order, "main2")
[/lua]
[exit]
"""
SUB = """[lua]
table.insert(order, "sub")
[/lua]
[calllua function=show]
[return]
"""
ERRORS = """[return]
[lua]
x = 1
error("line four")
[/lua]
[lua] error({}) [/lua]
[lua]
local t = {} t.x.y = 1
[/lua]
"""
check.equal("lua blocks", lines({"main.iet": MAIN, "sub.iet": SUB, "errors.iet": ERRORS}), [
    "Lua: main1 main2",
    "  Lua: main1 main2 sub",
    "  Lua: main1 main2 sub",
    "Lua: main1 main2 sub",
    "  errors.iet(5): [Lua] errors.iet:4: line four",
    "  errors.iet(6): [Lua] (error object is not a string)",
    "  errors.iet(9): [Lua] errors.iet:8: attempt to index field 'x' (a nil value)",
])

# calllua: every parameter (function too) as a string, '$' values
# evaluated, dotted names; a missing function, also one whose path passes
# through a number or names a string of code.
CALLS = """[lua]
ui = {n = 5, code = "return 1"}
function ui.show(e, p)
  local keys = {}
  for k, v in pairs(p) do keys[#keys + 1] = k .. "=" .. v .. ":" .. type(v) end
  table.sort(keys)
  e:debug(table.concat(keys, " "))
end
[/lua]
[var name=n data=4]
[calllua function=ui.show text=hello sum="$n * 2"]
[calllua function=ui.missing]
[calllua function=ui.n.x]
[calllua function=ui.code]
[calllua]
"""
check.equal("calllua", lines({"main.iet": CALLS}), [
    "Lua: function=ui.show:string sum=8:string text=hello:string",
    f"main.iet(12): [Lua] {NOT_FOUND}",
    f"main.iet(13): [Lua] {NOT_FOUND}",
    f"main.iet(14): [Lua] {NOT_FOUND}",
    f"main.iet(15): [Lua] {NOT_FOUND}",
])

# Every invalid argument gives nil without raising; a refused
# setScriptStack moves nothing.
INVALID = """[lua]
function bad(e)
  local calls = {
    function() return e:include(5) end, function() return e:include("none.lua") end,
    function() return e:debug(5) end, function() return e:tag(5) end,
    function() return e:tag({5}) end, function() return e:enqueueTag(true) end,
    function() return e:var(3) end, function() return e:setScriptStatus("0") end,
    function() return e:setScriptStack(1) end,
    function() return e:setScriptStack({file = "main.iet", index = -1}) end,
    function() return e:setScriptStack({file = "nope.iet", index = 0}) end,
    function() return e:getScriptBlock(1) end, function() return e:setEventHandler("f") end,
    function() return e:isPush("13") end, function() return e:isDown() end,
    function() return e:isDownEdge({}) end, function() return e:isUpEdge(true) end,
    function() return e:isDecide("x") end, function() return CLua.var("1") end,
  }
  local r = {}
  for i, f in ipairs(calls) do r[i] = tostring((f())) end
  local b = e:getScriptBlock({file = "main.iet", index = 99})
  local s = e:getScriptStack()
  e:debug(table.concat(r, " ") .. " " .. type(b) .. tostring(next(b)) .. " " .. s[0].file .. ":" .. s[0].index)
end
[/lua]
[calllua function=bad]
[debugprint data=after]
"""
check.equal("invalid arguments", lines({"main.iet": INVALID}), [
    "Lua: " + " ".join(["nil"] * 19) + " tablenil main.iet:2",
    "main.iet(24): debugprint after",
])

# tag runs at once, enqueueTag after the current tag in call order; both
# make line -1 tags.
ORDER = """[lua]
function q(e)
  e:enqueueTag({"debugprint", data = "queued1"})
  e:tag({"debugprint", data = "now"})
  e:enqueueTag({"debugprint", data = "queued2"})
  e:tag({"calllua", ["function"] = "missing"})
end
[/lua]
[calllua function=q]
[debugprint data=after]
"""
check.equal("tag and enqueueTag", lines({"main.iet": ORDER}), [
    "main.iet(-1): debugprint now",
    f"main.iet(-1): [Lua] {NOT_FOUND}",
    "main.iet(-1): debugprint queued1",
    "main.iet(-1): debugprint queued2",
    "main.iet(10): debugprint after",
])

# The filter sees evaluated parameters, handles a tag, lets one run, fails
# (logged, then the tag runs); tags from Lua pass by it.
FILTER = """[lua]
F = {}
function F.debugprint(e, p)
  if p.data == "hide" then return true end
  if p.data == "boom" then error("filter failed", 0) end
  e:debug("saw " .. p.data)
  return false
end
function setup(e) e:setTagFilter(F) end
function fromlua(e) e:tag({"debugprint", data = "hide"}) end
[/lua]
[var name=n data=4]
[calllua function=setup]
[debugprint data=hide]
[debugprint data="$n * 2"]
[debugprint data=boom]
[calllua function=fromlua]
"""
check.equal("tag filter", lines({"main.iet": FILTER}), [
    "Lua: saw 8",
    "main.iet(15): debugprint 8",
    "[Lua] TagFilter debugprint: filter failed",
    "main.iet(16): debugprint boom",
    "main.iet(-1): debugprint hide",
])

# onEnterFrame once per frame, from the frame after it was set, with the
# frame clock; failing handlers are logged once and cleared, a name
# holding code is only a name.
FRAMES = """[lua]
function frame(e) e:debug("frame " .. e:now()) end
function broken(e) error("broken") end
function setup(e)
  e:setEventHandler({onEnterFrame = "frame", onClickWait = "print('x')", onClickWaitOut = "a.b"})
end
function fail(e) e:setEventHandler({onEnterFrame = "broken"}) end
[/lua]
[calllua function=setup]
[@]
[wait time=1]
[calllua function=fail]
[stop]
"""
check.equal("onEnterFrame and failing handlers", lines({"main.iet": FRAMES}, 40, "5 key down 13\n6 key up 13\n"), [
    "[Lua] onClickWaitIn print('x'): " + NOT_FOUND,
    "Lua: frame 17",
    "Lua: frame 34",
    "Lua: frame 51",
    "Lua: frame 67",
    "Lua: frame 84",
    "[Lua] onClickWaitOut a.b: " + NOT_FOUND,
    "Lua: frame 101",
    "[Lua] onEnterFrame broken: main.iet:3: broken",
])

# Click-wait handlers around "@" with a scripted click.
CLICKS = """[lua]
function cin(e) e:debug("in " .. e:getScriptStatus()) end
function cout(e) e:debug("out " .. e:getScriptStatus()) end
function setup(e) e:setEventHandler({onClickWaitIn = "cin", onClickWaitOut = "cout"}) end
[/lua]
[calllua function=setup]
[debugprint data=a]
@[debugprint data=b]
[stop]
"""
check.equal("click-wait handlers", lines({"main.iet": CLICKS}, 20, "0 mouse move 20 20\n10 mouse down left\n11 mouse up left\n"), [
    "main.iet(7): debugprint a",
    "Lua: in 1",
    "Lua: out 0",
    "main.iet(8): debugprint b",
])

# getScriptStack in nested calls (callers oldest first, then the current
# position), getScriptBlock, and setScriptStatus releasing a stop.
STACK = """[lua]
function stack(e)
  local s, t = e:getScriptStack(), {}
  for i = 0, #s do t[#t + 1] = s[i].file .. ":" .. s[i].index end
  e:debug(table.concat(t, " "))
end
function block(e, p)
  local b = e:getScriptBlock({file = p.file, index = tonumber(p.index)})
  e:debug(b.command .. " " .. b.line .. " " .. b.parameter.data)
end
n = 0
function tick(e)
  n = n + 1
  if n == 3 then e:debug("release " .. e:getScriptStatus()) e:setScriptStatus(0) end
end
function setup(e) e:setEventHandler({onEnterFrame = "tick"}) end
[/lua]
[call file=a.iet]
[calllua function=block file=b.iet index=1]
[calllua function=setup]
[stop]
[debugprint data=released]
[exit]
"""
check.equal("script stack, blocks and status", lines({
    "main.iet": STACK, "a.iet": "[call file=b.iet]\n[return]\n",
    "b.iet": "[calllua function=stack]\n[debugprint data=inb]\n[return]\n"}, 10), [
    "    Lua: main.iet:2 a.iet:1 b.iet:1",
    "    b.iet(2): debugprint inb",
    "Lua: debugprint 2 inb",
    "Lua: release 3",
    "main.iet(22): debugprint released",
])

# Key and mouse queries against scripted input; isDecide is isDownEdge.
KEYS = """[lua]
function keys(e)
  local p = e:getMousePoint()
  local r = {}
  for _, m in ipairs({"isDownEdge", "isDecide", "isPush", "isDown", "isUpEdge"}) do
    r[#r + 1] = e[m](e, 13) and 1 or 0
  end
  e:debug(table.concat(r) .. " " .. p.x .. "," .. p.y)
end
function setup(e) e:setEventHandler({onEnterFrame = "keys"}) end
[/lua]
[calllua function=setup]
[stop]
"""
check.equal("key and mouse queries", lines({"main.iet": KEYS}, 6,
                                           "1 mouse move 30 40\n2 key down 13\n4 key up 13\n"), [
    "Lua: 00000 30,40",
    "Lua: 11110 30,40",
    "Lua: 00010 30,40",
    "Lua: 00001 30,40",
    "Lua: 00000 30,40",
])

# include: from the disk, else through the file layer (a pack here); a
# file that loads and then fails does not run again; a missing one is nil.
INCLUDE = """[lua]
loaded = ""
function inc(e, p) local r = tostring((e:include(p.file))) loaded = loaded .. r .. " " end
function report(e) e:debug(loaded) end
[/lua]
[calllua function=inc file=disk.lua]
[calllua function=inc file=packed.lua]
[calllua function=inc file=fails.lua]
[calllua function=inc file=none.lua]
[calllua function=report]
"""
check.equal("include", lines({
    "main.iet": INCLUDE, "disk.lua": 'loaded = loaded .. "disk:"\n',
    "fails.lua": 'loaded = loaded .. "fails:"\nerror("after")\n',
    "src/packed.lua": 'loaded = loaded .. "pack:"\n'}, pack="src"), [
    "Lua: disk:nil pack:nil fails:nil nil ",
])

# Limits: the state's memory, Lua's own stack, and nested entries through
# the engine each fail one call; the game goes on.
LIMITS = """[lua]
function big(e) local s, t = string.rep("x", 2^20), {} for i = 1, 300 do t[i] = s .. i end end
function deep(e) local function r() return 1 + r() end r() end
function nest(e) e:tag({"calllua", ["function"] = "nest"}) end
[/lua]
[calllua function=big]
[calllua function=deep]
[calllua function=nest]
[debugprint data=alive]
"""
check.equal("limits", lines({"main.iet": LIMITS}), [
    "main.iet(6): [Lua] not enough memory",
    "main.iet(7): [Lua] main.iet:3: stack overflow",
    "main.iet(-1): [Lua] C stack overflow",
    "main.iet(9): debugprint alive",
])

# pluto is open in the engine's state: a cycle and a string with a zero
# byte come back; a function that is not a permanent is refused.
PLUTO = """[lua]
function rt(e)
  local t = {a = 1, s = "x\\0y"} t.self = t
  local u = pluto.unpersist({}, pluto.persist({}, t))
  e:debug(tostring(u.self == u) .. " " .. u.a .. " " .. #u.s .. " " .. tostring((pcall(pluto.persist, {}, rt))))
end
[/lua]
[calllua function=rt]
"""
check.equal("pluto", lines({"main.iet": PLUTO}), ["Lua: true 1 3 false"])

check.done()
