// The persistence facade: node trees (levels, prefabs, scenes, the editor's copies) and
// records (the save record, its cloud copy) to images, files and back, with the table of
// permanents that images name by id.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/image/image.h"
#include "engine/scene/node.h"
#include "engine/scene/value.h"

namespace quop {

enum class LoadStatus {
  Loaded,
  Missing,     // the file does not exist (or the data tree does not hold it)
  Unreadable,  // the file exists but its bytes could not be read
  Malformed,   // the bytes are not an image this program can read
};

// What a load gives. A node root is owned by `node` (with `root` a handle to it); any other
// root is `root`. On anything but Loaded both are empty and nothing was left in the scene.
struct LoadedImage {
  // First, so that it frees the cycles of the loaded records once they are let go. A
  // loaded node keeps it itself.
  LoadGraph graph;
  LoadStatus status = LoadStatus::Missing;
  Value root;
  std::unique_ptr<Node> node;
  std::string error;  // why a load failed, for the caller's log line
  explicit operator bool() const { return status == LoadStatus::Loaded; }
};

class PlutoPersist {
 public:
  // The program's persistence version: first in every rebuild call that it writes.
  static constexpr uint32_t version = 120425;

  // The image of `root` (a node, stored with its whole subtree, or a record).
  // `additionalPerms` are numbered from the next sequential id on, for this save only.
  // Nothing (and a log line) when the value cannot be stored.
  static std::optional<ImageBytes> saveToBuffer(std::span<const Value> additionalPerms,
                                                const Value& root);
  // Writes the image to a file: a relative name lands in the documents folder. The old file
  // is replaced only once the new one is whole on the disk; false (and a log line) when the
  // image or the file could not be written, the old file then being untouched.
  static bool save(std::span<const Value> additionalPerms, const Value& root,
                   const std::string& filename);
  // Reads an image; `additionalRperms` must be the objects the save was given, in order.
  // Malformed bytes give nothing and a log line.
  static LoadedImage loadFromBuffer(std::span<const Value> additionalRperms,
                                    std::span<const uint8_t> buf);
  // Reads a file: a relative name from the data tree (through PhysFS), an absolute path
  // from the disk. A file that does not exist gives nothing without a message.
  static LoadedImage load(std::span<const Value> additionalRperms, const std::string& filename);

  // Records of plain values (the save record and its cloud copy): an image that holds an
  // engine object is refused, so that such outside input never rebuilds anything.
  static LoadedImage loadRecordFromBuffer(std::span<const uint8_t> buf);
  static LoadedImage loadRecord(const std::string& filename);

  // Enters `object` under the next sequential id (1001 on) and moves the counter on. An
  // object that already has a sequential id keeps it, so that setting a module up twice
  // cannot shift the ids of stored files.
  static void registerPermanent(const Value& object);
  // Enters the pair: a later declaration of the same object changes its id for saving, a
  // later declaration of the same id changes its object for loading.
  static void declarePermanent(const Value& object, int64_t permanentId);
  // Nodes captured by the last save or rebuilt by the last load.
  static int getNodeCount();

  // The table itself (fixed entries, registered and declared ones).
  static const Permanents& permanents();
};

// Registers the persistence's classes, rebuild functions, field-record functions and fixed
// permanents (the facade also does on first use), and the entry points the platform calls
// by name: exportICloudSaveData, mergeICloudSaveData, flushRetainedGameCenterData,
// retainAchievement and retainLeaderboardScore, and the operations of persist_by_name.h.
// Idempotent.
void setupPersist();

}  // namespace quop
