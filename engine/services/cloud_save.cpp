/*
 * Passes the game's save record to and from a file in the documents folder. trigger() only raises
 * a flag; the step hook registered in slot() later runs update(), which asks the game for its
 * bytes and writes them. deliverKeptCopy() goes the other way, reading the file and passing its
 * bytes to the game.
 */
#include "engine/services/cloud_save.h"

#include "engine/base/log.h"
#include "engine/base/reset_hooks.h"
#include "engine/scene/director.h"
#include "engine/scene/value.h"
#include "engine/services/device.h"
#include "engine/services/services_file.h"

namespace quop {
namespace {

constexpr const char* kFileName = "cloud_save.dat";

// The hooks are registered once, on the first call, and the pointer starts out null. cloudSave()
// fills it on demand, also after a reset has emptied it.
std::unique_ptr<CloudSave>& slot() {
  static std::unique_ptr<CloudSave> s = [] {
    // After the step's actions, so that every save of the step is in the copy.
    director().addStepHook(StepPhase::AfterActions, "cloudSave", [] { cloudSave().update(); });
    addResetHook("cloudSave", [] { slot().reset(); });
    return std::unique_ptr<CloudSave>();
  }();
  return s;
}

}  // namespace

CloudSave& cloudSave() {
  auto& s = slot();
  if (!s) s = std::make_unique<LocalCloudSave>();
  return *s;
}

void setCloudSave(std::unique_ptr<CloudSave> cloud) { slot() = std::move(cloud); }

LocalCloudSave* localCloudSave() { return dynamic_cast<LocalCloudSave*>(&cloudSave()); }

std::filesystem::path LocalCloudSave::file() const {
  return device().documentsFolder() / kFileName;
}

void LocalCloudSave::trigger() {
  if (available_) pending_ = true;
}

void LocalCloudSave::update() {
  if (!pending_) return;
  // Cleared before the attempts below, so a missing entry point or a failed write is not tried
  // again until the next trigger().
  pending_ = false;
  if (!functions().find(CLOUD_EXPORT_ENTRY_POINT)) {
    logWarning("CloudSave: the game has no ", CLOUD_EXPORT_ENTRY_POINT, "; nothing is copied");
    return;
  }
  Value copy = callByName(CLOUD_EXPORT_ENTRY_POINT, {});
  if (!copy.isText()) {
    logWarning("CloudSave: ", CLOUD_EXPORT_ENTRY_POINT, " gave no bytes; the cloud keeps its copy");
    return;
  }
  if (writeServiceFile(file(), copy.asText())) logDebug("CloudSave: copy kept");
}

std::optional<std::string> LocalCloudSave::keptCopy() const { return readServiceFile(file()); }

bool LocalCloudSave::deliverKeptCopy() {
  auto copy = keptCopy();
  if (!copy) return false;
  if (!functions().find(CLOUD_MERGE_ENTRY_POINT)) {
    logWarning("CloudSave: the game has no ", CLOUD_MERGE_ENTRY_POINT, "; the copy waits");
    return false;
  }
  // Taken before the text is moved into the argument list, after which its size can no longer be
  // relied on.
  size_t length = copy->size();
  callByName(CLOUD_MERGE_ENTRY_POINT, {Value(std::move(*copy)), Value(length)});
  return true;
}

}  // namespace quop
