/*
 * Checks the preprocessor directives ([&linetag], [&autoinsert] and [&scpsupport]) and the line
 * tags that take their argument names from tag settings. Each script goes through ParseScript, and
 * the test compares the dumped blocks and the messages, read as UTF-8, with the expected text. The
 * constants are the expected message texts, given once and put after the reported line number.
 */
#include "ParseHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace orvanta;
using orvanta::test::MakeIni;
using orvanta::test::ParseScript;

namespace {
// Expected when a line tag with arguments is found and no tag settings are loaded.
const char* const kNoTagIni =
    "スクリプト内にラインタグを見つけましたが、タグ設定ファイルが見つからないため、無視されます。";
// Expected when the tag settings have no entry for the line tag, or too few argument names for it.
const char* const kNoSetting =
    "スクリプト内にラインタグを見つけましたが、タグ設定ファイルに該当のタグの設定が見つからないか、不足しているため、無視されます。";
// Expected when a [&scpsupport] directive has an unusable mode.
const char* const kBadMode = "&scpsupport modeパラメータが不正です。";
} // namespace

TEST(Preprocessor, LineTags) {
  auto ini = MakeIni("[bg]\n0=file\n1=layer\n[one]\n0=x\n");
  // Arguments are split at commas with their spaces kept, so " 1" stays. prefix=# makes "#bg" a
  // line tag, allow=0 turns both "#x" and "Hello" into text, and allow=1 without a prefix makes
  // "Hello" a tag again.
  auto r = ParseScript("bg a.png, 1\n"
                       "one a,b\n"
                       "[&linetag allow=1 prefix=#]\n"
                       "#bg b.png,2\n"
                       "Hello\n"
                       "*lab\n"
                       "[&linetag allow=0]\n"
                       "#x\n"
                       "Hello\n"
                       "[&linetag allow=1]\n"
                       "#x\n"
                       "Hello\n",
                       ShiftJis, ini);
  // Line tags carry the line they stand on.
  EXPECT_EQ(r.blocks, "(1): [bg file=\"a.png\" layer=\" 1\"]\n"
                      "(4): [bg file=\"b.png\" layer=\"2\"]\n"
                      "(5): [print data=\"Hello\"]\n"
                      "(8): [print data=\"#x\"]\n"
                      "(9): [print data=\"Hello\"]\n"
                      "(11): [print data=\"#x\"]\n"
                      "(12): [Hello]");
  // The label "lab" stands before the fourth block, index 3.
  EXPECT_EQ(r.labels, (COrvantaParser::LabelTable{{"lab", 3}}));
  EXPECT_EQ(r.messages, std::vector<std::string>{std::string("(2): ") + kNoSetting});

  // Arguments need tag.ini; a bare name does not.
  r = ParseScript("bg a.png\nfadeout\n");
  // "bg a.png" needs argument names and there are no settings, so it is dropped; "fadeout" has no
  // arguments and passes.
  EXPECT_EQ(r.blocks, "(2): [fadeout]");
  EXPECT_EQ(r.messages, std::vector<std::string>{std::string("(1): ") + kNoTagIni});
}

// A line tag goes through OnTag: control tags, directives and lua apply.
TEST(Preprocessor, LineTagsAreTags) {
  // The "if" line opens a chain, "&foo" is an unknown directive, and the "lua" line reads raw text
  // up to [/lua].
  auto r = ParseScript("if\n[r]\n&foo\nlua\nx=1\n[/lua]\n");
  EXPECT_EQ(r.blocks, "(1): [if]\n(2): [r]\n(6): [lua script=\"\nx=1\n\"]");
  // The if is still open at the end.
  EXPECT_EQ(r.messages, (std::vector<std::string>{"(3): 未知のプリプロセッサ &foo が見つかりました。無視されます。",
                                                  "(1): if に対応する /if が見つかりません。"}));
}

