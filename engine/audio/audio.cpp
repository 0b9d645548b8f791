/*
 * Plays sound effects and music streams through a backend that is opened on first need. Effects
 * are samples stored under an id, and each play adds an instance with its own voice; a stream is a
 * single voice with a level that ramps can move. After the actions of every fixed step a hook
 * advances the streams and then the effects, which is where fades progress, finished sounds are
 * dropped and placed sounds follow their nodes. Voices depend on samples and both on the backend,
 * so teardown goes in that order. With a silent backend the operations are also logged as records.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_components.h"
#include "engine/base/log.h"
#include "engine/base/reset_hooks.h"
#include "engine/base/time.h"
#include "engine/gfx/camera.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/services/device.h"

namespace quop {
namespace {

// Set by the constructor and cleared at the end of the destructor, so `audioIfAlive` neither
// creates the object nor returns it once it is destroyed.
Audio* gAlive = nullptr;

// Fades count fixed steps whose sum drifts a little below the nominal time.
constexpr double kTimeSlack = 1e-9;

// Out-of-range numbers are clamped; a non-number is bad input and falls back.
double sane(double v, double fallback, double lo, double hi, const char* what) {
  // Tested before the clamp because a NaN compares false with both bounds and would pass through
  // it. Infinity falls back too: an infinite volume becomes 1, while a volume of 10 is clamped to
  // 4.
  if (!std::isfinite(v)) {
    logWarning("Audio: the ", what, " is not a number; using ", fallback);
    return fallback;
  }
  return std::clamp(v, lo, hi);
}

double saneVolume(double v) { return sane(v, 1.0, 0.0, 4.0, "volume"); }
double saneSeconds(double v) { return sane(v, 0.0, 0.0, 24 * 3600.0, "time"); }

}  // namespace

Audio& audio() {
  static Audio a;
  return a;
}

Audio* audioIfAlive() { return gAlive; }

// Both hooks capture `this` and are registered under the name "audio"; the destructor passes null
// under the same name to take them away.
Audio::Audio() {
  gAlive = this;
  director().addStepHook(StepPhase::AfterActions, "audio",
                         [this] { update(FIXED_UPDATE_INTERVAL); });
  addResetHook("audio", [this] { reset(); });
}

// The hooks go first so that no step or reset reaches an object being torn down.
Audio::~Audio() {
  director().addStepHook(StepPhase::AfterActions, "audio", nullptr);
  addResetHook("audio", nullptr);
  shutdown();
  gAlive = nullptr;
}

void Audio::start() {
  if (!backend_) backend_ = startAudioBackend(device().headless());
}

// Voices and samples came from the backend, so they are dropped while it still exists. If it was
// never opened, the state is still reset but `stopAudioBackend` is not called.
void Audio::shutdown() {
  reset();
  if (!backend_) return;
  backend_.reset();
  stopAudioBackend();
}

// The one accessor that opens the backend. Even asking `silent` does so, whereas `record` and
// `update` look at `backend_` directly and leave it closed.
AudioBackend& Audio::backend() {
  start();
  return *backend_;
}

bool Audio::silent() { return backend().silent(); }

// Logs with a silent backend alone, so the list does not grow while real sound plays. Each entry
// carries the step count at which it happened.
void Audio::record(AudioRecord r) {
  if (!backend_ || !backend_->silent()) return;
  r.step = director().stepCount();
  records_.push_back(std::move(r));
}

std::vector<AudioRecord> Audio::records(AudioRecord::Kind kind) const {
  std::vector<AudioRecord> out;
  for (const auto& r : records_)
    if (r.kind == kind) out.push_back(r);
  return out;
}

// Drops everything without records and without running end callbacks. The backend stays open, but
// listeners have to be added again.
void Audio::reset() {
  // Voices before the samples they play.
  instances_.clear();
  effects_.clear();
  streams_.clear();
  listeners_.clear();
  records_.clear();
  // Ids keep growing, so that an id kept from before the reset never names a new sound.
  effectsMuted_ = false;
  musicMuted_ = false;
}

// --- Effects

bool Audio::loadEffect(const std::string& id, const std::string& file) {
  if (id.empty()) {
    logWarning("Audio: a sound effect needs an id (file \"", file, "\")");
    return false;
  }
  // Also stops every instance of the old sample, which would otherwise play a sample about to be
  // freed. As this happens before the load, a failed load leaves the id empty and not with its
  // former sound.
  unloadEffect(id);
  auto sample = backend().loadEffect(file);
  if (!sample) {
    logWarning("Audio: cannot load the sound effect \"", file, "\" for ", id);
    return false;
  }
  effects_[id] = Effect{file, std::move(sample)};
  record({.kind = AudioRecord::Kind::LoadEffect, .name = id, .file = file});
  return true;
}

void Audio::unloadEffect(const std::string& id) {
  auto e = effects_.find(id);
  if (e == effects_.end()) return;
  for (auto it = instances_.begin(); it != instances_.end();) {
    // Taken before the stop, which erases `it`; erasing from a map leaves the other iterators
    // valid.
    auto next = std::next(it);
    if (it->second.effect == id) stopInstance(it, true);
    it = next;
  }
  // Recorded before the erase, because the file name lives in the entry.
  record({.kind = AudioRecord::Kind::UnloadEffect, .name = id, .file = e->second.file});
  effects_.erase(e);
}

bool Audio::effectLoaded(const std::string& id) const { return effects_.count(id) > 0; }

std::string Audio::effectFile(const std::string& id) const {
  auto e = effects_.find(id);
  return e == effects_.end() ? std::string() : e->second.file;
}

std::optional<AudioInstanceId> Audio::playEffect(const std::string& id, bool loop, double volume,
                                                 double pan, double speed) {
  return playEffectAt(id, nullptr, loop, volume, pan, speed);
}

std::optional<AudioInstanceId> Audio::playEffectAt(const std::string& id, const Transform* where,
                                                   bool loop, double volume, double pan,
                                                   double speed) {
  // A muted effect is refused, not postponed: it does not start when the mute ends.
  if (effectsMuted_) return std::nullopt;
  auto e = effects_.find(id);
  if (e == effects_.end()) {
    logDebug("Audio: no sound effect under ", id);
    return std::nullopt;
  }
  // Frees at most one slot. If the map is still full afterwards, every instance loops, and the new
  // sound gives way to them.
  makeRoomForEffect();
  if (instances_.size() >= MAX_EFFECT_INSTANCES) {
    logWarning("Audio: ", MAX_EFFECT_INSTANCES, " looping effects play already; ", id,
               " does not start");
    return std::nullopt;
  }
  Instance inst;
  inst.effect = id;
  inst.volume = saneVolume(volume);
  inst.pan = sane(pan, 0.0, -1.0, 1.0, "pan");
  inst.speed = sane(speed, 1.0, 0.01, 8.0, "speed");
  inst.loop = loop;
  inst.placed = where && where->node();
  if (inst.placed) inst.where = const_cast<Transform*>(where);
  // Has to precede `play`, so that a distant sound starts at its reduced gain instead of at full
  // volume until the next step.
  place(inst);
  inst.voice = backend().play(*e->second.sample, inst.gain, inst.currentPan, inst.speed, loop);
  if (!inst.voice) {
    logWarning("Audio: the sound effect ", id, " could not start");
    return std::nullopt;
  }
  // An id is used up only once the voice has started. The record is written before `inst` is moved
  // into the map, and holds both the volume asked for and the gain after distance.
  AudioInstanceId instance = nextInstance_++;
  record({.kind = AudioRecord::Kind::PlayEffect,
          .name = id,
          .file = e->second.file,
          .id = instance,
          .volume = inst.volume,
          .gain = inst.gain,
          .pan = inst.currentPan,
          .speed = inst.speed,
          .loop = loop});
  instances_.emplace(instance, std::move(inst));
  return instance;
}

// Makes no change when there is room or when all instances loop. The stop it causes is not
// recorded, unlike one that was asked for.
void Audio::makeRoomForEffect() {
  if (instances_.size() < MAX_EFFECT_INSTANCES) return;
  // Instance ids grow, so the first one-shot in the map is the oldest.
  for (auto it = instances_.begin(); it != instances_.end(); ++it) {
    if (!it->second.loop) {
      stopInstance(it, false);
      return;
    }
  }
}

// `it` is invalid afterwards, so loops must fetch the next iterator first. The record comes before
// the erase because it reads the instance.
void Audio::stopInstance(std::map<AudioInstanceId, Instance>::iterator it, bool log) {
  if (log) {
    record({.kind = AudioRecord::Kind::StopEffect,
            .name = it->second.effect,
            .file = effectFile(it->second.effect),
            .id = it->first});
  }
  instances_.erase(it);
}

void Audio::stopEffect(AudioInstanceId instance) {
  auto it = instances_.find(instance);
  if (it != instances_.end()) stopInstance(it, true);
}

bool Audio::effectPlaying(AudioInstanceId instance) const { return instances_.count(instance) > 0; }

std::optional<EffectInstanceInfo> Audio::effectInstance(AudioInstanceId instance) const {
  auto it = instances_.find(instance);
  if (it == instances_.end()) return std::nullopt;
  const Instance& i = it->second;
  return EffectInstanceInfo{i.effect, i.volume, i.gain, i.currentPan, i.speed, i.loop, i.placed};
}

// Works out gain and pan without touching the voice. Without a listener, or for a sound that is
// not placed, the volume and pan asked for apply unchanged.
void Audio::place(Instance& i) {
  i.gain = i.volume;
  i.currentPan = i.pan;
  if (!i.placed) return;
  // A source whose node is gone stays where it was last heard.
  if (Transform* t = i.where.get())
    if (Node* n = t->node()) i.lastPosition = n->worldPosition();
  auto listener = listenerPosition();
  if (!listener) return;
  Vec2 offset = i.lastPosition - *listener;
  double d = offset.length();
  // Full within the near distance, zero from the far one, linear between: halfway f is 0.5, so a
  // volume of 0.8 gives a gain of 0.4.
  double f = d <= AUDIO_NEAR_DISTANCE ? 1.0
             : d >= AUDIO_FAR_DISTANCE
                 ? 0.0
                 : 1.0 - (d - AUDIO_NEAR_DISTANCE) / (AUDIO_FAR_DISTANCE - AUDIO_NEAR_DISTANCE);
  i.gain = i.volume * f;
  // Distance to the right adds to the pan asked for: half of `AUDIO_PAN_DISTANCE` adds 0.5, so 0.7
  // becomes 1.2 and is clamped to 1.
  i.currentPan = std::clamp(i.pan + offset.x / AUDIO_PAN_DISTANCE, -1.0, 1.0);
}

void Audio::updateEffects(double seconds) {
  for (auto it = instances_.begin(); it != instances_.end();) {
    Instance& i = it->second;
    // Advanced before the test, so a sound that ends within this step is dropped in it. The erase
    // returns the next iterator, which is why that path skips the increment.
    i.voice->advance(seconds);
    if (!i.voice->playing()) {
      it = instances_.erase(it);
      continue;
    }
    if (i.placed) {
      place(i);
      i.voice->setGainPan(i.gain, i.currentPan);
    }
    ++it;
  }
}

// --- Listener

void Audio::addListener(AudioListener* listener) {
  // Drops dead handles and the listener's own entry, so that it is listed once, at the end. Adding
  // it again therefore makes it the preferred one; null just prunes.
  std::erase_if(listeners_,
                [&](const Handle<AudioListener>& h) { return !h || h.get() == listener; });
  if (listener) listeners_.emplace_back(listener);
}

std::optional<Vec2> Audio::listenerPosition() const {
  // Searched from the back: the listener added last wins, and one that is gone or has no node
  // gives way to the one before it.
  for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
    AudioListener* l = it->get();
    Node* n = l ? l->node() : nullptr;
    if (!n) continue;
    // A camera's node stands at the view's corner: the player hears from its middle.
    if (Camera* cam = l->gameObject()->get<Camera>()) {
      Box v = cam->visibleWorld();
      return Vec2{(v.x1 + v.x2) / 2, (v.y1 + v.y2) / 2};
    }
    return n->worldPosition();
  }
  return std::nullopt;
}

// --- Streams

Audio::Stream* Audio::findStream(StreamId stream) {
  auto it = streams_.find(stream);
  return it == streams_.end() ? nullptr : &it->second;
}

const Audio::Stream* Audio::findStream(StreamId stream) const {
  auto it = streams_.find(stream);
  return it == streams_.end() ? nullptr : &it->second;
}

// Returns 0 on failure. A loaded stream does not loop and does not play until it is told to.
StreamId Audio::loadStream(const std::string& file) {
  auto voice = backend().openStream(file);
  if (!voice) {
    logWarning("Audio: cannot load the music stream \"", file, "\"");
    return 0;
  }
  StreamId id = nextStream_++;
  Stream s;
  s.file = file;
  s.voice = std::move(voice);
  s.voice->setLoop(false);
  applyGain(s);
  streams_.emplace(id, std::move(s));
  record({.kind = AudioRecord::Kind::LoadStream, .file = file, .id = id});
  return id;
}

// Frees the voice and the `Stream`, so a pointer from `findStream` must not be used afterwards.
// The end callback is not run.
void Audio::unloadStream(StreamId stream) {
  auto it = streams_.find(stream);
  if (it == streams_.end()) return;
  record({.kind = AudioRecord::Kind::UnloadStream, .file = it->second.file, .id = stream});
  streams_.erase(it);
}

bool Audio::streamLoaded(StreamId stream) const { return findStream(stream) != nullptr; }

// The one place where a level reaches the voice; code that changes `level` must call this
// afterwards or the change is not heard.
void Audio::applyGain(Stream& s) { s.voice->setGain(s.level); }

void Audio::playStream(StreamId stream, double fromSeconds, bool loop, double volume) {
  Stream* s = findStream(stream);
  if (!s) return;
  volume = saneVolume(volume);
  fromSeconds = saneSeconds(fromSeconds);
  s->ramp.reset();
  s->loop = loop;
  s->voice->setLoop(loop);
  s->voice->seek(fromSeconds);
  s->level = volume;
  if (musicMuted_ && volume > 0) {
    // Starts silent; the level it was asked for waits for the unmute.
    s->level = 0;
    // A ramp of zero length, which `updateStreams` holds back while music is muted and the target
    // lies above the level. In the first step after the unmute it is already over, so a volume of
    // 0.8 applies at once.
    s->ramp = Ramp{0, volume, 0, 0, AtRampEnd::Nothing};
  }
  applyGain(*s);
  s->voice->play();
  // Asked of the voice, not assumed: if it did not start, the flag stays false and no end is
  // reported later.
  s->playing = s->voice->playing();
  record({.kind = AudioRecord::Kind::PlayStream,
          .file = s->file,
          .id = stream,
          .volume = volume,
          .seconds = fromSeconds,
          .loop = loop});
}

void Audio::stopStream(StreamId stream) {
  Stream* s = findStream(stream);
  if (!s) return;
  s->ramp.reset();
  s->voice->pause();
  s->voice->seek(0);
  // Cleared here so that the next update does not take the paused voice for a track that ran out,
  // which would run the end callback.
  s->playing = false;
  record({.kind = AudioRecord::Kind::StopStream, .file = s->file, .id = stream});
}

void Audio::fadeInStream(StreamId stream, double level, double seconds, bool loop) {
  Stream* s = findStream(stream);
  if (!s) return;
  level = saneVolume(level);
  seconds = saneSeconds(seconds);
  s->loop = loop;
  s->voice->setLoop(loop);
  // A stream that already plays is neither restarted nor silenced; its ramp starts from the
  // present level. A stopped one resumes where it was paused, or from the beginning if it had
  // reached its end.
  if (!s->playing) {
    double length = s->voice->length();
    if (length > 0 && s->voice->position() >= length - kTimeSlack) s->voice->seek(0);
    s->level = 0;
    applyGain(*s);
    s->voice->play();
    s->playing = s->voice->playing();
  }
  record({.kind = AudioRecord::Kind::FadeIn,
          .file = s->file,
          .id = stream,
          .volume = level,
          .seconds = seconds,
          .loop = loop});
  startRamp(stream, *s, level, seconds, AtRampEnd::Nothing);
}

void Audio::fadeOutStream(StreamId stream, double seconds, bool unloadAtEnd) {
  Stream* s = findStream(stream);
  if (!s) return;
  seconds = saneSeconds(seconds);
  s->loop = false;
  s->voice->setLoop(false);
  // Recorded before the ramp starts: with no time to take and `unloadAtEnd` set, `startRamp` frees
  // the stream, and `s` may not be touched after it.
  record({.kind = AudioRecord::Kind::FadeOut, .file = s->file, .id = stream, .seconds = seconds});
  startRamp(stream, *s, 0.0, seconds, unloadAtEnd ? AtRampEnd::Unload : AtRampEnd::Pause);
}

// Changes the level alone: a stream that is paused stays paused.
void Audio::rampStream(StreamId stream, double level, double seconds) {
  Stream* s = findStream(stream);
  if (!s) return;
  level = saneVolume(level);
  seconds = saneSeconds(seconds);
  record({.kind = AudioRecord::Kind::Ramp,
          .file = s->file,
          .id = stream,
          .volume = level,
          .seconds = seconds});
  startRamp(stream, *s, level, seconds, AtRampEnd::Nothing);
}

// The new ramp replaces a running one and starts from the level reached so far, so there is no
// jump: a fade-out called at 0.6 begins at 0.6. A rise asked for while music is muted waits as a
// ramp even when its time is 0.
void Audio::startRamp(StreamId stream, Stream& s, double to, double seconds, AtRampEnd then) {
  s.ramp = Ramp{s.level, to, seconds, 0, then};
  if (seconds > 0 || (musicMuted_ && to > s.level)) return;
  // No time to take: the level and the end of the ramp apply at once.
  s.level = to;
  s.ramp.reset();
  applyGain(s);
  if (then == AtRampEnd::Unload) {
    // Frees `s`, so nothing after this branch may use it.
    unloadStream(stream);
  } else if (then == AtRampEnd::Pause) {
    s.voice->pause();
    s.playing = false;
  }
}

void Audio::setStreamEndCallback(StreamId stream, std::function<void()> callback) {
  if (Stream* s = findStream(stream)) s->onEnd = std::move(callback);
}

// This and the queries below accept an unknown id and answer 0, false or an empty text.
double Audio::streamLevel(StreamId stream) const {
  const Stream* s = findStream(stream);
  return s ? s->level : 0.0;
}

bool Audio::streamPlaying(StreamId stream) const {
  const Stream* s = findStream(stream);
  return s && s->playing;
}

bool Audio::streamLooping(StreamId stream) const {
  const Stream* s = findStream(stream);
  return s && s->loop;
}

bool Audio::streamFading(StreamId stream) const {
  const Stream* s = findStream(stream);
  return s && s->ramp.has_value();
}

double Audio::streamPosition(StreamId stream) const {
  const Stream* s = findStream(stream);
  return s ? s->voice->position() : 0.0;
}

double Audio::streamLength(StreamId stream) const {
  const Stream* s = findStream(stream);
  return s ? s->voice->length() : 0.0;
}

std::string Audio::streamFile(StreamId stream) const {
  const Stream* s = findStream(stream);
  return s ? s->file : std::string();
}

void Audio::updateStreams(double seconds) {
  // Unloading and callbacks can change `streams_`, which would break the loop over it, so both are
  // collected here and carried out afterwards.
  std::vector<StreamId> toUnload;
  std::vector<std::function<void()>> ended;
  for (auto& [id, s] : streams_) {
    s.voice->advance(seconds);
    // While music is muted a rising ramp stands still, its elapsed time included, and goes on from
    // there after the unmute. A falling one keeps running.
    if (s.ramp && !(musicMuted_ && s.ramp->to > s.level)) {
      Ramp& r = *s.ramp;
      r.elapsed += seconds;
      // Ten steps of 0.1 add up to slightly less than 1; without the slack a fade of one second
      // would need an eleventh step.
      if (r.elapsed >= r.seconds - kTimeSlack) {
        s.level = r.to;
        // Copied out first, because `r` refers into the optional that the next line empties.
        AtRampEnd then = r.then;
        s.ramp.reset();
        if (then == AtRampEnd::Unload) toUnload.push_back(id);
        if (then == AtRampEnd::Pause) {
          s.voice->pause();
          s.playing = false;
        }
      } else {
        // From 0.2 to 1.0 over 2 seconds, the level after 0.5 seconds is 0.2 + 0.8 * 0.25 = 0.4.
        s.level = r.from + (r.to - r.from) * (r.elapsed / r.seconds);
      }
      applyGain(s);
    }
    // Catches a track that ran out by itself. A pause at the end of a ramp has cleared `playing`
    // above, so it does not count as an end.
    if (s.playing && !s.voice->playing()) {
      s.playing = false;
      record({.kind = AudioRecord::Kind::StreamEnded, .file = s.file, .id = id});
      // The function is copied, so it survives a callback that unloads its own stream.
      if (s.onEnd) ended.push_back(s.onEnd);
    }
  }
  // Before the callbacks, so that they find faded-out streams already gone.
  for (StreamId id : toUnload) unloadStream(id);
  // Callbacks run last: they may load, unload or play streams.
  for (auto& fn : ended) fn();
}

void Audio::update(double seconds) {
  // Loading opens the backend, so without one there is nothing to advance. Streams go first: an
  // effect started by an end callback is advanced in the same step.
  if (!backend_) return;
  updateStreams(seconds);
  updateEffects(seconds);
}

}  // namespace quop
