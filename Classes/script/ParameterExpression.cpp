// Evaluation of '$' tag parameters.
#include "script/ParameterExpression.h"

namespace orvanta {

CParameterExpression::CParameterExpression(std::string_view value) {
  // A value made only of '$' gives a count equal to its length and empty text; "$$a" gives count 2
  // and text "a".
  m_count = value.find_first_not_of('$');
  if (m_count == std::string_view::npos) m_count = value.size();
  m_text = value.substr(m_count);
}

std::string CParameterExpression::Evaluate(CCompute& store) const {
  std::string out;
  Evaluate(store, out);
  return out;
}

void CParameterExpression::Evaluate(CCompute& store, std::string& out) const {
  // A value without a leading '$' is returned as written and never compiled.
  if (m_count == 0) {
    out = m_text;
    return;
  }
  // The text is compiled on first use, and again only when Fits reports that the store's settings
  // no longer match.
  if (!m_compiled.Fits(store))
    m_compiled.Compile(m_text, store.Quotes(), store.GetCharset());
  m_compiled.Evaluate(store, out);
  // Each further '$' evaluates the text the previous level gave.
  for (std::size_t i = 1; i < m_count; ++i) out = store.Evaluate(out);
}

std::string EvaluateParameter(CCompute& store, std::string_view value) {
  std::size_t n = value.find_first_not_of('$');
  if (n == std::string_view::npos) n = value.size();
  std::string result(value.substr(n));
  for (std::size_t i = 0; i < n; ++i) result = store.Evaluate(result);
  return result;
}

} // namespace orvanta
