// The sound output under the audio module: Allegro's mixer when a sound device opens, or a
// silent output that only keeps time. Files are decoded through Allegro either way (data
// tree names through PhysFS), so a bad file fails the same with or without a device. Used
// by engine/audio/audio.cpp only.
#pragma once

#include <memory>
#include <string>

namespace quop {

// A decoded sound effect.
class EffectSample {
 public:
  virtual ~EffectSample() = default;
  // Length in seconds at normal speed.
  virtual double seconds() const = 0;
};

// One playing instance of an effect; destroying it stops it.
class EffectVoice {
 public:
  virtual ~EffectVoice() = default;
  virtual void setGainPan(double gain, double pan) = 0;
  virtual bool playing() const = 0;
  // Moves the voice's own clock on (the silent output keeps time here).
  virtual void advance(double seconds) {}
};

// An opened music stream, paused until played; destroying it closes it.
class StreamVoice {
 public:
  virtual ~StreamVoice() = default;
  // Length in seconds; 0 when the decoder cannot tell.
  virtual double length() const = 0;
  // Plays (or resumes) from the current position.
  virtual void play() = 0;
  virtual void pause() = 0;
  virtual bool playing() const = 0;
  virtual void seek(double seconds) = 0;
  virtual double position() const = 0;
  virtual void setLoop(bool loop) = 0;
  virtual void setGain(double gain) = 0;
  virtual void advance(double seconds) {}
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual bool silent() const = 0;
  // Null when the file cannot be read or decoded.
  virtual std::unique_ptr<EffectSample> loadEffect(const std::string& file) = 0;
  // Null when no voice could be started.
  virtual std::unique_ptr<EffectVoice> play(EffectSample& sample, double gain, double pan,
                                            double speed, bool loop) = 0;
  virtual std::unique_ptr<StreamVoice> openStream(const std::string& file) = 0;
};

// Opens the sound device unless `silentOnly`; falls back to the silent output (one log line
// says which and why). Needs Allegro started; without it the output decodes nothing.
std::unique_ptr<AudioBackend> startAudioBackend(bool silentOnly);
// Undoes what startAudioBackend installed in Allegro (after the backend is destroyed).
void stopAudioBackend();

}  // namespace quop
