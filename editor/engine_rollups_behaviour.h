// The inspector's roll-ups of the engine components that make an object take part in play:
// its event receiver (the hit box), audio source and listener, physics body and keyframe
// animation.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/engine_rollups_base.h"

namespace quop {

class AudioSource;
class Body;
class EventReceiver;
class KeyframeAnimation;

// The sounds the audio roll-up steps through, in this order.
const std::vector<std::string>& audioSourceList();

// The hit box's width and height, kept centred on the node, and a resize to the sprite.
class EventReceiverRollup : public ComponentRollup {
 public:
  explicit EventReceiverRollup(EventReceiver* receiver);
  void registerObservers() override;
  // Makes the box the sprite's draw size, centred; nothing without a sprite.
  void resizeToSprite();

  std::shared_ptr<Button> minusButton, resizeButton;
  std::shared_ptr<ParamInput> widthInput, heightInput;

 private:
  EventReceiver* receiver() const;
  void stepSize(double dw, double dh);
};

// The sound file with steps through the audio list, each loaded and played at once.
class AudioRollup : public ComponentRollup {
 public:
  explicit AudioRollup(AudioSource* source);
  void registerObservers() override;
  void stepAudio(int delta);

  std::shared_ptr<Button> minusButton, changePrevButton, changeNextButton;
  std::shared_ptr<Label> filenameLabel;
  // 1-based place in the audio list; 1 when the source holds none of them.
  int audioIndex = 1;

 private:
  AudioSource* source() const;
};

// Only the remove button.
class ListenerRollup : public ComponentRollup {
 public:
  explicit ListenerRollup(Component* listener);

  std::shared_ptr<Button> minusButton;
};

// The body type, stepped round static, kinematic and dynamic.
class BodyRollup : public ComponentRollup {
 public:
  explicit BodyRollup(Body* body);
  void registerObservers() override;
  void stepType(int delta);

  std::shared_ptr<Button> minusButton;
  std::shared_ptr<ParamInput> typeInput;

 private:
  Body* body() const;
};

// The loop flag of the animation's first slot.
class AnimationRollup : public ComponentRollup {
 public:
  explicit AnimationRollup(KeyframeAnimation* animation);

  std::shared_ptr<Button> minusButton;
  std::shared_ptr<Checkbox> loopCheckbox;
};

// Registers the builders of the five roll-ups above (registerEngineRollups calls it).
void registerBehaviourRollups();

}  // namespace quop
