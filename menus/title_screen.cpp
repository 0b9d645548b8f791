/*
 * Builds the title scene and runs its life from entry to exit. loadTitle puts the scene tree
 * together and hooks title_onenter and title_onexit to it; entry builds the menu and the other
 * front-end layers, then reopenTitleScreen shows whichever screen the menu-state stack calls for.
 * The logo and menu hang from one root widget, so dropping in or lifting away is a move of that
 * root, queued as a sequence that keeps some buttons disabled meanwhile. Widgets, cursor and key
 * handler sit in one TitleUI reached through titleState, which the menu and key code share.
 */
#include "menus/title_screen.h"

#include "core/audio_manager.h"
#include "core/constants.h"
#include "core/display.h"
#include "core/execution.h"
#include "core/module_state.h"
#include "core/music_manager.h"
#include "core/visual_actions.h"
#include "engine/base/log.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/display_metrics.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "engine/services/social_overlay.h"
#include "menus/menu_names.h"
#include "menus/title_internal.h"
#include "persist/editions.h"
#include "persist/pluto_persist.h"
#include "ui/button.h"
#include "ui/checkbox.h"
#include "ui/ui_stack.h"
#include "ui/widget.h"

namespace quop {
namespace {

bool isPhoneClass() {
  const int res = displayConstants().DISPLAY_RES;
  return res == RES_IPHONE_960 || res == RES_IPHONE_480;
}

// The boy's spot in the scene (design units), by display class; the phones' scene holds
// him itself.
Vec2 guitarBoyPosition() {
  switch (displayConstants().DISPLAY_RES) {
    case RES_16_10_768_1536:
      return {380, 620};
    case RES_16_9_768_1536:
      return {400, 620};
    default:
      return {350, 620};
  }
}

std::unique_ptr<Node> picture(const char* desc, SpriteAlignment align) {
  auto n = Node::create(desc);
  n->gameObject()->add<Sprite>()->setAlignment(align);
  n->gameObject()->add<BitmapSource>()->load(std::string(BITMAPSOURCE_FOLDER) + desc);
  return n;
}

// A grass corner with its bottom on the screen's bottom edge.
std::unique_ptr<Node> grassCorner(const char* desc, bool right) {
  auto n = picture(desc, right ? SpriteAlignment::RightTop : SpriteAlignment::LeftTop);
  // The sprite's height is divided by the world unit to get design units. With a fake screen
  // height of 768 and a corner 96 high, the top goes to (768 - 96) / 768 = 0.875, which puts the
  // bottom at 1.
  const double h = n->gameObject()->get<Sprite>()->contentSize().y / displayMetrics().worldUnit();
  const double fh = displayConstants().FAKE_SCREEN_HEIGHT;
  n->setPosition(UDIM(right ? 1 : 0, (fh - h) / fh));
  n->setZOrder(100000);
  return n;
}

std::unique_ptr<Node> loadGuitarBoy() {
  LoadedImage boy = PlutoPersist::load({}, std::string(PREFAB_FOLDER) + TITLE_BOY_PREFAB);
  if (!boy.node) {
    logError("The title's guitar boy ", PREFAB_FOLDER, TITLE_BOY_PREFAB,
             " cannot be read: ", boy.error.empty() ? "missing" : boy.error);
    return nullptr;
  }
  boy.node->setPosition(guitarBoyPosition());
  boy.node->setZOrder(100000);
  // He is scenery: no clicks.
  if (GameObject* go = boy.node->gameObject())
    if (Component* receiver = go->find(GC_EVENT_RECEIVER_TYPE)) go->removeComponent(receiver);
  return std::move(boy.node);
}

// Whether the title node came without its scene: nothing then covers the screen.
struct SceneState {
  bool withoutScene = false;
};
SceneState& sceneState() { return resettableState<SceneState>("menus.titleScene"); }

// The scene file's tree, or an empty scene (logged) when it cannot be read: the menus still
// show and work over it.
std::unique_ptr<Node> loadTitleScene() {
  // The flag outlives a visit, so each load clears it before a failure can set it again.
  sceneState().withoutScene = false;
  const std::string file =
      std::string(LEVEL_FOLDER) + (isPhoneClass() ? TITLE_SCENE_PHONES : TITLE_SCENE);
  LoadedImage image = PlutoPersist::load({}, file);
  if (image.node) return std::move(image.node);
  // A file that is there but broken was named by the persistence already.
  if (image.status == LoadStatus::Missing)
    logError("The title scene ", file, " is missing; the title shows without it");
  else
    logDebug("The title shows without its scene");
  sceneState().withoutScene = true;
  return Node::create("title");
}

// Help, Credits and the option button, which the logo's moves keep disabled.
void enableLogoButtons(bool on) {
  TitleUI& t = titleState();
  if (t.helpButton) t.helpButton->enable(on);
  if (t.creditsButton) t.creditsButton->enable(on);
  if (t.optionButton) t.optionButton->enable(on);
}

void moveRoot(std::vector<ExecutionPtr>& seq, double duration, double fy) {
  // fy is a fraction of the screen height, down being positive: 0 is the menu's resting place and
  // -1 a full screen above it.
  const Vec2 to = UDIM(0, fy);
  seq.push_back(std::make_unique<MoveToExecution>(titleState().startButton->gameObject(), duration,
                                                  to.x, to.y));
}

void pushLogoSequence(std::vector<ExecutionPtr> moves, bool dropping) {
  TitleUI& t = titleState();
  std::vector<ExecutionPtr> seq;
  auto guarded = [&t](std::function<void()> f) { return t.startButton->guarded(std::move(f)); };
  seq.push_back(
      std::make_unique<CallbackExecution>(nullptr, guarded([] { enableLogoButtons(false); })));
  // The order matters: buttons off, the moves one after the other, buttons on. A lift also ends
  // with them on, out of sight, and the next drop starts by disabling them again.
  for (auto& m : moves) seq.push_back(std::move(m));
  seq.push_back(std::make_unique<CallbackExecution>(nullptr, guarded([dropping] {
                                                      if (dropping &&
                                                          persistSwitches().distributorEdition)
                                                        enableProfileLabel(true);
                                                      enableLogoButtons(true);
                                                    })));
  director().actions().push(std::make_unique<SequenceExecution>(nullptr, std::move(seq)));
}

void loadTitleSounds() {
  for (const char* tag : TITLE_SOUNDS)
    AudioManager::load(std::string(SOUND_FOLDER) + tag + ".wav", tag);
}

}  // namespace

TitleUI& titleState() { return resettableState<TitleUI>("menus.title"); }
const TitleUI& titleUI() { return titleState(); }

std::unique_ptr<Node> loadTitle() {
  std::unique_ptr<Node> title = loadTitleScene();
  auto left = grassCorner(TITLE_GRASS_LEFT, false);
  auto right = grassCorner(TITLE_GRASS_RIGHT, true);
  if (!isPhoneClass())
    if (auto boy = loadGuitarBoy()) title->addChild(std::move(boy));
  title->addChild(std::move(left));
  title->addChild(std::move(right));
  visit(*title, "onStart");
  title->onEnter = title_onenter;
  title->onExit = title_onexit;
  return title;
}

void title_onenter(Node& node) {
  director().setKeyboardEnabled(true);
  loadTitleSounds();
  director().resumeInput();
  setGameState(GS_MAINTITLE);
  // The scene covers the whole screen; without it the moving menus would leave trails.
  director().clearEveryFrame = sceneState().withoutScene;
  node.setPosition({0, 0});
  // Needs to run before reopenTitleScreen, whose logo animations return at once while there is no
  // root widget.
  buildTitleMenu();
  if (Node* camera = director().cameraNode()) camera->setPosition({0, 0});
  MusicManager::loadStage(MusicManager::MENU_MUSIC);
  MusicManager::fadeInStage(MusicManager::MENU_MUSIC, 1.0, true);
  // All four layers are created before the screen is reopened, because that may bring up the shop,
  // the level selection or the help at once.
  createLevelSelectionUI();
  createShopUI();
  createTitleTutorial();
  createProfileUI();
  logInfo("Title: entered, menu state ", UIStack::depth() ? UIStack::getTop().value_or(0) : 0,
          " on top");
  reopenTitleScreen();
}

void reopenTitleScreen() {
  const int override = UIStack::overrideOnTitleState();
  // Cleared as soon as it is read, so the request holds for one entry; the next return to the
  // title follows the stack again.
  UIStack::setOverrideOnTitleState(0);
  if (override == MS_SHOP && menuScreenDefined(ANIMATE_ON_SHOP)) {
    animateOffLogo();
    UIStack::push(MS_SHOP, animateOnShop, animateOffShop);
    return;
  }
  // Any other value, or the shop before it exists, reopens what was on top.
  if (override) logDebug("Menus: the title cannot open menu state ", override, " for itself");
  // The states below are already on the stack, so their layers are only shown again, not pushed.
  // With MS_SELECT_LEVEL on top, the logo lifts and the level layer comes in; an empty stack
  // counts as 0.
  switch (UIStack::depth() ? UIStack::getTop().value_or(0) : 0) {
    case MS_TITLE:
      animateOnTitle();
      break;
    case MS_SELECT_EPISODE:
      animateOffLogo();
      animateLevelSelectionOn(std::nullopt);
      break;
    case MS_SELECT_LEVEL:
      animateOffLogo();
      animateLevelLayerIn();
      break;
    case MS_HELP:
      animateOffLogo();
      animateTutorialOn(std::nullopt);
      break;
    default:
      break;  // the logo stays where it is
  }
}

void title_onexit(Node&) {
  socialOverlay().close();
  destroyProfileUI();
  destroyTitleTutorial();
  destroyShopUI();
  destroyLevelSelectionUI();
  MusicManager::fadeOutStage(MusicManager::MENU_MUSIC, 1.0, true);
  // Must precede destroyTitleMenu, which resets the whole TitleUI; the token would be lost with it
  // and the handler could no longer be removed.
  removeTitleKeyHandler();
  destroyTitleMenu();
  if (Node* camera = director().cameraNode()) camera->setPosition({0, 0});
  for (const char* tag : TITLE_SOUNDS) AudioManager::unload(tag);
}

void animateOnLogo(std::optional<int>) {
  TitleUI& t = titleState();
  if (!t.startButton) return;
  t.startButton->setPos(UDIM(0, -1));
  // One handler of the title's at a time, its own, whoever else pushed since.
  removeTitleKeyHandler();
  t.keyHandler = SetEventCallback(onControllerEvent);
  t.curMenuList = 0;
  refreshSubMenu();
  std::vector<ExecutionPtr> moves;
  // From a screen above, the root falls to 2 percent below its place (about 15 units of 768),
  // rebounds to 2 percent above and settles at 0.
  moveRoot(moves, 0.5, 0.02);
  moveRoot(moves, 0.1, -0.02);
  moveRoot(moves, 0.1, 0);
  pushLogoSequence(std::move(moves), true);
  if (!betaProgramVersion) socialOverlay().open();
}

void animateOnTitle() {
  animateOnLogo();
  // Shows the label at once on entry; the sequence in animateOnLogo would do so only after the
  // drop.
  if (persistSwitches().distributorEdition) enableProfileLabel(true);
}

void animateOffLogo(std::optional<int>) {
  TitleUI& t = titleState();
  if (!t.startButton) return;
  // Keys stop working for the title at the start of the lift, not when it ends.
  removeTitleKeyHandler();
  if (persistSwitches().distributorEdition) enableProfileLabel(false);
  std::vector<ExecutionPtr> moves;
  moveRoot(moves, 0.5, -1);
  pushLogoSequence(std::move(moves), false);
  socialOverlay().close();
}

void removeTitleKeyHandler() {
  TitleUI& t = titleState();
  // An empty token means no handler, so a repeated call does nothing and animateOnLogo can call
  // this without checking.
  if (t.keyHandler) RemoveEventCallback(t.keyHandler);
  t.keyHandler = {};
}

}  // namespace quop
