// The audio module: sound effects loaded under ids and played as instances (optionally placed
// relative to the listener), music streams with fades and ramps, and the two mutes. Fades,
// ramps and silent playback advance by the fixed step, never by the wall clock. Without a
// sound device (a headless run, CI) the same calls run on a silent output that keeps time
// and records what happened, so tests can read it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/handle.h"

namespace quop {

class AudioBackend;
class AudioListener;
class EffectSample;
class EffectVoice;
class StreamVoice;
class Transform;

using AudioInstanceId = int64_t;  // a playing effect; never 0
using StreamId = int64_t;         // a loaded stream; 0 is none

// Placement of a sound relative to the listener, in world units: full volume up to the
// near distance, silent from the far distance, linear between; fully to one side at the
// pan distance.
inline constexpr double AUDIO_NEAR_DISTANCE = 512;
inline constexpr double AUDIO_FAR_DISTANCE = 2048;
inline constexpr double AUDIO_PAN_DISTANCE = 1024;
// Effects playing at once; past it the oldest one-shot makes room.
inline constexpr size_t MAX_EFFECT_INSTANCES = 64;

// What the silent output saw, in order (nothing is recorded on a real device).
struct AudioRecord {
  enum class Kind {
    LoadEffect,
    UnloadEffect,
    PlayEffect,
    StopEffect,
    LoadStream,
    UnloadStream,
    PlayStream,
    StopStream,
    FadeIn,
    FadeOut,
    Ramp,
    StreamEnded,
  };
  Kind kind;
  uint64_t step = 0;   // the director's step count when it happened
  std::string name{};  // the effect id; empty for streams
  std::string file{};  // the file of the effect or stream
  int64_t id = 0;      // the effect instance or the stream
  double volume = 0;   // the volume asked for, or the level a fade or ramp goes to
  double gain = 0;     // an effect's gain after placement
  double pan = 0;      // an effect's pan after placement
  double speed = 1;    // an effect's speed
  double seconds = 0;  // a fade's or ramp's time, or where a stream play starts
  bool loop = false;
};

// A playing effect as it stands.
struct EffectInstanceInfo {
  std::string effect;
  double volume = 1;  // as asked
  double gain = 1;    // after placement
  double pan = 0;     // after placement
  double speed = 1;
  bool loop = false;
  bool placed = false;
};

class Audio {
 public:
  Audio();
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Opens the sound device, or the silent output when the device query "headless" is set
  // or no device opens (one log line either way). Every other call starts it when needed.
  void start();
  // Frees every sound and closes the output; the next use starts it again.
  void shutdown();
  bool started() const { return backend_ != nullptr; }
  bool silent();

  // Sound files are named as in the data tree ("data/sfx/menu_001.wav", read through
  // PhysFS) or, for a name the data tree lacks, as a path of the file system.

  // --- Effects, by id. Loading under an id that holds an effect unloads that one first
  // (its instances stop). A file that cannot be read is logged and leaves the id empty.
  bool loadEffect(const std::string& id, const std::string& file);
  void unloadEffect(const std::string& id);
  bool effectLoaded(const std::string& id) const;
  std::string effectFile(const std::string& id) const;
  // Nothing while effects are muted or when the id holds no effect.
  std::optional<AudioInstanceId> playEffect(const std::string& id, bool loop = false,
                                            double volume = 1, double pan = 0, double speed = 1);
  // As playEffect, placed at the transform's node and following it while it plays; pan and
  // volume come from its offset to the listener (unplaced without a listener).
  std::optional<AudioInstanceId> playEffectAt(const std::string& id, const Transform* where,
                                              bool loop = false, double volume = 1, double pan = 0,
                                              double speed = 1);
  void stopEffect(AudioInstanceId instance);
  bool effectPlaying(AudioInstanceId instance) const;
  std::optional<EffectInstanceInfo> effectInstance(AudioInstanceId instance) const;
  size_t effectInstanceCount() const { return instances_.size(); }
  // While muted no effect starts; those already playing go on.
  void setEffectsMuted(bool muted) { effectsMuted_ = muted; }
  bool effectsMuted() const { return effectsMuted_; }

