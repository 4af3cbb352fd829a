// The compiled form of '$' parameters against the evaluator that reads the
// text every time: same results, same variables created, for every input.
#include "ReferenceEvaluator.h"

#include "script/Expression.h"
#include "script/OrvantaVariables.h"
#include "script/ParameterExpression.h"

#include <gtest/gtest.h>

#include <bitset>
#include <map>
#include <random>
#include <vector>

using namespace orvanta;

namespace {

void Fill(COrvantaVariables& v, ScriptCharset cs, unsigned char quote) {
  v.AddQuote(quote);
  v.SetCharset(cs);
  v.SetInt("i", 2);
  v.SetInt("min", INT32_MIN);
  v.SetString("s", "0x1F");
  v.SetString("e", "i+1");
  v.SetString("f", "'x");
  v.SetString("n", "-5");
  v.SetString("t", "abc");
  v.SetInt("a.size", 3);
  v.SetString("a.0", "x");
  v.SetInt("a.2", -1);
  v.SetInt("idx.1", 2);
  v.SetGlobalDirty(false);
  v.PushLocalScope();
  v.GetLocalScope()->SetString("j", "1");
}

// Every variable with its form and text, the local scope's too, and the
// dirty flag.
std::map<std::string, std::string> Snapshot(COrvantaVariables& v) {
  std::map<std::string, std::string> out;
  for (const auto& [name, value] : v.Variables())
    out["g:" + name] = (value.IsString() ? "s:" : "i:") + value.GetString();
  for (const auto& [name, value] : v.GetLocalScope()->Variables())
    out["l:" + name] = (value.IsString() ? "s:" : "i:") + value.GetString();
  out["dirty"] = v.IsGlobalDirty() ? "1" : "0";
  return out;
}

// Evaluates param twice on fresh stores three ways: one CParameterExpression
// built once, EvaluateParameter, and the reference evaluator.
void ExpectSame(const std::string& param, ScriptCharset cs = ShiftJis,
                unsigned char quote = '\'') {
  COrvantaVariables compiled, direct, oracle;
  Fill(compiled, cs, quote);
  Fill(direct, cs, quote);
  Fill(oracle, cs, quote);
  CParameterExpression expr(param);
  for (int round = 0; round < 2; ++round) {
    std::string want = reference::EvaluateParameter(oracle, param);
    EXPECT_EQ(expr.Evaluate(compiled), want) << param << " round " << round;
    EXPECT_EQ(EvaluateParameter(direct, param), want) << param << " round " << round;
  }
  std::map<std::string, std::string> want = Snapshot(oracle);
  EXPECT_EQ(Snapshot(compiled), want) << param;
  EXPECT_EQ(Snapshot(direct), want) << param;
}

} // namespace

