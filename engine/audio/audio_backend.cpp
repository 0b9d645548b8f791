/*
 * Plays sound files through one of two outputs behind AudioBackend: Allegro's mixer, or a silent
 * one whose voices move on by the time passed to advance. startAudioBackend picks the output and
 * installs Allegro's audio to suit. Both outputs load through decodeEffect and openAllegroStream;
 * the Allegro one keeps the opened object in its sample or voice, the silent one keeps just the
 * length and frees the rest. Samples and voices own their Allegro objects, so they must be gone
 * before stopAudioBackend uninstalls the audio.
 */
#include "engine/audio/audio_backend.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_audio.h>

#include <cmath>
#include <string>

#include "engine/base/log.h"
#include "engine/scene/data_files.h"

namespace quop {
namespace {

// Allegro sets up its sample and stream functions even when no driver installs, and a driver
// that does not exist on this platform fails at once without probing any device: that is how
// the silent output gets working decoders and nothing else.
constexpr const char* kNoDeviceDriver = "opensl";

bool installDecodersOnly() {
  ALLEGRO_CONFIG* cfg = al_get_system_config();
  const char* previous = cfg ? al_get_config_value(cfg, "audio", "driver") : nullptr;
  // Copied because setting the key below frees the string that previous points to; after that,
  // previous only tells whether the key was set.
  std::string saved = previous ? previous : "";
  if (cfg) al_set_config_value(cfg, "audio", "driver", kNoDeviceDriver);
  bool deviceOpened = al_install_audio();
  // The install has read the driver key by now, so the old setting goes back and a later start can
  // try the real device. A key that was absent is removed again, not left empty.
  if (cfg) {
    if (previous)
      al_set_config_value(cfg, "audio", "driver", saved.c_str());
    else
      al_remove_config_key(cfg, "audio", "driver");
  }
  return deviceOpened;
}

void initDecoders() {
  if (!al_is_acodec_addon_initialized() && !al_init_acodec_addon())
    logWarning("Audio: the sound file decoders failed to start");
}

// Names in the data tree are read through PhysFS, any other from the file system. A data
// name ("data/...") that the mounted tree lacks is missing: it is not looked for in the
// working folder, which may hold another tree. A stream keeps the file it opened, so it goes
// on reading through PhysFS after the scope.
template <class Load>
auto openSoundFile(const std::string& file, Load load) {
  if (dataFileExists(file)) {
    PhysfsFiles physfs;
    return load(normaliseDataName(file).c_str());
  }
  // The decltype yields a null of the loader's own pointer type, so all the returns agree under
  // auto; load is not called there.
  if (normaliseDataName(file).rfind("data/", 0) == 0) return decltype(load(""))(nullptr);
  return load(file.c_str());
}

// Decodes a whole effect; only its length is kept when nothing will play it.
ALLEGRO_SAMPLE* decodeEffect(const std::string& file, double& seconds) {
  ALLEGRO_SAMPLE* s = openSoundFile(file, [](const char* name) { return al_load_sample(name); });
  if (!s) return nullptr;
  unsigned freq = al_get_sample_frequency(s);
  // The length counts frames, so 22050 of them at 44100 Hz give 0.5 seconds; a zero frequency
  // gives 0 instead of a division by zero.
  seconds = freq ? static_cast<double>(al_get_sample_length(s)) / freq : 0.0;
  return s;
}

ALLEGRO_AUDIO_STREAM* openAllegroStream(const std::string& file, double& length) {
  ALLEGRO_AUDIO_STREAM* s =
      openSoundFile(file, [](const char* name) { return al_load_audio_stream(name, 4, 2048); });
  if (!s) return nullptr;
  // Allegro creates streams in the playing state, so without this the music would start as soon as
  // the stream is attached to a mixer.
  al_set_audio_stream_playing(s, false);
  double len = al_get_audio_stream_length_secs(s);
  // A length that is negative, infinite or not a number becomes 0, which the silent voice takes as
  // having no end.
  length = std::isfinite(len) && len > 0 ? len : 0.0;
  return s;
}

// --- Silent output: keeps time, plays nothing.

class SilentSample : public EffectSample {
 public:
  explicit SilentSample(double seconds) : seconds_(seconds) {}
  double seconds() const override { return seconds_; }

