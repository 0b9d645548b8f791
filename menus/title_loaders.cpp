#include "menus/title_loaders.h"

#include <cstdio>

#include "core/constants.h"
#include "core/display.h"
#include "core/force_load.h"
#include "core/module_state.h"
#include "core/user_component_types.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/services/device.h"
#include "hud/level_entrance.h"
#include "menus/title_screen.h"
#include "ui/now_loading_widget.h"
#include "ui/ticker.h"
#include "ui/ui_manager.h"
#include "ui/ui_stack.h"

namespace quop {
namespace {

struct State {
  std::shared_ptr<NowLoadingWidget> nowLoading;
};
State& state() { return resettableState<State>("menus.titleLoaders"); }

void addPages(std::vector<std::string>& list, const char* atlas, int count) {
  for (int i = 0; i < count; ++i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "atlas/%s_%03d.png", atlas, i);
    list.push_back(buf);
  }
}

void setTitleCurrent() { director().replaceScene(loadTitle()); }

}  // namespace

std::vector<std::string> titleForceLoadListFor(int bitmapHeight, bool chinese) {
  std::vector<std::string> list;
  addPages(list, "title", 2);
  const bool sixPages =
      bitmapHeight == BITMAP_HEIGHT_2048_1536 || bitmapHeight == BITMAP_HEIGHT_960_640;
  addPages(list, "UI_title", sixPages ? 6 : 7);
  if (chinese) list.push_back("atlas/localization_chinese_000.png");
  return list;
}

std::vector<std::string> getForceLoadList() {
  const int bitmapHeight = static_cast<int>(device().number("bitmapHeight", 768));
  const bool chinese = isChineseLanguage(displayConstants().CURRENT_LANGUAGE);
  std::vector<std::string> list = titleForceLoadListFor(bitmapHeight, chinese);
  // The title also draws its near backdrop layer, which our art keeps in an atlas of its own,
  // and the help gallery it builds on entry shows the cards and animated fingers of the
  // in-game atlas (in Chinese also its own fingers).
  addPagesHolding(list, "backdrop_near", {"Background/title/title_layer1#0"});
  addAllPagesOf(list, "UI_ingame");
  if (chinese) addAllPagesOf(list, "UI_ingame_localization_chinese");
  return list;
}

void pushTitleMenuState() {
  UIStack::push(MS_TITLE, {}, animateOffLogo, animateOnLogo, animateOffLogo);
}

void pushTitleNoAnim() {
  pushTitleMenuState();
  auto loader = Node::create("title loader");
  loader->onEnter = [](Node&) {
    trimForceLoad();
    beginForceLoad();
    const std::string& folder = displayConstants().BITMAP_FOLDER;
    for (const std::string& page : getForceLoadList()) forceLoad(folder + page);
    endForceLoad();
  };
  // The title comes from the first update, not the on-enter, so that its on-enter (which
  // lets input through again) falls on a later frame than the loader's.
  addTicker(*loader->gameObject(), GENERIC_USERSCRIPT_TYPE, [done = false](UserComponent&) mutable {
    if (done) return;
    done = true;
    setTitleCurrent();
  });
  director().pushScene(std::move(loader));
  director().clearEveryFrame = false;  // the splash stays on screen meanwhile
}

std::unique_ptr<Node> makeTitleReturnLoader() {
  auto loader = Node::create("title loader");
  addTicker(*loader->gameObject(), GENERIC_USERSCRIPT_TYPE, [](UserComponent&) {
    if (NowLoadingWidget* w = state().nowLoading.get()) w->onUpdate();
  });
  loader->onExit = [](Node&) {
    if (auto w = std::move(state().nowLoading)) UIManager::removeWidgetPurge(*w);
  };
  loader->onEnter = [](Node&) {
    unloadGameSoundAssets();
    state().nowLoading = std::make_shared<NowLoadingWidget>(getForceLoadList(), setTitleCurrent);
    UIManager::addWidget(state().nowLoading);
    director().clearEveryFrame = true;
  };
  return loader;
}

void replaceWithTitleScene() { director().replaceScene(makeTitleReturnLoader()); }

NowLoadingWidget* titleNowLoading() { return state().nowLoading.get(); }

}  // namespace quop
