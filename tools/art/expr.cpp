/*
 * Evaluates an expression in one pass while reading it, without building a tree. Each grammar
 * level calls the next tighter one for its operands, from comparison down to atom, and parentheses
 * or function arguments start again at comparison. The levels share one read position, which eat
 * and the scanners move forward. Errors leave through fail, which throws and abandons the parse.
 */
#include "tools/art/expr.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace quop::art {
namespace {

// Recursive descent over: cmp := sum (('<'|'>'|'<='|'>='|'=='|'!=') sum)?
// sum := prod (('+'|'-') prod)*, prod := unary (('*'|'/'|'%') unary)*,
// unary := '-' unary | power, power := atom ('^' unary)?, atom := number | name | name(args)
// | '(' cmp ')'.
class Parser {
 public:
  // Keeps a view of the text and a reference to the variables, so both must outlive the parser.
  Parser(std::string_view text, const Vars& vars) : s_(text), vars_(vars) {}

  double parse() {
    double v = comparison();
    skip();
    // Anything left over is an error: in "2 3" the value 2 is read and the 3 is refused.
    if (pos_ != s_.size()) fail("unexpected '" + std::string(1, s_[pos_]) + "'");
    return v;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw RecipeError("expression '" + std::string(s_) + "': " + what);
  }
  void skip() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }
  // Skips spaces even when the token does not match. It tests a prefix, so callers must try a
  // longer operator before a shorter one.
  bool eat(std::string_view tok) {
    skip();
    if (s_.substr(pos_, tok.size()) == tok) {
      pos_ += tok.size();
      return true;
    }
    return false;
  }

  // Nesting ("((((" or "- - - -") deeper than this is refused: each level is a call, and a
  // recipe must not run the tool out of stack.
  static constexpr int kMaxDepth = 100;
  // Counts a level for as long as the object lives, so every return path gives it back. A pair of
  // parentheses costs two levels, one in comparison and one in unary: 49 pairs around a number
  // pass and 50 are refused.
  struct Deeper {
    explicit Deeper(Parser& p) : p_(p) {
      if (++p_.depth_ > kMaxDepth) p_.fail("nested deeper than " + std::to_string(kMaxDepth));
    }
    ~Deeper() { --p_.depth_; }
    Parser& p_;
  };

