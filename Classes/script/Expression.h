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

  // Reads text anew, keeping the buffers this object already has.
  void Compile(std::string_view text, const std::bitset<256>& quotes, ScriptCharset cs);

  // True when compiled with the store's quote set and charset.
  bool Fits(const CCompute& store) const;
  // store.Evaluate(text) into out: same result, same variables created.
  void Evaluate(CCompute& store, std::string& out) const;

private:
  class CCompiler;
  class CRunner;

  enum class Kind : uint8_t {
    Constant, // m_constants[index]
    Variable, // the variable named m_parts[index].text
    Name,     // the variable named by m_parts[index, index + count)
    Group,    // the value of m_levels[index]
  };
  // One operand, resolved in text order; operand k of a level is slot k.
  struct Step {
    Kind kind;
    uint32_t index;
    uint32_t count;
  };
  // A piece of a name: text, or the text of a level's value.
  struct Part {
    std::string text;
    int32_t level; // -1 for text
  };
  // slot left = slot left <op> slot right.
  struct Reduction {
    uint8_t op;
    uint32_t left, right;
  };
  // One parenthesised level: its operands and, in the order they apply,
  // its reductions. Invalid when it cannot reduce to a value (malformed,
  // or its reading stopped at an error); its operands are resolved all
  // the same.
  struct Level {
    uint32_t step = 0, steps = 0;           // m_steps[step, step + steps)
    uint32_t reduction = 0, reductions = 0; // m_reductions[...]
    bool valid = false;
  };

  std::vector<Level> m_levels; // [0] is the whole text
  std::vector<Step> m_steps;
  std::vector<Reduction> m_reductions;
  std::vector<CVariant> m_constants;
  std::vector<Part> m_parts;
  std::bitset<256> m_quotes;
  ScriptCharset m_charset = ShiftJis;
};

} // namespace orvanta
