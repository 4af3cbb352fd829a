"""Choosing the message layer: chgmsg and /chgmsg with their level-3
messages and s.current_message_layer, layers in and out of the layer tree,
the extent queries of the current layer, and the default faces kept in
the script charset."""
import os
import sys

from game import Checker
from textgame import extent, play, records, show

engine = os.path.abspath(sys.argv[1])
check = Checker()
CURRENT = '[debugprint data="$\'<\' + s.current_message_layer + \'>\'"]\n'

script = ("[font face=ipag.ttf]あいう\n"                  # 1
          "[chgmsg id=b]\n" + CURRENT                      # 2, 3
          + "[chgmsg id=c stack=0]\n" + CURRENT            # 4, 5
          + "[/chgmsg]\n" + CURRENT                        # 6, 7
          + extent("e")                                    # 8 to 10
          + "[/chgmsg]\n"                                  # 11
          + "[chgmsg]\n" + CURRENT)                        # 12, 13
said, lines = play(engine, script, level=3)
changes = [line[line.index("main.iet"):] for line in lines if "メッセージレイヤー" in line]
check.equal("current layer names", said[:3] + said[5:], ["<b>", "<c>", "<>"] + said[5:6])
check.equal("a numeric name without id", said[5][1:-1].isdigit() and 0 <= int(said[5][1:-1]) <= 65535, True)
check.equal("the start-up layer's text stays its own", said[3:5], ["72", "32"])
check.equal("messages", changes[:4], [
    "main.iet(2): [chgmsg] メッセージレイヤーが b に変更されました。",
    "main.iet(4): [chgmsg] メッセージレイヤーが c に変更されました。",
    "main.iet(6): [/chgmsg] メッセージレイヤーが  に変更されました。",
    "main.iet(11): [/chgmsg] 対になるchgmsgタグが見つかりません。現在のメッセージレイヤーは  です。",
])
check.equal("message without id", changes[4:], [f"main.iet(12): [chgmsg] メッセージレイヤーが {said[5][1:-1]} に変更されました。"])

# layered=1 puts the layer into the tree under its name, layered=0 takes
# it out again; a new layer starts with the default set.
script = ("[fontdefault size=30][chgmsg id=m layered=1]\n"
          "[var name=in system=get_layer_info id=m][var name=x system=var_exist target=in.visible]\n"
          "[chgmsg id=m layered=0]\n"
          "[var name=out system=get_layer_info id=m][var name=y system=var_exist target=out.visible]\n"
          + show("x", "y") + "[var name=f system=get_message_tags id=m allfont=1]\n" + show("f.size"))
said, _ = play(engine, script)
check.equal("layered in and out", said[:2], ["1", "0"])
check.equal("a new layer's stack holds the default set", said[2:], ["1"])

# Shift_JIS: the default faces are stored in the script charset.
said, _ = play(engine, records("d", "", allfont=True), charset="shift_jis")
check.equal("default faces in Shift_JIS", ",face,ＭＳ ゴシック,rubyface,ＭＳ ゴシック," in (said[0] if said else ""), True)
check.done()
