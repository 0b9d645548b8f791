// The platform's cloud save. A save triggers it; at the next step it takes a copy of the
// game's record through the game's export entry point, and a copy that comes back from the
// cloud goes to the game's merge entry point as (bytes, length). The local cloud keeps the
// copy in a file of the documents folder.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace quop {

// The game's entry points, called by name.
inline constexpr const char* CLOUD_EXPORT_ENTRY_POINT = "exportICloudSaveData";
inline constexpr const char* CLOUD_MERGE_ENTRY_POINT = "mergeICloudSaveData";

class CloudSave {
 public:
  virtual ~CloudSave() = default;
  virtual bool available() const = 0;
  // Asks for a fresh copy; several triggers within one step make one copy.
  virtual void trigger() = 0;
  virtual void update() {}
};

class LocalCloudSave : public CloudSave {
 public:
  bool available() const override { return available_; }
  void trigger() override;
  // Takes the copy when one was asked for.
  void update() override;

  void setAvailable(bool on) { available_ = on; }
  bool triggerPending() const { return pending_; }
  // The copy the cloud holds, if any.
  std::optional<std::string> keptCopy() const;
  // Hands the kept copy to the game's merge entry point, as a copy arriving from another
  // device would be; false when there is none.
  bool deliverKeptCopy();
  std::filesystem::path file() const;

 private:
  bool available_ = true;
  bool pending_ = false;
};

CloudSave& cloudSave();
// Installs a cloud save (null puts a fresh local one back); the engine reset does the latter.
void setCloudSave(std::unique_ptr<CloudSave> cloud);
LocalCloudSave* localCloudSave();

}  // namespace quop
