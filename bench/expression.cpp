// Evaluations per second of typical script expressions.
#include "script/OrvantaVariables.h"
#include "script/ParameterExpression.h"

#include <benchmark/benchmark.h>

using namespace orvanta;

namespace {

COrvantaVariables& Store() {
  static COrvantaVariables vars = [] {
    COrvantaVariables v;
    v.AddQuote('\'');
    v.SetInt("a", 41);
    v.SetString("b", "42");
    v.SetString("c", "x");
    v.SetInt("i", 1);
    v.SetInt("arr.2", 5);
    for (int k = 0; k < 500; ++k) v.SetInt("g.flag." + std::to_string(k), k);
    return v;
  }();
  return vars;
}

void Evaluate(benchmark::State& state, const char* param) {
  COrvantaVariables& vars = Store();
  std::string last;
  for (auto _ : state) {
    last = EvaluateParameter(vars, param);
    benchmark::DoNotOptimize(last);
  }
  if (last != "1") state.SkipWithError("unexpected result");
  state.SetItemsProcessed(state.iterations());
}

// The same through a CParameterExpression built once, as the interpreter
// keeps one per parameter.
void Compiled(benchmark::State& state, const char* param) {
  COrvantaVariables& vars = Store();
  CParameterExpression expr(param);
  std::string last;
  for (auto _ : state) {
    expr.Evaluate(vars, last);
    benchmark::DoNotOptimize(last);
  }
  if (last != "1") state.SkipWithError("unexpected result");
  state.SetItemsProcessed(state.iterations());
}

} // namespace

// A condition as a tag parameter carries it: "$a+1>=b && c=='x'".
BENCHMARK_CAPTURE(Evaluate, condition, "$a+1>=b && c=='x'");
BENCHMARK_CAPTURE(Evaluate, variable, "$i");
BENCHMARK_CAPTURE(Evaluate, computed_name, "$arr.(i+1)==5 || g.flag.(i*3)>400");
BENCHMARK_CAPTURE(Compiled, condition, "$a+1>=b && c=='x'");
BENCHMARK_CAPTURE(Compiled, variable, "$i");
BENCHMARK_CAPTURE(Compiled, computed_name, "$arr.(i+1)==5 || g.flag.(i*3)>400");
