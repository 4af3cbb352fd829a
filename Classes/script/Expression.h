// A compiled expression: the text read once, for one quote set and
// charset, into the operands of each parenthesised level in text order
// and the reductions that combine them; evaluated over a store as often
// as needed with the effects of reading the text each time.
#pragma once

#include "app/ScriptCharset.h"
#include "script/Variant.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace orvanta {

class CCompute;

class CExpression {
public:
  // Evaluates to "" and fits no store.
  CExpression() = default;
  CExpression(std::string_view text, const std::bitset<256>& quotes, ScriptCharset cs) {
    Compile(text, quotes, cs);
  }

  // Reads text anew; allocates only when the code outgrows this object's
  // room, and then exactly the words it needs.
  void Compile(std::string_view text, const std::bitset<256>& quotes, ScriptCharset cs);
  // The same through the general reader alone, which Compile skips for
  // the common shapes; both write the same code.
  void CompileGeneral(std::string_view text, const std::bitset<256>& quotes, ScriptCharset cs);
  // Same code, quote set and charset.
  bool operator==(const CExpression& o) const;

  // True when compiled with the store's quote set and charset.
  bool Fits(const CCompute& store) const;
  // store.Evaluate(text) into out: same result, same variables created.
  void Evaluate(CCompute& store, std::string& out) const;

  // The code, to be kept apart from this object and run by Run.
  std::span<const uint32_t> Program() const { return {Code(), m_size}; }
  // Evaluate for code that Program gave, with the store it fits.
  static void Run(const uint32_t* code, CCompute& store, std::string& out);

private:
  class CCompiler;
  class CRunner;

  // The code of text into code (kSmall words) when text is a name or a
  // number, or two of them around an operator; its size, 0 for the other
  // texts.
  static std::size_t CompileSimple(std::string_view text, const std::bitset<256>& quotes,
                                   uint32_t* code);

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
  // The common shapes ("$name", "$a op b") fit in m_small; longer code
  // goes to m_heap, which later compilations reuse while it has room.
  static constexpr uint32_t kSmall = 12;
  const uint32_t* Code() const { return m_heap ? m_heap.get() : m_small; }
  uint32_t* Code() { return m_heap ? m_heap.get() : m_small; }

  uint32_t m_small[kSmall];
  std::unique_ptr<uint32_t[]> m_heap;
  const std::bitset<256>* m_quotes = nullptr; // interned; null before Compile
  uint32_t m_capacity = 0;                    // of m_heap
  uint32_t m_size = 0;                        // words of code in use
  ScriptCharset m_charset = ShiftJis;
};

} // namespace orvanta
