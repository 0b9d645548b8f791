#include "app/options.h"

#include <charconv>

#include "engine/log.h"

namespace quop {
namespace {
bool parseUnsigned(const std::string& text, uint64_t& out) {
  if (text.empty()) return false;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}
}  // namespace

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
         "  --help                show this text\n";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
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
      if (v->find('=') == std::string::npos || v->front() == '=') {
        error = "--device needs KEY=VALUE, not '" + *v + "'";
        return std::nullopt;
      }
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
    } else {
      error = "unknown argument '" + a + "'";
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace quop
