// Command-line flags of the data tools: "--name value" pairs, and bare "--name" switches.
#pragma once

#include <initializer_list>
#include <map>
#include <string>

namespace quop::tools {

struct ToolArgs {
  std::map<std::string, std::string> values;  // by name without the dashes
  std::string unknown;                        // the first argument that is not a flag
  bool has(const std::string& name) const { return values.count(name) != 0; }
  std::string get(const std::string& name) const {
    auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
  }
};

// `switches` name the flags that take no value.
inline ToolArgs parseToolArgs(int argc, char** argv, std::initializer_list<const char*> switches) {
  ToolArgs a;
  for (int i = 1; i < argc; ++i) {
    std::string k = argv[i];
    if (k.rfind("--", 0) != 0) {
      if (a.unknown.empty()) a.unknown = k;
      continue;
    }
    k = k.substr(2);
    bool isSwitch = false;
    for (const char* s : switches) isSwitch = isSwitch || k == s;
    a.values[k] = isSwitch ? "1" : (i + 1 < argc ? argv[++i] : "");
  }
  return a;
}

}  // namespace quop::tools