TEST(CompiledExpression, MatchesTheReferenceOnTrickyInput) {
  const char* cases[] = {
      // failures and where they stop creating names
      "$", "$$", "$1 2 never", "$x 1", "$x y", "$(1 2) + after", "$1 + (2 3) + z",
      "$p(q) + 1 'lit' r", "$u(v)'w' + late", "$()", "$*2", "$2*", "$1 + * 2", "$1)+5 + skipped",
      "$(1", "$((1+2)*3", "$1(2)", "$(1)2", "$1abc", "$00x1",
      // signs and numbers
      "$-7/2", "$-7%3", "$1 - -2", "$1 * -2", "$--1", "$-a", "$-(1)", "$+5", "$1++2", "$1+-+2",
      "$0x1F+1", "$-0x10", "$0x", "$0xFFFFFFFF", "$99999999999", "$-2147483648", "$min/-1",
      "$min%-1", "$2147483647+1", "$65537*65537",
      // literals
      "$'it\\'s'", "$'a\\\\b'", "$'a\\qb'", "$''", "$'a", "$1 'x", "$'x' 'y'", "$'a'+'b",
      "$'x'y", "$a'b'", "$'\x83\x5C'", "$'\x83\x5C'+1", "$'a\\", "$'('+1", "$')'+i",
      // groups and precedence
      "$((2))*((3+4))", "$2*(3+(4-1))", "$2==2&&0||1", "$1||0&&0", "$0&&1||0", "$1<2==1",
      "$1+2==3&&4>=4", "$5!=5||3<=2", "$10-4-3", "$100/10/5", "$2*7%4", "$1<<2", "$1 >= = 2",
      // division by zero, also inside names and groups
      "$7%0", "$1/0", "$5%(1-1)", "$a.(1/0) + fresh", "$(1/0) + later", "$a.(i/0).(i)",
      // coercions
      "$'abc'+1", "$'1'+'2'", "$'05'==5", "$'5'<6", "$s>=16", "$s==16", "$n+1", "$t+i",
      "$'12abc'*2", "$' 1'+1", "$'-'+1", "$'1'&&'abc'", "$e+1", "$t==t", "$a.0+a.2",
      // names: computed, nested, local, missing, global
      "$a.(i)", "$a.(i-2)", "$a.(idx.(j))+1", "$a.(i", "$a.(j).x.(i)", "$j", "$j+i",
      "$missing", "$g.new", "$g.new + g.other", "$a=b", "$a!b+1", "$x&y|z", "$\x83\x7C||1",
      // further levels read the text a variable holds
      "$$e", "$$$e", "$$f", "$$t", "$$'i*3'", "$$s", "$$a.(i)", "$$missing2",
      // not evaluated
      "plain", "a$x", "",
  };
  for (const char* c : cases) ExpectSame(c);
  ExpectSame("$'\x83\x5C'", Utf8);
  ExpectSame("$'\xE3\x81\x82'+1", Utf8);
}

TEST(CompiledExpression, MatchesTheReferenceOnNesting) {
  auto nested = [](int n) { return std::string(n, '(') + "x" + std::string(n, ')'); };
  ExpectSame("$" + nested(256));
  ExpectSame("$" + nested(257) + "+y");
  ExpectSame("$1+" + nested(1000));
  std::string names = "$";
  for (int k = 0; k < 300; ++k) names += "n" + std::to_string(k) + "(";
  ExpectSame(names);
}

// A quote byte that is also the second byte of a double-byte character
// does not close a literal inside that character.
TEST(CompiledExpression, MatchesTheReferenceWithQuotesInsideCharacters) {
  const char* cases[] = {"$|\x83|a|+1", "$|\x83||", "$|ab|+|\x83\x7C|", "$x\x83|y",
                         "$|a\\|b|+i", "$|\x83|"};
  for (const char* c : cases) {
    ExpectSame(c, ShiftJis, '|');
    ExpectSame(c, Utf8, '|');
  }
}

// Random sequences of pieces that meet every rule of the tokeniser.
TEST(CompiledExpression, MatchesTheReferenceOnRandomInput) {
  const char* pieces[] = {
      "1", "0", "7", "0x1F", "2147483647", "-", "+", "*", "/", "%", "<", ">", "<=", ">=",
      "==", "!=", "&&", "||", "=", "!", "&", "(", ")", " ", "'a'", "'5'", "'", "\\", "i",
      "j", "s", "e", "t", "n", "x", "g.v", "a.", "a.(", "$", "\x83", "\x5C", "\xE3\x81\x82",
  };
  std::mt19937 random(12345);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1), length(1, 9);
  for (int k = 0; k < 3000; ++k) {
    std::string param = k % 4 ? "$" : "$$";
    for (std::size_t n = length(random); n > 0; --n) param += pieces[piece(random)];
    ExpectSame(param, k % 3 ? ShiftJis : Utf8);
    if (HasFailure()) return;
  }
}

