/*
 * Shows pages of component icons in a pushed scene and adds the clicked one to the editor's
 * selected object. Static tables, one per page, pair an icon with a component type and its set-up
 * functions; chooserEntry() is the bounds-checked way into them for both drawing and clicking. The
 * arrows change the page and first-icon indices in the module state, and refresh() redraws the
 * slots from these. A click goes through pick() to addChosenComponent() and then pops the scene,
 * whose exit purges the widgets.
 */
#include "editor/component_chooser.h"

#include <algorithm>
#include <functional>
#include <span>

#include "core/module_state.h"
#include "core/user_component_types.h"
#include "editor/chooser_screen.h"
#include "editor/component_removal.h"
#include "editor/editor_selection.h"
#include "editor/editor_state.h"
#include "engine/base/log.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_fixture.h"
#include "engine/physics/physics_joint.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "level/background_components.h"
#include "level/camera_area.h"
#include "level/camera_tour.h"
#include "mechanics/auto_flip_board.h"
#include "mechanics/big_coin.h"
#include "mechanics/boot.h"
#include "mechanics/bumper.h"
#include "mechanics/coin.h"
#include "mechanics/constant_force.h"
#include "mechanics/demo_impulse.h"
#include "mechanics/door.h"
#include "mechanics/flip_marker.h"
#include "mechanics/flip_marker_stick.h"
#include "mechanics/fragile_board.h"
#include "mechanics/ghost_platform.h"
#include "mechanics/goal.h"
#include "mechanics/hammer.h"
#include "mechanics/hit_trigger.h"
#include "mechanics/hold_switch.h"
#include "mechanics/hole.h"
#include "mechanics/key.h"
#include "mechanics/moving_platform.h"
#include "mechanics/portal_in.h"
#include "mechanics/portal_out.h"
#include "mechanics/pressure_trigger.h"
#include "mechanics/push_trigger.h"
#include "mechanics/rolling_stone.h"
#include "mechanics/spawn_point.h"
#include "mechanics/speed_platform.h"
#include "mechanics/star.h"
#include "mechanics/star_timer.h"
#include "mechanics/switch.h"
#include "mechanics/treasure_chest.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/labels.h"
#include "ui/ui_manager.h"

