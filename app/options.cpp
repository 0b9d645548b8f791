/*
 * Turns the argument list into an Options value, or into nothing plus an error text for the
 * caller. One pass goes through the arguments; an option with a value takes the argument after it,
 * and small parsers check numbers, levels, end rules and tap lists. The first bad argument ends
 * the parse, so no partly filled Options gets out. Whether --editor clashes with other options is
 * checked after the pass, so their order on the line does not matter.
 */
#include "app/options.h"

#include <charconv>

#include "engine/base/log.h"

namespace quop {
namespace {
// Accepts a text only when it is decimal digits from end to end and fits 64 bits: from_chars takes
// no sign or leading blank for an unsigned value, and the pointer test turns away leftovers such
// as "12x". That case has already written 12 to `out`, so use `out` only after true.
bool parseUnsigned(const std::string& text, uint64_t& out) {
  if (text.empty()) return false;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

// "E-L" with two whole numbers above 0.
std::optional<LevelChoice> parseLevel(const std::string& text) {
  // The split is at the first dash: "901-3" gives 901 and 3, "1-2-3" fails because "2-3" is not a
  // number, and "-1" fails on its empty left half.
  size_t dash = text.find('-');
  if (dash == std::string::npos) return std::nullopt;
  uint64_t e = 0, l = 0;
  if (!parseUnsigned(text.substr(0, dash), e) || !parseUnsigned(text.substr(dash + 1), l))
    return std::nullopt;
  // The upper bound keeps both numbers well inside int for the casts below.
  if (e == 0 || l == 0 || e > 100000 || l > 100000) return std::nullopt;
  return LevelChoice{static_cast<int>(e), static_cast<int>(l)};
}

std::optional<UntilRule> parseUntil(const std::string& text) {
  if (text == "clear") return UntilRule{UntilRule::Clear, 0};
  if (text == "death") return UntilRule{UntilRule::Death, 0};
  const std::string prefix = "steps:";
  uint64_t n = 0;
  // rfind at position 0 matches only a leading prefix. "steps:0" is accepted, while "steps:" fails
  // on its empty number.
  if (text.rfind(prefix, 0) == 0 && parseUnsigned(text.substr(prefix.size()), n))
    return UntilRule{UntilRule::Steps, n};
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<ScriptedTap>> parseTaps(const std::string& text, std::string& error) {
  std::vector<ScriptedTap> taps;
  size_t start = 0;
  // `<=` lets an empty item at the very end be seen: "120," leaves `start` at 4, equal to the
  // size, and the empty item is refused. An empty list fails the same way.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    std::string item =
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    ScriptedTap tap;
    size_t colon = item.find(':');
    bool ok = colon == std::string::npos ? parseUnsigned(item, tap.press)
                                         : parseUnsigned(item.substr(0, colon), tap.press) &&
                                               parseUnsigned(item.substr(colon + 1), tap.release);
    // A bare step is a tap one step long: "120" becomes 120 to 121. At the largest 64-bit number
    // the sum wraps to 0, which the order check below rejects.
    if (ok && colon == std::string::npos) tap.release = tap.press + 1;
    if (!ok) {
      error = "--taps: '" + item + "' is not STEP or PRESS:RELEASE";
      return std::nullopt;
    }
    if (tap.release <= tap.press) {
      error = "--taps: '" + item + "' releases before it presses";
      return std::nullopt;
    }
    // Equal steps pass, so "120:130,130" releases and presses again in the same step. PlaySession
    // relies on this order, as it walks the list with one index for presses and one for releases.
    if (!taps.empty() && tap.press < taps.back().release) {
      error = "--taps: '" + item + "' presses before the previous tap was released";
      return std::nullopt;
    }
    taps.push_back(tap);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return taps;
}

std::string usage() {
  return "usage: quop [options]\n"
         "  --windowed            play in a window\n"
         "  --fullscreen          play full screen\n"
         "  --headless            run without a window or sound\n"
         "  --steps N             stop after N fixed steps (1/60 s each)\n"
         "  --screenshot FILE     write the last frame to FILE (PNG) when the run stops\n"
         "  --seed N              seed of the random source (default 1)\n"
         "  --device KEY=VALUE    override a device query (language=zh-Hans, touch=1 ...)\n"
         "  --log-level LEVEL     debug, info, warning, error or off (default info)\n"
         "  --level E-L           start episode E, level L at once (default: level 1-1)\n"
         "  --level-file PATH     play this level file in place of the level's own\n"
         "                        (in a window without --level: from the title on)\n"
         "  --tour                play the level's camera tour first (the first tap ends it)\n"
         "  --taps LIST           press the button at these steps of play: 120,300:340\n"
         "                        presses at 120 (released at 121) and at 300 (released at 340)\n"
         "  --until RULE          end the run at: clear, death or steps:N; prints the outcome\n"
         "  --max-steps N         steps before --until clear or death gives up (default 36000)\n"
         "  --editor              open the level editor once the game has started\n"
         "  --help                show this text\n";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  // Moves the caller's loop index on to the value, so the loop does not read the value as an
  // option. The returned pointer goes into `args`; null means `error` is already set.
  auto needValue = [&](size_t& i, const std::string& name) -> const std::string* {
    if (i + 1 >= args.size()) {
      error = name + " needs a value";
      return nullptr;
    }
    return &args[++i];
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      // Parsing goes on after --help, so a bad argument later in the line still gives an error.
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--windowed") {
      o.fullscreen = false;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--steps") {
      const std::string* v = needValue(i, a);
      uint64_t n = 0;
      if (!v) return std::nullopt;
      if (!parseUnsigned(*v, n)) {
        error = "--steps needs a whole number, not '" + *v + "'";
        return std::nullopt;
      }
      o.steps = n;
    } else if (a == "--screenshot") {
      const std::string* v = needValue(i, a);
      if (!v) return std::nullopt;
      o.screenshot = *v;
    } else if (a == "--seed") {
      const std::string* v = needValue(i, a);
      if (!v) return std::nullopt;
      if (!parseUnsigned(*v, o.seed)) {
        error = "--seed needs a whole number, not '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--device") {
      const std::string* v = needValue(i, a);
      if (!v) return std::nullopt;
      // An empty key is refused but an empty value is not: "=1" fails and "touch=" passes. The
      // search comes first, so front() is not reached on an empty text.
      if (v->find('=') == std::string::npos || v->front() == '=') {
        error = "--device needs KEY=VALUE, not '" + *v + "'";
        return std::nullopt;
      }
      // Repeats add up here, while for the other options with a value the last one given wins.
      o.deviceOverrides.push_back(*v);
    } else if (a == "--log-level") {
      const std::string* v = needValue(i, a);
      if (!v) return std::nullopt;
      LogLevel level;
      if (!parseLogLevel(*v, level)) {
        error = "unknown log level '" + *v + "'";
        return std::nullopt;
      }
      o.logLevel = *v;
    } else if (a == "--level") {
      const std::string* v = needValue(i, a);
      if (!v) return std::nullopt;
      o.level = parseLevel(*v);
      if (!o.level) {
        error = "--level needs EPISODE-LEVEL (1-1, 901-3), not '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--level-file") {
      const std::string* v = needValue(i, a);
      if (!v) return std::nullopt;
      if (v->empty()) {
        error = "--level-file needs a file";
        return std::nullopt;
      }
      o.levelFile = *v;
    } else if (a == "--editor") {
      o.editor = true;
    } else if (a == "--tour") {
      o.tour = true;
    } else if (a == "--taps") {
      const std::string* v = needValue(i, a);
      if (!v) return std::nullopt;
      auto taps = parseTaps(*v, error);
      if (!taps) return std::nullopt;
      o.taps = std::move(*taps);
    } else if (a == "--until") {
      const std::string* v = needValue(i, a);
      if (!v) return std::nullopt;
      auto until = parseUntil(*v);
      if (!until) {
        error = "--until needs clear, death or steps:N, not '" + *v + "'";
        return std::nullopt;
      }
      o.until = *until;
    } else if (a == "--max-steps") {
      const std::string* v = needValue(i, a);
      if (!v) return std::nullopt;
      if (!parseUnsigned(*v, o.maxSteps) || o.maxSteps == 0) {
        error = "--max-steps needs a whole number above 0, not '" + *v + "'";
        return std::nullopt;
      }
    } else {
      error = "unknown argument '" + a + "'";
      return std::nullopt;
    }
  }
  // The editor starts from an empty level of its own and plays it only from its menu.
  if (o.editor && (o.level || !o.levelFile.empty() || o.tour || !o.taps.empty() ||
                   o.until.kind != UntilRule::None)) {
    // --steps and --max-steps are not among the clashes and pass with --editor.
    error =
        "--editor opens a level of its own: it takes no --level, --level-file, --tour, "
        "--taps or --until";
    return std::nullopt;
  }
  return o;
}

}  // namespace quop
