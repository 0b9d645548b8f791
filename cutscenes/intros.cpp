/*
 * Runs the episode intros as scenes through one shared flow, with an IntroSpec supplying what
 * differs. enter() builds the scene and its input handlers; once the director enters it, onEnter()
 * loads the atlas and sounds, places the panels and queues the timed steps. Presses and the last
 * step meet in the episode's firstClick flag: while it is false a press cuts the show short, once
 * it is true a press leaves. onExit() removes the panels, unloads the sounds, marks the intro
 * played and saves.
 */
#include "cutscenes/intros.h"

#include <string>

#include "core/audio_manager.h"
#include "core/constants.h"
#include "core/display.h"
#include "core/force_load.h"
#include "core/module_state.h"
#include "core/music_manager.h"
#include "cutscenes/intro_shows.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "hud/hud.h"
#include "hud/level_entrance.h"
#include "persist/progress.h"
#include "persist/save_data.h"
#include "ui/animation_widget.h"
#include "ui/key_handler_stack.h"
#include "ui/ui_manager.h"

namespace quop::cutscenes {
namespace {

struct States {
  IntroState one, two, three, four, christmas;
};
States& states() { return resettableState<States>("cutscenes.intros"); }

// Any number other than 1 to 4 selects the Christmas state.
IntroState& stateOf(int episode) {
  States& s = states();
  switch (episode) {
    case 1:
      return s.one;
    case 2:
      return s.two;
    case 3:
      return s.three;
    case 4:
      return s.four;
    default:
      return s.christmas;
  }
}

// One entry of an intro: what its handlers share until the next scene takes over.
struct IntroRun {
  // A plain pointer, so the spec that introSpec() returns has to outlive the scene.
  const IntroSpec* spec = nullptr;
  bool backToTitle = false;
  bool leaving = false;  // the continue was given: further presses wait for the switch
  KeyHandlerToken keys;
};
using RunPtr = std::shared_ptr<IntroRun>;

// Far beyond any window: a press anywhere on the screen reaches the intro, on every display
// class, in full screen and after a resize.
constexpr double kFar = 1e6;

// Clearing the token makes a second call do nothing: press() drops the handler on the continue,
// and onExit() calls here again. An intro without keys never fills the token.
void dropKeyHandler(IntroRun& run) {
  if (run.keys) RemoveEventCallback(run.keys);
  run.keys = {};
}

void press(const RunPtr& run) {
  if (run->leaving) return;
  IntroState& s = stateOf(run->spec->episode);
  if (!s.firstClick) {
    logInfo("Cutscene: ", run->spec->module, " ends its show at a press");
    // Ends the show at once on its last picture; its last step arms the continue.
    director().actions().suppressAll();
    // Set here as well as by the show's last step, so the next press takes the leaving branch.
    s.firstClick = true;
    return;
  }
  // The scene's mouse receiver stays in place until the switch, so this flag, not the removal of
  // the key handler, keeps a further click from starting the switch twice.
  run->leaving = true;
  logInfo("Cutscene: ", run->spec->module, " goes on to ",
          run->backToTitle ? "the title" : "the episode's first level");
  dropKeyHandler(*run);
  if (run->backToTitle)
    replaceWithTitle();
  else
    startLevel(run->spec->episode, 1, doHudBeforeCameratour, doHudAfterCameratour);
}

void onEnter(const IntroSpec& spec) {
  logInfo("Cutscene: ", spec.module, " entered");
  setGameState(GS_CUTSCENE);
  MusicManager::loadStage(MusicManager::CUTSCENE_MUSIC);
  MusicManager::fadeInStage(MusicManager::CUTSCENE_MUSIC, 1.0, false);
  trimForceLoad();
  beginForceLoad();
  forceLoad(displayConstants().BITMAP_FOLDER + spec.atlas);
  endForceLoad();
  for (const IntroSound& sound : spec.sounds)
    AudioManager::load(std::string(SOUND_FOLDER) + sound.file, sound.tag);
  IntroState& s = stateOf(spec.episode);
  UIManager::lift_z_order_begin();
  spec.addPanels(s);
  UIManager::lift_z_order_end();
  // Built after addPanels() because the steps are made from the same state, which by now holds the
  // panels.
  std::vector<ExecutionPtr> show = spec.steps(s);
  show.push_back(std::make_unique<CallbackExecution>(nullptr, [&s] { s.firstClick = true; }));
  director().actions().push(std::make_unique<SequenceExecution>(nullptr, std::move(show)));
  director().clearEveryFrame = true;
}

void onExit(IntroRun& run) {
  const IntroSpec& spec = *run.spec;
  MusicManager::fadeOutStage(MusicManager::CUTSCENE_MUSIC, 1.0, true);
  for (const IntroSound& sound : spec.sounds) AudioManager::unload(sound.tag);
  IntroState& s = stateOf(spec.episode);
  for (auto& clip : s.clips)
    if (clip) UIManager::removeWidgetPurge(*clip);
  s.clips.clear();
  // The move leaves clipGirl null, so introGirl() returns nothing after the exit; in the other
  // intros it is null already.
  if (auto girl = std::move(s.clipGirl)) UIManager::removeWidgetPurge(*girl);
  // Left another way than by the continue, the intro still takes its own handler away.
  dropKeyHandler(run);
  markEpisodeCutscenePlayed(spec.episode, true);
  persistSaveData();
}

void enter(int episode, bool backToTitle) {
  // Dereferenced without a test: the episode must be one that introSpec() knows, as the five
  // callers below ensure.
  const IntroSpec& spec = *introSpec(episode);
  if (Node* camera = director().cameraNode()) camera->setPosition({0, 0});
  auto scene = Node::create(spec.module);
  auto run = std::make_shared<IntroRun>();
  run->spec = &spec;
  run->backToTitle = backToTitle;
  EventReceiver* input = scene->gameObject()->add<EventReceiver>();
  input->setBox(-kFar, -kFar, 2 * kFar, 2 * kFar);
  // The state outlasts an entry, so without this reset a replay would be left at its first press.
  stateOf(episode).firstClick = false;
  input->onMouse = [run](EventReceiver&, const Event& e) {
    // Only the start of a press counts. If the release counted too, one click would both end the
    // show and leave.
    if (e.type != EventType::TouchBegin && e.type != EventType::MouseButtonDown) return false;
    press(run);
    return true;
  };
  if (spec.takesKeys)
    run->keys = SetEventCallback([run](const Event& e) {
      if (e.type == EventType::KeyDown) press(run);
    });
  scene->onEnter = [&spec](Node&) { onEnter(spec); };
  scene->onExit = [run](Node&) { onExit(*run); };
  director().replaceScene(std::move(scene));
}

}  // namespace

void replaceWithCutScene1(bool backToTitle) { enter(1, backToTitle); }
void replaceWithCutScene2(bool backToTitle) { enter(2, backToTitle); }
void replaceWithCutScene3(bool backToTitle) { enter(3, backToTitle); }
void replaceWithCutScene4(bool backToTitle) { enter(4, backToTitle); }
void replaceWithCutSceneChristmas(bool backToTitle) { enter(CHRISTMAS_EPISODE_INDEX, backToTitle); }

bool introShowEnded(int episode) { return stateOf(episode).firstClick; }

const std::vector<std::shared_ptr<AnimationWidget>>& introPanels(int episode) {
  return stateOf(episode).clips;
}

std::shared_ptr<AnimationWidget> introGirl() { return stateOf(1).clipGirl; }

}  // namespace quop::cutscenes
