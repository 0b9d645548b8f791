/*
 * Loads images, atlases, bitmap-source descriptions and keyframe animations on first request and
 * shares them afterwards. A description is parsed, its frames are cut from an image or from atlas
 * regions, and the finished data goes into a cache; atlas pages come through the same image cache
 * as single pictures. Names that fail are kept apart, so that each is logged once up to a bound.
 * Shared-pointer counts decide what trim() lets go after a scene change, so an extra reference
 * kept in here changes what is released.
 */
#include "engine/gfx/resources.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/reset_hooks.h"
#include "engine/scene/data_files.h"
#include "engine/scene/director.h"

namespace quop {

ResourceManager& resources() {
  static ResourceManager r;
  return r;
}

ResourceManager::ResourceManager() {
  addResetHook("resources", [this] { reset(); });
  // What a scene that went used is let go once it is freed: the step after a change.
  director().addStepHook(StepPhase::BeforeUpdate, "resources.trim", [this] {
    if (director().sceneChanges() == trimmedAtSceneChange_) return;
    trimmedAtSceneChange_ = director().sceneChanges();
    trim();
  });
}

template <class T>
bool MissingNames<T>::keep(std::string_view name, T value) {
  // The callers here look a name up with find() first, so a name that arrives is new. With 256
  // names kept the 257th is refused, and the notice is not repeated until clear() or eraseIf()
  // makes room.
  if (full()) {
    if (what_ && !toldFull_)
      logError("Resources: ", CAPACITY, " ", what_,
               " could not be loaded; any more that cannot are not named");
    toldFull_ = true;
    return false;
  }
  names_.emplace(std::string(name), std::move(value));
  return true;
}

// The body of keep() is in this file only, so each value type used with MissingNames needs its
// line here or other files calling it will not link.
template class MissingNames<bool>;
template class MissingNames<BitmapPtr>;
template class MissingNames<BitmapSourceDataPtr>;

int BitmapSourceData::frameIndex(std::string_view frameName) const {
  auto it = names.find(std::string(frameName));
  return it == names.end() ? -1 : it->second;
}

// ---------------------------------------------------------------- atlases

Atlas::Atlas(std::string descName, AtlasDesc desc)
    : name_(std::move(descName)), folder_(dataFolderOf(name_)), desc_(std::move(desc)) {
  // One empty slot for each page of the description; page() fills it on first use. The
  // initialisers above rely on name_ being declared before folder_, which is worked out from it.
  pages_.resize(desc_.pages.size());
}

void Atlas::reportMissing(int index) {
  if (missing_.insert(index).second)
    logError("Resources: atlas ", name_, " misses its page ", desc_.pages[index]);
}

BitmapPtr Atlas::page(int index) {
  if (index < 0 || index >= static_cast<int>(pages_.size())) return nullptr;
  if (!pages_[index]) {
    pages_[index] = resources().deferredBitmap(folder_ + desc_.pages[index]);
    if (!pages_[index]) reportMissing(index);
  }
  return pages_[index];
}

std::vector<std::string> Atlas::pageFiles() const {
  std::vector<std::string> out;
  for (const auto& p : desc_.pages) out.push_back(normaliseDataName(folder_ + p));
  return out;
}

bool Atlas::checkPages() {
  bool all = true;
  for (int i = 0; i < static_cast<int>(desc_.pages.size()); ++i) {
    if (pages_[i] || dataFileExists(folder_ + desc_.pages[i])) continue;
    reportMissing(i);
    all = false;
  }
  return all;
}

std::optional<BitmapRegion> Atlas::region(std::string_view regionName) {
  auto it = desc_.regions.find(std::string(regionName));
  if (it == desc_.regions.end()) return std::nullopt;
  const AtlasRegionDesc& r = it->second;
  BitmapRegion out;
  out.bitmap = page(r.page);
  if (!out.bitmap) return std::nullopt;
  out.x = r.x;
  out.y = r.y;
  out.w = r.w;
  out.h = r.h;
  return out.clipped();
}

// Frames cut from a page share ownership of it, so a page in use counts three or more. Emptying
// the slot does not free the bitmap yet: the image cache still holds it until
// ResourceManager::trim() erases that entry.
size_t Atlas::trim() {
  size_t dropped = 0;
  for (auto& p : pages_) {
    // Held here and in the bitmap cache only: nothing draws it.
    if (p && p.use_count() <= 2) {
      p.reset();
      ++dropped;
    }
  }
  return dropped;
}

size_t Atlas::knownPages() const {
  return static_cast<size_t>(
      std::count_if(pages_.begin(), pages_.end(), [](const BitmapPtr& p) { return p != nullptr; }));
}

size_t Atlas::residentPages() const {
  return static_cast<size_t>(std::count_if(pages_.begin(), pages_.end(),
                                           [](const BitmapPtr& p) { return p && p->resident(); }));
}

// ---------------------------------------------------------------- folder and images

void ResourceManager::setBitmapFolder(std::string folder) {
  // An empty result means the name was refused, and the old folder stays. Images are cached by
  // resolved path, so they follow a change of folder, but descriptions are cached by their own
  // name and keep the frames they were built with.
  folder = normaliseDataName(folder);
  if (folder.empty()) {
    logWarning("Resources: refused an empty or unsafe bitmap folder; keeping ", bitmapFolder_);
    return;
  }
  bitmapFolder_ = folder + "/";
}

std::string ResourceManager::resolveImage(std::string_view name,
                                          std::string_view besideFolder) const {
  std::string n = normaliseDataName(name);
  if (n.empty()) return {};
  // With the bitmap folder data/big/ and the beside folder data/ui/, ok.png is tried as
  // data/big/ok.png, data/ui/ok.png, ok.png and data/gfx/ok.png; the first that exists wins.
  // Without a beside folder the second try equals the third.
  for (const std::string& candidate : {bitmapFolder_ + n, std::string(besideFolder) + n, n,
                                       std::string(DEFAULT_BITMAP_FOLDER) + n}) {
    std::string c = normaliseDataName(candidate);
    if (!c.empty() && dataFileExists(c)) return c;
  }
  return {};
}

// The key is the resolved path, so different names for one file share one bitmap; a name that
// resolves to nothing is its own key. The first caller's loader decides how the entry was made:
// bitmap() can return one that deferredBitmap() cached earlier, with its pixels not yet decoded.
BitmapPtr ResourceManager::cachedBitmap(std::string_view name, std::string_view besideFolder,
                                        BitmapPtr (*load)(std::string_view)) {
  std::string path = resolveImage(name, besideFolder);
  std::string key = path.empty() ? std::string(name) : path;
  if (auto it = bitmaps_.find(key); it != bitmaps_.end()) return it->second;
  BitmapPtr b = path.empty() ? nullptr : load(path);
  if (!b) {
    // The record of missing names only silences the log here. The file is looked for again at each
    // call, so one that turns up later is loaded.
    if (!missingBitmaps_.find(key) && missingBitmaps_.keep(key, true))
      logError("Resources: cannot load the image ", name,
               path.empty() ? " (no such file)" : " (not an image)");
    return nullptr;
  }
  bitmaps_.emplace(key, b);
  return b;
}

BitmapPtr ResourceManager::bitmap(std::string_view name, std::string_view besideFolder) {
  return cachedBitmap(name, besideFolder, loadBitmapFile);
}

BitmapPtr ResourceManager::deferredBitmap(std::string_view name) {
  return cachedBitmap(name, {}, deferBitmapFile);
}

BitmapPtr ResourceManager::bitmapOrPlaceholder(std::string_view name) {
  if (BitmapPtr b = bitmap(name)) return b;
  return placeholderBitmap(name);
}

BitmapPtr ResourceManager::placeholderBitmap(std::string_view name) {
  if (const BitmapPtr* kept = placeholders_.find(name)) return *kept;
  BitmapPtr p = makePlaceholder(name);
  if (p) placeholders_.keep(name, p);
  return p;
}

template <class... A>
void ResourceManager::reportFailure(const A&... parts) {
  if (!quiet_) logError(parts...);
}

// ---------------------------------------------------------------- bitmap sources

BitmapSourceDataPtr ResourceManager::placeholderSource(const std::string& name) {
  auto data = std::make_shared<BitmapSourceData>();
  data->name = name;
  data->placeholder = true;
  if (BitmapPtr p = placeholderBitmap(name)) data->frames.push_back(BitmapRegion::whole(p));
  data->center = {32, 32};
  return data;
}

bool ResourceManager::cutFrames(const std::string& name, const BitmapSourceDesc& d,
                                BitmapSourceData& out) {
  Atlas* at = d.atlas.empty() ? nullptr : atlas(d.atlas);
  if (!d.atlas.empty() && !at) {
    reportFailure("Resources: ", name, " uses the atlas '", d.atlas,
                  "', which cannot be loaded; showing a placeholder");
    return false;
  }
  auto atlasRegion = [&, this](const std::string& region) -> std::optional<BitmapRegion> {
    auto r = at->region(region);
    if (!r)
      reportFailure("Resources: ", name, " names the region '", region, "', which atlas '", d.atlas,
                    "' lacks");
    return r;
  };
  // This stays without a bitmap when the description names an atlas and lists frames but no
  // region; then each frame has to name a region of its own.
  BitmapRegion base;
  if (!d.image.empty()) {
    BitmapPtr b = bitmap(d.image, dataFolderOf(name));
    if (!b) {
      reportFailure("Resources: ", name, " shows the image ", d.image,
                    ", which cannot be loaded; showing a placeholder");
      return false;
    }
    base = BitmapRegion::whole(b);
  } else if (!d.region.empty()) {
    auto r = atlasRegion(d.region);
    if (!r) return false;
    base = *r;
  } else if (d.frames.empty()) {
    reportFailure("Resources: ", name,
                  " uses an atlas but names no region or frames; showing a placeholder");
    return false;
  }

  if (!d.frames.empty()) {
    for (const FrameDesc& f : d.frames) {
      if (!f.region.empty()) {
        auto r = atlasRegion(f.region);
        if (!r) return false;
        out.frames.push_back(*r);
      } else {
        // Offsets count from the corner of the base picture, and the size is cut at its far edges.
        // In a base 100 wide at x 40, a frame at 80 that is 32 wide becomes x 120, width 20; at
        // offset 100 nothing is left and the description fails.
        BitmapRegion r = base;
        r.x = base.x + f.x;
        r.y = base.y + f.y;
        r.w = std::min(f.w, base.w - f.x);
        r.h = std::min(f.h, base.h - f.y);
        if (!base.bitmap || r.w <= 0 || r.h <= 0) {
          reportFailure("Resources: ", name,
                        " has a frame outside its picture; showing a placeholder");
          return false;
        }
        out.frames.push_back(r);
      }
    }
  } else if (d.frameWidth > 0) {
    // Whole cells only, row by row: a picture of 100 by 64 with frames of 32 by 32 has 3 columns
    // and 2 rows, and the last 4 pixels of width are unused. Frame 4 is then column 1, row 1. A
    // frameCount of 10 is held to the 6 cells.
    int cols = base.w / d.frameWidth, rows = base.h / d.frameHeight;
    int cells = cols * rows;
    int count = d.frameCount > 0 ? std::min(d.frameCount, cells) : cells;
    if (count <= 0) {
      reportFailure("Resources: ", name,
                    " has frames larger than its picture; showing a placeholder");
      return false;
    }
    for (int i = 0; i < count; ++i) {
      BitmapRegion r = base;
      r.x = base.x + (i % cols) * d.frameWidth;
      r.y = base.y + (i / cols) * d.frameHeight;
      r.w = d.frameWidth;
      r.h = d.frameHeight;
      out.frames.push_back(r);
    }
  } else {
    out.frames.push_back(base);
  }
  return true;
}

BitmapSourceDataPtr ResourceManager::buildBitmapSource(const std::string& name) {
  auto text = readDataFile(name);
  if (!text) {
    reportFailure("Resources: cannot read the description ", name, "; showing a placeholder");
    return placeholderSource(name);
  }
  std::string error;
  auto desc = parseBitmapSourceDesc(*text, error);
  if (!desc) {
    reportFailure("Resources: the description ", name, " is malformed (", error,
                  "); showing a placeholder");
    return placeholderSource(name);
  }
  auto data = std::make_shared<BitmapSourceData>();
  data->name = name;
  if (!cutFrames(name, *desc, *data)) return placeholderSource(name);
  const int count = static_cast<int>(data->frames.size());
  for (const auto& [frameName, index] : desc->names) {
    if (index < count)
      data->names[frameName] = index;
    else
      logWarning("Resources: ", name, " names frame ", index, " '", frameName, "' but has ", count,
                 " frames; ignored");
  }
  // frames[0] exists because cutFrames() returns true only after adding at least one frame.
  // Without a given centre, a first frame of 64 by 48 gives (32, 24).
  data->center =
      desc->center ? *desc->center : Vec2(data->frames[0].w / 2.0, data->frames[0].h / 2.0);
  data->paused = desc->paused;
  data->kind = desc->kind;
  if (desc->animation) {
    data->animated = true;
    data->animation = *desc->animation;
    auto& frames = data->animation.frames;
    size_t before = frames.size();
    // With 4 frames, the sequence 0, 5, 2 becomes 0, 2. If nothing is left, or none was given, all
    // frames play in order: 0, 1, 2, 3.
    std::erase_if(frames, [count](int f) { return f >= count; });
    if (frames.size() != before)
      logWarning("Resources: ", name, " animates frames it does not have; they are skipped");
    if (frames.empty())
      for (int i = 0; i < count; ++i) frames.push_back(i);
  }
  return data;
}

BitmapSourceDataPtr ResourceManager::bitmapSource(std::string_view descName) {
  std::string name = normaliseDataName(descName);
  if (name.empty()) name = std::string(descName);
  if (auto it = sources_.find(name); it != sources_.end()) return it->second;
  if (const BitmapSourceDataPtr* kept = missingSources_.find(name)) return *kept;
  // Past the bound a broken description is not remembered: build it without naming it again.
  quiet_ = missingSources_.full();
  BitmapSourceDataPtr data = buildBitmapSource(name);
  quiet_ = false;
  if (data->placeholder)
    missingSources_.keep(name, data);
  else
    sources_.emplace(name, data);
  return data;
}

// ---------------------------------------------------------------- atlases

bool ResourceManager::preloadAtlas(std::string_view descName) {
  std::string name = normaliseDataName(descName);
  if (auto it = atlases_.find(name); it != atlases_.end()) return it->second->checkPages();
  if (missingAtlases_.find(name)) return false;
  auto text = readDataFile(name);
  std::string error = "no such file";
  std::optional<AtlasDesc> desc;
  if (text) desc = parseAtlasDesc(*text, error);
  if (!desc) {
    if (missingAtlases_.keep(name, true))
      logError("Resources: cannot load the atlas ", descName, " (", error, ")");
    return false;
  }
  auto atlas = std::make_unique<Atlas>(name, std::move(*desc));
  // An atlas that misses a page is stored all the same, so its other pages can be used, and a
  // later call checks the pages again. Only an unreadable or malformed description goes into
  // missingAtlases_.
  bool ok = atlas->checkPages();
  atlases_.emplace(name, std::move(atlas));
  return ok;
}

std::string ResourceManager::atlasDescName(std::string_view atlasName) const {
  for (const std::string& folder : {bitmapFolder_, std::string(DEFAULT_BITMAP_FOLDER)}) {
    std::string n = normaliseDataName(folder + "atlas/" + std::string(atlasName) + ".yaml");
    if (atlases_.count(n) || dataFileExists(n)) return n;
  }
  // Nothing was found, so the name in the bitmap folder is returned for the caller to try and to
  // name in the log.
  return normaliseDataName(bitmapFolder_ + "atlas/" + std::string(atlasName) + ".yaml");
}

Atlas* ResourceManager::atlas(std::string_view atlasName) {
  std::string name = atlasDescName(atlasName);
  if (name.empty()) return nullptr;
  if (auto it = atlases_.find(name); it != atlases_.end()) return it->second.get();
  // False can also mean that only a page is missing, in which case the atlas was stored, hence the
  // second lookup. The pointer belongs to atlases_ and holds until reset(); trim() drops pages,
  // not atlases.
  if (!preloadAtlas(name)) {
    auto it = atlases_.find(name);
    return it == atlases_.end() ? nullptr : it->second.get();
  }
  return atlases_.find(name)->second.get();
}

void ResourceManager::trim() {
  // The order matters, as each step gives up references that the next one counts. A page used only
  // by an idle description is held by its frames, the atlas slot and the image cache: erasing the
  // description leaves two, the atlas trim leaves one, and the cache entry can then go. In another
  // order it would take several trims.
  std::erase_if(sources_, [](const auto& kv) { return kv.second.use_count() == 1; });
  missingSources_.eraseIf([](const auto& kv) { return kv.second.use_count() == 1; });
  size_t pages = 0;
  for (auto& [name, atlas] : atlases_) pages += atlas->trim();
  size_t before = bitmaps_.size();
  std::erase_if(bitmaps_, [](const auto& kv) { return kv.second.use_count() == 1; });
  placeholders_.eraseIf([](const auto& kv) { return kv.second.use_count() == 1; });
  logInfo("Resources: trimmed ", pages, " atlas pages and ", before - bitmaps_.size(), " bitmaps");
}

size_t ResourceManager::residentAtlasPages() const {
  size_t n = 0;
  for (const auto& [name, atlas] : atlases_) n += atlas->residentPages();
  return n;
}

// ---------------------------------------------------------------- force-load slots

void ResourceManager::beginForceLoad() {
  if (batch_) logWarning("Resources: a force-load batch began inside another; carrying on");
  batch_ = true;
  batchLoads_ = 0;
}

void ResourceManager::endForceLoad() {
  if (!batch_) logWarning("Resources: a force-load batch ended that never began");
  batch_ = false;
  logInfo("Resources: force-loaded ", batchLoads_, " bitmaps");
}

BitmapPtr ResourceManager::forceLoad(int slot, std::string_view file) {
  if (slot < 1) {
    logError("Resources: force-load slot ", slot, " does not exist (slots count from 1)");
    return nullptr;
  }
  // Emptying the slot first also means that a failed load leaves it empty. The old bitmap may stay
  // in the image cache until a trim, since the slot was only one of its holders.
  forceUnload(slot);  // a slot never holds two bitmaps
  BitmapPtr b = bitmap(file);
  // bitmap() may return an entry that was only measured, so decoding is asked for here. On failure
  // just this pointer is dropped; the cache entry remains.
  if (b && !b->makeResident()) b.reset();  // a page whose pixels do not decode (logged)
  if (b) slots_[slot] = b;
  ++batchLoads_;
  return b;
}

void ResourceManager::forceUnload(int slot) { slots_.erase(slot); }

BitmapPtr ResourceManager::forceLoaded(int slot) const {
  auto it = slots_.find(slot);
  return it == slots_.end() ? nullptr : it->second;
}

size_t ResourceManager::forceLoadedCount() const { return slots_.size(); }

// ---------------------------------------------------------------- keyframe animations

std::optional<KeyframeAnimationDesc> ResourceManager::keyframeAnimation(std::string_view descName) {
  std::string name = normaliseDataName(descName);
  if (auto it = keyframes_.find(name); it != keyframes_.end()) return it->second;
  // A remembered failure is final until reset(): unlike an image, the file is not looked for
  // again. Past the bound nothing is remembered, so each call reads it anew.
  if (missingKeyframes_.find(name)) return std::nullopt;
  std::optional<KeyframeAnimationDesc> desc;
  auto text = readDataFile(name);
  std::string error = "no such file";
  if (text) desc = parseKeyframeAnimationDesc(*text, error);
  if (desc)
    keyframes_.emplace(name, *desc);
  else if (missingKeyframes_.keep(name, true))
    logError("Resources: cannot load the keyframe animation ", descName, " (", error, ")");
  return desc;
}

void ResourceManager::reset() {
  // Pointers from atlas() are invalid after this. Bitmaps and descriptions that others still hold
  // live on through their shared pointers, but a new request loads a separate copy.
  slots_.clear();
  sources_.clear();
  atlases_.clear();
  missingAtlases_.clear();
  keyframes_.clear();
  missingKeyframes_.clear();
  bitmaps_.clear();
  missingBitmaps_.clear();
  placeholders_.clear();
  missingSources_.clear();
  bitmapFolder_ = DEFAULT_BITMAP_FOLDER;
  batch_ = false;
  batchLoads_ = 0;
}

}  // namespace quop
