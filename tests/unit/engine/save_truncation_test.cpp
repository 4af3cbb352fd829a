// A damaged slot never loads: a real slot cut at every byte, or with a
// huge count, length or field position patched in, is refused with the
// load tag's message, and the running game is left exactly as it was.
#include "EngineFixture.h"

#include "GRAPHICS/Stage.h"
#include "engine/SaveData.h"

#include <fstream>
#include <iterator>

using namespace orvanta;
using orvanta::test::EngineTest;

namespace {

std::string ReadAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

uint32_t U32At(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 |
         uint32_t(uint8_t(s[at + 2])) << 16 | uint32_t(uint8_t(s[at + 3])) << 24;
}

void PutU32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (8 * i));
}

const char kDamaged[] = "sub.iet(7): [load file=\"b.dat\"] "
                        "セーブデータが壊れているため読み込めません。";

class SaveTruncation : public EngineTest {
protected:
  // Every load tag first writes the global files, synced: on a memory
  // file system where there is one, so that a thousand loads stay quick.
  void SetUp() override {
    EngineTest::SetUp();
    char pattern[] = "/dev/shm/orvanta-save-XXXXXX";
    m_save = std::filesystem::is_directory("/dev/shm") && mkdtemp(pattern) ? pattern : "";
    CDynamicVariables::Instance().Set(
        "SaveDataPath", m_save.empty() ? std::filesystem::current_path().string() : m_save);
  }
  void TearDown() override {
    EngineTest::TearDown();
    if (!m_save.empty()) std::filesystem::remove_all(m_save);
  }
  std::string Saved(const std::string& name) { return (m_save.empty() ? "" : m_save + "/") + name; }

  // What a load would change: the interpreter, variables, records and the
  // layers on the stage, as bytes.
  std::string Snapshot() {
    CSerializer out;
    out.WriteInt(1, engine->State());
    out.WriteObject(2, engine->Caret());
    out.WriteContainer(3, engine->CallStack());
    out.WriteObject(4, engine->Variables());
    out.WriteContainer(5, engine->Stage().LayerRecords().Get());
    std::map<std::string, std::vector<CScriptBlock>> text;
    for (const auto& [name, record] : engine->Messages().State().records) text[name] = record.tags;
    out.WriteContainer(6, text);
    out.WriteText(7, engine->Messages().State().current);
    out.WriteContainer(8, engine->Sound().State().storedEffects);
    out.WriteObject(9, engine->Sound().State().storedMusic);
    std::map<std::string, int32_t> layers;
    for (const auto& [id, layer] : engine->Stage().Root()->GetChildren())
      layers[id] = layer->GetLeft();
    out.WriteContainer(10, layers);
    auto bytes = out.Finish();
    return std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.Size());
  }

  // Loads b.dat holding bytes through the load tag; the log it wrote.
  std::string Load(const std::string& bytes) {
    WriteAll(Saved("b.dat"), bytes);
    CScriptBlock tag("load", "file", "b.dat", 7);
    engine->ExecuteBlock(tag, false);
    std::string log = engine->MemoryLog();
    engine->ClearMemoryLog();
    return log;
  }

  std::string m_save;

  // A slot of a game with layers, text, a call and variables, then the
  // game changed after saving; the slot's bytes.
  std::string Prepare() {
    Write("sub.iet", "*s\n[save file=a.dat]\n[var name=x data=6][lyprop id=p left=9]\n"
                     "[lyc id=q width=2 height=2 color=00ff00]\n[stop]\n");
    EXPECT_TRUE(Start("[lyc id=p width=4 height=4 color=ff0000]\n[lyprop id=p left=3]\n"
                      "[indent pair=「」]あ[rp][font size=20]い[/font]う\n"
                      "[var name=x data=5][var name=s.keep data=1][var name=t.z data=1]\n"
                      "[call file=sub.iet label=s]\n[debugprint data=back]\n"));
    Run(5);
    return ReadAll(Saved("a.dat"));
  }

  // Loads bad and expects the refusal (with the message when the header
  // was whole) and no change at all.
  void ExpectRefused(const std::string& bad, const std::string& before, bool message) {
    std::string log = Load(bad);
    size_t first = log.find(kDamaged);
    EXPECT_EQ(first != std::string::npos, message) << log;
    if (message) {
      EXPECT_EQ(log.find(kDamaged, first + 1), std::string::npos) << "logged twice";
    }
    EXPECT_EQ(Snapshot(), before);
  }
};

} // namespace

TEST_F(SaveTruncation, EveryCutIsRefusedAndChangesNothing) {
  const std::string slot = Prepare();
  ASSERT_GT(slot.size(), 100u);
  const std::string before = Snapshot();
  ASSERT_EQ(engine->Variables().GetInt("x"), 6);
  for (size_t n = 0; n < slot.size(); ++n) {
    SCOPED_TRACE(n);
    ExpectRefused(slot.substr(0, n), before, n >= 8);
    if (HasFailure()) break;
  }
  // The whole slot does load: the refusals above came from the damage.
  EXPECT_EQ(Load(slot).find("セーブデータ"), std::string::npos);
  EXPECT_EQ(engine->Variables().GetInt("x"), 5);
  EXPECT_NE(Snapshot(), before);
}

// Every field of the top-level table: its position far outside, and for
// each field that starts with a count or length, that count made huge;
// then the table's own count.
TEST_F(SaveTruncation, HugeSizesAndPositionsAreRefused) {
  const std::string slot = Prepare();
  const std::string before = Snapshot();
  // Fields holding a byte or an int: no count to lie about.
  const std::set<uint32_t> plain{1, 2, 71, 6, 7, 57, 58, 68, 15, 52, 61, 17, 28, 8, 5, 9, 39};
  const size_t body = 8;
  const uint32_t fields = U32At(slot, body);
  ASSERT_GT(fields, 40u);
  for (uint32_t i = 0; i < fields; ++i) {
    const size_t entry = body + 4 + 8 * i;
    const uint32_t id = U32At(slot, entry), pos = U32At(slot, entry + 4);
    SCOPED_TRACE(id);
    std::string bad = slot;
    PutU32(bad, entry + 4, 0xFFFFFF00u);
    ExpectRefused(bad, before, true);
    if (plain.count(id)) continue;
    for (uint32_t huge : {0xFFFFFFFFu, 0x7FFFFFFFu, uint32_t(slot.size())}) {
      bad = slot;
      PutU32(bad, body + pos, huge);
      ExpectRefused(bad, before, true);
    }
  }
  std::string bad = slot;
  PutU32(bad, body, 0xFFFFFFFFu);
  ExpectRefused(bad, before, true);
}
