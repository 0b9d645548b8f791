#include "core/music_manager.h"

#include <map>

#include "core/constants.h"
#include "core/module_state.h"
#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "engine/services/device.h"

namespace quop {
namespace {

struct State {
  std::map<int, StreamId> stageStream;  // the tracks loaded and not yet unloaded
  std::optional<int> currentStage;
  Handle<Node> node;  // the preview node while installed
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

StreamId held(int stage) {
  auto it = state().stageStream.find(stage);
  return it == state().stageStream.end() ? 0 : it->second;
}

StreamId currentStream() { return state().currentStage ? held(*state().currentStage) : 0; }

UserComponent* previewComponent() {
  Node* n = state().node.get();
  if (!n || !n->gameObject()) return nullptr;
  for (UserComponent* c : n->gameObject()->userComponents())
    if (c->type() == GENERIC_USERSCRIPT_TYPE) return c;
  return nullptr;
}

Value previewUpdate(CallArgs args) {
  auto* c = arg(args, 0).asComponentOf<UserComponent>();
  if (!c) return {};
  Table& r = *c->extraData();
  if (!r.getBool("start")) return {};
  double timer = r.getNumber("timer") + FIXED_UPDATE_INTERVAL;
  r.set("timer", timer);
  double startTime = r.getNumber("startTime");
  double endTime = r.getNumber("endTime");
  double fadeoutTime = r.getNumber("fadeoutTime", MusicManager::PREVIEW_FADE_SECONDS);
  int id = static_cast<int>(r.getNumber("id"));
  if (timer + kTimeMargin >= endTime - startTime - fadeoutTime && !r.getBool("isfadeOuted")) {
    MusicManager::fadeOutStage(id, fadeoutTime, false);
    r.set("isfadeOuted", true);
  }
  if (timer > endTime + kPreviewTail - startTime + kTimeMargin) {
    MusicManager::stopMusic(id);
    MusicManager::restore();
    r.set("start", false);
    if (auto end = state().previewEnd) end();
    r.set("timer", 0);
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
  return std::string(it->second) + (device().isTouchDevice() ? ".mp3" : ".ogg");
}

void loadStage(int stage) {
  unloadStage(stage);
  std::optional<std::string> file = stageFile(stage);
  if (!file) {
    logWarning("MusicManager: no music for stage ", stage);
    return;
  }
  StreamId s = audio().loadStream(std::string(MUSIC_FOLDER) + *file);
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
  if (!update) state().currentStage = stage;
}

void fadeOutStage(int stage, double fadeTime, bool unload) {
  StreamId s = held(stage);
  if (!s) return;
  audio().fadeOutStream(s, fadeTime, unload);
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

void restore() {
  logInfo("MusicManager.restore : ",
          state().currentStage ? std::to_string(*state().currentStage) : std::string("nil"));
  if (StreamId s = currentStream()) audio().rampStream(s, 1.0, DUCK_SECONDS);
}

void mute(bool isMute) {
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
  r.set("timer", 0);
  r.set("start", false);
  r.set("fadeoutTime", PREVIEW_FADE_SECONDS);
  r.set("isfadeOuted", false);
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
  playMusicAtTime(id, startTime, false, 0);
  fadeInStage(id, PREVIEW_FADE_SECONDS, false, false);
  Table& r = *c->extraData();
  r.set("start", true);
  r.set("startTime", startTime);
  r.set("endTime", endTime);
  r.set("id", id);
  r.set("timer", 0);
  r.set("isfadeOuted", false);
}

void stopTryMusic() {
  UserComponent* c = previewComponent();
  if (!c) return;
  Table& r = *c->extraData();
  if (!r.getBool("start")) return;
  r.set("timer", r.getNumber("endTime") - r.getNumber("startTime") - r.getNumber("fadeoutTime"));
}

void setTryMusicEndCallback(std::function<void()> cb) { state().previewEnd = std::move(cb); }

void unInstallTryMusic(int id) {
  logInfo("unInstallTryMusic");
  // The shop may close before a stopped preview has run out: the music must not stay ducked.
  if (previewRunning()) restore();
  unloadStage(id);
  if (Node* n = state().node.get()) n->release();
  state().node.reset();
}

Node* previewNode() { return state().node.get(); }

bool previewRunning() {
  UserComponent* c = previewComponent();
  return c && c->extraData()->getBool("start");
}

}  // namespace MusicManager
}  // namespace quop
