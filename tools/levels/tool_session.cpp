/*
 * Runs the engine for the level tools without a window, keeping the data and documents paths in
 * one static session. A tool starts the session first, since that fills both paths; between runs
 * it may ask for a fresh engine, which reuses them; ending the session shuts the engine down and
 * deletes the documents folder.
 */
#include "tools/levels/tool_session.h"

#include <cstdio>
#include <filesystem>
#include <random>

#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/engine.h"
#include "engine/scene/data_files.h"
#include "engine/scene/director.h"
#include "engine/scene/platform.h"
#include "engine/services/device.h"
#include "tools/levels/level_objects.h"

namespace quop::levels {
namespace {

struct Session {
  std::filesystem::path data;
  std::filesystem::path documents;
};
Session& session() {
  static Session s;
  return s;
}

void applyDevice() {
  device().set("headless", "1");
  device().set("documents", session().documents.string());
}

}  // namespace

bool startToolSession(const std::string& dataDir) {
  setLogLevel(LogLevel::Warning);
  std::random_device rd;
  // The random number gives each process its own folder, so tools running side by side do not
  // share a save record.
  session().documents =
      std::filesystem::temp_directory_path() / ("quop-levels-" + std::to_string(rd()));
  std::filesystem::create_directories(session().documents);
  applyDevice();
  PlatformOptions po;
  po.headless = true;
  if (!platform().init(po)) {
    std::fprintf(stderr, "quop_levels: the engine did not start\n");
    return false;
  }
  audio().start();
  if (dataDir.empty()) {
    // With no default folder the path stays empty, and the check below turns that into the failure
    // message.
    if (auto d = defaultDataFolder()) session().data = *d;
  } else {
    session().data = dataDir;
  }
  if (session().data.empty() || !mountDataFolder(session().data)) {
    std::fprintf(stderr, "quop_levels: no data tree at %s\n",
                 dataDir.empty() ? "the default place" : dataDir.c_str());
    return false;
  }
  setupObjectModules();
  return true;
}

void freshEngine() {
  resetEngine();
  // The save record of the last run goes with it.
  std::error_code ec;
  std::filesystem::remove_all(session().documents, ec);
  std::filesystem::create_directories(session().documents, ec);
  // The folder is emptied and made again first, then the device values and the data mount are set
  // anew on the reset engine.
  applyDevice();
  mountDataFolder(session().data);
}

void endToolSession() {
  director().reset();
  audio().shutdown();
  platform().shutdown();
  std::error_code ec;
  std::filesystem::remove_all(session().documents, ec);
}

}  // namespace quop::levels
