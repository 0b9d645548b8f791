// The audio components of a game object: the listener that placed effects are heard from
// (the camera carries it) and an audio source that holds one sound file.
#pragma once

#include <optional>
#include <string>

#include "engine/audio/audio.h"
#include "engine/scene/component.h"

namespace quop {

// Sounds placed in the world are heard from this node, or from the middle of the view when
// the node carries the camera. With several listeners the newest one still alive counts.
class AudioListener : public Component {
 public:
  static constexpr int TYPE = GC_AUDIO_LISTENER_TYPE;
  AudioListener() : Component(TYPE) {}
  void onAttached() override;
};

// One sound file on a game object: an effect (type 0), played placed at the node, or a
// music stream (type 1). The sound is freed with the component.
class AudioSource : public Component {
 public:
  static constexpr int TYPE = GC_AUDIO_SOURCE_TYPE;
  enum : int { EFFECT = 0, STREAM = 1 };

  AudioSource() : Component(TYPE) {}
  ~AudioSource() override;

  // Replaces what the source holds. An unknown type is logged and loaded as an effect; the
  // type and file are kept as given either way, so that they are stored back unchanged.
  bool load(int audioType, const std::string& file);
  int audioType() const { return type_; }
  const std::string& fileName() const { return file_; }
  bool loaded() const;

  // Plays the sound from its start; nothing when nothing is loaded (or effects are muted).
  void play(bool loop = false, double volume = 1);
  void stop();
  std::optional<AudioInstanceId> instance() const { return instance_; }
  StreamId stream() const { return stream_; }

  void onDetaching() override { release(); }

 private:
  std::string effectId() const;
  void release();

  int type_ = EFFECT;
  std::string file_;
  bool effectLoaded_ = false;
  StreamId stream_ = 0;
  std::optional<AudioInstanceId> instance_;
};

}  // namespace quop
