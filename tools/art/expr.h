// Arithmetic expressions of the art recipes ("26 + 2*sin(t*tau)"): numbers, variables, the
// four operations, powers, comparisons and a few functions. A broken expression throws
// RecipeError naming the text.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quop::art {

struct RecipeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using Vars = std::map<std::string, double, std::less<>>;

// The value of `text` with the variables `vars` (pi and tau are always known).
double evalExpr(std::string_view text, const Vars& vars);

}  // namespace quop::art
