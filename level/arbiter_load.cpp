// GameArbiter from the request to load a level until play begins: the load through a
// transition scene, the hero at the spawn point, the camera bounds and aim, the camera tour,
// the backdrop swap, the reload, the skip level, the editor's test play and the quit.
#include <algorithm>
#include <filesystem>

#include "actor/actor_fields.h"
#include "actor/actor_interface.h"
#include "core/constants.h"
#include "core/display.h"
#include "core/execution.h"
#include "core/helpers.h"
#include "core/user_component_types.h"
#include "engine/base/log.h"
#include "engine/gfx/display_metrics.h"
#include "engine/scene/data_files.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "level/arbiter_records.h"
#include "level/arbiter_state.h"
#include "level/backdrop_catalogue.h"
#include "level/camera_area.h"
#include "level/camera_tour.h"
#include "level/follow_camera.h"
#include "level/game_arbiter.h"
#include "level/level_bounds.h"
#include "level/level_designer.h"
#include "persist/pluto_persist.h"

namespace quop {
using arbiter::State;
using arbiter::state;

namespace GameArbiter {
namespace {

constexpr const char* kCheatLevelFile = "level_cheat.dat";
// The margin of the bounding-box tour around the level, in world units.
constexpr double kTourMargin = 100;

// The backdrop of every level of an episode, by catalogue entry.
int episodeBackdrop(int episode) {
  // An episode without a case of its own gets entry 0.
  switch (episode) {
    case 1:
      return 2;
    case 2:
      return 6;
    case 3:
      return 4;
    case 4:
      return 5;
    case CHRISTMAS_EPISODE_INDEX:
      return 7;
    default:
      return 0;
  }
}

// The existence check and the later read both ask for this name, so the override has to stay the
// same between them.
std::string cheatLevelFileName() {
  if (state().cheatLevelFileOverride) return *state().cheatLevelFileOverride;
  return std::string(LEVEL_FOLDER) + kCheatLevelFile;
}

// The result goes to create_player. The cheat level passes false instead, whatever the current
// numbers are.
bool trembleHackFor(int episode, int level) {
  return (episode == 1 && level == 25) || (episode == 2 && level == 20);
}

// Absolute paths are tested on the disk and other names in the data tree. The error code keeps the
// disk test from throwing, so a failed lookup counts as absent.
bool levelFileExists(const std::string& file) {
  std::error_code ec;
  if (std::filesystem::path(file).is_absolute()) return std::filesystem::is_regular_file(file, ec);
  return dataFileExists(file);
}

// The search covers direct children and takes the first match in child order; a node nested deeper
// is not found. It returns null when there is none.
Node* firstChildWith(Node& level, int type) {
  for (const auto& c : level.children())
    if (c->gameObject() && c->gameObject()->find(type)) return c.get();
  return nullptr;
}

void rebuildStarList(Node& level) {
  // Handles into the level being left are dropped before the new level is searched.
  state().starNodeList.clear();
  getNodeWithSpecificTypeRecursively(state().starNodeList, level, GAMEPLAY_STAR_TYPE);
}

// The end of the level being left: "onEnd" over it, then the hero goes, physics stops.
void endCurrentLevel(Node* old) {
  // There may be no level to leave, as on the first load; the hero's removal is still asked for,
  // with a null level.
  if (old) visit(*old, "onEnd");
  destroy_player(old, state().tryoutPlayer.get());
  state().tryoutPlayer.reset();
}

void resetCounters() {
  State& s = state();
  s.starCount = 0;
  s.coinCount = 0;
  s.ingameItemList.clear();
  // The saved total is noted as the level begins, before the level adds anything to it.
  s.oldCoinCount = arbiter_records::getCoinCount();
  // Raised even if the count was already 0, so that listeners follow the reset.
  s.starChange.raise({Value(0)});
}

void removeOwnListeners() {
  State& s = state();
  // Both loads pass through here before any adding, so a reload does not register a listener twice
  // and count each tap double.
  s.tapCount = 0;
  s.tap.remove(arbiter::tapCounter());
  s.levelClear.remove(arbiter::oneTapCheck());
}

void createHero(Node& level, bool trembleHack) {
  Node* camera = director().cameraNode();
  Node* hero = nullptr;
  if (Node* spawn = firstChildWith(level, GAMEPLAY_SPAWNPOINT_TYPE)) {
    // The cast holds because firstChildWith returned this node for having that very component
    // type.
    auto* comp = static_cast<UserComponent*>(spawn->gameObject()->find(GAMEPLAY_SPAWNPOINT_TYPE));
    Vec2 at = spawn->position();
    // A missing direction means 1, and so does 0; just a negative value turns the hero the other
    // way.
    int facing = actor::DIRECTION.get(*comp->extraData(), 1) < 0 ? -1 : 1;
    hero = create_player(&level, at.x, at.y, facing, trembleHack);
  } else {
    // Without a spawn point the hero stands half a screen to the right of the camera's position,
    // at height 100. With no camera, the count starts from 0.
    double x = (camera ? camera->position().x : 0) + displayConstants().SCREEN_WIDTH * 0.5;
    hero = create_player(&level, x, 100, 1, trembleHack);
  }
  state().tryoutPlayer = hero;
}

void applyCameraBounds(Node& level) {
  Node* camera = director().cameraNode();
  if (!camera) return;
  CameraBoundsChoice choice = cameraBoundsOf(level);
  // Null is passed for every choice but Bounded, so bounds from the previous level do not linger.
  setCameraBounds(choice.kind == CameraBoundsChoice::Bounded ? choice.bounds : nullptr, *camera);
}

void aimCameraAtHero() {
  Node* camera = director().cameraNode();
  Node* hero = state().tryoutPlayer.get();
  if (!camera) return;
  if (hero) {
    // The camera's position is a corner of the view, so half a screen is subtracted to centre the
    // hero. At scale 1 with a 1024 x 768 screen, a hero at (1000, 500) puts the camera at (488,
    // 116).
    Vec2 h = hero->position();
    double sw = displayConstants().SCREEN_WIDTH, sh = displayConstants().SCREEN_HEIGHT;
    double s = cameraInWorldUnits() ? 1 : displayMetrics().rootScaleRatio();
    camera->setPosition({h.x * s - sw * 0.5, h.y * s - sh * 0.5});
  }
  // The reset follows the new position. It and the unpausing happen even when there is no hero to
  // aim at.
  resetCamera(*camera);
  pauseCamera(*camera, false);
}

void startPlay(Node& level) {
  state().playingCameraTour = false;
  // Physics is on before "onStart", so the handlers start in a running world.
  arbiter::setPhysics(true);
  visit(level, "onStart");
}

std::vector<CameraWaypoint> boundingBoxTour(Node& level) {
  Box box = levelBoundingBox(level);
  logInfo("Left: ", box.x1, " Top: ", box.y1, " Right: ", box.x2, " Bottom: ", box.y2);
  double left = box.x1 - kTourMargin, top = box.y1 - kTourMargin;
  // Waypoints are camera corners, so a screen is taken off the far sides. With a view 1000 wide, a
  // level from 0 to 3000 is flown from -100 to 2100. One that ends at 500 would give -400, which
  // is raised to -100 so the camera does not turn back past its start.
  double right = box.x2 - WORLD_PER_SCREEN_WIDTH + kTourMargin;
  double bottom = box.y2 - WORLD_PER_SCREEN_HEIGHT + kTourMargin;
  if (right < left) right = left;
  if (bottom < top) bottom = top;
  // The path is closed: it begins and ends at the lower left corner.
  return {{{left, bottom}, nullptr, nullptr},
          {{left, top}, nullptr, nullptr},
          {{right, top}, nullptr, nullptr},
          {{right, bottom}, nullptr, nullptr},
          {{left, bottom}, nullptr, nullptr}};
}

std::vector<CameraWaypoint> anchorTour(std::vector<Handle<Node>>& anchors) {
  // Anchors that compare equal keep the order in which they were found. The comparison
  // dereferences the handles, so it has to follow the search directly, while the nodes are alive.
  std::stable_sort(
      anchors.begin(), anchors.end(),
      [](const Handle<Node>& a, const Handle<Node>& b) { return cameraAnchorNodeCompare(*a, *b); });
  std::vector<CameraWaypoint> waypoints;
  for (const auto& a : anchors)
    waypoints.push_back(
        {cameraPositionCentredOn(a->position()), cameraAnchorOf(*a)->extraData(), Table::make()});
  return waypoints;
}

void startTourOn(Node& level, std::function<void()> before, std::function<void()> after) {
  Node* camera = director().cameraNode();
  // The backdrop does not count in the level's extent.
  Node* backdrop = firstChildWith(level, GAMEPLAY_SCROLLER_TYPE);
  if (backdrop) backdrop->setEnabled(false);
  std::vector<Handle<Node>> anchors;
  getNodeWithSpecificTypeRecursively(anchors, level, EDITOR_CAMERA_ANCHOR_TYPE);
  std::vector<CameraWaypoint> waypoints =
      anchors.empty() ? boundingBoxTour(level) : anchorTour(anchors);
  // Enabled again as soon as the waypoints are known and before the "onPreStart" visit below.
  if (backdrop) backdrop->setEnabled(true);
  // While this is set, a tap in GameArbiter::quop cuts the tour short.
  state().playingCameraTour = true;
  visit(level, "onPreStart");
  // Without a camera the tour's steps run in place, in the same order: before, after, then play.
  if (!camera) {
    logWarning("GameArbiter: no camera to fly the tour; play begins at once");
    if (before) before();
    if (after) after();
    startPlay(level);
    return;
  }
  // The tour ends later, when the level may be gone. The handle then reads null and the "onStart"
  // visit is skipped.
  Handle<Node> levelHandle(&level);
  auto complete = [levelHandle, after = std::move(after)] {
    state().playingCameraTour = false;
    if (after) after();
    arbiter::setPhysics(true);
    if (Node* l = levelHandle.get()) visit(*l, "onStart");
  };
  startCameraTour(*camera, std::move(waypoints), std::move(before), std::move(complete));
}

void swapBackdrop(Node& level, int episode) {
  if (cameraInWorldUnits()) return;  // level mapping keeps the stored backdrop
  std::vector<Handle<Node>> backdrops;
  getNodeWithSpecificTypeRecursively(backdrops, level, GAMEPLAY_SCROLLER_TYPE);
  if (backdrops.empty()) return;
  Node* old = backdrops.front().get();
  // removeChild hands over ownership and the scroller is destroyed, so `old` must not be used
  // after this line. Just the first backdrop found is replaced.
  if (Node* parent = old->parent()) destroyParallaxScroller(parent->removeChild(old));
  replaceScroller(level, episodeBackdrop(episode));
}

std::unique_ptr<Node> readLevel(const std::string& file) {
  LoadedImage image = PlutoPersist::load({}, file);
  // The failure callback runs before the null return, while the transition node is still the
  // current level.
  if (!image.node) {
    logError("GameArbiter: the level file ", file, " cannot be loaded",
             image.error.empty() ? "" : " (" + image.error + ")");
    if (state().levelLoadFailedCallback) state().levelLoadFailedCallback(file);
    return nullptr;
  }
  // The node is a member of a local, not a local itself, so it needs an explicit move to leave.
  return std::move(image.node);
}

// Carries the arguments of loadLevel to enterLevel, which runs when the transition node is
// entered.
struct LoadRequest {
  int episode, level;
  bool needCameraTour;
  std::function<void()> before, after;
};

void enterLevel(Node&, const LoadRequest& r) {
  arbiter_records::playTestBeginLevel(r.episode, r.level);
  std::unique_ptr<Node> level = readLevel(levelFileName(r.episode, r.level));
  if (!level) return;  // the empty transition scene stays
  logInfo("Load next level: ", r.episode, "-", r.level);
  rebuildStarList(*level);
  std::optional<int> card = tutorialCardOf(r.episode, r.level);
  // The start function may be kept until a card is dismissed. The handle stays good when ownership
  // moves to LevelDesigner below, and makes a late call harmless once the level is gone.
  Handle<Node> levelHandle(level.get());
  auto startTour = [levelHandle, before = r.before, after = r.after] {
    if (Node* l = levelHandle.get()) startTourOn(*l, before, after);
  };
  // The callback sees the level with its stars listed but before the hero, the camera bounds and
  // the episode's backdrop are in place.
  if (state().levelLoadCallback) state().levelLoadCallback(*level, card, startTour);
  // The order matters: aiming reads the hero made here, and the bounds are set before the camera
  // moves.
  createHero(*level, trembleHackFor(r.episode, r.level));
  applyCameraBounds(*level);
  aimCameraAtHero();
  // The episode's backdrop is in place before the visits that start play, so that its
  // decorations move whether the level starts at once, after a death or after the tour.
  swapBackdrop(*level, r.episode);
  // In the editor nothing starts. Without a tour, play begins at once and the card is not
  // consulted. With a tour and an unseen card, nothing starts here: the tour waits for the
  // callback's holder to call startTour.
  if (gameState() != GS_EDITOR) {
    if (!r.needCameraTour)
      startPlay(*level);
    else if (!card || arbiter_records::isTutorialPlayed(*card))
      startTour();
    // else the holder of the start function starts the tour when the card is dismissed
  }
  // Last, because it gives the level away: `level` is null afterwards.
  LevelDesigner::replaceLevel(std::move(level));
}

void enterCheatLevel(Node&, std::function<bool()> beforeLevelStart) {
  std::unique_ptr<Node> level = readLevel(cheatLevelFileName());
  if (!level) return;
  logInfo("Load cheat level: ", cheatLevelFileName());
  rebuildStarList(*level);
  // The backdrop follows the episode played last, since a cheat level has no episode of its own.
  replaceScroller(*level, episodeBackdrop(state().gameEpisodeIndex));
  if (state().levelLoadCallback) state().levelLoadCallback(*level, std::nullopt, [] {});
  createHero(*level, false);
  applyCameraBounds(*level);
  aimCameraAtHero();
  if (gameState() != GS_EDITOR) {
    // Queued as an action before play starts, not called directly.
    if (beforeLevelStart)
      director().actions().push(
          std::make_unique<FuncExecution>(nullptr, 0, std::move(beforeLevelStart)));
    startPlay(*level);
  }
  LevelDesigner::replaceLevel(std::move(level));
}

// Steps shared by a load and the level skip, up to the listeners.
void leaveForLoad(bool cheat) {
  State& s = state();
  // The old level's "onEnd" handlers run first, while its counters and listeners are still in
  // place.
  endCurrentLevel(LevelDesigner::getCurrentLevel());
  s.isCheatLevel = cheat;
  arbiter::setPhysics(false);
  resetCounters();
  removeOwnListeners();
  // loadLevel adds this listener again at the end of the line; a cheat level goes without it.
  s.gameOver.remove(arbiter::deadManListener());
}

// True means missing, so callers can return before they have changed anything.
bool missingLevelFile(const std::string& file) {
  if (levelFileExists(file)) return false;
  logError("GameArbiter: no level file ", file, "; staying where we are");
  return true;
}

}  // namespace

void setLevelLoadCallback(LevelLoadCallback callback) {
  state().levelLoadCallback = std::move(callback);
}

void setLevelLoadFailedCallback(LevelLoadFailedCallback callback) {
  state().levelLoadFailedCallback = std::move(callback);
}

std::string levelFileName(int episode, int level) {
  // The override stands in for every episode and level number. Otherwise episode 1, level 25 gives
  // "level_1-25.dat" in the level folder.
  if (state().levelFileOverride) return *state().levelFileOverride;
  return std::string(LEVEL_FOLDER) + "level_" + std::to_string(episode) + "-" +
         std::to_string(level) + ".dat";
}

void setLevelFileOverride(std::optional<std::string> file) {
  // A relative path names a file on the disk before a name in the data tree.
  std::error_code ec;
  // Making the path absolute ties it to the file found now, even if the working directory changes.
  // A name not on the disk stays relative and is looked up in the data tree.
  if (file && !std::filesystem::path(*file).is_absolute() && std::filesystem::exists(*file, ec))
    file = std::filesystem::absolute(*file, ec).string();
  state().levelFileOverride = std::move(file);
}

// Stored as given: a relative path here is looked up in the data tree.
void setCheatLevelFileOverride(std::optional<std::string> file) {
  state().cheatLevelFileOverride = std::move(file);
}

bool loadLevel(int episodeIndex, int levelIndex, bool needCameraTour,
               std::function<void()> beforeCameratour, std::function<void()> afterCameratour) {
  // Nothing changes for a level that is not there: the caller stays where it was.
  if (missingLevelFile(levelFileName(episodeIndex, levelIndex))) return false;
  State& s = state();
  leaveForLoad(false);
  s.gameOver.add(arbiter::deadManListener());  // once, after every listener before it
  s.tapCount = 0;
  s.tap.add(arbiter::tapCounter());
  s.levelClear.add(arbiter::oneTapCheck());
  auto transition = Node::create("level transition");
  LoadRequest request{episodeIndex, levelIndex, needCameraTour, std::move(beforeCameratour),
                      std::move(afterCameratour)};
  // The request is copied into the node, so it outlives this call.
  transition->onEnter = [request](Node& n) { enterLevel(n, request); };
  LevelDesigner::replaceLevel(std::move(transition));
  // The numbers change after the old level has ended, so its "onEnd" handlers still read their
  // own. enterLevel takes its numbers from the request.
  s.gameEpisodeIndex = episodeIndex;
  s.gameLevelIndex = levelIndex;
  s.levelStartTime = arbiter::playTime();
  return true;
}

bool reloadCurrentLevel(bool needCameraTour, std::function<void()> beforeCameratour,
                        std::function<void()> afterCameratour) {
  // Loading a cheat level leaves these numbers alone, so a reload from there goes to the last
  // numbered level.
  return loadLevel(state().gameEpisodeIndex, state().gameLevelIndex, needCameraTour,
                   std::move(beforeCameratour), std::move(afterCameratour));
}

bool loadCheatLevel(std::function<bool()> beforeLevelStart) {
  if (missingLevelFile(cheatLevelFileName())) return false;
  // No tap counter, one-tap check or death listener is added back, so a cheat level runs without
  // them.
  leaveForLoad(true);
  auto transition = Node::create("level transition");
  transition->onEnter = [before = std::move(beforeLevelStart)](Node& n) {
    enterCheatLevel(n, before);
  };
  LevelDesigner::replaceLevel(std::move(transition));
  state().levelStartTime = arbiter::playTime();
  return true;
}

// Starts play on the level already in the scene, without a reload. The tour is flown every time,
// with no callbacks around it.
void startCurrentLevel() {
  State& s = state();
  Node* level = LevelDesigner::getCurrentLevel();
  if (!level) return;
  bool tremble = trembleHackFor(s.gameEpisodeIndex, s.gameLevelIndex);
  s.starCount = 0;
  s.starChange.raise({Value(0)});
  createHero(*level, tremble);
  applyCameraBounds(*level);
  if (Node* camera = director().cameraNode()) resetCamera(*camera);
  startTourOn(*level, {}, {});
}

// The level stays in the scene and physics keeps its state; moving on is up to the caller. The
// death count is cleared here and not in loadLevel, so it adds up over retries.
void quitCurrentLevel() {
  State& s = state();
  logInfo("Quit current level: ", s.gameLevelIndex);
  endCurrentLevel(LevelDesigner::getCurrentLevel());
  removeOwnListeners();
  s.gameOver.remove(arbiter::deadManListener());
  s.currLevelDeathCount = 0;
}

}  // namespace GameArbiter
}  // namespace quop
