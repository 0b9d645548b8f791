// The art recipes' expressions and colours.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/art/color.h"
#include "tools/art/expr.h"

namespace quop::art {
namespace {

TEST(ArtExpr, Evaluates) {
  const Vars vars{{"t", 0.25}, {"n", 8}, {"r", 10}};
  // Some rows pin a choice of rule: powers group from the right, so 2^3^2 is 2^9 = 512 and not 64,
  // and a remainder takes the divisor's sign, so -7 % 3 is 2 where C++ gives -1. With t at 0.25,
  // t*tau is a quarter turn, whose sine is 1.
  const std::vector<std::pair<const char*, double>> cases = {
      {"1 + 2*3", 7},
      {"(1 + 2)*3", 9},
      {"-r/2", -5},
      {"2^3^2", 512},
      {"t*n", 2},
      {"7 % 3", 1},
      {"-7 % 3", 2},
      {"sin(t*tau)", 1},
      {"cosd(180)", -1},
      {"min(r, 3)", 3},
      {"clamp(15, 0, r)", 10},
      {"lerp(0, 10, t)", 2.5},
      {"if(t > 0.2, 4, 5)", 4},
      {"(r == 10)*(t < 1)", 1},
      {"smooth(0, 1, 0.5)", 0.5},
      {"frac(2.75)", 0.75},
      {" 3 ", 3},
      {"1e2 + .5", 100.5},
  };
  for (const auto& [text, want] : cases) EXPECT_NEAR(evalExpr(text, vars), want, 1e-9) << text;
  // The same seed gives the same number, another seed another one.
  EXPECT_EQ(evalExpr("hash(5)", {}), evalExpr("hash(5)", {}));
  EXPECT_NE(evalExpr("hash(5)", {}), evalExpr("hash(6)", {}));
}

TEST(ArtExpr, RejectsBrokenTexts) {
  // Division by zero must throw as a syntax error does, not yield infinity; "1 2" checks that text
  // left over after a complete expression is refused.
  for (const char* text :
       {"", "1 +", "(1", "1 / 0", "nope + 1", "sin(1, 2)", "2 $ 3", "unknown(1)", "1 2"}) {
    EXPECT_THROW(evalExpr(text, {}), RecipeError) << text;
  }
}

TEST(ArtColor, ParsesNamesHexAndFunctions) {
  Palette p;
  p.define("grass", "#6cc24a");
  // A name defined by another name: "leaf" resolves through "grass" to the hex value, whose green
  // is c2.
  p.define("leaf", "grass");
  const Vars vars{{"on", 1}};
  auto rgba = [&](const char* text) { return p.parse(text, vars); };
  EXPECT_NEAR(rgba("#fff").r, 1, 1e-6);
  // The last two of eight digits are the alpha, here 0x80 = 128 of 255.
  EXPECT_NEAR(rgba("#00000080").a, 128 / 255.0, 1e-6);
  EXPECT_NEAR(rgba("leaf").g, 0xc2 / 255.0, 1e-6);
  EXPECT_NEAR(rgba("dark(#ffffff, 0.25)").r, 0.75, 1e-6);
  EXPECT_NEAR(rgba("light(#000000, 0.5)").b, 0.5, 1e-6);
  EXPECT_NEAR(rgba("mix(#000000, #ffffff, 0.5)").g, 0.5, 1e-6);
  EXPECT_NEAR(rgba("alpha(grass, 0.5)").a, 0.5, 1e-6);
  EXPECT_NEAR(rgba("if(on, #ff0000, #0000ff)").r, 1, 1e-6);
  // The condition is an expression over `vars`: 1 - 1 is 0, so the second colour is taken.
  EXPECT_NEAR(rgba("if(on - 1, #ff0000, #0000ff)").b, 1, 1e-6);
  EXPECT_TRUE(rgba("none").none());
  for (const char* bad : {"#12", "#gggggg", "nosuch", "dark(#fff)", "spin(#fff, 1)"})
    EXPECT_THROW(rgba(bad), RecipeError) << bad;
  // Defining a name as itself is accepted; the error comes when it is looked up.
  p.define("loop", "loop");
  EXPECT_THROW(rgba("loop"), RecipeError);
}

}  // namespace
}  // namespace quop::art
