/*
 * Runs the credits from opening to teardown. pushCredits makes a loader scene current; the
 * loader's widget is given setCreditsCurrent as its callback, which replaces the loader with the
 * credits scene. That scene's enter hook builds the CreditsUI record and its exit hook takes it
 * apart. Two sequences on the director's actions keep the time, the background changer and the
 * quit timer, and Back ends both at once by suppressing them. The record, the loading widget and
 * the key handler's token lie in one shared State.
 */
#include "cutscenes/credits.h"

#include "core/audio_manager.h"
#include "core/constants.h"
#include "core/display.h"
#include "core/force_load.h"
#include "core/module_state.h"
#include "core/music_manager.h"
#include "core/user_component_types.h"
#include "cutscenes/credits_backgrounds.h"
#include "cutscenes/staff_roll.h"
#include "engine/base/log.h"
#include "engine/gfx/render.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/services/device.h"
#include "engine/services/url_opener.h"
#include "hud/level_entrance.h"
#include "persist/editions.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/labels.h"
#include "ui/now_loading_widget.h"
#include "ui/ticker.h"
#include "ui/ui_manager.h"

namespace quop::cutscenes {
namespace {

// The two widgets belong to one scene each: nowLoading is set while the loader is entered,
// creditsUI while the credits are. The key token spans both, from pushCredits to the exit of the
// credits.
struct State {
  std::shared_ptr<CreditsUI> creditsUI;
  std::shared_ptr<NowLoadingWidget> nowLoading;
  KeyHandlerToken keys;
};
State& state() { return resettableState<State>("cutscenes.credits"); }

bool fourThree() {
  const int res = displayConstants().DISPLAY_RES;
  return res == RES_NORMAL || res == RES_NORMAL_2048;
}

bool chinese() { return isChineseLanguage(displayConstants().CURRENT_LANGUAGE); }

// "credits/<name>.yaml", or its "_zh-hans" form in Chinese.
std::string localised(const std::string& name) {
  return "credits/" + name + (chinese() ? "_zh-hans" : "") + ".yaml";
}

// Where this is false, createButtons stops early and the three legal buttons stay null, so every
// loop over them tests each pointer.
bool legalPagesInEdition() {
  const PersistSwitches& s = persistSwitches();
  return !s.distributorEdition && !s.desktopStoreEdition;
}

void back() {
  // Every pending step of the changer and the quit timer runs now; the last one asks for the
  // title, whose scene change comes after this returns.
  logInfo("Credits: Back");
  director().actions().suppressAll();
}

// x is in design pixels of a 1024 wide screen; the height is the back button's. The handler keeps
// the bare `setting` pointer, so callers must pass a string that outlives the button, as the
// literals in createButtons do.
std::shared_ptr<Button> legalButton(const std::string& name, double x, const char* setting) {
  auto b = std::make_shared<Button>(std::nullopt, localised(name));
  b->setPos(UDIM(x / 1024, 667.0 / 768));
  b->setZ(6000);
  b->clickHandler = [setting] {
    // The address is looked up at each click, not when the button is built. An absent setting
    // becomes an empty string, and canOpen decides about it like any other.
    const std::string url = device().query(setting).value_or("");
    if (urlOpener().canOpen(url)) urlOpener().open(url);
  };
  return b;
}

void createButtons(CreditsUI& ui) {
  ui.backButton = std::make_shared<Button>(std::nullopt, localised("button_back"));
  ui.backButton->setPos(UDIM(64.0 / 1024, 667.0 / 768));
  ui.backButton->setZ(6000);
  ui.backButton->clickHandler = back;
  ui.backBtnHint = creditsPicture("UI/common/common_ouya_a_button.yaml");
  ui.backBtnHint->setAlignmentLeftTop();
  ui.backBtnHint->transform()->setScale(0.6);
  ui.backBtnHint->setPos(UDIM(125.0 / 1024, 6.0 / 768));
  // One above the button, so the key picture is drawn over it.
  ui.backBtnHint->setZ(ui.backButton->getZ() + 1);
  // The hint hangs on the button's node, not on the credits node. destroyCreditsUI must therefore
  // remove it from there, and before the button itself goes.
  UIManager::addWidget(ui.backBtnHint, ui.backButton->node());
  if (!legalPagesInEdition()) return;
  ui.eulaButton = legalButton("button_EULA", 235, "link.eula");
  ui.ppButton = legalButton("button_pp", 408, "link.privacyPolicy");
  ui.tosButton = legalButton("button_tos", 704, "link.termsOfService");
}

// The masks share the backgrounds' scale so that they cover the same area. Their heights in the
// draw order frame the tableau: the figures have z 5000 to 5102, so the second mask at 5500 lies
// over them, while the buttons at 6000 stay above both masks.
void createMasks(CreditsUI& ui) {
  const Vec2 scale = creditsBackgroundScale();
  ui.mask = creditsPicture("credits/mask.yaml");
  ui.mask->setPos(UDIM(512.0 / 1024, 222.0 / 768));
  ui.mask->setZ(5000);
  ui.mask2 = creditsPicture("credits/black.yaml");
  ui.mask2->setPos(UDIM(512.0 / 1024, 702.0 / 768));
  ui.mask2->setZ(5500);
  for (auto* m : {ui.mask.get(), ui.mask2.get()}) m->transform()->setScale(scale);
}

void createVersionLabel(CreditsUI& ui) {
  ui.versionLabel = std::make_shared<CustomFontLabel>(std::nullopt, "berlin_sans_fb_demi_27.yaml");
  ui.versionLabel->setText(creditsVersionText(), Color{1, 1, 1, 1}, TEXT_ALIGN_RIGHT);
  // The text is right-aligned and x = 1 is the right edge, so a longer version grows to the left.
  // The heights are fractions of the screen: 740 / 768 is about 0.964 and 680 / 720 about 0.944.
  ui.versionLabel->setPos(fourThree() ? UDIM(1, 740.0 / 768) : UDIM(1, 680.0 / 720));
  ui.versionLabel->setZ(10000);
}

// Everything the build hangs on the credits node through the widget manager, in its order.
std::vector<UIRecordPtr> addedWidgets(const CreditsUI& ui) {
  std::vector<UIRecordPtr> list = {ui.mask, ui.mask2, ui.backButton};
  for (const auto& b : {ui.tosButton, ui.ppButton, ui.eulaButton})
    if (b) list.push_back(b);
  for (const auto& w : {ui.switchBase, ui.switchGear, ui.switchHandle, ui.workerRedApple})
    list.push_back(w);
  for (const auto& d : ui.dance) list.push_back(d);
  for (const UIRecordPtr& w :
       {UIRecordPtr(ui.rollingStone), UIRecordPtr(ui.hero), UIRecordPtr(ui.versionLabel)})
    list.push_back(w);
  return list;
}

// The order matters. The backgrounds must be loaded before makeBackgroundChanger, which reads
// their game objects while it builds its steps, and the widgets must exist before addedWidgets
// collects them. The record itself is handed to the widget manager only after its contents hang on
// its node.
std::shared_ptr<CreditsUI> createCreditsUI() {
  director().setKeyboardEnabled(true);
  auto ui = std::make_shared<CreditsUI>();
  ui->node()->setName("credits");
  ui->roll = StaffRoll::create(*ui->node(), staffRollList());
  loadCreditsBackgrounds(*ui);
  createMasks(*ui);
  createButtons(*ui);
  createCreditsFigures(*ui);
  createVersionLabel(*ui);
  for (const UIRecordPtr& w : addedWidgets(*ui)) UIManager::addWidget(w, ui->node());
  for (const auto& b : {ui->tosButton, ui->ppButton, ui->eulaButton})
    if (b) UIManager::hideWidget(*b);
  UIManager::addWidget(ui);
  // The changer goes in before the quit timer, so that on Back its leftover steps run first and
  // the return to the title comes last. Left alone, the changer is done after 3 * (32.5 + 0.5) =
  // 99 s, well before the timer's 128 s.
  director().actions().push(makeBackgroundChanger(*ui));
  director().actions().push(std::make_unique<SequenceExecution>(
      nullptr, executionList(std::make_unique<WaitExecution>(nullptr, CREDITS_QUIT_SECONDS),
                             std::make_unique<CallbackExecution>(nullptr, ui->guarded([] {
                               logInfo("Credits: back to the title");
                               replaceWithTitle();
                             })))));
  return ui;
}

void destroyCreditsUI() {
  // Moving the pointer out empties the state first, so creditsUI() is null during the teardown and
  // a second call returns at once. The local copy keeps the record and its node alive until the
  // end.
  std::shared_ptr<CreditsUI> ui = std::move(state().creditsUI);
  if (!ui) return;
  Node* node = ui->node();
  std::vector<UIRecordPtr> parts = {ui->versionLabel, ui->rollingStone, ui->hero};
  parts.insert(parts.end(), ui->dance.begin(), ui->dance.end());
  for (const UIRecordPtr& w : {UIRecordPtr(ui->workerRedApple), UIRecordPtr(ui->switchHandle),
                               UIRecordPtr(ui->switchGear), UIRecordPtr(ui->switchBase)})
    parts.push_back(w);
  // These are dereferenced without a test because createCreditsUI fills all of them in every
  // edition; only the legal buttons can be null.
  for (const UIRecordPtr& w : parts) UIManager::removeWidgetPurge(*w, node);
  UIManager::removeWidgetPurge(*ui->backBtnHint, ui->backButton->node());
  UIManager::removeWidgetPurge(*ui->backButton, node);
  for (const auto& b : {ui->eulaButton, ui->ppButton, ui->tosButton})
    if (b) UIManager::removeWidgetPurge(*b, node);
  UIManager::removeWidgetPurge(*ui->mask2, node);
  UIManager::removeWidgetPurge(*ui->mask, node);
  // The record goes last, since its node is the parent that the removals above refer to.
  UIManager::removeWidget(*ui);
  ui->cleanup();  // the roll with its live pages and whichever backgrounds hang there
}

// May be called with no handler pushed. Emptying the token keeps a later call from removing the
// same handler twice and makes creditsKeyHandlerPushed() false.
void dropKeyHandler() {
  if (state().keys) RemoveEventCallback(state().keys);
  state().keys = {};
}

// Acts on release, not on press. Any released key clicks, but only A goes on to press the back
// button, and while the loader is still current there is no record, so A merely clicks.
void onControllerEvent(const Event& e) {
  if (e.type != EventType::KeyUp) return;
  AudioManager::play("UI_click");
  if (e.keycode == OUYA_KEY_A && state().creditsUI && state().creditsUI->backButton)
    state().creditsUI->backButton->press();
}

void onCreditsEnter() {
  logInfo("Credits: entered");
  state().creditsUI = createCreditsUI();
  MusicManager::loadStage(MusicManager::THEME_MUSIC);
  MusicManager::fadeInStage(MusicManager::THEME_MUSIC, 1.0, false);
}

void onCreditsExit() {
  destroyCreditsUI();
  MusicManager::fadeOutStage(MusicManager::THEME_MUSIC, 1.0, true);
  // Only the credits' own handler goes, whatever was pushed over it meanwhile.
  dropKeyHandler();
}

// Runs as the loading widget's callback. Replacing the scene leads to the loader's exit hook,
// which purges that widget.
void setCreditsCurrent() {
  auto scene = Node::create("credits");
  scene->onEnter = [](Node&) { onCreditsEnter(); };
  scene->onExit = [](Node&) { onCreditsExit(); };
  director().replaceScene(std::move(scene));
}

std::unique_ptr<Node> makeLoader() {
  auto loader = Node::create("credits loader");
  // The ticker is installed before the widget exists, as the widget is made only on entering. The
  // null test covers updates before that and after the exit hook has emptied the state.
  addTicker(*loader->gameObject(), GENERIC_USERSCRIPT_TYPE, [](UserComponent&) {
    if (NowLoadingWidget* w = state().nowLoading.get()) w->onUpdate();
  });
  loader->onEnter = [](Node&) {
    state().nowLoading =
        std::make_shared<NowLoadingWidget>(creditsForceLoadList(), setCreditsCurrent);
    UIManager::addWidget(state().nowLoading);
    director().clearEveryFrame = true;
  };
  loader->onExit = [](Node&) {
    if (auto w = std::move(state().nowLoading)) UIManager::removeWidgetPurge(*w);
  };
  return loader;
}

}  // namespace

void pushCredits() {
  logInfo("Credits: opening");
  director().replaceScene(makeLoader());
  dropKeyHandler();  // a second opening before the first was entered keeps one handler
  state().keys = SetEventCallback(onControllerEvent);
}

// Takes its inputs as arguments, so a list can be asked for without changing the display settings.
// Most classes get 4 + 8 = 12 pages, 13 in Chinese; RES_IPHONE_960 goes without the fourth credits
// page and gets 11 or 12.
std::vector<std::string> creditsForceLoadListFor(int displayRes, bool chineseText) {
  std::vector<std::string> list = {"atlas/credits_000.png", "atlas/credits_001.png",
                                   "atlas/credits_002.png"};
  if (displayRes != RES_IPHONE_960) list.push_back("atlas/credits_003.png");
  for (const char* page : {"atlas/red_apple_action1_000.png", "atlas/red_apple_action1_001.png",
                           "atlas/hero_0_action1_000.png", "atlas/hero_0_action1_001.png",
                           "atlas/hero_0_action1_002.png", "atlas/platform_000.png",
                           "atlas/platform_001.png", "atlas/platform_002.png"})
    list.push_back(page);
  if (chineseText) list.push_back("atlas/localization_chinese_000.png");
  return list;
}

std::vector<std::string> creditsForceLoadList() {
  std::vector<std::string> list =
      creditsForceLoadListFor(displayConstants().DISPLAY_RES, chinese());
  // The back button's key picture, and the trophy and its box of the achievement the credits
  // grant near their end, lie in the UI atlases.
  addPagesHolding(list, "UI_title", {"UI/common/common_ouya_a_button#0", "UI/common/trophy#0"});
  addPagesHolding(list, "UI_ingame", {"UI/ingame_tips#0"});
  return list;
}

CreditsUI* creditsUI() { return state().creditsUI.get(); }
NowLoadingWidget* creditsNowLoading() { return state().nowLoading.get(); }
bool creditsKeyHandlerPushed() { return static_cast<bool>(state().keys); }

std::string creditsVersionText() {
  const std::string version = device().query("version").value_or("");
  // An empty answer counts like an absent one, so the label always shows a number: "2.3" gives
  // "Ver 2.3", and both "" and no answer give "Ver 1.0.0".
  return "Ver " + (version.empty() ? std::string("1.0.0") : version);
}

}  // namespace quop::cutscenes
