// The resource manager: bitmaps, bitmap-source descriptions, atlases and keyframe animation
// descriptions loaded once through the data tree and shared; the bitmap folder of the display
// class; atlas preloading and trimming; force-load slots. A missing or malformed file gives
// one log line naming it and a placeholder, never a crash.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/bitmap.h"
#include "engine/gfx/description.h"

namespace quop {

// A bitmap-source description, loaded: its frames cut from their bitmaps, ready to draw.
struct BitmapSourceData {
  std::string name;  // the description file
  std::vector<BitmapRegion> frames;
  std::map<std::string, int> names;
  Vec2 center;  // bitmap pixels
  bool animated = false;
  FrameAnimationDesc animation;  // frames always filled when animated
  bool paused = false;
  BitmapSourceKind kind = BitmapSourceKind::Frames;
  bool placeholder = false;  // the description or its picture could not be loaded

  // Index of the named frame, or -1.
  int frameIndex(std::string_view frameName) const;
};
using BitmapSourceDataPtr = std::shared_ptr<const BitmapSourceData>;

// An atlas: named regions of one or more page images. Pages load with the atlas and may be
// released by a trim; a later use loads them again.
class Atlas {
 public:
  Atlas(std::string descName, AtlasDesc desc);
  const std::string& name() const { return name_; }
  // The named region (its page loaded when needed); nothing when the name is unknown.
  std::optional<BitmapRegion> region(std::string_view regionName);
  bool hasRegion(std::string_view regionName) const {
    return desc_.regions.count(std::string(regionName)) != 0;
  }
  // Loads every page; false when one is missing (logged).
  bool loadPages();
  // Drops the pages that nothing else holds; returns how many were dropped.
  size_t trim();
  size_t loadedPages() const;

 private:
  BitmapPtr page(int index);
  std::string name_, folder_;
  AtlasDesc desc_;
  std::vector<BitmapPtr> pages_;
  std::set<int> missing_;  // pages already reported missing
};

class ResourceManager {
 public:
  ResourceManager();

  // --- The bitmap folder of the display class ("data/gfx/" until the core chooses).
  const std::string& bitmapFolder() const { return bitmapFolder_; }
  void setBitmapFolder(std::string folder);
  static constexpr const char* DEFAULT_BITMAP_FOLDER = "data/gfx/";

  // --- Images. Names resolve against the bitmap folder, then `besideFolder`, then as given.
  std::string resolveImage(std::string_view name, std::string_view besideFolder = {}) const;
  // The image, cached; null when it cannot be loaded (one log line per name).
  BitmapPtr bitmap(std::string_view name, std::string_view besideFolder = {});
  // The image, or a placeholder for it.
  BitmapPtr bitmapOrPlaceholder(std::string_view name);

  // --- Bitmap-source descriptions, cached. Never null: a placeholder stands in for a
  // missing or malformed description.
  BitmapSourceDataPtr bitmapSource(std::string_view descName);

  // --- Atlases. preloadAtlas takes the description's data name ("data/gfx/atlas/item.yaml");
  // atlas() finds one by its short name in the bitmap folder's "atlas/" (or the default
  // bitmap folder's), loading it on first use.
  bool preloadAtlas(std::string_view descName);
  Atlas* atlas(std::string_view atlasName);
  // Releases atlas pages, bitmaps and descriptions that nothing outside the manager holds.
  void trim();

  // --- Force-load slots: each slot keeps one bitmap resident until it is unloaded or
  // loaded again. A batch brackets a screen's loads (for the log and for checks).
  void beginForceLoad();
  void endForceLoad();
  bool forceLoading() const { return batch_; }
  // Loads `file` into `slot` (from 1), releasing what the slot held first. Returns the
  // bitmap, or null (logged) when the file cannot be loaded; the slot is then empty.
  BitmapPtr forceLoad(int slot, std::string_view file);
  void forceUnload(int slot);
  BitmapPtr forceLoaded(int slot) const;
  size_t forceLoadedCount() const;

  // --- Keyframe animation descriptions, cached; nothing (logged once) when missing or broken.
  std::optional<KeyframeAnimationDesc> keyframeAnimation(std::string_view descName);

  // Everything back to a fresh start (tests): caches, slots, folder.
  void reset();
  size_t cachedBitmapCount() const { return bitmaps_.size(); }

 private:
  BitmapSourceDataPtr buildBitmapSource(const std::string& name);
  BitmapSourceDataPtr placeholderSource(const std::string& name);
  bool cutFrames(const std::string& name, const BitmapSourceDesc& d, BitmapSourceData& out);
  std::string atlasDescName(std::string_view atlasName) const;

  std::string bitmapFolder_ = DEFAULT_BITMAP_FOLDER;
  std::map<std::string, BitmapPtr, std::less<>> bitmaps_;
  std::set<std::string, std::less<>> missingBitmaps_;
  std::map<std::string, BitmapSourceDataPtr, std::less<>> sources_;
  std::map<std::string, std::unique_ptr<Atlas>, std::less<>> atlases_;
  std::set<std::string, std::less<>> missingAtlases_;
  std::map<std::string, std::optional<KeyframeAnimationDesc>, std::less<>> keyframes_;
  std::map<int, BitmapPtr> slots_;
  bool batch_ = false;
  int batchLoads_ = 0;
};

ResourceManager& resources();

}  // namespace quop
