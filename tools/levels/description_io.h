// What the level and prefab description readers share: the YAML document of a description,
// mistakes named with the file and line they stand on, and the node file built from it.
#pragma once

#include <yaml-cpp/yaml.h>

#include <string>

namespace quop {
class Node;
}

namespace quop::levels {

struct DescriptionReader {
  std::string file;

  // Throws a SourceError "<file>:<line>: <what>" for the line `at` stands on.
  [[noreturn]] void fail(const YAML::Node& at, const std::string& what) const;
  // The document of `text`; a SourceError naming the line of a syntax mistake.
  YAML::Node load(const std::string& text) const;
};

// Writes `root` into `outDir`/`fileName` through the persistence facade (making the folder);
// false, with a message, when it cannot.
bool writeNodeFile(Node& root, const std::string& outDir, const std::string& fileName);

}  // namespace quop::levels
