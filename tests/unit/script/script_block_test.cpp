/*
 * Checks CScriptBlock's two text forms, that the comma list splits back through Split when given
 * the same charset, and that Save/Load through CSerializer restores a block, including a stream
 * laid out with a kind field.
 */
#include "script/ScriptBlock.h"
#include "util/StringUtil.h"

#include <gtest/gtest.h>

using namespace orvanta;

TEST(ScriptBlock, TextForms) {
  // The diagnostic puts the line in parentheses after the file name and lists parameters by key,
  // so the empty key comes before alpha and file; the comma list escapes each comma inside a key
  // or value with a backslash.
  CScriptBlock b("image", {{"file", "a,b.png"}, {"alpha", "255"}, {"", ","}}, 12);
  EXPECT_EQ(b.ToDiagnostic("main.iet", "未知のタグ"),
            "main.iet(12): [image =\",\" alpha=\"255\" file=\"a,b.png\"] 未知のタグ");
  EXPECT_EQ(b.ToCommaList(), "image,,\\,,alpha,255,file,a\\,b.png");
  CScriptBlock empty;
  EXPECT_EQ(empty.ToDiagnostic("", ""), "(0): [] ");
  EXPECT_EQ(empty.ToCommaList(), "");
}

// The comma list splits back into the same command, keys and values;
// a Shift_JIS trail byte 0x5C is part of its character, not an escape.
TEST(ScriptBlock, CommaListRoundTrip) {
  struct {
    ScriptCharset cs;
    std::string value;
  } cases[] = {
      {ShiftJis, "voice\\a.ogg"},
      {ShiftJis, "a,b\\,c\\"},
      {ShiftJis, "\x83\x5c,\x95\x5c\\"}, // "ソ,表\"
      {Utf8, "\xe3\x82\xbd\\,"},
  };
  for (const auto& c : cases) {
    CScriptBlock b("voice", {{"file", c.value}, {"n", ""}}, 1);
    // ToCommaList and Split take the same charset because it decides which backslashes are
    // escapes.
    std::vector<std::string> parts = Split(b.ToCommaList(c.cs), ",", "\\", c.cs);
    EXPECT_EQ(parts, (std::vector<std::string>{"voice", "file", c.value, "n", ""})) << c.value;
  }
}

namespace {
CBinaryStream::CMemoryInfo Saved(const CScriptBlock& b) {
  CSerializer out;
  b.Save(out);
  return out.Finish();
}
} // namespace

TEST(ScriptBlock, SaveLoad) {
  CScriptBlock b("print", {{"data", "テキスト"}, {"x", ""}}, -3);
  auto bytes = Saved(b);
  CSerializer in;
  in.Open(bytes.Data(), bytes.Size());
  // Starts with another command, parameter and line, so the checks show that Load replaces all
  // three; the negative line also survives the round trip.
  CScriptBlock back("old", "k", "v", 9);
  back.Load(in);
  EXPECT_EQ(back.command, "print");
  EXPECT_EQ(back.parameters, b.parameters);
  EXPECT_EQ(back.line, -3);
}

// Older files wrote a kind field 1; kind 0 kept a text block's text in
// the command.
TEST(ScriptBlock, LoadOldLayout) {
  struct {
    int kind;
    const char* command;
    const char* data;
  } cases[] = {{0, "print", "こんにちは"}, {1, "こんにちは", nullptr}};
  for (auto& c : cases) {
    CSerializer out;
    // Fields 1 to 4 hold kind, line, text and parameters; with kind 0 the block reads back as
    // print with the text in a data parameter, and with kind 1 the text is the command.
    out.WriteInt(1, c.kind);
    out.WriteInt(2, 4);
    out.WriteText(3, "こんにちは");
    out.WriteContainer(4, CScriptBlock::Parameters{{"a", "1"}});
    auto bytes = out.Finish();
    CSerializer in;
    in.Open(bytes.Data(), bytes.Size());
    CScriptBlock b;
    b.Load(in);
    EXPECT_EQ(b.command, c.command);
    EXPECT_EQ(b.line, 4);
    EXPECT_EQ(b.parameters.at("a"), "1");
    EXPECT_EQ(b.parameters.count("data"), c.data ? 1u : 0u);
    if (c.data) {
      EXPECT_EQ(b.parameters.at("data"), c.data);
    }
  }
}