namespace quop {
namespace {

constexpr double kRowY = 384;
// Leaves 22 between neighbouring icons of 128.
constexpr double kSlotSpacing = 150;
constexpr double kIconSize = 128;
// A fixture on an object without an event receiver: 100 x 100.
constexpr double kDefaultFixtureHalfSize = 50;

// Row order is display order, counted from 1. A row with an add function is added by that function
// alone; the others go through addComponentOfType and get no set-up, as their init is null.
const ChooserEntry kBuiltIn[] = {
    {"icon_sprite.yaml", GC_SPRITE_TYPE, nullptr, nullptr, nullptr},
    {"icon_bitmapsource.yaml", GC_BITMAPSOURCE_TYPE, nullptr, nullptr, nullptr},
    {"icon_rigidbody.yaml", GC_BODY_TYPE, initBody, nullptr, nullptr},
    {"icon_shape.yaml", GC_FIXTURE_TYPE, initFixture, nullptr, nullptr},
    {"icon_constraint.yaml", GC_JOINT_TYPE, initJoint, nullptr, nullptr},
    {"icon_sound.yaml", GC_AUDIO_SOURCE_TYPE, nullptr, nullptr, nullptr},
    {"icon_listener.yaml", GC_AUDIO_LISTENER_TYPE, nullptr, nullptr, nullptr},
    {"icon_emitter.yaml", GC_PARTICLE_EMITTER_TYPE, nullptr, nullptr, nullptr},
    {"icon_animation.yaml", GC_ANIMATION_TYPE, nullptr, nullptr, nullptr},
    {"icon_textdrawer.yaml", GC_TEXT_DRAWER_TYPE, nullptr, nullptr, nullptr},
};

// These rows leave add null, so addChosenComponent creates the component by type and then runs
// init on it. The last column plays no part in adding.
const ChooserEntry kUserscript[] = {
    {"Item/key.yaml", GAMEPLAY_KEY_TYPE, nullptr, initKeyComponent, nullptr},
    {"Item/treasurechest.yaml", GAMEPLAY_TREASURE_CHEST_TYPE, nullptr, initChestComponent, nullptr},
    {"girl/bear_waiting_0.yaml", GAMEPLAY_GOAL_TYPE, nullptr, initGoalComponent, nullptr},
    {"turn.yaml", GAMEPLAY_FLIPMAKER_TYPE, nullptr, initFlipMakerComponent, nullptr},
    {"Item/star.yaml", GAMEPLAY_STAR_TYPE, nullptr, initStarComponent, nullptr},
    {"Item/coin.yaml", GAMEPLAY_COIN_TYPE, nullptr, initCoinComponent, nullptr},
    {"Item/big_coin.yaml", GAMEPLAY_BIG_COIN_TYPE, nullptr, initBigCoinComponent, nullptr},
    {"spawn_point.yaml", GAMEPLAY_SPAWNPOINT_TYPE, nullptr, initSpawnPointComponent, nullptr},
    {"icon_cameraanchor.yaml", EDITOR_CAMERA_ANCHOR_TYPE, nullptr, initCameraAnchorComponent,
     nullptr},
    {"switch.yaml", GAMEPLAY_SWITCH_TYPE, nullptr, initSwitchComponent, deinitSwitchComponent},
    {"holdswitch.yaml", GAMEPLAY_HOLDSWITCH_TYPE, nullptr, initHoldSwitchComponent, nullptr},
    {"boot.yaml", GAMEPLAY_BOOT_TYPE, nullptr, initBootComponent, nullptr},
    {"pushtrigger_thumb.yaml", GAMEPLAY_PUSHTRIGGER_TYPE, nullptr, initPushTriggerComponent,
     nullptr},
    {"pressuretrigger_thumb.yaml", GAMEPLAY_PRESSURETRIGGER_TYPE, nullptr,
     initPressureTriggerComponent, nullptr},
    {"hammer_1.yaml", GAMEPLAY_HAMMER_TYPE, nullptr, initHammerComponent, nullptr},
    {"door2.yaml", GAMEPLAY_DOOR_TYPE, nullptr, initDoorComponent, nullptr},
    // The red apple keeps its own settings: no set-up.
    {"red_apple/walking.yaml", GAMEPLAY_NEW_REDAPPLE_TYPE, nullptr, nullptr, nullptr},
    {"movingplatform.yaml", MOVING_PLATFORM_TYPE, nullptr, initMovingPlatformComponent, nullptr},
    {"bumper.yaml", GAMEPLAY_BUMPER_TYPE, nullptr, initBumperComponent, nullptr},
    {"hole.yaml", GAMEPLAY_HOLE_TYPE, nullptr, initHoleComponent, nullptr},
    {"speedplatform_thumb.yaml", GAMEPLAY_SPEEDPLATFORM_TYPE, nullptr, initSpeedPlatformComponent,
     nullptr},
    {"triggerghostplatform_unlocked.yaml", GAMEPLAY_GHOSTPLATFORM_TYPE, nullptr,
     initTriggerGhostPlatformComponent, nullptr},
    {"time_01.yaml", GAMEPLAY_STAR_TIMER_TYPE, nullptr, initStarTimerComponent, nullptr},
    {"cameratrigger.yaml", GAMEPLAY_CAMERATRIGGER_TYPE, nullptr, initCameraTriggerComponent,
     nullptr},
    {"hittrigger.yaml", GAMEPLAY_HITTRIGGER_TYPE, nullptr, initHitTriggerComponent, nullptr},
    {"rollingstone.yaml", GAMEPLAY_ROLLINGSTONE_TYPE, nullptr, initRollingStoneComponent, nullptr},
    {"motor_platform.yaml", GAMEPLAY_AUTOFLIPBOARD_TYPE, nullptr, initAutoFlipboardComponent,
     nullptr},
    {"fragile_board.yaml", GAMEPLAY_FRAGILEBOARD_TYPE, nullptr, initFragileBoardComponent, nullptr},
    {"const_force.yaml", GAMEPLAY_CONSTANTFORCE_TYPE, nullptr, initConstantForceComponent, nullptr},
    {"portal_in.yaml", GAMEPLAY_PORTALIN_TYPE, nullptr, initPortalInComponent, nullptr},
    {"portal_out.yaml", GAMEPLAY_PORTALOUT_TYPE, nullptr, initPortalOutComponent, nullptr},
    {"camera_area.yaml", GAMEPLAY_CAMERA_AREA_TYPE, nullptr, initCameraAreaComponent, nullptr},
    {"turn2.yaml", GAMEPLAY_FLIP_MARKER_STICK_TYPE, nullptr, initFlipMakerStickComponent, nullptr},
};

// With six rows this page scrolls by one step only: the first slot can hold entry 1 or 2.
const ChooserEntry kBackground[] = {
    {"icon_rotation.yaml", GAMEPLAY_BG_ROTATION_TYPE, nullptr, initBackgroundRotationComponent,
     nullptr},
    {"icon_swing.yaml", GAMEPLAY_BG_SWING_TYPE, nullptr, initBackgroundSwingComponent, nullptr},
    {"icon_loop.yaml", GAMEPLAY_BG_KEYFRAME_TYPE, nullptr, initBackgroundKeyframeComponent,
     nullptr},
    {"icon_animation_player.yaml", GAMEPLAY_BG_ANIMATION_PLAYER_TYPE, nullptr,
     initBackgroundAnimationPlayerComponent, nullptr},
    {"icon_emitter.yaml", GAMEPLAY_BG_PARTICLE_CHANGER_TYPE, nullptr, initParticleChangerComponent,
     nullptr},
    {"icon_loopfader.yaml", GAMEPLAY_BG_LOOPFADER_TYPE, nullptr, initBackgroundLoopFaderComponent,
     nullptr},
};

// A single row, fewer than the five slots, so scrolling this page takes the first-slot index below
// 1.
const ChooserEntry kDemo[] = {
    {"question.yaml", GAMEPLAY_DEMO_FORCE_IMPULSE_TYPE, nullptr, initImpulseComponent, nullptr},
};

// Maps a page number, from 1, to its table. The tables are static, so entry pointers taken from
// the span stay valid after it is gone. Any other number gives an empty span, which callers see as
// a count of 0 and null entries. A new page needs a case here, a caption in chooserPageCaption and
// a higher CHOOSER_PAGE_COUNT.
std::span<const ChooserEntry> page(int p) {
  switch (p) {
    case 1:
      return kBuiltIn;
    case 2:
      return kUserscript;
    case 3:
      return kBackground;
    case 4:
      return kDemo;
    default:
      return {};
  }
}

// Both indices count from 1 and survive closing, because chooserOnExit clears only the widgets and
// chooserOnEnter resets only the closing flag.
struct State {
  int pageIndex = 1;
  int iconIndex = 1;
  ChooserWidgets widgets;
  // Set by the first pick or EXIT: a second click among the same step's events would pop
  // the editor's scene as well.
  bool closing = false;
};
State& state() { return resettableState<State>("editor.componentChooser"); }

void refresh() {
  const State& s = state();
  const ChooserWidgets& w = s.widgets;
  // The caption stands for the slots too: chooserOnEnter makes them all before it calls refresh,
  // and chooserOnExit clears them together. Without this check a refresh off screen would go
  // through null pointers.
  if (!w.caption) return;
  for (int k = 0; k < CHOOSER_SLOT_COUNT; ++k) {
    const ChooserEntry* e = chooserEntry(s.pageIndex, s.iconIndex + k);
    // A slot with no entry gets an empty picture name, which wipes what an earlier page or scroll
    // position left there. On page 4 with index 1, slot 0 asks for entry 1 and slots 1 to 4 for
    // entries 2 to 5, which are null.
    w.slots[k]->changeAnimation(e ? e->icon : "");
    w.slots[k]->autoFit();
  }
  w.caption->setText(chooserPageCaption(s.pageIndex), LABEL_RED);
  // Must follow setText, as the width depends on the new text: a caption 300 wide is placed at
  // 362, which centres it on 512.
  w.caption->setPos(512 - w.caption->getRect().x / 2, 100);
}

void showPage(int p) {
  // Pages do not wrap: Up on page 1 and Down on page 4 stay where they are.
  state().pageIndex = std::clamp(p, 1, CHOOSER_PAGE_COUNT);
  state().iconIndex = 1;  // even when the page stays
  refresh();
}

void scrollLeft() {
  // The lower bound also brings a short page back in one step: from -3, max(1, -4) gives 1.
  state().iconIndex = std::max(1, state().iconIndex - 1);
  refresh();
}

// Up to the view that ends on the page's last entry; on a page of fewer than five entries
// that bound lies below 1 and is taken as it is.
void scrollRight() {
  State& s = state();
  // On a page of ten entries the bound is 6, so the last view shows 6 to 10. On page 4, with one
  // entry, it is -3: the slots then ask for -3 to 1 and the entry sits in the fifth.
  s.iconIndex = std::min(s.iconIndex + 1, chooserEntryCount(s.pageIndex) - 4);
  refresh();
}

void close() {
  state().closing = true;
  director().popScene();
}

// Adds the entry in the given slot to the selected object and closes the chooser. The screen
// closes even when nothing was added, be it for want of a selected object or because
// addChosenComponent refused; its result is not looked at.
void pick(int slot) {
  State& s = state();
  const int k = s.iconIndex + slot;
  const ChooserEntry* entry = chooserEntry(s.pageIndex, k);
  if (s.closing || !entry) return;
  logInfo("Click to choose component: ", entry->type);
  Node* selected = EditorSelection::get();
  if (GameObject* object = selected ? selected->gameObject() : nullptr)
    addChosenComponent(*entry, *object);
  setCurrentState(STATE_FREE);
  close();
}

std::shared_ptr<AnimationWidget> makeSlot(int slot) {
  // Starts without a picture; the refresh at the end of chooserOnEnter fills it in.
  auto t = std::make_shared<AnimationWidget>(std::nullopt, "", kIconSize, kIconSize);
  // Slot 2 is the middle one, so slots 0 to 4 are placed at 212, 362, 512, 662 and 812.
  t->setPos(512 + (slot - 2) * kSlotSpacing, kRowY);
  // Holds the slot number and not an entry, so the page and scroll position at the time of the
  // click decide what is picked. An empty slot returns false; a filled one returns true even when
  // pick() ignores the click because the chooser is closing.
  t->clickHandler = [slot] {
    const State& s = state();
    if (!chooserEntry(s.pageIndex, s.iconIndex + slot)) return false;
    pick(slot);
    return true;
  };
  UIManager::addWidget(t);
  return t;
}

void chooserOnEnter(Node&) {
  State& s = state();
  // The state outlives the scene, so the flag set by the previous closing has to be cleared before
  // this screen can take a pick or EXIT.
  s.closing = false;
  ChooserWidgets& w = s.widgets;
  makeChooserButtons(w, kRowY,
                     {.up = [] { showPage(state().pageIndex - 1); },
                      .down = [] { showPage(state().pageIndex + 1); },
                      .left = scrollLeft,
                      .right = scrollRight,
                      .exit =
                          [] {
                            // Nothing is added; the editor comes back free.
                            if (!state().closing) close();
                          }});
  w.caption = std::make_shared<Label>();
  UIManager::addWidget(w.caption);
  for (int k = 0; k < CHOOSER_SLOT_COUNT; ++k) w.slots[k] = makeSlot(k);
  refresh();
}

void chooserOnExit(Node&) {
  // Emptied before the purge, so chooserWidgets() and refresh() no longer see these widgets, while
  // the local copy keeps them alive until the function returns.
  ChooserWidgets w = std::move(state().widgets);
  state().widgets = {};
  purgeWidgets({w.caption});
  purgeChooserButtons(w);
  for (const auto& t : w.slots) purgeWidgets({t});
}

}  // namespace

void openComponentSelection() {
  pushChooserScene("component chooser", chooserOnEnter, chooserOnExit);
}

int chooserPageIndex() { return state().pageIndex; }
int chooserIconIndex() { return state().iconIndex; }

std::string chooserPageCaption(int p) {
  static const char* const captions[] = {"Built-in Components", "Userscript Components",
                                         "Background Components", "Demo Components"};
  // The caption order has to follow the cases in page(). A number outside 1 to CHOOSER_PAGE_COUNT
  // gives an empty string and never indexes the array.
  return p >= 1 && p <= CHOOSER_PAGE_COUNT ? captions[p - 1] : "";
}

int chooserEntryCount(int p) { return static_cast<int>(page(p).size()); }

const ChooserEntry* chooserEntry(int p, int k) {
  const std::span<const ChooserEntry> entries = page(p);
  // The lower check matters as much as the upper one: after scrolling right on a short page,
  // refresh() and the click handlers ask for entries at 0 and below.
  return k >= 1 && k <= static_cast<int>(entries.size()) ? &entries[k - 1] : nullptr;
}

// Refuses a second component of the same type, then creates the new one either through the entry's
// own add function or by type followed by init. An entry with an add function never has its init
// run here.
bool addChosenComponent(const ChooserEntry& entry, GameObject& object) {
  // The engine finds only the first component of a type: a second one would be dead weight
  // saved with the level. Several fixtures on one body are the exception.
  if (entry.type != GC_FIXTURE_TYPE && object.find(entry.type)) {
    logWarning("Component chooser: the object already has a component of type ", entry.type,
               "; nothing added");
    return false;
  }
  // The add functions return nothing and may decline, as initFixture does without a body, so
  // success is read from the growth of the component list.
  const size_t before = object.components().size();
  if (entry.add) {
    entry.add(object);
  } else if (Component* c = addComponentOfType(object, entry.type)) {
    // The isUser() check is what makes the cast to UserComponent valid; it must stay ahead of the
    // call.
    if (entry.init && c->isUser()) entry.init(static_cast<UserComponent&>(*c));
  }
  return object.components().size() > before;
}

// Makes no check for an existing body: the rule of one component per type is kept by
// addChosenComponent, so a direct caller has to see to it.
void initBody(GameObject& object) { object.add<Body>(); }

void initFixture(GameObject& object) {
  Body* body = object.get<Body>();
  // Returning before the add leaves the component count as it was, which addChosenComponent
  // reports as false.
  if (!body) {
    logWarning("Component chooser: a fixture needs a body on the object; nothing added");
    return;
  }
  double halfWidth = kDefaultFixtureHalfSize, halfHeight = kDefaultFixtureHalfSize;
  if (const auto* r = object.get<EventReceiver>()) {
    halfWidth = r->width / 2;
    halfHeight = r->height / 2;
  }
  // setBox is given full sizes, so the halves are doubled again: a receiver of 80 by 40 gives
  // halves of 40 and 20 and a box of 80 by 40.
  object.add<Fixture>(body)->setBox(halfWidth * 2, halfHeight * 2);
}

void initJoint(GameObject& object) { object.add<Joint>(); }

const ChooserWidgets& chooserWidgets() { return state().widgets; }

}  // namespace quop
