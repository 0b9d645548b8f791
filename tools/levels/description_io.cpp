/*
 * Gives YAML mistakes a file and line as SourceErrors, and saves a finished node tree, reporting
 * failure by its return value instead.
 */
#include "tools/levels/description_io.h"

#include <cstdio>
#include <filesystem>

#include "engine/scene/value.h"
#include "persist/pluto_persist.h"
#include "tools/levels/level_source.h"

namespace quop::levels {

void DescriptionReader::fail(const YAML::Node& at, const std::string& what) const {
  // yaml-cpp counts lines from 0, editors from 1.
  throw SourceError(file + ":" + std::to_string(at.Mark().line + 1) + ": " + what);
}

YAML::Node DescriptionReader::load(const std::string& text) const {
  try {
    return YAML::Load(text);
  } catch (const YAML::Exception& e) {
    throw SourceError(file + ":" + std::to_string(e.mark.line + 1) + ": " + e.msg);
  }
}

bool writeNodeFile(Node& root, const std::string& outDir, const std::string& fileName) {
  std::error_code ec;
  // The error_code form keeps a failed folder from throwing; ec is not read, so the result rests
  // on the save alone.
  std::filesystem::create_directories(outDir, ec);
  std::string path = (std::filesystem::path(outDir) / fileName).string();
  if (!PlutoPersist::save({}, Value(&root), path)) {
    std::fprintf(stderr, "quop_levels: %s could not be written\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace quop::levels
