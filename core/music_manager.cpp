/*
 * Keeps loaded music streams by stage number, fades, ducks and mutes the stage taken as current,
 * and plays timed previews of a track. A stage has to be loaded first: calls that find no stream
 * for it leave the audio alone. A preview needs installTryMusic, which puts a component on a HUD
 * node; tryMusic then fills that component's record, and previewUpdate counts fixed steps through
 * it to fade, stop and bring the ducked music back. The previewed track never becomes the current
 * stage through tryMusic, so ducking and restoring act on the music behind it.
 */
#include "core/music_manager.h"

#include <map>

#include "core/constants.h"
#include "core/module_state.h"
#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/director.h"
#include "engine/scene/field.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "engine/services/device.h"

namespace quop {
namespace {

struct State {
  std::map<int, StreamId> stageStream;  // the tracks loaded and not yet unloaded
  // Set by fadeInStage and kept when that stage is unloaded; currentStream then gives 0 until the
  // stage is loaded again.
  std::optional<int> currentStage;
  Handle<Node> node;  // the preview node while installed
  // Called when a preview runs out in previewUpdate, not by unInstallTryMusic.
  std::function<void()> previewEnd;
};
State& state() { return resettableState<State>("core.musicManager"); }

// The stage music table, by base name; the extension depends on the device.
const std::map<int, const char*>& stageTable() {
  static const std::map<int, const char*> table = {
      {1, "music_stage01"},
      {2, "music_stage02"},
      {3, "music_stage03"},
      {4, "music_stage04"},
      {5, "music_stage01"},
      {MusicManager::CUTSCENE_MUSIC, "music_cutscene"},
      {CHRISTMAS_EPISODE_INDEX, "music_stage901"},
      {MusicManager::THEME_MUSIC, "BriskletMaster"},
      {MusicManager::MENU_MUSIC, "BRK_MENU_guitar"},
  };
  return table;
}

// Preview times are sums of fixed steps; the margin keeps a sum that should land exactly on
// a boundary (1710 steps are 28.5 s) from missing it by a rounding error.
constexpr double kTimeMargin = 1e-9;

// The preview's seconds past the segment's end before it stops.
constexpr double kPreviewTail = 0.1;

// 0 means that no stream is held, and callers test for it before they touch the audio.
StreamId held(int stage) {
  auto it = state().stageStream.find(stage);
  return it == state().stageStream.end() ? 0 : it->second;
}

StreamId currentStream() { return state().currentStage ? held(*state().currentStage) : 0; }

// The fields of the preview's record: a timed piece of a track, from its start to its end
// with a fade before the end.
constexpr Field<bool> START{"start"};
constexpr Field<double> TIMER{"timer"};
constexpr Field<double> START_TIME{"startTime"};
constexpr Field<double> END_TIME{"endTime"};
constexpr Field<double> FADEOUT_TIME{"fadeoutTime"};
constexpr Field<double> TRACK_ID{"id"};
constexpr Field<bool> IS_FADE_OUTED{"isfadeOuted"};

// Null means that no preview is installed: tryMusic warns, stopTryMusic does nothing and
// previewRunning is false.
UserComponent* previewComponent() {
  Node* n = state().node.get();
  if (!n || !n->gameObject()) return nullptr;
  for (UserComponent* c : n->gameObject()->userComponents())
    if (c->type() == GENERIC_USERSCRIPT_TYPE) return c;
  return nullptr;
}

// The timer counts from 0 at tryMusic, so the limits are lengths, not positions in the track. For
// a piece from 30 to 60 with a fade of 1.5, the fade starts at 28.5 and the stop comes once the
// timer is past 30.1.
Value previewUpdate(CallArgs args) {
  auto* c = arg(args, 0).asComponentOf<UserComponent>();
  if (!c) return {};
  Table& r = *c->extraData();
  if (!START.get(r)) return {};
  double timer = TIMER.get(r) + FIXED_UPDATE_INTERVAL;
  TIMER.set(r, timer);
  double startTime = START_TIME.get(r);
  double endTime = END_TIME.get(r);
  double fadeoutTime = FADEOUT_TIME.get(r, MusicManager::PREVIEW_FADE_SECONDS);
  int id = static_cast<int>(TRACK_ID.get(r));
  // The flag lets the fade start once; without it each later step would start it anew.
  if (timer + kTimeMargin >= endTime - startTime - fadeoutTime && !IS_FADE_OUTED.get(r)) {
    // Not unloading keeps the stream in the map, so stopMusic below still finds it and the track
    // can be previewed again.
    MusicManager::fadeOutStage(id, fadeoutTime, false);
    IS_FADE_OUTED.set(r, true);
  }
  if (timer > endTime + kPreviewTail - startTime + kTimeMargin) {
    MusicManager::stopMusic(id);
    MusicManager::restore();
    // Cleared before the callback, so that a callback which starts another preview leaves START
    // true.
    START.set(r, false);
    // The local copy stays valid if the callback installs a different one while it runs.
    if (auto end = state().previewEnd) end();
    TIMER.set(r, 0);
  }
  return {};
}

const Function* previewUpdateFunction() {
  static const Function* f = functions().define("MusicManager.tryMusicUpdate", previewUpdate);
  return f;
}

}  // namespace

namespace MusicManager {

std::optional<std::string> stageFile(int stage) {
  auto it = stageTable().find(stage);
  if (it == stageTable().end()) return std::nullopt;
  // Stage 5 gives "music_stage01.ogg" on a device without touch.
  return std::string(it->second) + (device().isTouchDevice() ? ".mp3" : ".ogg");
}

void loadStage(int stage) {
  // Storing a new id over an old one would lose the only handle by which the old stream can be
  // unloaded.
  unloadStage(stage);
  std::optional<std::string> file = stageFile(stage);
  if (!file) {
    logWarning("MusicManager: no music for stage ", stage);
    return;
  }
  StreamId s = audio().loadStream(std::string(MUSIC_FOLDER) + *file);
  // A failed load leaves the stage without an entry, so later calls treat it as not loaded.
  if (s) state().stageStream[stage] = s;
}

void unloadStage(int stage) {
  StreamId s = held(stage);
  if (!s) return;
  audio().unloadStream(s);
  state().stageStream.erase(stage);
}

void fadeInStage(int stage, double fadeTime, bool loop, std::optional<bool> update) {
  StreamId s = held(stage);
  if (!s) return;
  audio().fadeInStream(s, 1.0, fadeTime, loop);
  // Only the absence of `update` counts: passing false or true both leave the current stage as it
  // was.
  if (!update) state().currentStage = stage;
}

void fadeOutStage(int stage, double fadeTime, bool unload) {
  StreamId s = held(stage);
  if (!s) return;
  audio().fadeOutStream(s, fadeTime, unload);
  // The entry goes at once, without waiting for fadeTime to pass, so the stage can be loaded anew
  // meanwhile.
  if (unload) state().stageStream.erase(stage);
}

void playMusicAtTime(int id, double time, bool loop, double volume) {
  logInfo("MusicManager.playMusicAtTime");
  if (StreamId s = held(id)) audio().playStream(s, time, loop, volume);
}

void stopMusic(int id) {
  if (StreamId s = held(id)) audio().stopStream(s);
}

void duck() {
  if (StreamId s = currentStream()) audio().rampStream(s, DUCK_LEVEL, DUCK_SECONDS);
}

// Returns to full level, not to a remembered one, so repeated duck calls need just one restore.
void restore() {
  logInfo("MusicManager.restore : ",
          state().currentStage ? std::to_string(*state().currentStage) : std::string("nil"));
  if (StreamId s = currentStream()) audio().rampStream(s, 1.0, DUCK_SECONDS);
}

void mute(bool isMute) {
  // The flag is set even with no current stream; the fades below concern the current track alone.
  audio().setMusicMuted(isMute);
  StreamId s = currentStream();
  if (!s) return;
  if (isMute)
    audio().fadeOutStream(s, DUCK_SECONDS, false);
  else
    audio().fadeInStream(s, 1.0, DUCK_SECONDS, true);
}

std::optional<int> currentStage() { return state().currentStage; }
StreamId stageStream(int stage) { return held(stage); }

void installTryMusic(int id) {
  loadStage(id);
  logInfo("installTryMusic");
  if (Node* old = state().node.get()) old->release();  // installed twice: one node only
  Node* n = director().hud().addChild(Node::create("tryMusic"));
  UserComponent* c = addUserComponent(*n->gameObject(), GENERIC_USERSCRIPT_TYPE);
  Table& r = *c->extraData();
  TIMER.set(r, 0);
  // While START is false the update returns early, so the installed node idles until tryMusic.
  START.set(r, false);
  // Stored here because stopTryMusic reads the field without giving a default.
  FADEOUT_TIME.set(r, PREVIEW_FADE_SECONDS);
  IS_FADE_OUTED.set(r, false);
  c->setUpdateFunction(previewUpdateFunction());
  state().node = n;
}

void tryMusic(int id, double startTime, double endTime) {
  UserComponent* c = previewComponent();
  if (!c) {
    logWarning("MusicManager: a music preview was asked for before it was installed");
    return;
  }
  duck();
  // Starts at volume 0 so that the fade below raises the track from silence at startTime.
  playMusicAtTime(id, startTime, false, 0);
  // The last argument keeps currentStage on the background music; otherwise restore would raise
  // the preview instead.
  fadeInStage(id, PREVIEW_FADE_SECONDS, false, false);
  Table& r = *c->extraData();
  START.set(r, true);
  START_TIME.set(r, startTime);
  END_TIME.set(r, endTime);
  TRACK_ID.set(r, id);
  TIMER.set(r, 0);
  // Left true by the previous preview, this would suppress the fade of the new one.
  IS_FADE_OUTED.set(r, false);
}

void stopTryMusic() {
  UserComponent* c = previewComponent();
  if (!c) return;
  Table& r = *c->extraData();
  if (!START.get(r)) return;
  // Moves the timer to the point where the fade begins and leaves the rest to previewUpdate. For
  // 30 to 60 with a fade of 1.5 it becomes 28.5: the next step fades, and the stop follows about
  // 1.6 s later.
  TIMER.set(r, END_TIME.get(r) - START_TIME.get(r) - FADEOUT_TIME.get(r));
}

// An empty function removes the callback, as previewUpdate tests it before calling.
void setTryMusicEndCallback(std::function<void()> cb) { state().previewEnd = std::move(cb); }

void unInstallTryMusic(int id) {
  logInfo("unInstallTryMusic");
  // The shop may close before a stopped preview has run out: the music must not stay ducked.
  if (previewRunning()) restore();
  // The running check above reads the record on the preview node, so the node may be released only
  // after it.
  unloadStage(id);
  if (Node* n = state().node.get()) n->release();
  state().node.reset();
}

Node* previewNode() { return state().node.get(); }

// Stays true through the fade after stopTryMusic, until previewUpdate ends the preview.
bool previewRunning() {
  UserComponent* c = previewComponent();
  return c && START.get(*c->extraData());
}

}  // namespace MusicManager
}  // namespace quop
