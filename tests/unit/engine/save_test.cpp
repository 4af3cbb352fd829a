// Save data: the replay filter's verdicts, a slot written by a running
// game and parsed back, and the checks of the global file's reader.
#include "EngineFixture.h"

#include "GRAPHICS/Stage.h"

#include <fstream>
#include <iterator>

using namespace orvanta;
using orvanta::test::EngineTest;

namespace {

using Names = std::set<std::string, std::less<>>;

CScriptBlock Block(const std::string& command, const std::string& handler = {}) {
  CScriptBlock b(command, 1);
  if (!handler.empty()) b.parameters["handler"] = handler;
  return b;
}

std::vector<uint8_t> Finish(CSerializer& out) {
  CBinaryStream::CMemoryInfo bytes = out.Finish();
  return std::vector<uint8_t>(bytes.Data(), bytes.Data() + bytes.Size());
}

} // namespace

// Four tags reach outside the game, as a command or as the handler a tag
// names; a record takes only its own kinds.
TEST(SaveFilter, Verdicts) {
  const Names layer{"lyc", "setonclick"};
  const struct {
    CScriptBlock block;
    const Names* allowed;
    bool expected;
  } cases[] = {
      {Block("print"), nullptr, true},
      {Block("callnative"), nullptr, false},
      {Block("openbrowser"), nullptr, false},
      {Block("lua"), nullptr, false},
      {Block("file"), nullptr, false},
      {Block("setonclick", "file"), &layer, false},
      {Block("setonclick", "lua"), nullptr, false},
      {Block("setonclick", "debugprint"), &layer, true},
      {Block("setonclick", "$t.x"), &layer, false}, // evaluated only when it runs
      {Block("lyc"), &layer, true},
      {Block("lydel"), &layer, false},
      {Block("print"), &layer, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CSaveData::Allowed(c.block, c.allowed), c.expected)
        << c.block.command << " " << Param(c.block, "handler");
}

class SaveTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    CDynamicVariables::Instance().Set("SaveDataPath", std::filesystem::current_path().string());
  }

  std::vector<uint8_t> Body(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::vector<uint8_t> all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return all.size() < 8 ? std::vector<uint8_t>() : std::vector<uint8_t>(all.begin() + 8, all.end());
  }
};

// What the running game recorded comes back from the slot: the records,
// the positions with the block each call-stack entry returns to, and the
// variables of the slot only.
TEST_F(SaveTest, SlotParsesBackWhatTheGameRecorded) {
  Write("sub.iet", "*s\n[save file=a.dat]\n[stop]\n");
  ASSERT_TRUE(Start("[lyc id=p width=4 height=4 color=ff0000]\n[lyprop id=p left=3]\n"
                    "[indent pair=「」]あ[rp][prohibit head=い]う\n"
                    "[var name=x data=5][var name=g.y data=1][var name=t.z data=1]\n"
                    "[autosave allow=1]\n[call file=sub.iet label=s]\n[debugprint data=back]\n"));
  Run();
  std::vector<uint8_t> body = Body("a.dat");
  ASSERT_FALSE(body.empty());
  CSaveData::CSlot slot;
  ASSERT_FALSE(CSaveData::ParseSlot(body.data(), body.size(), slot, Utf8));
  EXPECT_TRUE(slot.refused.empty());
  EXPECT_EQ(slot.caret.file, "sub.iet");
  EXPECT_EQ(slot.caret.index, 1); // after the save tag
  ASSERT_EQ(slot.callStack.size(), 1u);
  EXPECT_EQ(slot.callStack[0].file, "main.iet");
  EXPECT_EQ(slot.callStack[0].stored.command, "debugprint");
  EXPECT_EQ(Param(slot.callStack[0].stored, "data"), "back");
  EXPECT_EQ(slot.autosave, 1);
  ASSERT_EQ(slot.layerRecords["p"].size(), 2u);
  EXPECT_EQ(slot.layerRecords["p"][1].command, "lyprop");
  std::vector<std::string> page;
  for (const CScriptBlock& b : slot.messageRecords[""]) page.push_back(b.command);
  EXPECT_EQ(page, (std::vector<std::string>{"prohibit", "print"}));
  EXPECT_EQ(slot.settings[""].command, "indent");
  EXPECT_EQ(slot.pendingSettings[""].command, "prohibit");
  EXPECT_FALSE(slot.loopMusicPresent);
  ASSERT_TRUE(slot.variables);
  EXPECT_EQ(slot.variables->GetInt("x"), 5);
  EXPECT_EQ(slot.variables->Find("g.y"), nullptr);
  EXPECT_EQ(slot.variables->Find("t.z"), nullptr);
  EXPECT_TRUE(slot.hasBacklog);
}

// Refused blocks leave the slot in the order the filter met them; the
// allowed ones stay.
TEST(SaveSlot, CraftedRecordsAreDropped) {
  CSerializer out;
  std::map<std::string, std::vector<CScriptBlock>> messages{
      {"", {Block("print"), Block("lyc"), Block("link", "callnative")}}};
  std::map<std::string, CScriptBlock> effects{{"a", Block("seplay")}, {"b", Block("splay")}};
  IEngineCore::CCaret caret("main.iet", 0);
  caret.pending = {Block("rp"), Block("file"), Block("@", "openbrowser")};
  out.WriteObject(CSaveData::CARET, caret);
  out.WriteObject(CSaveData::SLOT_FIRST + 3, Block("setoncommandskipin", "lua"));
  out.WriteContainer(CSaveData::MESSAGE_RECORDS, messages);
  out.WriteContainer(CSaveData::LOOP_EFFECTS, effects);
  out.WriteByte(CSaveData::LOOP_MUSIC_PRESENT, 1);
  out.WriteObject(CSaveData::LOOP_MUSIC, Block("seplay"));
  std::vector<uint8_t> body = Finish(out);
  CSaveData::CSlot slot;
  ASSERT_FALSE(CSaveData::ParseSlot(body.data(), body.size(), slot));
  std::vector<std::string> refused;
  for (const CScriptBlock& b : slot.refused) refused.push_back(b.command);
  EXPECT_EQ(refused, (std::vector<std::string>{"file", "@", "setoncommandskipin", "lyc", "link",
                                               "splay", "seplay"}));
  ASSERT_EQ(slot.caret.pending.size(), 1u);
  EXPECT_EQ(slot.caret.pending[0].command, "rp");
  EXPECT_TRUE(slot.slots[3].command.empty());
  ASSERT_EQ(slot.messageRecords[""].size(), 1u);
  EXPECT_EQ(slot.loopEffects.count("a"), 1u);
  EXPECT_EQ(slot.loopEffects.count("b"), 0u);
  EXPECT_FALSE(slot.loopMusicPresent);
}

// The already-read record costs memory by its largest index: a small file
// may not ask for much, nor for a negative index.
TEST(SaveGlobal, ReadRecordBounds) {
  const struct {
    int32_t index;
    bool damaged;
  } cases[] = {{0, false}, {100000, false}, {-1, true}, {0x7fffffff, true}};
  for (const auto& c : cases) {
    CSerializer out;
    std::map<std::string, std::vector<int32_t>> read{{"main.iet", {1, c.index}}};
    out.WriteContainer(1, read);
    std::vector<uint8_t> body = Finish(out);
    CSaveData::CGlobal global;
    EXPECT_EQ(CSaveData::ParseGlobal('G', body.data(), body.size(), global), c.damaged) << c.index;
  }
  CSaveData::CGlobal global;
  const uint8_t empty[3] = {};
  EXPECT_TRUE(CSaveData::ParseGlobal('G', empty, 3, global)) << "no field table";
}
