// The resource manager: bitmaps, bitmap-source descriptions, atlases and keyframe animation
// descriptions loaded once through the data tree and shared; the bitmap folder of the display
// class; atlas preloading and trimming; force-load slots. A missing or malformed file gives
// one log line naming it and a placeholder, never a crash.
#pragma once

#include <cstdint>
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

// An atlas: named regions of one or more page images. An atlas is its description: a page
// is known (by its file and size) once a region of it is used, and its pixels are decoded
// when the page is first drawn or force-loaded. A trim releases the pages nothing uses; a
// later use finds them again.
class Atlas {
 public:
  Atlas(std::string descName, AtlasDesc desc);
  const std::string& name() const { return name_; }
  // The named region; nothing when the name is unknown or its page file is missing.
  std::optional<BitmapRegion> region(std::string_view regionName);
  bool hasRegion(std::string_view regionName) const {
    return desc_.regions.count(std::string(regionName)) != 0;
  }
  // The data names of the page files, in page order.
  std::vector<std::string> pageFiles() const;
  // False when a page file is missing (logged once per page).
  bool checkPages();
  // Drops the pages that nothing else holds; returns how many were dropped.
  size_t trim();
  // Pages known (a region of them was used) and pages whose pixels are in memory.
  size_t knownPages() const;
  size_t residentPages() const;

 private:
  BitmapPtr page(int index);
  void reportMissing(int index);
  std::string name_, folder_;
  AtlasDesc desc_;
  std::vector<BitmapPtr> pages_;
  std::set<int> missing_;  // pages already reported missing
};

// What the cache keeps of names that could not be loaded: each is logged once and its
// placeholder shared, but at most CAPACITY names are kept, so a stream of unknown names (a
// broken or hostile file) cannot grow the cache without end. Past the bound the rest are not
// named (one line says so) and each use gets a placeholder of its own.
template <class T>
class MissingNames {
 public:
  static constexpr size_t CAPACITY = 256;
  // `what` names the kind in the line logged when the bound is reached; none when null.
  explicit MissingNames(const char* what) : what_(what) {}
  const T* find(std::string_view name) const {
    auto it = names_.find(name);
    return it == names_.end() ? nullptr : &it->second;
  }
  bool full() const { return names_.size() >= CAPACITY; }
  // Keeps `value` for `name`: true when kept (the caller names it in the log), false when
  // the bound is reached.
  bool keep(std::string_view name, T value);
  template <class Pred>
  void eraseIf(Pred unused) {
    std::erase_if(names_, unused);
    if (!full()) toldFull_ = false;
  }
  void clear() {
    names_.clear();
    toldFull_ = false;
  }

 private:
  std::map<std::string, T, std::less<>> names_;
  const char* what_;
  bool toldFull_ = false;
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
  // The same, but a PNG file is only measured: its pixels are decoded when first needed.
  BitmapPtr deferredBitmap(std::string_view name);
  // The image, or a placeholder for it.
  BitmapPtr bitmapOrPlaceholder(std::string_view name);

  // --- Bitmap-source descriptions, cached. Never null: a placeholder stands in for a
  // missing or malformed description.
  BitmapSourceDataPtr bitmapSource(std::string_view descName);

  // --- Atlases. preloadAtlas reads the description of the data name
  // ("data/gfx/atlas/item.yaml") and checks that its page files are there, decoding none;
  // false (logged) when it is missing, malformed or misses a page. atlas() finds one by its
  // short name in the bitmap folder's "atlas/" (or the default bitmap folder's), reading
  // its description on first use.
  bool preloadAtlas(std::string_view descName);
  Atlas* atlas(std::string_view atlasName);
  // Releases atlas pages, bitmaps and descriptions that nothing outside the manager holds.
  // It also runs by itself at the first step after a scene change, once the scene that
  // went is freed.
  void trim();
  // Atlas pages whose pixels are in memory, over every atlas (tests and benchmarks).
  size_t residentAtlasPages() const;

  // --- Force-load slots: each slot keeps one bitmap resident until it is unloaded or
  // loaded again. A batch brackets a screen's loads (for the log and for checks).
  void beginForceLoad();
  void endForceLoad();
  bool forceLoading() const { return batch_; }
  // Loads `file` into `slot` (from 1), releasing what the slot held first, and decodes its
  // pixels. Returns the bitmap, or null (logged) when the file cannot be loaded; the slot is
  // then empty.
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
  // The cached bitmap of `name`, loaded by `load` on first use; a failure is logged once.
  BitmapPtr cachedBitmap(std::string_view name, std::string_view besideFolder,
                         BitmapPtr (*load)(std::string_view));
  BitmapSourceDataPtr buildBitmapSource(const std::string& name);
  // Logs a reason for a placeholder unless the build is quiet (the missing-name bound is
  // reached, so the name is not remembered and would be logged again at each use).
  template <class... A>
  void reportFailure(const A&... parts);
  BitmapPtr placeholderBitmap(std::string_view name);
  BitmapSourceDataPtr placeholderSource(const std::string& name);
  bool cutFrames(const std::string& name, const BitmapSourceDesc& d, BitmapSourceData& out);
  std::string atlasDescName(std::string_view atlasName) const;

  std::string bitmapFolder_ = DEFAULT_BITMAP_FOLDER;
  std::map<std::string, BitmapPtr, std::less<>> bitmaps_;
  std::map<std::string, BitmapSourceDataPtr, std::less<>> sources_;
  std::map<std::string, std::unique_ptr<Atlas>, std::less<>> atlases_;
  std::map<std::string, KeyframeAnimationDesc, std::less<>> keyframes_;
  // Names found missing or broken. Kept until a reset, but the placeholders and the
  // placeholder descriptions, which go with the scene that used them, as found ones do.
  MissingNames<bool> missingBitmaps_{"images"};
  MissingNames<BitmapPtr> placeholders_{nullptr};
  MissingNames<BitmapSourceDataPtr> missingSources_{"descriptions"};
  MissingNames<bool> missingAtlases_{"atlases"};
  MissingNames<bool> missingKeyframes_{"keyframe animations"};
  bool quiet_ = false;
  std::map<int, BitmapPtr> slots_;
  bool batch_ = false;
  int batchLoads_ = 0;
  uint64_t trimmedAtSceneChange_ = 0;
};

ResourceManager& resources();

}  // namespace quop
