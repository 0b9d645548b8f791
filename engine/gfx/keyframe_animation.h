// The keyframe animation component: slots of keys (time in fixed steps, bitmap, position,
// rotation, scale, alpha) that pose the node relative to an anchor. A playing slot advances
// one time step per fixed step; a slot that does not loop stops on its last key and sends
// MSG_ANIMATION_END. Loaded from and written to keyframe animation descriptions.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/gfx/description.h"
#include "engine/scene/component.h"

namespace quop {

class KeyframeAnimation : public Component {
 public:
  static constexpr int TYPE = GC_ANIMATION_TYPE;
  KeyframeAnimation() : Component(TYPE) {}

  // --- Keys. Slots are created on first use; a negative slot is refused.
  size_t slotCount() const { return slots_.size(); }
  // Adds or replaces the key at key.time.
  void setKey(int slot, const KeyframeDesc& key);
  void removeKey(int slot, double time);
  // Key times of a slot, ascending.
  std::vector<double> keyTimes(int slot) const;
  const KeyframeSlotDesc* slot(int slot) const;
  bool loop(int slot) const;
  void setLoop(int slot, bool loop);
  // Time of the slot's last key.
  double duration(int slot) const;
  // The interpolated pose of a slot at a time: numbers linear between the keys around it,
  // the bitmap of the key at or before it; the first or last key outside them.
  KeyframeDesc poseAt(int slot, double time) const;

  // --- Playing.
  void play(int slot);
  void stop() { setPlaying(false); }
  bool isPlaying() const { return playing_; }
  int currentSlot() const { return current_; }
  void setCurrentSlot(int slot);
  double progress() const { return progress_; }
  // Moves to a time of the current slot and poses the node there.
  void setProgress(double time);

  // --- Anchor: key positions and rotations are relative to it.
  Vec2 anchorPosition() const { return anchor_; }
  double anchorRotation() const { return anchorRotation_; }
  void setAnchor(Vec2 position, double rotation);
  // Takes the node's present position and rotation as the anchor.
  void syncAnchor();
  // The node's present look as a key at `time` (for setting keys from a pose).
  KeyframeDesc currentPose(double time) const;

  // --- Files.
  bool load(std::string_view descName);
  KeyframeAnimationDesc toDesc() const;
  void fromDesc(const KeyframeAnimationDesc& d);
  // Writes the animation (or just one slot) as a description; a relative path lands in the
  // documents folder. False (logged) when it cannot be written.
  bool save(const std::filesystem::path& file, int onlySlot = -1) const;

  void fixedUpdate() override;
  bool hasUpdateWork() const override { return playing_; }

 private:
  void setPlaying(bool on);
  KeyframeSlotDesc* ensureSlot(int slot);
  void applyPose(const KeyframeDesc& pose);
  std::vector<KeyframeSlotDesc> slots_;
  int current_ = 0;
  double progress_ = 0;
  bool playing_ = false;
  Vec2 anchor_;
  double anchorRotation_ = 0;
};

}  // namespace quop