TEST(Preprocessor, AutoInsert) {
  auto r = ParseScript("[&autoinsert target=linehead command=\"[h]\"]"
                       "[&autoinsert target=lineend command=@]"
                       "[&autoinsert target=blankline command=\"[b]\"]"
                       "[&autoinsert target=other command=\"[x]\"]\n"
                       "1\n"
                       "[r]2\n"
                       "\n"
                       "3[r]\n"
                       "[&autoinsert target=linehead]\n"
                       "4\n");
  EXPECT_EQ(r.blocks, "(2): [h]\n(2): [print data=\"1\"]\n(2): [@]\n"
                      "(3): [r]\n(3): [print data=\"2\"]\n(3): [@]\n"
                      "(4): [b]\n"
                      "(5): [h]\n(5): [print data=\"3\"]\n(5): [r]\n"
                      "(7): [print data=\"4\"]\n(7): [@]");
}

TEST(Preprocessor, ScpSupport) {
  auto r = ParseScript("[&scpsupport mode=add char=。 command=l]"
                       "[&scpsupport mode=addsp char=。 command=r]"
                       "[&scpsupport mode=add command=@]\n"
                       "1。\n"
                       "2\n"
                       "[&scpsupport mode=init]\n"
                       "3。\n"
                       "[&scpsupport mode=add char=x command=y]"
                       "[&scpsupport]\n"
                       "4x\n"
                       "[&scpsupport char=x]\n"
                       "[&scpsupport mode=bad]\n",
                       Utf8);
  EXPECT_EQ(r.blocks, "(2): [print data=\"1。\"]\n(2): [l]\n(2): [r]\n"
                      "(3): [print data=\"2\"]\n(3): [@]\n"
                      "(5): [print data=\"3。\"]\n"
                      "(7): [print data=\"4x\"]");
  EXPECT_EQ(r.messages, (std::vector<std::string>{std::string("(8): ") + kBadMode,
                                                  std::string("(9): ") + kBadMode}));
  // The per-character insert comes before the line-end insert.
  r = ParseScript("[&scpsupport mode=add command=a][&autoinsert target=lineend command=\"[e]\"]\n1\n");
  EXPECT_EQ(r.blocks, "(2): [print data=\"1\"]\n(2): [a]\n(2): [e]");
}

// An insert text may change the insert texts while it is being parsed,
// and insertions do not nest.
TEST(Preprocessor, InsertReplacesItself) {
  auto r = ParseScript("[&autoinsert target=linehead "
                       "command=\"[&autoinsert target=linehead command='2'][h]1\"]\n"
                       "3\n"
                       "4\n");
  // The inserted text first replaces the line-head insert and then yields [h] and "1" before "3";
  // the new insert, given with single quotes, appears as text only on the next line, since an
  // insert is not parsed for inserts of its own.
  EXPECT_EQ(r.blocks, "(2): [h]\n(2): [print data=\"1\"]\n(2): [print data=\"3\"]\n"
                      "(3): [print data=\"'2'\"]\n(3): [print data=\"4\"]");
}

// The default parser reads tag.ini from the game folder (the current
// directory), and has none when the file is missing.
TEST(Preprocessor, TagIniFromGameFolder) {
  namespace fs = std::filesystem;
  const fs::path previous = fs::current_path();
  // The process id keeps the temporary folder apart from other test runs.
  const fs::path dir = fs::temp_directory_path() / ("orvanta_parser_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::current_path(dir);
  auto parse = [] {
    // The default constructor loads tag.ini from the current directory when the parser is built,
    // so each call sees the file as it is then.
    COrvantaParser parser;
    parser.Init("bg a.png,2\n", ShiftJis);
    parser.Parse();
    return std::make_pair(orvanta::test::Dump(parser.GetBlocks()), orvanta::test::Utf8Messages(parser));
  };
  auto missing = parse();
  // Written with CRLF line ends, so the settings reader is also tested on them.
  std::ofstream("tag.ini", std::ios::binary) << "[bg]\r\n0=file\r\n1=layer\r\n";
  auto found = parse();
  // The directory is restored and removed before any check, so later tests run from the original
  // folder.
  fs::current_path(previous);
  fs::remove_all(dir);

  EXPECT_EQ(missing.first, "");
  EXPECT_EQ(missing.second, std::vector<std::string>{std::string("(1): ") + kNoTagIni});
  EXPECT_EQ(found.first, "(1): [bg file=\"a.png\" layer=\"2\"]");
  EXPECT_TRUE(found.second.empty());
}
