// Fuzz target of the level tool's readers: any text as a level description and as a prefab
// description is read or refused with a mistake named by its file and line (SourceError),
// never a crash or another error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "tools/levels/level_source.h"
#include "tools/levels/prefab_source.h"
#include "tools/levels/tool_session.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quop::levels::startToolSession(QUOP_BUILD_DIR "/data");
  quop::setLogLevel(quop::LogLevel::Off);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace levels = quop::levels;
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    levels::parseLevelSource(text, "1-1.yaml");
  } catch (const levels::SourceError&) {
  }
  try {
    levels::parsePrefab(text, "fuzzed.yaml");
  } catch (const levels::SourceError&) {
  }
  return 0;
}
