#include "script/ParameterExpression.h"

namespace orvanta {

CParameterExpression::CParameterExpression(std::string_view value) : m_text(value) {}

std::string CParameterExpression::Evaluate(CCompute& store) const { return EvaluateParameter(store, m_text); }

} // namespace orvanta
