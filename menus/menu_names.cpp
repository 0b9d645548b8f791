/*
 * Forwards menu requests to whatever function is registered under a name, so the title needs no
 * link to the screens themselves. Each typed wrapper turns its arguments into values and hands
 * them to call, which looks the name up and drops the request when nothing is there. Results are
 * discarded, so a caller who must know whether a screen exists asks menuScreenDefined first.
 */
#include "menus/menu_names.h"

#include <initializer_list>

#include "engine/base/log.h"
#include "engine/scene/value.h"

namespace quop {
namespace {

void call(const char* name, std::initializer_list<Value> args = {}) {
  // Looked up at every call and not cached, so a screen defined later is found from then on.
  const Function* f = functions().find(name);
  if (!f || !f->fn) {
    logDebug("Menus: ", name, " is not there yet; nothing happens");
    return;
  }
  f->call(CallArgs(args.begin(), args.size()));
}

// Tests presence, not value: state 0 is passed on as 0, and nothing becomes an empty value.
Value stateValue(MenuState s) { return s ? Value(*s) : Value(); }

}  // namespace

bool menuScreenDefined(const char* name) {
  const Function* f = functions().find(name);
  return f && f->fn;
}

void createLevelSelectionUI() { call(CREATE_LEVEL_SELECTION_UI); }
void destroyLevelSelectionUI() { call(DESTROY_LEVEL_SELECTION_UI); }
void animateLevelSelectionOn(MenuState previous) {
  call(ANIMATE_LEVEL_SELECTION_ON, {stateValue(previous)});
}
void animateLevelSelectionOff(MenuState next) {
  call(ANIMATE_LEVEL_SELECTION_OFF, {stateValue(next)});
}
void animateLevelLayerIn() { call(ANIMATE_LEVEL_LAYER_IN); }
void createShopUI() { call(CREATE_SHOP_UI); }
void destroyShopUI() { call(DESTROY_SHOP_UI); }
void animateOnShop(MenuState previous) { call(ANIMATE_ON_SHOP, {stateValue(previous)}); }
void animateOffShop(MenuState next) { call(ANIMATE_OFF_SHOP, {stateValue(next)}); }
void enterShop() { call(ENTER_SHOP); }
void createTitleTutorial() { call(CREATE_TITLE_TUTORIAL); }
void destroyTitleTutorial() { call(DESTROY_TITLE_TUTORIAL); }
void animateTutorialOn(MenuState previous) { call(ANIMATE_TUTORIAL_ON, {stateValue(previous)}); }
void animateTutorialOff(MenuState next) { call(ANIMATE_TUTORIAL_OFF, {stateValue(next)}); }
void createProfileUI() { call(CREATE_PROFILE_UI); }
void destroyProfileUI() { call(DESTROY_PROFILE_UI); }
void animateOnProfile(MenuState other) { call(ANIMATE_ON_PROFILE, {stateValue(other)}); }
void animateOffProfile(MenuState other) { call(ANIMATE_OFF_PROFILE, {stateValue(other)}); }
void enableProfileLabel(bool enabled) { call(ENABLE_PROFILE_LABEL, {Value(enabled)}); }
void replaceWithCutScene1() { call(REPLACE_WITH_CUTSCENE_1); }
// Calls the same name as replaceWithCutScene1; the extra true is the whole difference.
void replaceWithCutScene1ToTitle() { call(REPLACE_WITH_CUTSCENE_1, {Value(true)}); }
void pushCredits() { call(PUSH_CREDITS); }

}  // namespace quop