  double comparison() {
    Deeper in(*this);
    double a = sum();
    // The two-character operators come first, or "<" would match the start of "<=" and leave the
    // "=" behind. There is no loop, so "1 < 2 < 3" is refused by parse as leftover text.
    if (eat("<=")) return a <= sum() ? 1 : 0;
    if (eat(">=")) return a >= sum() ? 1 : 0;
    if (eat("==")) return a == sum() ? 1 : 0;
    if (eat("!=")) return a != sum() ? 1 : 0;
    if (eat("<")) return a < sum() ? 1 : 0;
    if (eat(">")) return a > sum() ? 1 : 0;
    return a;
  }
  double sum() {
    double v = product();
    for (;;) {
      if (eat("+"))
        v += product();
      else if (eat("-"))
        v -= product();
      else
        return v;
    }
  }
  double product() {
    double v = unary();
    for (;;) {
      if (eat("*")) {
        v *= unary();
      } else if (eat("/")) {
        double d = unary();
        if (d == 0) fail("division by zero");
        v /= d;
      } else if (eat("%")) {
        double d = unary();
        if (d == 0) fail("modulo by zero");
        // Floored modulo takes the sign of the divisor: -1 % 4 is -1 - 4 * (-1) = 3, which keeps
        // cyclic values in range where fmod would give -1.
        v = v - d * std::floor(v / d);
      } else {
        return v;
      }
    }
  }
  double unary() {
    Deeper in(*this);
    // The sign applies to the whole power, so -2^2 is -4.
    if (eat("-")) return -unary();
    if (eat("+")) return unary();
    return power();
  }
  double power() {
    double base = atom();
    // Reading the exponent through unary allows 2^-1 and groups to the right: 2^3^2 is 2^9 = 512.
    if (eat("^")) return std::pow(base, unary());
    return base;
  }
  double atom() {
    skip();
    if (pos_ >= s_.size()) fail("ends too early");
    char c = s_[pos_];
    if (c == '(') {
      ++pos_;
      double v = comparison();
      if (!eat(")")) fail("missing ')'");
      return v;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') return number();
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') return name();
    fail("unexpected '" + std::string(1, c) + "'");
  }
  double number() {
    // Only the characters a number can hold: copying the whole rest made long texts slow.
    size_t n = 0;
    while (pos_ + n < s_.size() &&
           (std::isalnum(static_cast<unsigned char>(s_[pos_ + n])) || s_[pos_ + n] == '.' ||
            ((s_[pos_ + n] == '+' || s_[pos_ + n] == '-') && n > 0 &&
             (s_[pos_ + n - 1] == 'e' || s_[pos_ + n - 1] == 'E'))))
      ++n;
    std::string tok(s_.substr(pos_, n));
    char* end = nullptr;
    double v = std::strtod(tok.c_str(), &end);
    if (end == tok.c_str()) fail("bad number");
    // Advances by what strtod used, not by n: "2abc" yields 2 and leaves "abc" for the caller to
    // refuse.
    pos_ += static_cast<size_t>(end - tok.c_str());
    return v;
  }
  double name() {
    size_t start = pos_;
    while (pos_ < s_.size() &&
           (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
      ++pos_;
    std::string id(s_.substr(start, pos_ - start));
    if (eat("(")) {
      std::vector<double> args;
      if (!eat(")")) {
        do args.push_back(comparison());
        while (eat(","));
        if (!eat(")")) fail("missing ')' after the arguments of " + id);
      }
      return call(id, args);
    }
    // Variables are looked up before the constants, so a variable named pi replaces the built-in
    // value.
    if (auto it = vars_.find(id); it != vars_.end()) return it->second;
    if (id == "pi") return M_PI;
    if (id == "tau") return 2 * M_PI;
    fail("unknown name '" + id + "'");
  }
  // Arguments arrive already evaluated, so if() does not shield its unused branch: if(x != 0, 1/x,
  // 0) still fails with division by zero at x = 0.
  double call(const std::string& f, const std::vector<double>& a) {
    auto need = [&](size_t n) {
      if (a.size() != n) fail(f + " takes " + std::to_string(n) + " arguments");
    };
    auto rad = [](double deg) { return deg * M_PI / 180; };
    if (f == "sin") return need(1), std::sin(a[0]);
    if (f == "cos") return need(1), std::cos(a[0]);
    if (f == "sind") return need(1), std::sin(rad(a[0]));
    if (f == "cosd") return need(1), std::cos(rad(a[0]));
    if (f == "abs") return need(1), std::fabs(a[0]);
    if (f == "sqrt") return need(1), std::sqrt(std::fmax(a[0], 0));
    if (f == "floor") return need(1), std::floor(a[0]);
    if (f == "round") return need(1), std::round(a[0]);
    if (f == "frac") return need(1), a[0] - std::floor(a[0]);
    if (f == "min") return need(2), std::fmin(a[0], a[1]);
    if (f == "max") return need(2), std::fmax(a[0], a[1]);
    if (f == "clamp") return need(3), std::fmin(std::fmax(a[0], a[1]), a[2]);
    if (f == "lerp") return need(3), a[0] + (a[1] - a[0]) * a[2];
    if (f == "if") return need(3), a[0] != 0 ? a[1] : a[2];
    // A smooth 0..1 ramp of x between edges a and b.
    if (f == "smooth") {
      need(3);
      // The edges come first and x last: smooth(0, 10, 2.5) gives x = 0.25 and returns 0.0625 *
      // 2.5, about 0.156.
      double x = std::fmin(std::fmax((a[2] - a[0]) / (a[1] - a[0]), 0), 1);
      return x * x * (3 - 2 * x);
    }
    // A repeatable pseudo-random number in [0, 1) for a whole seed.
    if (f == "hash") {
      need(1);
      // Seeds past what a 64-bit integer holds (and NaN) have no whole value: refused.
      if (!(std::fabs(a[0]) < 9e18)) fail("hash needs a whole seed that a 64-bit number holds");
      // floor makes 2.7 and 2 the same seed. Going through long long lets negative seeds wrap to
      // unsigned in a defined way, and the mixing below relies on unsigned overflow.
      unsigned x = static_cast<unsigned>(static_cast<long long>(std::floor(a[0]))) * 2654435761u;
      x ^= x >> 15;
      x *= 2246822519u;
      x ^= x >> 13;
      return (x % 100000u) / 100000.0;
    }
    fail("unknown function '" + f + "'");
  }

  std::string_view s_;
  const Vars& vars_;
  size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace

double evalExpr(std::string_view text, const Vars& vars) { return Parser(text, vars).parse(); }

}  // namespace quop::art
