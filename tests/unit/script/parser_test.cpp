/*
 * Checks the script parser by dumping its blocks as "(line): [command key="value"]" text and
 * comparing it with the expected text. The cases cover tags, text, comments, escapes, scripts cut
 * off anywhere, Shift-JIS trail bytes, labels, CRLF line ends, the generic parser's hooks and a
 * randomized comparison of two tag readers. ParseScript copies each script into a buffer of
 * exactly its size, so a read past the end is caught by the address sanitizer, and the lineTags
 * flag decides whether a line that starts with a letter is a tag or text.
 */
#include "ParseHelper.h"

#include <gtest/gtest.h>

#include <random>

using namespace orvanta;
using orvanta::test::ParseScript;

namespace {

struct Case {
  const char* script;
  const char* blocks;
};

// Runs each case through ParseScript with no tag settings, and reports the script on a mismatch.
void Check(const Case* begin, const Case* end, bool lineTags) {
  for (const Case* c = begin; c != end; ++c) {
    auto r = ParseScript(c->script, ShiftJis, nullptr, lineTags);
    EXPECT_EQ(r.blocks, c->blocks) << "script: " << c->script;
  }
}

} // namespace

// Parameters without a value are numbered from 0 in order, a repeated key keeps its last value,
// and a tag with no name produces no block.
TEST(Parser, Constructs) {
  static const Case cases[] = {
      // A line starting with an ASCII letter is a line tag; it has passed
      // its line feed when it is emitted.
      {"Hello\n", "(1): [Hello]"},  // a line tag keeps its own line
      {"Hello", "(1): [Hello]"},
      {"\x82\xa0\x82\xa2\n", "(1): [print data=\"\x82\xa0\x82\xa2\"]"},
      {"[r]Hello", "(1): [r]\n(1): [print data=\"Hello\"]"},
      {"\\*x", "(1): [print data=\"*x\"]"},
      {"[jump file=a.iet label=*x]", "(1): [jump file=\"a.iet\" label=\"*x\"]"},
      {"[macroadd name]", "(1): [macroadd 0=\"name\"]"},
      {"[print data=\"a b]c\"]", "(1): [print data=\"a b]c\"]"},
      {"[font size=20;note\n]", "(2): [font size=\"20\"]"},
      {"\n\n[tag\n a=1\n]", "(5): [tag a=\"1\"]"},
      {"[t x y=1 z]", "(1): [t 0=\"x\" 1=\"z\" y=\"1\"]"},
      {"[t a=1 a=2 b = 3]", "(1): [t a=\"2\" b=\"3\"]"},
      {"[t v=\"a\\\"b\" w=\"x\ty;z\"]", "(1): [t v=\"a\"b\" w=\"x\ty;z\"]"},
      {"[ t\ta=1]", "(1): [t a=\"1\"]"},
      {"[]", ""},
      {"[t a=]", "(1): [t a=\"\"]"},
      {"[t =1]", "(1): [t]"},
      {"@@", "(1): [@]\n(1): [@]"},
      // Lua: raw text up to [/lua], line feeds counted.
      {"[lua]x = \"[r]\" -- ;\n[/lua]\n", "(2): [lua script=\"x = \"[r]\" -- ;\n\"]"},
      {"lua\nreturn 1[/lua]", "(2): [lua script=\"\nreturn 1\"]"},  // as after [lua]
      {"[lua]\nno end", "(2): [lua]"},
  };
  // Line tags are on here, so "Hello" becomes a tag rather than text.
  Check(std::begin(cases), std::end(cases), true);
}

// Leading whitespace is dropped unless escaped; ";" and "//" end the line as comments, and a block
// comment can span lines, in which case the print carries the line where it ends.
TEST(Parser, Text) {
  static const Case cases[] = {
      {"   \\ abc", "(1): [print data=\" abc\"]"},
      {"   abc", "(1): [print data=\"abc\"]"},
      {"    \n", ""},
      {"a\\\nb", "(2): [print data=\"a\nb\"]"},
      {"text@more", "(1): [print data=\"text\"]\n(1): [@]\n(1): [print data=\"more\"]"},
      {"a[r]b", "(1): [print data=\"a\"]\n(1): [r]\n(1): [print data=\"b\"]"},
      {"1 [r]", "(1): [print data=\"1 \"]\n(1): [r]"},
      {"a;b\nc", "(1): [print data=\"a\"]\n(2): [print data=\"c\"]"},
      {"a//b", "(1): [print data=\"a\"]"},
      {"a\tb/* x\ny */c\n", "(2): [print data=\"abc\"]"},
      {"/* a\nb */\nx", "(3): [print data=\"x\"]"},
      {"// note\n; note\n\\[r\\]\\@\\\\\\;", "(3): [print data=\"[r]@\\;\"]"},
  };
  // Line tags are off, so lines that begin with a letter are read as text.
  Check(std::begin(cases), std::end(cases), false);
}