// Compiled for one quote set and charset, evaluated on stores with others.
TEST(CompiledExpression, FollowsTheStoresQuotesAndCharset) {
  const std::string param = "$'\x83\x5C'+'b'";
  CParameterExpression expr(param);
  COrvantaVariables sjis, utf8, plain, sjisRef, utf8Ref, plainRef;
  for (auto* v : {&sjis, &sjisRef}) v->AddQuote('\'');
  for (auto* v : {&utf8, &utf8Ref}) {
    v->AddQuote('\'');
    v->SetCharset(Utf8);
  }
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(expr.Evaluate(sjis), reference::EvaluateParameter(sjisRef, param));
    EXPECT_EQ(expr.Evaluate(utf8), reference::EvaluateParameter(utf8Ref, param));
    EXPECT_EQ(expr.Evaluate(plain), reference::EvaluateParameter(plainRef, param));
  }
  EXPECT_EQ(expr.Evaluate(sjis), "\x83\x5C" "b");
  EXPECT_EQ(expr.Evaluate(plain), "0");
  // Without a quote set the apostrophes belong to the names.
  EXPECT_NE(plain.Find("'b'"), nullptr);
}

TEST(CompiledExpression, EvaluateIntoReusesTheOutput) {
  COrvantaVariables vars;
  vars.AddQuote('\'');
  vars.SetInt("i", 41);
  CParameterExpression number("$i+1"), text("$'abc'+i"), plain("as written");
  std::string out = "previous content";
  number.Evaluate(vars, out);
  EXPECT_EQ(out, "42");
  text.Evaluate(vars, out);
  EXPECT_EQ(out, "abc41");
  plain.Evaluate(vars, out);
  EXPECT_EQ(out, "as written");
  CParameterExpression("$1/0").Evaluate(vars, out);
  EXPECT_EQ(out, "");
}

// Texts long enough to be freed after an evaluation, then short ones in the
// same slots.
TEST(CompiledExpression, LongTextsAcrossEvaluations) {
  COrvantaVariables vars, oracle;
  for (auto* v : {&vars, &oracle}) {
    v->AddQuote('\'');
    v->SetString("big", std::string(3000, 'x'));
  }
  const std::string params[] = {"$big + big", "$(big + 'y') + (1 + 'z')", "$'a' + 1", "$big + 1",
                                "$2 + 3", "$'s' + (big + big) + 't'",
                                "$'" + std::string(2000, 'q') + "' + 1", "$big.(big) + 1",
                                "$'a' + (x.(big) + 'b')"};
  for (int round = 0; round < 2; ++round)
    for (const std::string& p : params)
      EXPECT_EQ(CParameterExpression(p).Evaluate(vars), reference::EvaluateParameter(oracle, p))
          << p;
}

// The short path for the common shapes writes the general reader's code,
// and leaves every other text to it: near misses of each shape, quote
// bytes inside names and operators, and names long enough to overflow.
TEST(CompiledExpression, CommonShapesCompileAsTheGeneralReader) {
  std::vector<std::string> texts = {
      "n", " n ", "n+1", "n + 7", "\tn\r\n-\n3 ", "a.b_c * x9", "n==m", "n != 0", "n&&m",
      "n||0", "n<=5", "n>=5", "n<5", "n>5", "n/2", "n%2", "_x-1", ".a+.b", "5", "5+n", "12+34",
      "123456789+1", "1234567890+1", "0x1F+1", "n+0x1", "007+1", "1a", "n+1a", "n+-1", "-n",
      "n+", "+n", "n 1", "n+1+2", "n*(2)", "(n)", "n+'1'", "a=b", "a!b", "a&b", "n+\x83\x40",
      "", " ", "abcdefghijklmnop", "abcdefgh+ijklmnop", "abcdefghijk+1", "abcdefghijkl+1",
      "abcd+efghijklm", "abcdefghijklmnopqrstuvwx", "q+1", "n+q", "9q", "n|1", "n+9",
  };
  for (int k = 0; k < 200; ++k) texts.push_back("v" + std::to_string(k * 7919) + " - " +
                                                std::to_string(k * 104729));
  std::bitset<256> quotes;
  quotes.set('\'');
  for (unsigned char extra : {'\'', 'q', '+', '9', '|'}) {
    quotes.set(extra);
    for (const std::string& t : texts) {
      for (ScriptCharset cs : {ShiftJis, Utf8}) {
        CExpression fast(t, quotes, cs), general;
        general.CompileGeneral(t, quotes, cs);
        EXPECT_TRUE(fast == general) << "'" << t << "' with quote " << extra;
      }
    }
    quotes.reset(extra);
    quotes.set('\'');
  }
}
