// A compiled expression: the text read once, for one quote set and
// charset, into the operands of each parenthesised level in text order
// and the reductions that combine them; evaluated over a store as often
// as needed with the effects of reading the text each time.
#pragma once

#include "app/ScriptCharset.h"
#include "script/Variant.h"

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

class CCompute;

class CExpression {
public:
  // Evaluates to "" and fits no store.
  CExpression() = default;
  CExpression(std::string_view text, const std::bitset<256>& quotes, ScriptCharset cs) {
    Compile(text, quotes, cs);
  }

  // Reads text anew; the code takes exactly the words it needs, unless
  // this object already has room for them.
  void Compile(std::string_view text, const std::bitset<256>& quotes, ScriptCharset cs);

  // True when compiled with the store's quote set and charset.
  bool Fits(const CCompute& store) const;
  // store.Evaluate(text) into out: same result, same variables created.
  void Evaluate(CCompute& store, std::string& out) const;

private:
  class CCompiler;
  class CRunner;

  // The code, in 32-bit words: [0] is the offset of the whole text's
  // level. A level is its operand count, its reduction count << 1 | valid
  // (it can reduce to a value: well formed, and its reading did not stop
  // at an error; its operands are resolved all the same), its operands in
  // text order, then its reductions in the order they apply as
  // {op, left slot, right slot}; operand k of a level is slot k. An
  // operand is a word kind | n << 3 with what follows it:
  //   Int:   the value
  //   Text:  n bytes of a literal, in whole words
  //   Var:   n bytes of a variable name, in whole words
  //   Group: the offset of the level whose value it is
  //   Name:  n parts of a variable name computed by the evaluation, each a
  //          word text | n << 1 followed by n bytes, or group | offset << 1
  std::vector<uint32_t> m_code;
  const std::bitset<256>* m_quotes = nullptr; // interned: one per distinct set
  ScriptCharset m_charset = ShiftJis;
};

} // namespace orvanta
