/*
 * Takes the player from a menu into a running level. startLevel changes the music and makes the
 * loader scene from createLevel current; on entry that scene loads the sounds and gives a
 * NowLoadingWidget the list of atlases and a closure. The closure registers prepareNodeForGaming
 * and asks GameArbiter for the level. prepareNodeForGaming hangs gamingOnEnter and gamingOnExit on
 * the level scene, where the HUD and the tutorial card come and go. State carries the widget, the
 * HUD and the tutorial data from one callback to the next.
 */
#include "hud/level_entrance.h"

#include <algorithm>

#include "core/audio_manager.h"
#include "core/constants.h"
#include "core/display.h"
#include "core/force_load.h"
#include "core/module_state.h"
#include "core/music_manager.h"
#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/gfx/resources.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/value.h"
#include "engine/services/device.h"
#include "hud/hud.h"
#include "hud/tutorial_card.h"
#include "level/game_arbiter.h"
#include "persist/economy.h"
#include "ui/now_loading_widget.h"
#include "ui/ticker.h"
#include "ui/ui_manager.h"

namespace quop {
namespace {

// The callbacks of the loader scene and the level scenes share this record. nowLoading is set from
// the loader's entry to its exit, hud from a level's entry to its exit; an empty theTutorialIndex
// means that the level opens no card.
struct State {
  HudUIPtr hud;
  std::optional<int> theTutorialIndex;
  std::function<void()> theDismissTutorialCallback;
  std::shared_ptr<NowLoadingWidget> nowLoading;
};
State& state() { return resettableState<State>("hud.levelEntrance"); }

std::string page(const std::string& name, int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "_%03d", n);
  return "atlas/" + name + buf + ".png";
}

// Pages are numbered from 0, so a count of 3 adds _000, _001 and _002.
void addPages(std::vector<std::string>& list, const std::string& name, int count) {
  for (int i = 0; i < count; ++i) list.push_back(page(name, i));
}

// The backdrop atlas of each world (the second world uses the fifth backdrop).
std::optional<int> backdropOf(int episode) {
  switch (episode) {
    case 1:
      return 1;
    case 2:
      return 5;
    case 3:
      return 3;
    case 4:
      return 4;
    // The Christmas episode lands here as well: forceLoadListFor then adds no backdrop, and
    // getForceLoadList adds the background_ep901 pages itself.
    default:
      return std::nullopt;
  }
}

void handOver(int e, int l, bool tour, std::function<void()> before, std::function<void()> after) {
  GameArbiter::setLevelLoadCallback(prepareNodeForGaming);
  // Both hooks are moved into the call, so the failure path relies on e and l alone.
  if (!GameArbiter::loadLevel(e, l, tour, std::move(before), std::move(after)))
    onLevelLoadFailed(GameArbiter::levelFileName(e, l));
}

}  // namespace

