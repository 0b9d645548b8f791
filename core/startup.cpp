/*
 * Runs the start-up as one fixed sequence: module setups, camera, splash, saved data, sound,
 * sign-in, atlases, then the title. Modules above the core are reached through the named-function
 * table, so the setups must come first to give them the chance to define their names. The splash
 * is drawn by hand for one frame and stays on the display through the loading steps, then leaves
 * the HUD before the title is pushed. Apart from the key-handler flag, which lives in resettable
 * state, the steps hand their results on through local variables and StartupResult.
 */
#include "core/startup.h"

#include "core/audio_manager.h"
#include "core/constants.h"
#include "core/display.h"
#include "core/force_load.h"
#include "core/input_router.h"
#include "core/module_state.h"
#include "core/music_manager.h"
#include "core/sound_settings.h"
#include "engine/audio/audio_components.h"
#include "engine/base/log.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/render.h"
#include "engine/gfx/resources.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/platform.h"
#include "engine/scene/transform.h"
#include "engine/scene/value.h"
#include "engine/services/device.h"
#include "engine/services/game_service.h"

namespace quop {
namespace {

struct State {
  bool keyHandlerStackInstalled = false;
};
State& state() { return resettableState<State>("core.startup"); }

// Calls a function of a module above the core; false when nobody defined it.
bool callIfDefined(const char* name, std::initializer_list<Value> args = {}) {
  const Function* f = functions().find(name);
  // A name that is listed but holds an empty function counts as undefined too.
  if (!f || !f->fn) return false;
  // The callee's result is dropped, so true means only that the function was called.
  f->call(CallArgs(args.begin(), args.size()));
  return true;
}

// The save record's answer; false (the service is there) when nobody defined it.
bool isMissingGameCenter() {
  const Function* f = functions().find(IS_MISSING_GAME_CENTER);
  return f && f->fn && (*f)({}).truthy();
}

Node* makeCameraNode() {
  const DisplayConstants& d = displayConstants();
  auto camera = Node::create("camera_node");
  camera->gameObject()->add<Camera>(d.SCREEN_WIDTH, d.SCREEN_HEIGHT);
  camera->gameObject()->add<AudioListener>();
  // The spring gets the raw node while this function still owns it; ownership passes to the
  // director on the next line.
  callIfDefined(INSTALL_CAMERA_SPRING, {Value(camera.get())});
  return director().setCameraNode(std::move(camera));
}

Node* showSplash() {
  const DisplayConstants& d = displayConstants();
  auto splash = Node::create("splash");
  GameObject* go = splash->gameObject();
  auto* sprite = go->add<Sprite>();
  auto* source = go->add<BitmapSource>();
  // Android takes the wide picture whatever its resolution; other devices take it only at
  // RES_16_9_768_1536.
  bool wide = device().isAndroid() || d.DISPLAY_RES == RES_16_9_768_1536;
  source->load(std::string(UI_FOLDER) + (wide ? "splash_w.yaml" : "splash.yaml"));
  if (wide) {
    sprite->setAlignment(SpriteAlignment::LeftTop);
    splash->setPosition({0, 0});
    Vec2 size = sprite->contentSize();
    // Each axis is scaled on its own to fill the screen: a picture 960 wide on a SCREEN_WIDTH of
    // 480 gets 0.5. The size checks avoid dividing by zero when the sprite has no content.
    if (device().isAndroid() && size.x > 0 && size.y > 0)
      if (Transform* t = splash->transform())
        t->setScale({d.SCREEN_WIDTH / size.x, d.SCREEN_HEIGHT / size.y});
  } else {
    splash->setPosition(UDIM(0.5, 0.5));
  }
  return director().hud().addChild(std::move(splash));
}

void drawOneFrame() {
  Platform& p = platform();
  if (!p.initialised() || !p.target()) return;
  {
    // The inner block ends the render context before the flip presents the frame.
    RenderContext ctx(p.target());
    director().render(ctx);
  }
  p.flip();
}

// Gives up at the first check that fails: the service is reported missing, it offers no sign-in,
// or this is neither a touch device nor an ISMACAPPSTOREVERSION build.
void signInToGameService() {
  callIfDefined(DETERMINE_GAME_CENTER);
  if (isMissingGameCenter()) return;
  GameService& service = gameService();
  if (!service.offersSignIn()) return;
  if (device().isTouchDevice() || ISMACAPPSTOREVERSION) service.signIn();
}

void preloadAtlases() {
  for (const auto& atlas : startupAtlases()) resources().preloadAtlas(atlas);
  logInfo("Language: ", displayConstants().CURRENT_LANGUAGE);
}

}  // namespace

std::vector<std::string> startupAtlases() {
  const DisplayConstants& d = displayConstants();
  std::vector<std::string> names = {
      "credits",
      isChineseLanguage(d.CURRENT_LANGUAGE) ? "UI_ingame_localization_chinese" : "UI_ingame",
      "UI_title",
      "background_ep1",
      "background_ep3",
      "background_ep4",
      "background_ep5",
      "background_ep901",
      "girl_score",
      "girl_action"};
  // Ten names come before these and ten after, so the 28 stated in the header holds for a
  // SUIT_COUNT of 8.
  for (int costume = 0; costume < SUIT_COUNT; ++costume)
    names.push_back("hero_" + std::to_string(costume) + "_action1");
  for (const char* n : {"item", "platform", "title", "cutscene_1", "cutscene_2", "cutscene_3",
                        "cutscene_4", "cutscene_901", "red_apple_action1", "localization_chinese"})
    names.push_back(n);
  for (auto& n : names) n = d.BITMAP_FOLDER + "atlas/" + n + ".yaml";
  return names;
}

bool isBetaProgramVersion() { return betaProgramVersion; }

StartupResult runStartup(const std::vector<StartupModule>& modules, bool pushTitle) {
  for (const auto& m : modules) {
    logDebug("Start-up: setting up ", m.name);
    if (m.setup) m.setup();
  }
  StartupResult result;
  director().pauseInput();  // nothing reaches the game before the title is up
  result.cameraNode = makeCameraNode();
  Node* splash = showSplash();
  drawOneFrame();
  // Must precede reading the sound settings, which live in the save record; otherwise the mutes
  // would not follow the restored choices.
  callIfDefined(RESTORE_SAVE_DATA);
  SoundSettings sound = soundSettings();
  AudioManager::mute(!sound.isSFXEnabled);
  MusicManager::mute(!sound.isBGMEnabled);
  signInToGameService();
  preloadAtlases();
  initForceLoad();
  callIfDefined(UNLOCK_EPISODE, {Value(1)});
  callIfDefined(UNLOCK_EPISODE, {Value(2)});
  AudioManager::load(std::string(SOUND_FOLDER) + "menu_010_wood.wav", "UI_click");
  AudioManager::load(std::string(SOUND_FOLDER) + "menu_001.wav", "UI_cancel");
  callIfDefined(PLAY_TEST_RESET);
  // Taken from its actual parent, which owns it; the pointer must not be used after this.
  if (Node* hud = splash ? splash->parent() : nullptr) hud->removeChild(splash);
  // The title's loader scene; input stays paused until the title's on-enter lets it in.
  result.titlePushed = pushTitle && callIfDefined(PUSH_TITLE_NO_ANIM);
  // The flag is set only when the function was really called, so a later start-up tries again if
  // nobody had defined it. Touch devices other than Android skip this.
  if ((device().isAndroid() || !device().isTouchDevice()) && !state().keyHandlerStackInstalled)
    state().keyHandlerStackInstalled = callIfDefined(INITIAL_CONTROLLER);
  functions().define("isBetaProgramVersion",
                     [](CallArgs) -> Value { return isBetaProgramVersion(); });
  installInputRouter();
  return result;
}

}  // namespace quop
