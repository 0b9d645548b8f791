// What the fuzz targets of the save record share: a documents folder of their own in memory,
// the three kinds of device that keep the record differently (a touch device, a desktop and
// the distributor edition's desktop), and a fresh game per start.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "engine/engine.h"
#include "engine/services/device.h"
#include "persist/editions.h"
#include "persist/pluto_persist.h"
#include "tests/fuzz/fuzz_allegro.h"

namespace quop::savefuzz {

namespace fs = std::filesystem;

inline fs::path& documents() {
  static fs::path d;
  return d;
}

struct Kind {
  const char* touch;
  bool distributor;
};
inline constexpr Kind KINDS[] = {{"1", false}, {"0", false}, {"0", true}};

// One kind per input, picked by the input itself: every input plays the same way each time,
// and the kinds share the inputs.
inline const Kind& kindFor(const std::string& bytes) {
  return KINDS[std::hash<std::string>{}(bytes) % std::size(KINDS)];
}

// The game starts again: everything in memory is gone, the files stay.
inline void start(const Kind& kind) {
  resetEngine();
  device().set("headless", "1");
  device().set("documents", documents().string());
  device().set("touch", kind.touch);
  persistSwitches().distributorEdition = kind.distributor;
  setupPersist();
}

// The end of an input: the game's memory is let go within the input that made it. (Kept to
// the next input, what one input left and the next freed made about half the inputs look as
// if they leaked, and the fuzzer ran each of those twice to make sure.)
inline void finish() { resetEngine(); }

inline void clearDocuments() {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(documents(), ec)) fs::remove_all(e.path(), ec);
}

inline void writeDocument(const char* name, const std::string& bytes) {
  std::ofstream(documents() / name, std::ios::binary) << bytes;
}

// The unreadable save files the game kept aside; `remove` deletes them.
inline bool anyKeptAside(bool remove = false) {
  std::error_code ec;
  bool any = false;
  for (const auto& e : fs::directory_iterator(documents(), ec))
    if (e.path().filename().string().find(".corrupt-") != std::string::npos) {
      any = true;
      if (remove) fs::remove(e.path(), ec);
    }
  return any;
}

// For LLVMFuzzerInitialize: Allegro, and the documents folder in memory, removed at exit.
inline void startSaveFuzzing(const char* name) {
  startFuzzAllegro();
  fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  documents() = base / (std::string(name) + "-" + std::to_string(::getpid()));
  fs::create_directories(documents());
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(documents(), ec);
  });
}

}  // namespace quop::savefuzz
