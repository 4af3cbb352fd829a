// Evaluation of '$' tag parameters.
#include "script/Compute.h"

namespace orvanta {

// "$$x" gives n 2: "x" is evaluated, then its text is evaluated again; with no '$' the value comes
// back unchanged.
std::string EvaluateParameter(CCompute& store, std::string_view value) {
  std::size_t n = value.find_first_not_of('$');
  if (n == std::string_view::npos) n = value.size();
  std::string result(value.substr(n));
  for (std::size_t i = 0; i < n; ++i) result = store.Evaluate(result);
  return result;
}

} // namespace orvanta
