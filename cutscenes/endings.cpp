/*
 * Plays the three ending slide shows from one table. Entering a show's scene loads its atlas, adds
 * its pictures invisibly and pushes a single sequence that fades them in one by one and then calls
 * the entry's leadOn, which changes the scene. The exit hook removes the pictures again. They are
 * kept per ending in the shared State, in picture order.
 */
#include "cutscenes/endings.h"

#include <functional>
#include <string>

#include "core/constants.h"
#include "core/display.h"
#include "core/execution.h"
#include "core/force_load.h"
#include "core/module_state.h"
#include "core/visual_actions.h"
#include "cutscenes/intros.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "hud/level_entrance.h"
#include "ui/animation_widget.h"
#include "ui/ui_manager.h"

namespace quop::cutscenes {
namespace {

// clipPositions and waitDuration run in parallel, one entry per picture; a missing wait would be
// read past the end of its vector.
struct EndingSpec {
  const char* module;
  const char* atlas;
  const char* stage;
  std::vector<Vec2> clipPositions;  // design pixels
  std::vector<double> waitDuration;
  bool lastFirst;  // the pictures are added from the last to the first
  void (*leadOn)();
};

// Each picture takes 0.5 s to fade in and then its wait, after a first pause of 0.5 s. Ending 1
// thus leads on after 0.5 + 1.0 + 1.5 + 5.5 = 8.5 s, ending 3 after 10 s.
const EndingSpec kEndings[] = {
    {"ending_1",
     "atlas/ending_1_000.png",
     "stage1",
     {{480, 193}, {725, 534}, {525, 387}},
     {0.5, 1.0, 5.0},
     true,
     [] { replaceWithCutScene2(); }},
    {"ending_2",
     "atlas/ending_2_000.png",
     "stage2",
     {{455, 179}, {700, 179}, {514, 482}},
     {0.5, 1.0, 5.0},
     false,
     [] { replaceWithCutScene3(); }},
    {"ending_3",
     "atlas/ending_3_000.png",
     "stage3",
     {{289, 185}, {289, 365}, {289, 545}, {627, 392}},
     {0.5, 1.0, 1.0, 5.0},
     false,
     [] { replaceWithTitle(); }},
};

struct State {
  std::vector<std::shared_ptr<AnimationWidget>> clips[3];
};
State& state() { return resettableState<State>("cutscenes.endings"); }

void addPictures(const EndingSpec& spec, std::vector<std::shared_ptr<AnimationWidget>>& clips) {
  const int n = static_cast<int>(spec.clipPositions.size());
  clips.assign(n, nullptr);
  for (int i = 0; i < n; ++i) {
    // Only the order of adding is turned round, for three pictures 2, 1, 0. Each is still stored
    // under its own number, so the fades run from the first to the last either way.
    const int k = spec.lastFirst ? n - 1 - i : i;
    auto w = std::make_shared<AnimationWidget>(
        std::nullopt, std::string("ending/") + spec.stage + "/" + std::to_string(k + 1) + ".yaml");
    const Vec2 p = spec.clipPositions[k];
    w->setPos(UDIM(p.x / 1024, p.y / 768));
    UIManager::addWidget(w);
    w->setAlpha(0);
    clips[k] = w;
  }
}

void onEnter(int index) {
  const EndingSpec& spec = kEndings[index];
  setGameState(GS_CUTSCENE);
  trimForceLoad();
  beginForceLoad();
  // The atlas is loaded before the pictures that use it are created.
  forceLoad(displayConstants().BITMAP_FOLDER + spec.atlas);
  endForceLoad();
  auto& clips = state().clips[index];
  addPictures(spec, clips);
  std::vector<ExecutionPtr> show;
  show.push_back(std::make_unique<WaitExecution>(nullptr, 0.5));
  for (size_t k = 0; k < clips.size(); ++k) {
    show.push_back(std::make_unique<FadeInExecution>(clips[k]->gameObject(), 0.5));
    show.push_back(std::make_unique<WaitExecution>(nullptr, spec.waitDuration[k]));
  }
  show.push_back(std::make_unique<CallbackExecution>(nullptr, spec.leadOn));
  director().actions().push(std::make_unique<SequenceExecution>(nullptr, std::move(show)));
}

void onExit(int index) {
  for (auto& clip : state().clips[index])
    if (clip) UIManager::removeWidgetPurge(*clip);
  state().clips[index].clear();
}

void enter(int index) {
  auto scene = Node::create(kEndings[index].module);
  scene->onEnter = [index](Node&) { onEnter(index); };
  scene->onExit = [index](Node&) { onExit(index); };
  director().replaceScene(std::move(scene));
}

}  // namespace

void replaceWithEnding1() { enter(0); }
void replaceWithEnding2() { enter(1); }
void replaceWithEnding3() { enter(2); }

const std::vector<std::shared_ptr<AnimationWidget>>& endingPictures(int ending) {
  static const std::vector<std::shared_ptr<AnimationWidget>> none;
  // Any other number yields one static empty list, so the returned reference is valid in every
  // case.
  return ending >= 1 && ending <= 3 ? state().clips[ending - 1] : none;
}

}  // namespace quop::cutscenes
