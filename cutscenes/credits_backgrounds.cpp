/*
 * Builds and moves what surrounds the staff roll. All four background trees are loaded up front,
 * but only the first is attached; the changer's sequence later attaches, fades and frees them one
 * by one through the record's handles. The figures move in per-update tickers that share a
 * Tableau. Only the stone's ticker counts towards the moment of rolling away; the hero, the
 * switch, the apple and the dancers react to the stone's x. The record must outlive the changer's
 * steps, which refer to it.
 */
#include "cutscenes/credits_backgrounds.h"

#include <cmath>
#include <string>

#include "core/constants.h"
#include "core/display.h"
#include "core/user_component_types.h"
#include "core/visual_actions.h"
#include "cutscenes/credits.h"
#include "cutscenes/staff_roll.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/gfx/display_metrics.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "persist/achievements.h"
#include "persist/pluto_persist.h"
#include "ui/animation_widget.h"
#include "ui/ticker.h"
#include "ui/ui_record.h"

namespace quop::cutscenes {
namespace {

bool fourThree() {
  const int res = displayConstants().DISPLAY_RES;
  return res == RES_NORMAL || res == RES_NORMAL_2048;
}

Vec2 design(double x, double y) { return UDIM(x / 1024, y / 768); }

// Files are numbered from 1, the record's arrays from 0. A failed load still gives a node, so the
// loading loop and the changer need no special case for it.
std::unique_ptr<Node> loadBackground(int k) {
  const std::string file = std::string(LEVEL_FOLDER) + "credits_" + std::to_string(k) + ".dat";
  LoadedImage image = PlutoPersist::load({}, file);
  if (image.node) return std::move(image.node);
  logWarning("Credits: background ", file, " did not load",
             image.error.empty() ? std::string() : " (" + image.error + ")",
             "; an empty one stands in");
  return Node::create("credits_" + std::to_string(k) + " (missing)");
}

// Background k (0-based) is taken off the record's node and freed once it has faded out.
void freeBackground(CreditsUI& ui, int k) {
  Node* n = ui.scrollerNode[k].get();
  Node* parent = n ? n->parent() : nullptr;
  // The parent gives up ownership here, and the node's release is put off rather than done inside
  // this callback. A tree without a parent is left alone and only its handle is cleared.
  if (parent) releaseNodeLater(parent->removeChild(n));
  ui.scrollerNode[k].reset();
}

void attachBackground(CreditsUI& ui, int k) {
  logInfo("Credits: background ", k + 1, " fades in");
  // Moving the tree out empties its waiting slot, so a second call would add nothing. The handle
  // in scrollerNode goes on pointing at the same tree.
  if (ui.pendingScroller[k] && ui.node()) ui.node()->addChild(std::move(ui.pendingScroller[k]));
}

GameObject* backgroundObject(CreditsUI& ui, int k) {
  Node* n = ui.scrollerNode[k].get();
  return n ? n->gameObject() : nullptr;
}

// --- The tableau.

struct DancerPlace {
  // Design pixels, for the 4:3 classes and for the others. A dancer starts at its start point and
  // climbs, y falling, until it reaches its top.
  Vec2 start43, startOther;
  double top43, topOther;
};
// All dancers climb at one speed, so the starting y sets when each arrives: the one from 1000
// reaches its place first, the one from 3200 or 3723 last.
const DancerPlace kDancers[8] = {
    {{100, 1000}, {100, 1000}, 156, 150}, {{700, 1300}, {700, 1300}, 156, 150},
    {{800, 1500}, {800, 1500}, 153, 145}, {{200, 1900}, {200, 1900}, 153, 145},
    {{300, 2200}, {300, 2200}, 153, 145}, {{400, 2400}, {400, 2400}, 153, 145},
    {{507, 2975}, {507, 3013}, 153, 143}, {{600, 3200}, {600, 3723}, 153, 144},
};

// What the figures' updates share: the stone they all watch and the speed factors.
struct Tableau {
  // Weak because the stone's own ticker holds the Tableau; a shared pointer would close a circle
  // and keep the stone alive for good.
  std::weak_ptr<AnimationWidget> stone;
  double stoneWidth = 0;
  double factorX = 1, factorY = 1;
  double stoneX() const {
    auto s = stone.lock();
    // With the stone gone the figures still get a number, 0, instead of following a dead pointer.
    return s ? s->getPos().x : 0;
  }
};
using TableauPtr = std::shared_ptr<Tableau>;

std::shared_ptr<AnimationWidget> figure(const std::string& desc, Vec2 at43, Vec2 atOther, int z) {
  auto w = creditsPicture(desc);
  w->setPos(fourThree() ? design(at43.x, at43.y) : design(atOther.x, atOther.y));
  w->setZ(z);
  return w;
}

// Runs `fn(widget)` once per update while the widget lives.
void onEveryUpdate(const std::shared_ptr<AnimationWidget>& w,
                   std::function<void(AnimationWidget&)> fn) {
  // The ticker sits on the widget's own game object, so a shared pointer in the lambda would make
  // the widget keep itself alive.
  std::weak_ptr<AnimationWidget> weak = w;
  addTicker(*w->gameObject(), GENERIC_USERSCRIPT_TYPE, [weak, fn](UserComponent&) {
    if (auto self = weak.lock()) fn(*self);
  });
}

void animateStone(const std::shared_ptr<AnimationWidget>& stone, const TableauPtr& tab) {
  onEveryUpdate(stone, [tab, timer = 0.0](AnimationWidget& w) mutable {
    const double dt = FIXED_UPDATE_INTERVAL;
    timer += dt;
    Transform* t = w.transform();
    t->setRotation(t->rotation() + 4 * dt);
    // Until now the stone only turns on the spot. From here it also travels 350 * factorX per
    // second, and the quit timer leaves it 128 - 118 = 10 s, enough for 3500 * factorX, to cross
    // the screen.
    if (timer <= STONE_ROLLS_AWAY_AFTER) return;
    t->setPosition(t->x() + 350 * tab->factorX * dt, t->y());
    // Every update asks; the achievement completes, toasts and saves only the first time.
    updateAchievementAndSave(THEME_ACHIEVEMENT, 100);
  });
}

// The hero is placed afresh from the stone at every update, touching it from behind: with a stone
// 100 wide at x = 300 he stands at 300 - 50 - 25 = 225. Gear and handle turn as long as the stone
// is to their left and stop where they are once it has passed.
void animateSwitch(CreditsUI& ui, const TableauPtr& tab) {
  onEveryUpdate(ui.hero, [tab](AnimationWidget& w) {
    w.setPos(tab->stoneX() - tab->stoneWidth / 2 - 25, w.getPos().y);
  });
  onEveryUpdate(ui.switchGear, [tab](AnimationWidget& w) {
    if (tab->stoneX() < w.getPos().x)
      w.transform()->setRotation(w.transform()->rotation() + FIXED_UPDATE_INTERVAL);
  });
  onEveryUpdate(ui.switchHandle, [tab](AnimationWidget& w) {
    if (tab->stoneX() < w.getPos().x)
      w.transform()->setRotation(w.transform()->rotation() +
                                 FIXED_UPDATE_INTERVAL * 2 * M_PI / 0.77);
  });
  onEveryUpdate(ui.workerRedApple, [tab, changed = false](AnimationWidget& w) mutable {
    // The flag makes the change happen once; without it the animation would be set again at every
    // update after the stone has passed.
    if (changed || !(tab->stoneX() > w.getPos().x)) return;
    changed = true;
    w.changeAnimation(PUSHED_APPLE_PICTURE);
    w.setPos(fourThree() ? design(930, 154) : design(940, 148));
  });
}

// The top and the starting x are worked out once, so the dancer must already stand at its start
// when this is called. Only the sixth dancer (k = 5) sways.
void animateDancer(const std::shared_ptr<AnimationWidget>& dancer, int k, const TableauPtr& tab) {
  const DancerPlace& p = kDancers[k];
  const double top = design(0, fourThree() ? p.top43 : p.topOther).y;
  const double startX = dancer->getPos().x;
  const bool sways = k == 5;
  onEveryUpdate(dancer, [tab, top, startX, sways, changed = false, t = 0.0,
                         lastX = startX](AnimationWidget& w) mutable {
    if (changed) return;
    const double dt = FIXED_UPDATE_INTERVAL;
    Vec2 pos = w.getPos();
    // Once the stone's x reaches the dancer's, the dancer changes picture and stays put; the flag
    // ends its updates for good.
    if (!(tab->stoneX() < pos.x)) {
      changed = true;
      w.changeAnimation(PUSHED_APPLE_PICTURE);
      return;
    }
    // The test comes before the step, so the last step may overshoot by less than its own length;
    // the next update then sets y exactly to the top.
    pos.y = pos.y > top ? pos.y - 35 * tab->factorY * dt : top;
    if (sways) {
      t += dt;
      // Sways up to 75 design pixels to either side of the start, between 325 and 475 for the
      // start at 400, with one full swing in 2 * pi, about 6.3 s.
      pos.x = startX + std::sin(t) * UDIM(75.0 / 1024, 0).x;
      // The picture is mirrored while the dancer moves right, judged against the x of the update
      // before.
      if (Sprite* s = w.sprite()) s->setFlipHorizontal(pos.x > lastX);
      lastX = pos.x;
    }
    w.setPos(pos);
  });
}

}  // namespace

Vec2 creditsBackgroundScale() {
  const DisplayConstants& d = displayConstants();
  if (d.ISLEVELMAPPING) return {1, 1};
  const double hs = displayMetrics().hudScaleRatio();
  // Width and height are scaled separately, so the picture fills the screen even when its shape
  // differs: 2048 x 1152 with a HUD ratio of 2 gives (1, 0.75).
  return {d.SCREEN_WIDTH / hs / 1024, d.SCREEN_HEIGHT / hs / 768};
}

void loadCreditsBackgrounds(CreditsUI& ui) {
  const Vec2 scale = creditsBackgroundScale();
  const bool mapping = displayConstants().ISLEVELMAPPING;
  for (int k = 0; k < 4; ++k) {
    std::unique_ptr<Node> tree = loadBackground(k + 1);
    tree->setZOrder(1000 * (k + 1));
    if (!mapping && tree->transform()) tree->transform()->setScale(scale);
    // Made invisible while still detached, so that a tree does not flash up between being attached
    // and the start of its fade-in.
    if (k > 0) changeAlphaRecursive(tree->gameObject(), 0);
    // The handle has to be taken before the tree is moved into the node or the waiting slot.
    ui.scrollerNode[k] = tree.get();
    if (k == 0)
      ui.node()->addChild(std::move(tree));
    else
      ui.pendingScroller[k] = std::move(tree);
  }
}

// Needs loadCreditsBackgrounds to have run, because the fades take their game objects now, even
// for trees that are still waiting. The cross-fades begin after 32.5, 65.5 and 98.5 s, and the
// fourth background is never freed here but stays until the record goes.
ExecutionPtr makeBackgroundChanger(CreditsUI& ui) {
  std::vector<ExecutionPtr> steps;
  for (int k = 0; k < 3; ++k) {
    steps.push_back(std::make_unique<WaitExecution>(nullptr, BACKGROUND_WAIT_SECONDS));
    steps.push_back(std::make_unique<CallbackExecution>(
        nullptr, ui.guarded([&ui, k] { attachBackground(ui, k + 1); })));
    steps.push_back(std::make_unique<ConcurrentExecution>(
        nullptr, executionList(std::make_unique<FadeOutExecution>(backgroundObject(ui, k),
                                                                  BACKGROUND_FADE_SECONDS),
                               std::make_unique<FadeInExecution>(backgroundObject(ui, k + 1),
                                                                 BACKGROUND_FADE_SECONDS))));
    steps.push_back(std::make_unique<CallbackExecution>(
        nullptr, ui.guarded([&ui, k] { freeBackground(ui, k); })));
  }
  return std::make_unique<SequenceExecution>(nullptr, std::move(steps));
}

// The stone and the hero start left of the screen. All figures are created before any is animated,
// since the tickers' set-up reads the stone's width and the dancers' positions. Draw order rises
// from the switch and the apple over the dancers to the stone and the hero.
void createCreditsFigures(CreditsUI& ui) {
  ui.rollingStone = figure("rollingstone.yaml", {-250, 105}, {-250, 91}, 5101);
  ui.hero = figure("hero_0/push2.yaml", {-280, 157}, {-276, 151}, 5102);
  ui.switchBase = figure("holdswitch_base.yaml", {869, 173}, {869, 170}, 5000);
  ui.switchGear = figure("holdswitch_gear.yaml", {853, 138}, {853, 135}, 5001);
  ui.switchHandle = figure("holdswitch.yaml", {887, 153}, {887, 150}, 5002);
  ui.workerRedApple = figure("red_apple/circle2.yaml", {879, 172}, {879, 168}, 5003);
  for (int k = 0; k < 8; ++k)
    ui.dance[k] = figure("credits/dance" + std::to_string(k + 1) + ".yaml", kDancers[k].start43,
                         kDancers[k].startOther, 5100);

  auto tab = std::make_shared<Tableau>();
  tab->stone = ui.rollingStone;
  tab->stoneWidth = ui.rollingStone->getRect().x;
  const double hs = displayMetrics().hudScaleRatio(), wu = displayMetrics().worldUnit();
  tab->factorX = hs * wu;
  tab->factorY = hs * wu;
  animateStone(ui.rollingStone, tab);
  animateSwitch(ui, tab);
  for (int k = 0; k < 8; ++k) animateDancer(ui.dance[k], k, tab);
}

}  // namespace quop::cutscenes