// Built on the first call and kept from then on, so the returned reference stays valid. Loading
// and unloading both walk this table, which keeps their tags in step.
const std::vector<GameSound>& gameSoundTable() {
  static const std::vector<GameSound> table = {
      {"ranking_1star.wav", "UI_score_stars_1"},
      {"ranking_2star.wav", "UI_score_stars_2"},
      {"ranking_3star.wav", "UI_score_stars_3"},
      {"bomb.wav", "ITEM_bomb"},
      {"bounus01.wav", "UI_new_high_score"},
      {"UI_score_0star_falldown.wav", "UI_score_0star_falldown"},
      {"UI_score_1star_burned.wav", "UI_score_1star_burned"},
      {"exp.wav", "UI_score_explosion"},
      {"count_number.wav", "UI_count"},
      {"sad02.wav", "UI_score_1star_annoyed"},
      {"sad09.wav", "UI_score_2stars_annoyed"},
      {"smile01.wav", "UI_score_3stars_smile_1"},
      {"smile05.wav", "UI_score_3stars_smile_2"},
      {"smile07.wav", "UI_score_3stars_smile_3"},
      {"flying_star.wav", "UI_score_blinblin"},
      {"boy_jump01.wav", "HERO_jump_1"},
      {"boy_jump02.wav", "HERO_jump_2"},
      {"boy_jump07.wav", "HERO_jump_3"},
      {"boy_jump13.wav", "HERO_jump_4"},
      {"boy_climb10.wav", "HERO_climb_1"},
      {"boy_dead03.wav", "HERO_die_1"},
      {"boy_dead07.wav", "HERO_die_2"},
      {"boy_dead09.wav", "HERO_die_3"},
      {"boy_star11.wav", "ITEM_getstar_1"},
      {"get_star.wav", "ITEM_star_1"},
      {"boy_hang13.wav", "HERO_hang_1"},
      {"boy_hang22.wav", "HERO_hang_2"},
      {"boy_kickass.wav", "HERO_kickass"},
      {"get_money_01.wav", "ITEM_getcoin_1"},
      {"get_money_02.wav", "ITEM_getcoin_2"},
      {"get_money_03.wav", "ITEM_getcoin_3"},
      {"get_money_04.wav", "ITEM_getcoin_4"},
      {"get_money_05.wav", "ITEM_getcoin_5"},
      {"get_money_06.wav", "ITEM_getcoin_6"},
      {"get_money_07.wav", "ITEM_getcoin_7"},
      {"get_money_08.wav", "ITEM_getcoin_8"},
      {"spring.wav", "HERO_reverse_1"},
      {"boy_end02.wav", "HERO_goal_1"},
      {"boy_end03.wav", "HERO_goal_2"},
      {"boy_end06.wav", "HERO_goal_3"},
      {"boy_end16.wav", "HERO_goal_4"},
      {"happy_meeting_no_star.wav", "MECNIC_GOAL_1"},
      {"happy_meeting.wav", "MECNIC_GOAL_2"},
      {"boy_jewel03.wav", "HERO_special_item_1"},
      {"boy_jewel05.wav", "HERO_special_item_2"},
      {"boy_jewel08.wav", "HERO_special_item_3"},
      // Swapped on purpose: going in plays the sound of coming out, and the reverse.
      {"MECNIC_PORTAL_exit.wav", "MECNIC_PORTAL_enter_1"},
      {"MECNIC_PORTAL_enter.wav", "MECNIC_PORTAL_exit_1"},
      {"MECNIC_FRAGILE_break.wav", "MECNIC_FRAGILE_break_1"},
      {"MECNIC_SPRING_compress.wav", "MECNIC_SPRING_compress_1"},
      {"MECNIC_SWITCH_on.wav", "MECNIC_SWITCH_on_1"},
      {"MECNIC_SWITCH_off.wav", "MECNIC_SWITCH_off_1"},
      {"MECNIC_HAMMER_hit_1.wav", "MECNIC_HAMMER_hit_1"},
      {"MECNIC_HAMMER_hit_2.wav", "MECNIC_HAMMER_hit_2"},
      {"MECNIC_HAMMER_hit_3.wav", "MECNIC_HAMMER_hit_3"},
      {"MECNIC_HAMMER_hit_4.wav", "MECNIC_HAMMER_hit_4"},
      {"MECNIC_ROCK_roll_loop.wav", "MECNIC_ROCK_roll_1"},
      {"ENEMY_RED_attack01.wav", "ENEMY_RED_attack_1"},
      {"ENEMY_RED_attack02.wav", "ENEMY_RED_attack_2"},
      {"ENEMY_RED_attack03.wav", "ENEMY_RED_attack_3"},
      {"redApple_jump07.wav", "ENEMY_RED_jump_1"},
      {"redApple_chase02.wav", "ENEMY_RED_chase_1"},
      {"redApple_chase11.wav", "ENEMY_RED_chase_2"},
      {"redApple_dead04.wav", "ENEMY_RED_die_1"},
      {"redApple_dead05.wav", "ENEMY_RED_die_2"},
      {"redApple_dead07.wav", "ENEMY_RED_die_3"},
      {"redApple_star15.wav", "ENEMY_RED_gotstar_1"},
      {"redApple_star29.wav", "ENEMY_RED_gotstar_2"},
      {"redApple_star35.wav", "ENEMY_RED_gotstar_3"},
      {"MECNIC_big_coin.wav", "MECNIC_big_coin"},
  };
  return table;
}