  // --- Streams. A loaded stream waits, paused at its start, until it is played or faded in.
  // Calls with a stream id that is not loaded do nothing.
  StreamId loadStream(const std::string& file);
  void unloadStream(StreamId stream);
  bool streamLoaded(StreamId stream) const;
  // Plays from `fromSeconds` at `volume`, ending any fade.
  void playStream(StreamId stream, double fromSeconds, bool loop, double volume);
  // Stops playing and goes back to the start, ending any fade.
  void stopStream(StreamId stream);
  // Fades from the current level to `level` over `seconds`, looping or once. A stream that
  // is not playing starts silent from where it stands (from the start once it has ended).
  void fadeInStream(StreamId stream, double level, double seconds, bool loop);
  // Fades to silence over `seconds`, no longer looping; at the end the stream pauses where
  // it is, or is unloaded with `unloadAtEnd` (its id is then no longer loaded).
  void fadeOutStream(StreamId stream, double seconds, bool unloadAtEnd);
  // Moves the level to `level` over `seconds`, playing on as it was (ducking, restoring).
  void rampStream(StreamId stream, double level, double seconds);
  // Called once each time the stream reaches its end while playing once.
  void setStreamEndCallback(StreamId stream, std::function<void()> callback);
  double streamLevel(StreamId stream) const;
  bool streamPlaying(StreamId stream) const;
  bool streamLooping(StreamId stream) const;
  bool streamFading(StreamId stream) const;
  double streamPosition(StreamId stream) const;
  double streamLength(StreamId stream) const;
  std::string streamFile(StreamId stream) const;
  // While the music is muted no stream gets louder: plays start silent and rises wait for
  // the unmute; falls (fade-outs) go on, so a playing track can still fade away.
  void setMusicMuted(bool muted) { musicMuted_ = muted; }
  bool musicMuted() const { return musicMuted_; }

  // --- Listener: the newest live audio listener component (see AudioListener).
  void addListener(AudioListener* listener);
  std::optional<Vec2> listenerPosition() const;

  // --- What the silent output recorded.
  const std::vector<AudioRecord>& records() const { return records_; }
  std::vector<AudioRecord> records(AudioRecord::Kind kind) const;
  void clearRecords() { records_.clear(); }

  // Advances fades, ramps, placement and silent playback; the director's step calls it.
  void update(double seconds);
  // Back to nothing loaded, nothing muted, no listener, no records (the output stays open).
  void reset();

 private:
  struct Effect {
    std::string file;
    std::unique_ptr<EffectSample> sample;
  };
  struct Instance {
    std::string effect;
    std::unique_ptr<EffectVoice> voice;
    double volume = 1, pan = 0, speed = 1;
    bool loop = false;
    bool placed = false;
    Handle<Transform> where;
    Vec2 lastPosition;
    double gain = 1, currentPan = 0;
  };
  enum class AtRampEnd { Nothing, Pause, Unload };
  struct Ramp {
    double from = 0, to = 0, seconds = 0, elapsed = 0;
    AtRampEnd then = AtRampEnd::Nothing;
  };
  struct Stream {
    std::string file;
    std::unique_ptr<StreamVoice> voice;
    double level = 1;
    bool loop = false;
    bool playing = false;  // asked to play and not yet paused, stopped or ended
    std::optional<Ramp> ramp;
    std::function<void()> onEnd;
  };

  AudioBackend& backend();
  void record(AudioRecord r);
  Stream* findStream(StreamId stream);
  const Stream* findStream(StreamId stream) const;
  void startRamp(StreamId stream, Stream& s, double to, double seconds, AtRampEnd then);
  void applyGain(Stream& s);
  void place(Instance& i);
  void makeRoomForEffect();
  void stopInstance(std::map<AudioInstanceId, Instance>::iterator it, bool log);
  void updateStreams(double seconds);
  void updateEffects(double seconds);

  std::unique_ptr<AudioBackend> backend_;
  std::map<std::string, Effect> effects_;
  std::map<AudioInstanceId, Instance> instances_;
  std::map<StreamId, Stream> streams_;
  std::vector<Handle<AudioListener>> listeners_;
  std::vector<AudioRecord> records_;
  AudioInstanceId nextInstance_ = 1;
  StreamId nextStream_ = 1;
  bool effectsMuted_ = false;
  bool musicMuted_ = false;
};

// The one audio module of the program.
Audio& audio();
// The audio module while it exists, else null (components freed at exit check it).
Audio* audioIfAlive();

}  // namespace quop
