#include "ParseHelper.h"

#include <gtest/gtest.h>

using namespace orvanta;

namespace {

// Each block as "command>target" ("command" when it has no target),
// with the internal jump shown as "goto".
std::string Layout(std::string_view script, std::vector<std::string>* messages = nullptr) {
  COrvantaParser parser(nullptr);
  parser.Init(script, ShiftJis);
  parser.Parse();
  if (messages) *messages = test::Utf8Messages(parser);
  std::string s;
  for (const CScriptBlock& b : parser.GetBlocks()) {
    if (!s.empty()) s += ' ';
    s += b.command == kGotoCommand ? "goto" : b.command;
    if (b.command == "print") s += ":" + b.parameters.at("data");
    auto it = b.parameters.find(std::string(kIndexParameter));
    if (it != b.parameters.end()) s += ">" + it->second;
  }
  return s;
}

} // namespace

TEST(Control, Layout) {
  struct {
    const char* script;
    const char* layout;
  } cases[] = {
      {"[if estimate=A]a\n[elseif estimate=B]b\n[else]c\n[/if]d",
       "if>3 print:a goto>7 elseif>6 print:b goto>7 print:c print:d"},
      {"[loop estimate=1]a\n[/loop]b", "loop>3 print:a goto>0 print:b"},
      {"[if]a\n[/if]b", "if>2 print:a print:b"},
      {"[if]a\n[else]b\n[/if]", "if>3 print:a goto>4 print:b"},
      {"[if]a\n[elseif]b\n[elseif]c\n[/if]",
       "if>3 print:a goto>8 elseif>6 print:b goto>8 elseif>8 print:c"},
      // The inner /if closes the inner chain only.
      {"[if][if]a\n[else]b\n[/if][else]c\n[/if]d",
       "if>6 if>4 print:a goto>5 print:b goto>7 print:c print:d"},
      {"[loop][if]a\n[/if][loop]b\n[/loop][/loop]",
       "loop>7 if>3 print:a loop>6 print:b goto>3 goto>0"},
      // Still open at the end: no target.
      {"[if]a\n[else]b\n", "if>3 print:a goto print:b"},
      {"[loop]a\n", "loop print:a"},
  };
  for (auto& c : cases) EXPECT_EQ(Layout(c.script), c.layout) << c.script;

  // Parameters are kept, invented jumps have line 0, and a label inside
  // a chain does not disturb it.
  COrvantaParser parser(nullptr);
  parser.Init("[if estimate=\"$x==1\"]\n*in\n1\n[/if]", ShiftJis);
  parser.Parse();
  EXPECT_EQ(orvanta::test::Dump(parser.GetBlocks()),
            "(1): [if \vindex=\"2\" estimate=\"$x==1\"]\n(3): [print data=\"1\"]");
  EXPECT_EQ(parser.GetLabels().at("in"), 1);
}

TEST(Control, Misplaced) {
  std::vector<std::string> messages;
  EXPECT_EQ(Layout("[elseif]\n[else]\n[/if]\n[/loop]\n[if][else][elseif]\n[else]\n[/if]a", &messages),
            "if>2 goto>2 print:a");
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "(1): elseif に対応する if が見つかりません。",
                          "(2): else に対応する if が見つかりません。",
                          "(3): /if に対応する if が見つかりません。",
                          "(4): /loop に対応する loop が見つかりません。",
                          "(5): else の次に elseif がきています。",
                          "(6): else の次に else がきています。",
                      }));
}

// Each if and loop still open at the end is reported at its opening line,
// after the messages found while parsing; the blocks stay as they are.
TEST(Control, OpenAtEnd) {
  struct {
    const char* script;
    std::vector<std::string> messages;
  } cases[] = {
      {"a\n[if estimate=1]\nb\n", {"(2): if に対応する /if が見つかりません。"}},
      {"[if]\n[elseif]\n[else]\nb\n", {"(1): if に対応する /if が見つかりません。"}},
      {"[loop]\n\n[loop]a\n[/loop]\n", {"(1): loop に対応する /loop が見つかりません。"}},
      {"[loop]\n[if]a\n[/if]\n[if]\n[&x]\n",
       {"(5): 未知のプリプロセッサ &x が見つかりました。無視されます。",
        "(1): loop に対応する /loop が見つかりません。", "(4): if に対応する /if が見つかりません。"}},
      {"[if][loop]\n[/loop]\n[/if]\n", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> messages;
    Layout(c.script, &messages);
    EXPECT_EQ(messages, c.messages) << c.script;
  }
}
