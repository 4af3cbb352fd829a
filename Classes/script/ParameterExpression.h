// A '$' tag parameter kept with its evaluation, so that a block executed
// many times does not hand the same text to the evaluator again.
#pragma once

#include "script/Compute.h"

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

private:
  std::string m_text;
};

} // namespace orvanta
