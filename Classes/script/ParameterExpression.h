// A '$' tag parameter kept with its compiled expression, so that a block
// executed many times does not read the same text again.
#pragma once

#include "script/Compute.h"
#include "script/Expression.h"

#include <string>
#include <string_view>

namespace orvanta {

class CParameterExpression {
public:
  // value is the parameter as written, leading '$' included.
  explicit CParameterExpression(std::string_view value);

  // Same result and the same effects on store as
  // EvaluateParameter(store, value).
  std::string Evaluate(CCompute& store) const;
  // The same into out, reusing its buffer.
  void Evaluate(CCompute& store, std::string& out) const;

private:
  std::string m_text;  // without the leading '$'
  std::size_t m_count; // of leading '$'
  // m_text compiled at the first evaluation, again when the store's
  // quote set or charset differ from the ones it was compiled with.
  mutable CExpression m_compiled;
};

} // namespace orvanta