// Scripts cut off anywhere stop cleanly and never read past the text.
TEST(Parser, TruncatedText) {
  // An unfinished tag yields no block at all, a trailing backslash is dropped, and a lone lead
  // byte at the end stays in the text as it is.
  static const Case cases[] = {
      {"1bc\\", "(1): [print data=\"1bc\"]"},
      {"\\", ""},
      {"1\x82", "(1): [print data=\"1\x82\"]"},
      {"[t a=\x82", ""},
      {"[tag a=1", ""},
      {"[tag a=\"1]", ""},
      {"[tag\\", ""},
      {"[", ""},
      {"*", ""},
      {"1/*", "(1): [print data=\"1\"]"},
      {"#x a,\\", "(1): [print data=\"#x a,\"]"},
      {"x\\", "(1): [x]"},
  };
  // Line tags are on, so "x" followed by a trailing backslash becomes the line tag [x].
  Check(std::begin(cases), std::end(cases), true);
  // An embedded NUL ends the text even when the view goes on.
  auto r = ParseScript(std::string_view("1\0[r]", 4));
  EXPECT_EQ(r.blocks, "(1): [print data=\"1\"]");
}

// In Shift-JIS the second byte of a character can equal a backslash or a bracket, and the parser
// must step over it as part of the character rather than treat it as syntax.
TEST(Parser, ShiftJisTrailBytes) {
  // 表 ends in 0x5C (backslash), ー in 0x5B ("["), ‐ in 0x5D ("]").
  const std::string hyo = "\x95\x5C", bar = "\x81\x5B", dash = "\x81\x5D";
  const std::string all = hyo + bar + dash;
  struct {
    std::string script, blocks;
  } cases[] = {
      {all + "\n" + hyo + "\n2", "(1): [print data=\"" + all + "\"]\n(2): [print data=\"" + hyo + "\"]\n(3): [print data=\"2\"]"},
      {"[t " + hyo + "=" + dash + " k=" + bar + "]", "(1): [t k=\"" + bar + "\" " + hyo + "=\"" + dash + "\"]"},
      {"[" + hyo + "]", "(1): [" + hyo + "]"},
      {"[t v=\"" + dash + hyo + "\"]", "(1): [t v=\"" + dash + hyo + "\"]"},
      {"[t ;" + hyo + "\n a=1 /*" + dash + "*/]", "(2): [t a=\"1\"]"},
      {"1;" + hyo + "\n2" + hyo, "(1): [print data=\"1\"]\n(2): [print data=\"2" + hyo + "\"]"},
      {"[lua]" + bar + dash + "[/lua]", "(1): [lua script=\"" + bar + dash + "\"]"},
  };
  for (auto& c : cases) EXPECT_EQ(ParseScript(c.script).blocks, c.blocks) << c.script;
  // Read as UTF-8 the same bytes are single bytes, and 0x5C escapes.
  EXPECT_EQ(ParseScript("\x95\\[r]", Utf8).blocks, "(1): [print data=\"\x95[r]\"]");
}

TEST(Parser, Labels) {
  // A label maps to the index of the next block: [a] is 0, [b] 1, [c] 2, and the indented label
  // becomes print 3, so "end" gets 4, the block count.
  auto r = ParseScript("*start\n[a]\n*x\n[b]\n*x this is ignored\n[c]\n  *y\n*end");
  // The second "*x" replaces the first (2, not 1), and the words after its name are ignored.
  EXPECT_EQ(r.labels, (COrvantaParser::LabelTable{{"start", 0}, {"x", 2}, {"end", 4}}));
  // The indented label is text.
  EXPECT_EQ(r.blocks, "(2): [a]\n(4): [b]\n(6): [c]\n(7): [print data=\"*y\"]");
}

