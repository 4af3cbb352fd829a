"""The message layer in the interpreter's waits and in the layer tags: the
click wait and wait scenario=1 wait for the appear animation, hiding and
showing play the hide and show lists, and "~name" ids move a message
layer with lyprop, lytween, lytweendel and tweenset."""
import os
import sys

from game import Checker
from textgame import ink, play, shoot

engine = os.path.abspath(sys.argv[1])
check = Checker()
CLICK = "0 mouse move 20 20\n{0} mouse down left\n{1} mouse up left\n"

# wait scenario=1 ends once the 300 ms fade-in (from frame 1) is over.
script = ("[font face=ipag.ttf][scetween mode=add type=in param=alpha diff=-255 time=300]\n"
          "あ[wait scenario=1][debugprint data=shown]\n[stop]\n")
check.equal("wait scenario=1 during the fade", play(engine, script, frames=12)[0], [])
check.equal("wait scenario=1 after it", play(engine, script, frames=40)[0], ["shown"])

# A click while the text still appears finishes it (s.clickskip) and the
# wait goes on; the next click proceeds.
script = ("[font face=ipag.ttf][scetween mode=add type=in param=alpha diff=-255 time=3000]\n"
          "[var name=s.clickskip data=0]あ[@][debugprint data=$s.clickskip]\n[stop]\n")
one = CLICK.format(5, 6)
check.equal("first click finishes the text", play(engine, script, frames=20, events=one)[0], [])
shots, said = shoot(engine, script, [8], events=one)
check.equal("the text shown at once", ink(shots[8], 0, 8, 24, 32, lambda p: min(p) > 240) is not None, True)
two = one + "10 mouse down left\n11 mouse up left\n"
check.equal("second click proceeds", play(engine, script, frames=20, events=two)[0], ["1"])

# Space hides the message layers (the hide list fades the text out); a
# click shows them again with the show list.
script = ("[font face=ipag.ttf][hide allow=1]\n"
          "[scetween mode=add type=hide param=alpha diff=-255 time=100]\n"
          "[scetween mode=add type=show param=alpha diff=-255 time=100]\nあいう[@]\n")
events = "0 mouse move 20 20\n10 key down 32\n11 key up 32\n30 mouse down left\n31 mouse up left\n"
shots = shoot(engine, script, [8, 25, 60], events=events)[0]
check.equal("hide and show", [ink(shots[n], 0, 0, 100, 40) is not None for n in (8, 25, 60)], [True, False, True])

# "~t" names message layer t: lyprop moves it at once, lytweendel ends a
# tween at its end value, tweenset runs its tween.
script = ("[chgmsg id=t][font face=ipag.ttf]あ\n[lyprop id=~t top=100]\n"
          "[lytween id=~t param=left from=0 to=100 time=5000][lytweendel id=~t]\n"
          "[chgmsg id=u][font face=ipag.ttf top=150]い\n"
          "[tweenset][lytween id=~u param=left from=0 to=200 time=100][/tweenset]\n"
          "[lyprop id=~nope left=1]\n[stop]\n")
shots, _ = shoot(engine, script, [30])
rows = shots[30]
box_t, box_u = ink(rows, 0, 100, 320, 140), ink(rows, 0, 150, 320, 190)
check.equal("lyprop and lytweendel on ~t", box_t and (100 <= box_t[0] < 106, 108 <= box_t[1] < 114), (True, True))
check.equal("tweenset on ~u", box_u and 200 <= box_u[0] < 206, True)
_, lines = play(engine, script, level=2)
check.equal("unknown message layer", [line[line.index("main.iet"):] for line in lines if "見つかりません" in line],
            ['main.iet(6): [lyprop id="~nope"] 指定されたレイヤーが見つかりません。'])
check.done()
