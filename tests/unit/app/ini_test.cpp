#include "app/Ini.h"

#include <gtest/gtest.h>

#include <string>

using namespace orvanta;
using namespace std::string_literals;

TEST(Ini, Atoi) {
  struct { const char* in; int out; } cases[] = {
      {"", 0}, {"12", 12}, {"  -7x", -7}, {"+3", 3}, {"0x1F", 0}, {"true", 0},
      {"\t\n 42", 42}, {"- 1", 0}, {"4294967297", 1}, {"-2147483648", INT32_MIN},
  };
  for (auto& c : cases) EXPECT_EQ(Atoi(c.in), c.out) << c.in;
}

namespace {
using Doc = std::map<std::string, CIni::Section>;
}

TEST(Ini, StateTable) {
  struct { std::string text; Doc expected; } cases[] = {
      {"a=1\n[S]\nb = 2 \r\n", {{"", {{"a", "1"}}}, {"S", {{"b", "2"}}}}},
      {"[S]\nk=v", {{"", {}}, {"S", {{"k", "v"}}}}},                 // last key without a line feed
      {"[S]\n  ; note\nk=v;x\n", {{"", {}}, {"S", {{"k", "v;x"}}}}},  // ';' is literal in a value
      {"[S]\nk=1\n[S]\nj=2\n", {{"", {}}, {"S", {{"j", "2"}}}}},      // a repeated section keeps its last body
      {"[S]\nk\\ey=1\n", {{"", {}}, {"S", {{"key", "1"}}}}},          // backslash takes the next byte
      {"[S]\nk\\=y=1\n", {{"", {}}, {"S", {{"k=y", "1"}}}}},
      {"[S\\]x]\nk=1\n", {{"", {}}, {"S]x", {{"k", "1"}}}}},
      {"[S]\nkey\nk2=v\n", {{"", {}}, {"S", {{"key\nk2", "v"}}}}},     // a line without '=' runs on
      {"[S]\nk=a=b\n", {{"", {}}, {"S", {{"k", "a=b"}}}}},
      {"[S]\nk=1\n\0j=2\n"s, {{"", {}}, {"S", {{"k", "1"}}}}},         // the text ends at NUL
      {"[S]\n\t k \t= \t v \t\n", {{"", {}}, {"S", {{"k", "v"}}}}},
      {"[S", {{"", {}}, {"S", {}}}},
  };
  for (auto& c : cases) {
    CIni ini;
    ini.Parse(c.text);
    EXPECT_EQ(ini.Sections(), c.expected) << c.text;
  }
}

TEST(Ini, MultiByteCharactersAreNeverDelimiters) {
  // Shift_JIS characters whose second byte is '\', '[', ']' or '='.
  const std::string so = "\x83\x5c", hyou = "\x95\x5c", kana = "\x83\x5b", eq = "\x81\x3d";
  CIni ini(ShiftJis);
  ini.Parse("[" + so + "]\n" + hyou + kana + "=" + eq + so + "\n" + eq + "=1\n");
  EXPECT_EQ(ini.GetRaw(so, hyou + kana), eq + so);
  EXPECT_EQ(ini.GetRaw(so, eq), "1");

  // The same bytes read as single bytes under UTF-8 rules would split differently.
  CIni utf8(Utf8);
  utf8.Parse("[\xe3\x81\x82]\n\xe3\x81\x82=\xe3\x81\x84\n");
  EXPECT_EQ(utf8.GetRaw("\xe3\x81\x82", "\xe3\x81\x82"), "\xe3\x81\x84");
}

TEST(Ini, GettersAndDefaults) {
  CIni ini;
  ini.Parse("[W]\nn=12abc\nhex=0x10\nword=true\nempty=\nneg= -3\n");
  EXPECT_EQ(ini.GetInt("W", "n", 7), 12);
  EXPECT_EQ(ini.GetInt("W", "hex", 7), 0);
  EXPECT_EQ(ini.GetInt("W", "empty", 7), 7);
  EXPECT_EQ(ini.GetInt("W", "missing", 7), 7);
  EXPECT_EQ(ini.GetInt("X", "n", 7), 7);
  EXPECT_EQ(ini.GetInt("W", "neg", 0), -3);
  EXPECT_FALSE(ini.GetBool("W", "word", true));
  EXPECT_TRUE(ini.GetBool("W", "n", false));
  EXPECT_EQ(ini.GetString("W", "empty", "d"), "d");
  EXPECT_EQ(ini.GetRaw("W", "empty"), "");
}
