"""Position repair: a slot saved inside a call keeps the block its return
position points at. Loaded into an edited script, a position whose block
moved is found again and the repair logged; a block that is gone is
reported and the position kept; a stored position beyond the end of the
shortened script is searched for too."""
import os
import sys

from game import Checker
from savegame import SaveGame

engine = os.path.abspath(sys.argv[1])
check = Checker()

SUB = "*s\n[save file=r.dat]\n[var name=s.saved data=1]\n[return]\n"


def main_script(fillers, back="back"):
    """Loads the slot once it exists, else calls the routine that saves it;
    fillers lines stand between the two."""
    return ("[if estimate=$s.saved]\n[load file=r.dat]\n[/if]\n"
            + "[var name=t.f data=1]\n" * fillers
            + f"[call file=sub.iet label=s]\n[debugprint data={back}]\n[debugprint data=end]\n[exit]\n")


def repaired(lines):
    return [l.strip() for l in lines if "自己修復" in l]


def run_case(what, before, after, said_expected, log_expected):
    with SaveGame(engine, {"main.iet": main_script(before), "sub.iet": SUB}) as g:
        said, _, _ = g.play(5)
        check.equal(f"{what}: first run", said, ["back", "end"])
        g.write("main.iet", after)
        said, lines, _ = g.play(5)
        check.equal(f"{what}: after the load", said, said_expected)
        check.equal(f"{what}: log", repaired(lines), log_expected)


# The first script's "debugprint back" is block 3 + fillers (if, load, the
# fillers, call); the last case's script has 6 blocks.
run_case("two lines inserted", 1, main_script(3), ["back", "end"],
         ["ロードデータを自己修復しました file:main.iet index:4->6"])
run_case("two lines removed", 3, main_script(1), ["back", "end"],
         ["ロードデータを自己修復しました file:main.iet index:6->4"])
run_case("stored index past the end", 6, main_script(0), ["back", "end"],
         ["ロードデータを自己修復しました file:main.iet index:9->3"])
run_case("unchanged", 2, main_script(2), ["back", "end"], [])
run_case("block gone", 1, main_script(1, back="other"), ["other", "end"],
         ["ロードデータの自己修復に失敗しました file:main.iet index:4"])
check.done()