TEST(Parser, CrLfTwin) {
  const std::string script =
      "*top\n"
      "[&autoinsert target=lineend command=\"[l]\"]\n"
      "Hello\n"
      "1 one\\\n"
      "2 two\n"
      "\n"
      "  indented; comment\n"
      "[tag a=1\n"
      "  b=\"x y\"]text\n"
      "bg one,two\n"
      "[r]\\\n"
      "end";
  // Builds the twin by putting a carriage return before every line feed; the two must parse to the
  // same blocks, labels and messages.
  std::string crlf;
  for (char c : script) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  auto ini = orvanta::test::MakeIni("[bg]\n0=file\n1=layer\n");
  auto lf = ParseScript(script, ShiftJis, ini);
  auto twin = ParseScript(crlf, ShiftJis, ini);
  EXPECT_EQ(lf.blocks, twin.blocks);
  EXPECT_EQ(lf.labels, twin.labels);
  EXPECT_EQ(lf.messages, twin.messages);
  // A backslash at the end of a line joins the next line into the same print, keeping the line
  // feed.
  EXPECT_NE(lf.blocks.find("[print data=\"1 one\n2 two\"]"), std::string::npos) << lf.blocks;
  EXPECT_NE(lf.blocks.find("[bg file=\"one\" layer=\"two\"]"), std::string::npos) << lf.blocks;
}

// The generic parser with a configuration of its own.
TEST(Parser, GenericConfiguration) {
  // Logs every parser hook in order, so the test sees how the configured characters split the
  // input.
  struct Recorder : CScriptParser {
    std::string log;
    void OnSingleCharBlock(char c) override { log += std::string("single ") + c + "\n"; }
    void OnTag(char open, char close, std::string name, Parameters params) override {
      log += std::string("tag ") + open + name + close + " " + std::to_string(params.size()) + "\n";
    }
    void OnLineTag(char marker, std::string name, std::vector<std::string> args) override {
      log += std::string("linetag ") + (marker ? marker : '0') + name + " " + std::to_string(args.size()) + "\n";
    }
    void OnText(std::string_view text) override { log += "text " + std::string(text) + "\n"; }
    void OnBlankLine() override { log += "blank\n"; }
  } p;
  // "!" becomes a one-character block, "%" a line-start marker, "<" and ">" a bracket pair, "#" a
  // line comment and "^" the escape character.
  p.SetSingleCharBlocks("!");
  p.SetLineStartMarkers("%");
  p.AddBracket('<', '>');
  p.AddLineComment("#");
  p.SetEscape('^');
  p.Init("%x a,b\n\na!<t k=v>^<\n# c\n", Utf8);
  p.Parse();
  // "^<" yields the text "<", the empty second line logs as blank, and so does the commented last
  // line.
  EXPECT_EQ(p.log, "linetag %x 2\nblank\ntext a\nsingle !\ntag <t> 1\ntext <\nblank\n");
}

// The quick reader of the usual tags against the general one: random
// tags made of pieces near and inside its shape, in both charsets.
TEST(Parser, PlainTagsReadAsTheGeneralReader) {
  // Pieces close to tag syntax: quotes, escapes, comments, brackets, line feeds, Shift-JIS lead
  // and trail bytes, a UTF-8 character and control tag names.
  const char* pieces[] = {
      "var", " ", "  ", "name", "=", "n", "data", "\"", "$n + 1", "\"x\"", "]", "[", "\n", "\r\n",
      "\t", "\\", "\\\"", "//c", ";", "/*c*/", "*", "@", "k=v", "k=\"\"", "\x83\x5D", "\x83",
      "\xE3\x81\x82", "0", "&", "if", "exp=1", "/if", "lua",
  };
  // A fixed seed makes the same 4000 texts on every run, so a failure can be repeated.
  std::mt19937 random(4242);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1), length(0, 10);
  auto parse = [](const std::string& text, ScriptCharset cs, bool plain) {
    COrvantaParser parser(nullptr);
    parser.SetPlainTags(plain);
    parser.Init(text, cs);
    parser.Parse();
    std::string out = test::Dump(parser.GetBlocks());
    for (const std::string& m : parser.GetMessages()) out += "|" + m;
    for (const auto& [label, index] : parser.GetLabels())
      out += "|" + label + ":" + std::to_string(index);
    return out;
  };
  for (int k = 0; k < 4000; ++k) {
    // Odd k starts inside a quoted var value and even k right after "["; k not divisible by 3
    // closes the tag and adds text and a [p] tag after it.
    std::string text = k % 2 ? "[var name=n data=\"" : "[";
    for (std::size_t n = length(random); n > 0; --n) text += pieces[piece(random)];
    text += k % 3 ? "]\ntext[p]" : "";
    for (ScriptCharset cs : {ShiftJis, Utf8}) {
      // Messages and labels are part of the output, so the plain-tag reader must match the general
      // one on every effect, not only on the blocks.
      ASSERT_EQ(parse(text, cs, true), parse(text, cs, false)) << text;
    }
  }
}
