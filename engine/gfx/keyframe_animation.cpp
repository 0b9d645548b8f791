/*
 * Plays keyed poses on a game object and edits, loads and saves the keys. Each fixed step moves
 * progress_ on by one, poseAt() interpolates the current slot at that time, and applyPose() writes
 * the result to the Transform, Sprite and BitmapSource, relative to the anchor. currentPose() goes
 * the other way and reads a key from the object. Changes of the playing state go through
 * setPlaying(), which keeps the update list informed. The keys of a slot have to be in ascending
 * time order, because duration() and poseAt() rely on it.
 */
#include "engine/gfx/keyframe_animation.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/base/log.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/resources.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/scene/update_list.h"
#include "engine/services/device.h"

namespace quop {
namespace {
// Bounds the growth of slots_, since one call with a huge slot number would otherwise allocate
// every slot below it.
constexpr int kMaxSlots = 64;

// Writes the text next to the file and puts it in the file's place, so that a write that
// fails half way leaves the earlier file as it was. Empty, or why it could not be written.
std::string writeFile(const std::filesystem::path& path, const std::string& text) {
  std::error_code ec;
  // An error here is not checked, because opening the file below then fails and gives the reason.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::filesystem::path temp = path;
  temp += ".part";
  errno = 0;
  std::ofstream out(temp, std::ios::binary | std::ios::trunc);
  if (!out) return errno ? std::strerror(errno) : "it cannot be opened";
  out << text;
  // Closed by hand so that a failure to flush the last bytes shows in the stream state before the
  // file is renamed.
  out.close();
  if (!out) {
    std::string reason = errno ? std::strerror(errno) : "the write failed";
    std::filesystem::remove(temp, ec);
    return reason;
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    // The text is copied first because remove() overwrites ec.
    std::string reason = ec.message();
    std::filesystem::remove(temp, ec);
    return reason;
  }
  return {};
}
}  // namespace

KeyframeSlotDesc* KeyframeAnimation::ensureSlot(int slot) {
  if (slot < 0 || slot >= kMaxSlots) {
    logWarning("KeyframeAnimation: slot ", slot, " is out of range (0 to ", kMaxSlots - 1, ")");
    return nullptr;
  }
  // Setting slot 3 of an empty animation creates slots 0 to 3. Growing may move the vector, so
  // pointers obtained earlier from slot() must not be used afterwards.
  if (static_cast<size_t>(slot) >= slots_.size()) slots_.resize(static_cast<size_t>(slot) + 1);
  return &slots_[static_cast<size_t>(slot)];
}

const KeyframeSlotDesc* KeyframeAnimation::slot(int slot) const {
  return slot >= 0 && static_cast<size_t>(slot) < slots_.size() ? &slots_[static_cast<size_t>(slot)]
                                                                : nullptr;
}

void KeyframeAnimation::setKey(int slot, const KeyframeDesc& key) {
  if (!std::isfinite(key.time) || key.time < 0) {
    logWarning("KeyframeAnimation: refused a key at time ", key.time);
    return;
  }
  // The qualified name calls the description's own function; the member of the same name would
  // hide it.
  if (KeyframeSlotDesc* s = ensureSlot(slot)) quop::setKey(*s, key);
}

void KeyframeAnimation::removeKey(int slot, double time) {
  if (slot < 0 || static_cast<size_t>(slot) >= slots_.size()) return;
  std::erase_if(slots_[static_cast<size_t>(slot)].keys,
                [time](const KeyframeDesc& k) { return k.time == time; });
}

std::vector<double> KeyframeAnimation::keyTimes(int s) const {
  std::vector<double> out;
  if (const KeyframeSlotDesc* d = slot(s))
    for (const auto& k : d->keys) out.push_back(k.time);
  return out;
}

bool KeyframeAnimation::loop(int s) const {
  const KeyframeSlotDesc* d = slot(s);
  return d && d->loop;
}

void KeyframeAnimation::setLoop(int slot, bool loop) {
  if (KeyframeSlotDesc* s = ensureSlot(slot)) s->loop = loop;
}

double KeyframeAnimation::duration(int s) const {
  const KeyframeSlotDesc* d = slot(s);
  return d && !d->keys.empty() ? d->keys.back().time : 0;
}

KeyframeDesc KeyframeAnimation::poseAt(int s, double time) const {
  const KeyframeSlotDesc* d = slot(s);
  if (!d || d->keys.empty()) return {};
  const auto& keys = d->keys;
  // Finds the first key strictly later than the time. Past the two checks below, a.time <= time <
  // b.time holds, so the divisor is above 0. With keys at 0 and 10 whose x is 0 and 50, time 4
  // gives f = 0.4 and x = 20.
  auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                [](double t, const KeyframeDesc& k) { return t < k.time; });
  if (after == keys.begin()) return keys.front();
  if (after == keys.end()) return keys.back();
  const KeyframeDesc& a = *(after - 1);
  const KeyframeDesc& b = *after;
  double f = (time - a.time) / (b.time - a.time);
  auto mix = [f](double x, double y) { return x + (y - x) * f; };
  KeyframeDesc out;
  out.time = time;
  out.bitmap = a.bitmap;
  out.x = mix(a.x, b.x);
  out.y = mix(a.y, b.y);
  // Plain linear mixing: the rotation passes through every value between the keys and does not
  // look for a shorter way round.
  out.rotation = mix(a.rotation, b.rotation);
  out.sx = mix(a.sx, b.sx);
  out.sy = mix(a.sy, b.sy);
  out.alpha = mix(a.alpha, b.alpha);
  return out;
}

