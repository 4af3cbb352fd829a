// Saved forms of the caret, glyph and icon records.
#include "engine/Orvanta.h"

#include <gtest/gtest.h>

using namespace orvanta;

namespace {
// Serializes any record through its own Save and returns the finished bytes; callers open a
// CSerializer over them to read fields back.
template <class T>
CBinaryStream::CMemoryInfo Saved(const T& v) {
  CSerializer out;
  v.Save(out);
  return out.Finish();
}
} // namespace

TEST(Caret, SaveLoad) {
  COrvanta::CCaret c("sub\\a.iet", 17);
  c.pending.emplace_back("print", "data", "あ", 3);
  c.pending.emplace_back("@", 3);
  c.glyphSuppressed = 1;
  c.stored = CScriptBlock("lyc", "id", "bg", 16);
  c.state = COrvanta::STATUS_CLICK_WAIT;
  c.previous = COrvanta::STATUS_RUNNING;
  auto bytes = Saved(c);
  CSerializer in;
  in.Open(bytes.Data(), bytes.Size());
  COrvanta::CCaret back;
  back.Load(in);
  EXPECT_EQ(back.file, c.file);
  EXPECT_EQ(back.index, 17);
  ASSERT_EQ(back.pending.size(), 2u);
  EXPECT_EQ(back.pending[0].parameters.at("data"), "あ");
  EXPECT_EQ(back.pending[1].command, "@");
  EXPECT_EQ(back.glyphSuppressed, 1);
  EXPECT_EQ(back.stored.command, "lyc");
  EXPECT_EQ(back.stored.line, 16);
  EXPECT_EQ(back.state, COrvanta::STATUS_CLICK_WAIT);
  EXPECT_EQ(back.previous, COrvanta::STATUS_RUNNING);
  // The wait deadline is not saved, so a loaded caret keeps a new caret's zero.
  EXPECT_EQ(back.waitDeadline, 0u);
}

// Timed and appear/vanish waits are saved as running (the state moves to
// the previous field); states ended by other objects save the state they
// interrupted.
TEST(Caret, SavedState) {
  // Each row sets state, previous, deadline and wait flags, then lists what fields 1 and 2 hold
  // after saving. For example, {4, 0, 500, ...} saves 0 then 4, because a timed wait is saved as
  // running with 4 moved to previous. {5, 3, ...} saves 3 twice, because state 5 is replaced by
  // the state it interrupted.
  const struct {
    int32_t state, previous;
    uint32_t deadline;
    uint8_t appear, vanish;
    int32_t field1, field2;
  } cases[] = {
      {1, 0, 0, 0, 0, 1, 0},    {3, 1, 0, 0, 0, 3, 1},  {4, 0, 500, 0, 0, 0, 4},
      {1, 0, 0, 1, 0, 0, 1},    {4, 1, 0, 0, 1, 0, 4},  {2, 1, 0, 0, 0, 1, 1},
      {5, 3, 0, 0, 0, 3, 3},    {10, 4, 0, 0, 0, 4, 4}, {11, 0, 0, 0, 0, 11, 0},
      {12, 1, 0, 0, 0, 12, 1},  {6, 4, 900, 0, 0, 0, 6},
  };
  for (const auto& c : cases) {
    COrvanta::CCaret caret("main.iet", 0);
    caret.state = c.state;
    caret.previous = c.previous;
    caret.waitDeadline = c.deadline;
    caret.appearWait = c.appear;
    caret.vanishWait = c.vanish;
    auto bytes = Saved(caret);
    CSerializer in;
    in.Open(bytes.Data(), bytes.Size());
    // Both start at -1 so that a field that was never written shows up as a mismatch; ReadInt
    // returns false when the field is read.
    int32_t f1 = -1, f2 = -1;
    EXPECT_FALSE(in.ReadInt(1, f1));
    EXPECT_FALSE(in.ReadInt(2, f2));
    EXPECT_EQ(f1, c.field1) << c.state;
    EXPECT_EQ(f2, c.field2) << c.state;
    EXPECT_FALSE(in.HasField(5)) << "the deadline is not written";
  }
}

// Field 5, when a stream has it, is read as the wait deadline; absent
// fields keep a new caret's values.
TEST(Caret, LoadDeadlineAndAbsentFields) {
  CSerializer out;
  out.WriteText(3, "a.iet");
  // Only the file (field 3) and the deadline (field 5) are written, so every other member must
  // keep a new caret's value.
  out.WriteInt(5, uint32_t{123456});
  auto bytes = out.Finish();
  CSerializer in;
  in.Open(bytes.Data(), bytes.Size());
  COrvanta::CCaret c;
  c.Load(in);
  EXPECT_EQ(c.file, "a.iet");
  EXPECT_EQ(c.waitDeadline, 123456u);
  EXPECT_EQ(c.index, 0);
  EXPECT_EQ(c.state, COrvanta::STATUS_RUNNING);
  EXPECT_TRUE(c.pending.empty());
}

// The field numbers of the glyph and icon records.
TEST(Caret, GlyphAndIconFields) {
  CSerializer out;
  out.WriteByte(1, 1);
  out.WriteByte(2, 0);
  out.WriteByte(3, 1);
  out.WriteText(4, "glyph.line");
  out.WriteText(5, "glyph.page");
  // Fields 6 to 9 hold 60, 70, 80 and 90, so each coordinate's expected value shows which field it
  // came from.
  for (uint32_t id = 6; id <= 9; ++id) out.WriteInt(id, static_cast<int32_t>(id * 10));
  auto bytes = out.Finish();
  CSerializer in;
  in.Open(bytes.Data(), bytes.Size());
  COrvanta::CGlyphInfo g;
  // Set to 1 before loading, so reading 0 from field 2 proves that Load overwrites it.
  g.lineEnabled = 1;
  g.Load(in);
  EXPECT_EQ(g.homing, 1);
  EXPECT_EQ(g.lineEnabled, 0);
  EXPECT_EQ(g.pageEnabled, 1);
  EXPECT_EQ(g.lineLayer, "glyph.line");
  EXPECT_EQ(g.pageLayer, "glyph.page");
  EXPECT_EQ(g.lineX, 60);
  EXPECT_EQ(g.lineY, 70);
  EXPECT_EQ(g.pageX, 80);
  EXPECT_EQ(g.pageY, 90);

  CModeTags::CIconInfo icon;
  icon.enabled = 1;
  icon.layer = "auto.icon";
  // The icon record is saved and read back raw: field 1 is the enabled byte and field 2 the layer
  // name.
  auto iconBytes = Saved(icon);
  CSerializer iconIn;
  iconIn.Open(iconBytes.Data(), iconBytes.Size());
  uint8_t enabled = 0;
  std::string layer;
  EXPECT_FALSE(iconIn.ReadByte(1, enabled));
  EXPECT_FALSE(iconIn.ReadText(2, layer));
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(layer, "auto.icon");
}
