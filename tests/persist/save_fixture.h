// A fresh engine and save record per test, with the device queries the test chose kept
// across a simulated restart of the game, and the achievement toasts recorded.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/services/device.h"
#include "engine/services/game_service.h"
#include "persist/achievements.h"
#include "persist/save_data.h"
#include "tests/persist/persist_fixture.h"

namespace quop {

// The broken save files the game kept aside in `folder`.
inline std::vector<std::filesystem::path> keptAside(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename().string().starts_with("savedata.dat.corrupt-")) out.push_back(e.path());
  return out;
}

class SaveTest : public PersistTest {
 protected:
  void SetUp() override {
    PersistTest::SetUp();
    setDevice("touch", "0");
    hookToasts();
  }
  void TearDown() override {
    functions().define(ACHIEVEMENT_TOAST_HOOK, savedToast_);
    PersistTest::TearDown();
  }

  // A device query that stays set across restart().
  void setDevice(const std::string& key, const std::string& value) {
    overrides_[key] = value;
    device().set(key, value);
  }
  // The game starts again: everything in memory is gone, the files stay.
  void restart() {
    resetEngine();
    device().set("headless", "1");
    device().set("documents", documents().string());
    for (const auto& [k, v] : overrides_) device().set(k, v);
    setupPersist();
    hookToasts();
  }

  // Restores the record and signs the local player in; the service flushes the retained
  // reports at its next step, which this runs.
  void startSignedIn() {
    restoreSaveData();
    signIn();
  }
  void signIn() {
    service = localGameService();
    ASSERT_NE(service, nullptr);
    service->signIn();
    steps(1);
  }

  std::vector<std::pair<std::string, double>> toasts;
  LocalGameService* service = nullptr;

 private:
  void hookToasts() {
    if (const Function* f = functions().find(ACHIEVEMENT_TOAST_HOOK); f && !hooked_)
      savedToast_ = f->fn;
    hooked_ = true;
    functions().define(ACHIEVEMENT_TOAST_HOOK, [this](CallArgs a) {
      toasts.emplace_back(arg(a, 0).asText(), arg(a, 1).asNumber());
      return Value();
    });
  }
  std::map<std::string, std::string> overrides_;
  NativeFn savedToast_;
  bool hooked_ = false;
};

}  // namespace quop