void loadGameSoundAssets() {
  for (const GameSound& s : gameSoundTable())
    AudioManager::load(std::string(SOUND_FOLDER) + s.file, s.tag);
}

void unloadGameSoundAssets() {
  for (const GameSound& s : gameSoundTable()) AudioManager::unload(s.tag);
}

// Works out the names from its arguments alone, without looking at the disk. For size 768, costume
// 2, English and episode 2 it lists 19 pages: item 1, red_apple_action1 2, hero_2_action1 3,
// girl_action 1, girl_score 4, platform 3, UI_ingame 3 and background_ep5 2.
std::vector<std::string> forceLoadListFor(int sizeClass, int costume, bool chinese, int episode) {
  std::vector<std::string> list;
  // Page counts are known for these four sizes only; for another size the list stays empty, or
  // holds just the Chinese localization page.
  const bool known = sizeClass == 1536 || sizeClass == 768 || sizeClass == 640 || sizeClass == 320;
  if (known) {
    const bool tall = sizeClass == 1536 || sizeClass == 768;
    addPages(list, "item", 1);
    addPages(list, "red_apple_action1", 2);
    if (costume >= 0 && costume <= 7)
      addPages(list, "hero_" + std::to_string(costume) + "_action1", 3);
    addPages(list, "girl_action", 1);
    addPages(list, "girl_score", tall ? 4 : 3);
    addPages(list, "platform", 3);
    if (chinese)
      addPages(list, "UI_ingame_localization_chinese", sizeClass == 1536 ? 2 : 3);
    else
      addPages(list, "UI_ingame", 3);
    if (std::optional<int> k = backdropOf(episode))
      addPages(list, "background_ep" + std::to_string(*k), 2);
  }
  if (chinese) list.push_back("atlas/localization_chinese_000.png");
  return list;
}

std::vector<std::string> getForceLoadList(int episode) {
  const int sizeClass = static_cast<int>(device().number("bitmapHeight", 768));
  std::vector<std::string> list =
      forceLoadListFor(sizeClass, getCurrentCostume(),
                       isChineseLanguage(displayConstants().CURRENT_LANGUAGE), episode);
  // The atlases below are added for the same four sizes that forceLoadListFor knows; a size added
  // there has to be added here too.
  if (sizeClass != 1536 && sizeClass != 768 && sizeClass != 640 && sizeClass != 320) return list;
  // Every level also draws its world's near backdrop layer, its ground and the HUD's key
  // pictures, and the Christmas levels their own backdrop, which our art keeps in atlases
  // of their own.
  const std::string e = std::to_string(episode);
  if (episode == CHRISTMAS_EPISODE_INDEX) addAllPagesOf(list, "background_ep901");
  addAllPagesOf(list, "ground");
  // The near layer goes by the episode's own number, unlike backdropOf: episode 2 asks for
  // Background/ep2/bg2_layer1#0 although its backdrop pages are those of background_ep5.
  if (episode == CHRISTMAS_EPISODE_INDEX)
    addPagesHolding(list, "backdrop_near",
                    {"Background/ep901/bg901_layer1#0", "Background/ep901/bg901_layer3#0"});
  else
    addPagesHolding(list, "backdrop_near", {"Background/ep" + e + "/bg" + e + "_layer1#0"});
  addPagesHolding(list, "UI_title",
                  {"UI/common/common_ouya_r2_button#0", "UI/common/common_ouya_l2_button#0",
                   "UI/common/common_ouya_button_L1_R1#0"});
  return list;
}

void startLevel(int e, int l, std::function<void()> before, std::function<void()> after,
                bool needCameraTour) {
  // The music starts before the scene changes, so it covers the loading too. goNextLevel does not
  // pass through here and leaves the music alone.
  MusicManager::loadStage(e);
  MusicManager::fadeInStage(e, 1.0);
  director().replaceScene(createLevel(e, l, std::move(before), std::move(after), needCameraTour));
}