 private:
  double seconds_;
};

class SilentEffectVoice : public EffectVoice {
 public:
  SilentEffectVoice(double seconds, double speed, bool loop)
      : seconds_(seconds), speed_(speed), loop_(loop) {}
  void setGainPan(double, double) override {}
  // Elapsed time counts at the effect's speed: a 2 second effect at speed 2 is over after 1
  // second. A loop never ends by itself.
  bool playing() const override { return loop_ || elapsed_ * speed_ < seconds_; }
  void advance(double s) override { elapsed_ += s; }

 private:
  double seconds_, speed_;
  bool loop_;
  double elapsed_ = 0;
};

class SilentStreamVoice : public StreamVoice {
 public:
  explicit SilentStreamVoice(double length) : length_(length) {}
  double length() const override { return length_; }
  void play() override { playing_ = !(length_ > 0 && position_ >= length_); }
  void pause() override { playing_ = false; }
  bool playing() const override { return playing_; }
  // A seek past a known end lands on it: 200 in a 180 second stream gives 180, and play then
  // starts nothing until a seek moves back.
  void seek(double s) override { position_ = length_ > 0 ? std::min(s, length_) : s; }
  double position() const override { return position_; }
  void setLoop(bool loop) override { loop_ = loop; }
  void setGain(double) override {}
  void advance(double s) override {
    if (!playing_) return;
    position_ += s;
    if (length_ <= 0 || position_ < length_) return;
    if (loop_) {
      // The remainder carries the overshoot into the next round: length 10, position 9.9 and a
      // step of 0.3 give 10.2, then 0.2.
      position_ = std::fmod(position_, length_);
    } else {
      position_ = length_;
      playing_ = false;
    }
  }

 private:
  double length_;
  double position_ = 0;
  bool playing_ = false;
  bool loop_ = false;
};

class SilentBackend : public AudioBackend {
 public:
  explicit SilentBackend(bool decoders) : decoders_(decoders) {}
  bool silent() const override { return true; }

  std::unique_ptr<EffectSample> loadEffect(const std::string& file) override {
    // False when Allegro itself is not started; its loaders cannot be used then, so every load
    // fails.
    if (!decoders_) return nullptr;
    double seconds = 0;
    ALLEGRO_SAMPLE* s = decodeEffect(file, seconds);
    if (!s) return nullptr;
    // The full decode has shown that the file is readable and how long it lasts; the sound data is
    // not needed further.
    al_destroy_sample(s);
    return std::make_unique<SilentSample>(seconds);
  }
  std::unique_ptr<EffectVoice> play(EffectSample& sample, double, double, double speed,
                                    bool loop) override {
    return std::make_unique<SilentEffectVoice>(sample.seconds(), speed, loop);
  }
  std::unique_ptr<StreamVoice> openStream(const std::string& file) override {
    if (!decoders_) return nullptr;
    double length = 0;
    ALLEGRO_AUDIO_STREAM* s = openAllegroStream(file, length);
    if (!s) return nullptr;
    al_destroy_audio_stream(s);
    return std::make_unique<SilentStreamVoice>(length);
  }

 private:
  bool decoders_;
};

// --- Allegro's mixer.

class AllegroSample : public EffectSample {
 public:
  AllegroSample(ALLEGRO_SAMPLE* s, double seconds) : sample(s), seconds_(seconds) {}
  ~AllegroSample() override { al_destroy_sample(sample); }
  double seconds() const override { return seconds_; }
  ALLEGRO_SAMPLE* sample;

 private:
  double seconds_;
};

// Does not override advance: Allegro's mixer moves the playback on, so steps passed to advance
// change nothing here.
class AllegroEffectVoice : public EffectVoice {
 public:
  explicit AllegroEffectVoice(ALLEGRO_SAMPLE_INSTANCE* i) : instance_(i) {}
  ~AllegroEffectVoice() override { al_destroy_sample_instance(instance_); }
  void setGainPan(double gain, double pan) override {
    al_set_sample_instance_gain(instance_, static_cast<float>(gain));
    al_set_sample_instance_pan(instance_, static_cast<float>(pan));
  }
  bool playing() const override { return al_get_sample_instance_playing(instance_); }