void KeyframeAnimation::play(int s) {
  if (!slot(s)) {
    logWarning("KeyframeAnimation: cannot play slot ", s, ", which has no keys");
    return;
  }
  // progress_ is left as it is, so a stopped slot carries on from where it was. To start over, set
  // the progress to 0 as well.
  current_ = s;
  setPlaying(true);
}

void KeyframeAnimation::setPlaying(bool on) {
  if (playing_ == on) return;
  playing_ = on;
  // Must follow the assignment, because hasUpdateWork() reports playing_.
  updateWorkChanged(*this);
}

void KeyframeAnimation::setCurrentSlot(int s) {
  if (s < 0 || s >= kMaxSlots) {
    logWarning("KeyframeAnimation: slot ", s, " is out of range");
    return;
  }
  // Accepts a slot that has not been created yet, and neither poses the node nor changes the
  // progress.
  current_ = s;
}

void KeyframeAnimation::setProgress(double time) {
  if (!std::isfinite(time)) return;
  // Has no upper limit: beyond the last key the node shows that key while progress_ keeps the
  // larger time.
  progress_ = std::max(0.0, time);
  if (slot(current_)) applyPose(poseAt(current_, progress_));
}

void KeyframeAnimation::setAnchor(Vec2 position, double rotation) {
  anchor_ = position;
  anchorRotation_ = rotation;
}

void KeyframeAnimation::syncAnchor() {
  Node* n = node();
  Transform* t = n ? n->transform() : nullptr;
  if (t) setAnchor(t->position(), t->rotation());
}

KeyframeDesc KeyframeAnimation::currentPose(double time) const {
  KeyframeDesc k;
  k.time = time;
  GameObject* go = gameObject();
  if (!go) return k;
  if (Transform* t = go->transform()) {
    // The inverse of applyPose(): with the anchor at x 100 and the node at x 130 the key gets x
    // 30. Scale and alpha are stored as they are, without the anchor.
    k.x = t->x() - anchor_.x;
    k.y = t->y() - anchor_.y;
    k.rotation = t->rotation() - anchorRotation_;
    k.sx = t->scale().x;
    k.sy = t->scale().y;
  }
  if (auto* sprite = go->get<Sprite>()) {
    k.bitmap = sprite->bitmapName();
    k.alpha = sprite->alpha();
  }
  return k;
}