std::unique_ptr<Node> createLevel(int e, int l, std::function<void()> before,
                                  std::function<void()> after, bool needCameraTour) {
  setGameState(GS_GAMING);
  auto scene = Node::create("level loader");
  // The widget gets its updates from this ticker. It is looked up on every tick because State
  // holds none before the scene is entered and after it is left.
  addTicker(*scene->gameObject(), GENERIC_USERSCRIPT_TYPE, [](UserComponent&) {
    if (NowLoadingWidget* w = state().nowLoading.get()) w->onUpdate();
  });
  // The hooks are captured by value: createLevel has returned by the time the scene is entered,
  // and the widget runs the handover later still.
  scene->onEnter = [e, l, before, after, needCameraTour](Node&) {
    loadGameSoundAssets();
    auto handover = [e, l, before, after, needCameraTour] {
      handOver(e, l, needCameraTour, before, after);
    };
    state().nowLoading = std::make_shared<NowLoadingWidget>(getForceLoadList(e), handover);
    UIManager::addWidget(state().nowLoading);
    director().debugDraw = false;
    // gamingOnEnter turns this off again once the level scene takes over.
    director().clearEveryFrame = true;
  };
  scene->onExit = [](Node&) {
    // Moving the pointer out empties State first, so the ticker and nowLoading() see null while
    // the local pointer keeps the widget alive through its removal.
    if (auto w = std::move(state().nowLoading)) UIManager::removeWidgetPurge(*w);
  };
  return scene;
}

// Only prepares: the HUD is built when the scene is entered. The previous level's tutorial data is
// overwritten even when the new level has none, so an old card cannot come back.
void prepareNodeForGaming(Node& levelNode, std::optional<int> tutorialIndex,
                          std::function<void()> dismissTutorialCallback) {
  levelNode.onEnter = gamingOnEnter;
  levelNode.onExit = gamingOnExit;
  state().theTutorialIndex = tutorialIndex;
  state().theDismissTutorialCallback = std::move(dismissTutorialCallback);
}

void gamingOnEnter(Node&) {
  State& s = state();
  // Skipping to the next level from the pause menu switches the keyboard off; entering the new
  // level switches it back on.
  director().setKeyboardEnabled(true);
  s.hud = createHUD(GameArbiter::getGameEpisodeIndex(), GameArbiter::getGameLevelIndex());
  UIManager::addWidget(s.hud);
  director().clearEveryFrame = false;
  if (!s.theTutorialIndex || isTutorialPlayed(*s.theTutorialIndex)) return;
  // The card holds back the tour, which its dismissal starts; a load that started play at
  // once (no tour) waits for nothing, and shows no card.
  if (GameArbiter::cameratourState() || physicsWorld().enabled()) return;
  openIngameTutorial(*s.theTutorialIndex, s.theDismissTutorialCallback);
}

void gamingOnExit(Node&) {
  State& s = state();
  closeIngameTutorialWithLevel();
  // Taking the pointer out of State makes a second exit skip this block, and keeps the HUD alive
  // while it is detached and then destroyed.
  if (HudUIPtr hud = std::move(s.hud)) {
    UIManager::removeWidget(*hud);
    destroyHUD(hud);
  }
}

NowLoadingWidget* nowLoading() { return state().nowLoading.get(); }

void onLevelLoadFailed(const std::string& file) {
  logError("The level ", file, " cannot be played; back to the title");
  // No level scene will be entered to do this, and onPauseSkip may have left the keyboard off.
  director().setKeyboardEnabled(true);
  replaceWithTitle();
}

void replaceWithTitle() { callByName(REPLACE_WITH_TITLE, {}); }

void replaceWithCutScene(int episode, bool backToTitle) {
  const char* name = nullptr;
  switch (episode) {
    case 2:
      name = REPLACE_WITH_CUTSCENE_2;
      break;
    case 3:
      name = REPLACE_WITH_CUTSCENE_3;
      break;
    case 4:
      name = REPLACE_WITH_CUTSCENE_4;
      break;
    case CHRISTMAS_EPISODE_INDEX:
      name = REPLACE_WITH_CUTSCENE_CHRISTMAS;
      break;
    // For another episode nothing is called and the current scene stays. goNextWorld has already
    // quit its level by then, so it should be taken only when levelExitAfter answers NextWorld,
    // which it does for worlds 2 to 4.
    default:
      return;
  }
  callByName(name, {Value(backToTitle)});
}

}  // namespace quop