 private:
  ALLEGRO_SAMPLE_INSTANCE* instance_;
};

class AllegroStreamVoice : public StreamVoice {
 public:
  AllegroStreamVoice(ALLEGRO_AUDIO_STREAM* s, double length) : stream_(s), length_(length) {}
  ~AllegroStreamVoice() override { al_destroy_audio_stream(stream_); }
  double length() const override { return length_; }
  void play() override { al_set_audio_stream_playing(stream_, true); }
  void pause() override { al_set_audio_stream_playing(stream_, false); }
  bool playing() const override { return al_get_audio_stream_playing(stream_); }
  void seek(double s) override {
    // A stream that played to its end only starts again after a rewind.
    if (s <= 0)
      al_rewind_audio_stream(stream_);
    else
      al_seek_audio_stream_secs(stream_, s);
  }
  double position() const override { return al_get_audio_stream_position_secs(stream_); }
  void setLoop(bool loop) override {
    al_set_audio_stream_playmode(stream_, loop ? ALLEGRO_PLAYMODE_LOOP : ALLEGRO_PLAYMODE_ONCE);
  }
  void setGain(double gain) override {
    al_set_audio_stream_gain(stream_, static_cast<float>(gain));
  }

 private:
  ALLEGRO_AUDIO_STREAM* stream_;
  double length_;
};

class AllegroBackend : public AudioBackend {
 public:
  explicit AllegroBackend(ALLEGRO_MIXER* mixer) : mixer_(mixer) {}
  bool silent() const override { return false; }

  std::unique_ptr<EffectSample> loadEffect(const std::string& file) override {
    double seconds = 0;
    ALLEGRO_SAMPLE* s = decodeEffect(file, seconds);
    return s ? std::make_unique<AllegroSample>(s, seconds) : nullptr;
  }
  std::unique_ptr<EffectVoice> play(EffectSample& sample, double gain, double pan, double speed,
                                    bool loop) override {
    // The cast relies on the sample coming from this backend's loadEffect; nothing checks it. The
    // instance shares the sample's buffer, so the sample has to outlive the voice.
    ALLEGRO_SAMPLE_INSTANCE* i =
        al_create_sample_instance(static_cast<AllegroSample&>(sample).sample);
    if (!i) return nullptr;
    // The voice takes ownership first, so the failure return below destroys the instance.
    auto voice = std::make_unique<AllegroEffectVoice>(i);
    al_set_sample_instance_playmode(i, loop ? ALLEGRO_PLAYMODE_LOOP : ALLEGRO_PLAYMODE_ONCE);
    al_set_sample_instance_speed(i, static_cast<float>(speed));
    voice->setGainPan(gain, pan);
    // Attaching comes before playing, since an instance without a mixer cannot play. Gain and pan
    // are already set, so the first sound heard is placed.
    if (!al_attach_sample_instance_to_mixer(i, mixer_) || !al_play_sample_instance(i))
      return nullptr;
    return voice;
  }
  std::unique_ptr<StreamVoice> openStream(const std::string& file) override {
    double length = 0;
    ALLEGRO_AUDIO_STREAM* s = openAllegroStream(file, length);
    if (!s) return nullptr;
    auto voice = std::make_unique<AllegroStreamVoice>(s, length);
    // The stream is still paused from openAllegroStream, so attaching it makes no sound; on
    // failure the voice closes it.
    if (!al_attach_audio_stream_to_mixer(s, mixer_)) return nullptr;
    return voice;
  }

 private:
  ALLEGRO_MIXER* mixer_;
};

}  // namespace

std::unique_ptr<AudioBackend> startAudioBackend(bool silentOnly) {
  if (!al_is_system_installed()) {
    logWarning("Audio: Allegro is not started; sounds are silent and no sound file is read");
    return std::make_unique<SilentBackend>(false);
  }
  if (silentOnly) {
    installDecodersOnly();
    initDecoders();
    logInfo("Audio: headless run, sounds are silent");
    return std::make_unique<SilentBackend>(true);
  }
  if (al_install_audio()) {
    // Reserving none still makes Allegro create its default voice and mixer; effects bring their
    // own instances, so no reserved ones are needed.
    if (al_reserve_samples(0)) {
      if (ALLEGRO_MIXER* mixer = al_get_default_mixer()) {
        initDecoders();
        logInfo("Audio: sound device opened");
        return std::make_unique<AllegroBackend>(mixer);
      }
    }
    // The driver opened but gave no mixer. It must be uninstalled first, because al_install_audio
    // returns at once while audio is installed and would ignore the decoders-only driver.
    al_uninstall_audio();
    installDecodersOnly();
  }
  // A failed install still leaves the decoders usable.
  initDecoders();
  logInfo("Audio: no sound device could be opened, sounds are silent");
  return std::make_unique<SilentBackend>(true);
}

void stopAudioBackend() {
  // One call covers both kinds of install, the real driver and the decoders-only one.
  if (al_is_system_installed()) al_uninstall_audio();
}

}  // namespace quop
