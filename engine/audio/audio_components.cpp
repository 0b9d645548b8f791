/*
 * Ties sounds to scene components: a source holds one sound at a time, a stream or an effect,
 * which load fills, play and stop drive and release gives back. Both load and the destructor go
 * through release, so the old sound is unloaded before its id is lost.
 */
#include "engine/audio/audio_components.h"

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace quop {

void AudioListener::onAttached() { audio().addListener(this); }

AudioSource::~AudioSource() { release(); }

// The serial keeps sources that load the same file apart; under a shared id the second load would
// unload the first one's effect.
std::string AudioSource::effectId() const { return concat("audio-source:", serial()); }

bool AudioSource::loaded() const {
  // Streams are looked up afresh because a fade-out can unload one while stream_ still holds its
  // id.
  return effectLoaded_ || (stream_ != 0 && audio().streamLoaded(stream_));
}

bool AudioSource::load(int audioType, const std::string& file) {
  release();
  type_ = audioType;
  file_ = file;
  if (audioType == STREAM) {
    stream_ = audio().loadStream(file);
    return stream_ != 0;
  }
  if (audioType != EFFECT)
    logWarning("AudioSource: unknown audio type ", audioType, " for \"", file,
               "\"; loading it as an effect");
  effectLoaded_ = audio().loadEffect(effectId(), file);
  return effectLoaded_;
}

void AudioSource::play(bool loop, double volume) {
  if (stream_) {
    audio().playStream(stream_, 0, loop, volume);
    return;
  }
  if (!effectLoaded_) return;
  GameObject* go = gameObject();
  instance_ = audio().playEffectAt(effectId(), go ? go->transform() : nullptr, loop, volume);
}

void AudioSource::stop() {
  if (stream_) audio().stopStream(stream_);
  if (instance_) audio().stopEffect(*instance_);
  instance_.reset();
}

void AudioSource::release() {
  // At exit the audio module may already be gone, taking every sound with it.
  Audio* a = audioIfAlive();
  if (a && effectLoaded_) a->unloadEffect(effectId());
  if (a && stream_) a->unloadStream(stream_);
  effectLoaded_ = false;
  stream_ = 0;
  instance_.reset();
}

}  // namespace quop
