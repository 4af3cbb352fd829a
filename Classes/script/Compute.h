// A variable store that evaluates infix expressions over its variables:
// integer arithmetic, comparison, logic and text concatenation.
#pragma once

#include "app/ScriptCharset.h"
#include "script/Variables.h"

#include <bitset>
#include <string>
#include <string_view>

namespace orvanta {

class CCompute : public CVariables {
public:
  // Result of expr as text; "" when it is malformed. Names that do not
  // exist are created as integer 0 through SetInt.
  std::string Evaluate(std::string_view expr);

  // Bytes that open and close a text literal.
  void AddQuote(unsigned char c) { m_quotes.set(c); }
  bool IsQuote(unsigned char c) const { return m_quotes.test(c); }
  const std::bitset<256>& Quotes() const { return m_quotes; }
  void SetQuotes(const std::bitset<256>& q) { m_quotes = q; }

  // Selects the lead bytes of multi-byte characters inside literals.
  void SetCharset(ScriptCharset cs) { m_charset = cs; }
  ScriptCharset GetCharset() const { return m_charset; }

private:
  std::bitset<256> m_quotes;
  ScriptCharset m_charset = ShiftJis;
};

// Value of a tag parameter: each leading '$' is removed and the rest is
// replaced that many times by its evaluation ("$x" reads x, "$$x"
// evaluates the text that x holds).
std::string EvaluateParameter(CCompute& store, std::string_view value);

} // namespace orvanta