void KeyframeAnimation::applyPose(const KeyframeDesc& pose) {
  GameObject* go = gameObject();
  if (!go) return;
  if (Transform* t = go->transform()) {
    t->setPosition(anchor_ + Vec2(pose.x, pose.y));
    t->setRotation(anchorRotation_ + pose.rotation);
    t->setScale(Vec2(pose.sx, pose.sy));
  }
  auto* sprite = go->get<Sprite>();
  if (sprite) sprite->setAlpha(pose.alpha);
  // A key without a bitmap leaves the picture alone, and a bitmap that is already showing is not
  // loaded again at every step.
  if (pose.bitmap.empty() || (sprite && sprite->bitmapName() == pose.bitmap)) return;
  // A key names a frame of the object's bitmap source, or else an image file.
  auto* source = go->get<BitmapSource>();
  if (source && source->showFrameByName(pose.bitmap)) return;
  if (sprite) sprite->loadBitmap(pose.bitmap);
}

void KeyframeAnimation::fixedUpdate() {
  if (!playing_) return;
  const KeyframeSlotDesc* s = slot(current_);
  if (!s || s->keys.empty()) {
    setPlaying(false);
    return;
  }
  double length = duration(current_);
  // Advances before posing, so playing from 0 first shows time 1.
  progress_ += 1;
  if (progress_ < length) {
    applyPose(poseAt(current_, progress_));
    return;
  }
  // Wraps and keeps the remainder: with length 10, step 10 shows time 0, and with length 2.5, step
  // 3 shows time 0.5. A length of 0 would make fmod return NaN, so such a slot ends below even
  // when it loops.
  if (s->loop && length > 0) {
    progress_ = std::fmod(progress_, length);
    applyPose(poseAt(current_, progress_));
    return;
  }
  progress_ = length;
  // Playing stops before the message goes out, so a receiver that calls play() is not overruled.
  // The message comes last, when the final pose is already in place.
  setPlaying(false);
  applyPose(poseAt(current_, progress_));
  if (GameObject* go = gameObject()) go->sendMessage(MSG_ANIMATION_END);
}

bool KeyframeAnimation::load(std::string_view descName) {
  auto desc = resources().keyframeAnimation(descName);
  // On failure the present slots and the playing state stay untouched.
  if (!desc) return false;
  fromDesc(*desc);
  return true;
}

KeyframeAnimationDesc KeyframeAnimation::toDesc() const {
  KeyframeAnimationDesc d;
  d.slots = slots_;
  d.anchor = anchor_;
  d.anchorRotation = anchorRotation_;
  return d;
}

void KeyframeAnimation::fromDesc(const KeyframeAnimationDesc& d) {
  slots_ = d.slots;
  if (slots_.size() > static_cast<size_t>(kMaxSlots)) slots_.resize(kMaxSlots);
  anchor_ = d.anchor;
  anchorRotation_ = d.anchorRotation;
  // Stops through setPlaying() so that the update list hears of it. The node keeps its look until
  // the next pose is applied.
  setPlaying(false);
  progress_ = 0;
  current_ = 0;
}

bool KeyframeAnimation::save(const std::filesystem::path& file, int onlySlot) const {
  KeyframeAnimationDesc d = toDesc();
  if (onlySlot >= 0) {
    const KeyframeSlotDesc* s = slot(onlySlot);
    // The single slot becomes slot 0 of the written file, whatever its number here; a slot that
    // does not exist is written as an empty one.
    d.slots =
        s ? std::vector<KeyframeSlotDesc>{*s} : std::vector<KeyframeSlotDesc>{KeyframeSlotDesc{}};
  }
  std::filesystem::path path = file.is_absolute() ? file : device().documentsFolder() / file;
  std::string error;
  auto text = writeKeyframeAnimationDesc(d, error);
  if (!text) {
    logError("KeyframeAnimation: cannot write ", path.string(), ": ", error);
    return false;
  }
  if (std::string reason = writeFile(path, *text); !reason.empty()) {
    logError("KeyframeAnimation: cannot write ", path.string(), ": ", reason);
    return false;
  }
  logInfo("KeyframeAnimation: wrote ", path.string());
  return true;
}

}  // namespace quop
