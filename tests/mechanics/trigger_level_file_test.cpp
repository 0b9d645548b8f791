// Senders and responders through a level file: every sender's reference comes back as the
// loaded responder's own component, designer values and bound functions survive, and the
// loaded level plays; broken objects stop with their kinds' errors; the ids under which
// level files name the functions of these kinds.
#include "core/user_data_desc.h"
#include "mechanics/level_object.h"
#include "persist/permanent_ids.h"
#include "tests/mechanics/trigger_world.h"

namespace quop::testing {
namespace {

// Each test checks one side of what a level file must keep for senders and responders. The first
// builds four linked pairs, saves and loads them, compares references, values and functions with
// the originals, and then plays the loaded level until every responder has reacted. The second
// runs the start and end hooks on objects that lack a fixture and counts the errors. The third
// pins the numeric ids through which a saved function is found again, on which the first test's
// bindings depend.
class TriggerLevelFileTest : public TriggerTest {};

TEST_F(TriggerLevelFileTest, EverySenderComesBackWithItsResponderAndPlays) {
  struct Pair {
    int sender, responder;
  } pairs[] = {{GAMEPLAY_SWITCH_TYPE, GAMEPLAY_DOOR_TYPE},
               {GAMEPLAY_HOLDSWITCH_TYPE, GAMEPLAY_GHOSTPLATFORM_TYPE},
               {GAMEPLAY_PRESSURETRIGGER_TYPE, MOVING_PLATFORM_TYPE},
               {GAMEPLAY_PUSHTRIGGER_TYPE, GAMEPLAY_AUTOFLIPBOARD_TYPE}};
  Node* door = addDoor(100, 600);
  addSwitch({50, 580}, comp(door, GAMEPLAY_DOOR_TYPE));
  Node* ghost = addGhostPlatform({300, 300});
  addHoldSwitch({250, 580}, comp(ghost, GAMEPLAY_GHOSTPLATFORM_TYPE));
  Node* platform = addPlatform({600, 300}, {0, -100});
  // Made to wait for its plate; a platform that ran from the start would rise anyway and the check
  // on its height would prove nothing about the trigger.
  record(platform, MOVING_PLATFORM_TYPE).set("needTrigger", true);
  addPlate(600, 600, GAMEPLAY_PRESSURETRIGGER_TYPE, comp(platform, MOVING_PLATFORM_TYPE));
  Node* board = addBox({900, 300}, 160, 20, BodyType::Kinematic);
  add(board, GAMEPLAY_AUTOFLIPBOARD_TYPE, initAutoFlipboardComponent)
      ->extraData()
      ->set("needTrigger", true);
  addPlate(900, 600, GAMEPLAY_PUSHTRIGGER_TYPE, comp(board, GAMEPLAY_AUTOFLIPBOARD_TYPE));
  // Designer values away from the defaults.
  record(nodesWith(GAMEPLAY_SWITCH_TYPE)[0], GAMEPLAY_SWITCH_TYPE).set("speed", 4.0);
  record(door, GAMEPLAY_DOOR_TYPE).set("closeSpeed", 3);
  // Saved as triggered so that the platform starts solid, which lets the later release of the hold
  // switch show as a change.
  record(ghost, GAMEPLAY_GHOSTPLATFORM_TYPE).set("triggered", true);
  record(board, GAMEPLAY_AUTOFLIPBOARD_TYPE).set("speed", 90);
  record(nodesWith(GAMEPLAY_HOLDSWITCH_TYPE)[0], GAMEPLAY_HOLDSWITCH_TYPE).set("speed1", 6);

  ASSERT_NE(playFromFile(), nullptr);
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.sender);
    // Exactly one of each kind also shows that the level built above is no longer found beside the
    // loaded one, and it makes the [0] lookups below unambiguous.
    ASSERT_EQ(nodesWith(p.sender).size(), 1u);
    ASSERT_EQ(nodesWith(p.responder).size(), 1u);
    UserComponent* sender = comp(nodesWith(p.sender)[0], p.sender);
    // Compares addresses, not contents: a sender holding a copy of its responder would have equal
    // fields, yet trigger a component that belongs to no object in the level.
    EXPECT_EQ(responderOf(*sender), comp(nodesWith(p.responder)[0], p.responder))
        << "the loaded responder's own component";
    // The reference sits inside a typed parameter, and that wrapper with its wildcard type has to
    // survive the file as well as the component it holds.
    auto param = sender->extraData()->get("responder").asInstanceOf<UserDataDesc>();
    ASSERT_TRUE(param);
    EXPECT_EQ(param->getTypename(), Value(WILDCARD_TYPE));
  }
  Node* sw = nodesWith(GAMEPLAY_SWITCH_TYPE)[0];
  Node* hold = nodesWith(GAMEPLAY_HOLDSWITCH_TYPE)[0];
  Node* pressure = nodesWith(GAMEPLAY_PRESSURETRIGGER_TYPE)[0];
  Node* push = nodesWith(GAMEPLAY_PUSHTRIGGER_TYPE)[0];
  // The variables still point at the nodes that were built and saved, so they are looked up again
  // before anything is checked on the loaded level.
  door = nodesWith(GAMEPLAY_DOOR_TYPE)[0];
  ghost = nodesWith(GAMEPLAY_GHOSTPLATFORM_TYPE)[0];
  platform = nodesWith(MOVING_PLATFORM_TYPE)[0];
  board = nodesWith(GAMEPLAY_AUTOFLIPBOARD_TYPE)[0];
  // Values set before saving; a load that initialised the components afresh would bring back the
  // defaults instead.
  EXPECT_EQ(fieldNumber(record(sw, GAMEPLAY_SWITCH_TYPE), "speed"), 4);
  EXPECT_EQ(fieldNumber(record(door, GAMEPLAY_DOOR_TYPE), "closeSpeed"), 3);
  EXPECT_EQ(fieldNumber(record(board, GAMEPLAY_AUTOFLIPBOARD_TYPE), "speed"), 90);
  EXPECT_EQ(fieldNumber(record(hold, GAMEPLAY_HOLDSWITCH_TYPE), "speed1"), 6);
  // Any other count would mean gears lost or doubled on the way through the file.
  EXPECT_EQ(hold->childCount(), 2u) << "its gears";
  // What a loaded component must have bound: its update function, where null means it must have
  // none, and a selection of its named functions.
  struct Bound {
    Node* n;
    int type;
    const char* update;
    std::vector<std::pair<const char*, const char*>> named;
  } bound[] = {
      {sw,
       GAMEPLAY_SWITCH_TYPE,
       "Switch.update",
       {{"onStart", "Switch.onStart"}, {"onEnd", "Switch.onEnd"}}},
      {door,
       GAMEPLAY_DOOR_TYPE,
       "Door.update",
       {{"onStart", "Door.onStart"},
        {"onTriggerOn", "Door.onTriggerOn"},
        {"onTriggerOff", "Door.onTriggerOff"}}},
      {ghost,
       GAMEPLAY_GHOSTPLATFORM_TYPE,
       nullptr,
       {{"onPreStart", "GhostPlatform.onPreStart"},
        {"onStart", "GhostPlatform.onStart"},
        {"onTriggerOn", "GhostPlatform.onTriggerOn"},
        {"onTriggerOff", "GhostPlatform.onTriggerOff"}}},
      {board,
       GAMEPLAY_AUTOFLIPBOARD_TYPE,
       nullptr,
       {{"onUpdate", "AutoFlipboard.onUpdate"}, {"onTriggerOn", "AutoFlipboard.onTriggerOn"}}},
      {platform,
       MOVING_PLATFORM_TYPE,
       "mpMove",
       {{"onStart", "MovingPlatform.onStart"}, {"onTriggerOff", "MovingPlatform.onTriggerOff"}}},
      {hold, GAMEPLAY_HOLDSWITCH_TYPE, "HoldSwitch.update", {{"onStart", "HoldSwitch.onStart"}}},
      {pressure,
       GAMEPLAY_PRESSURETRIGGER_TYPE,
       nullptr,
       {{"onStart", "PressureTrigger.onStart"}, {"onUpdate", "PressureTrigger.onUpdate"}}},
      {push,
       GAMEPLAY_PUSHTRIGGER_TYPE,
       nullptr,
       {{"onEnd", "PushTrigger.onEnd"}, {"onUpdate", "PushTrigger.onUpdate"}}},
  };
  for (const Bound& b : bound) {
    SCOPED_TRACE(b.type);
    UserComponent* c = comp(b.n, b.type);
    // The loaded function must be the very object in the registry, so the pointers are compared.
    EXPECT_EQ(c->updateFunction(), b.update ? functions().find(b.update) : nullptr);
    for (const auto& [name, function] : b.named)
      EXPECT_EQ(c->function(name), functions().find(function)) << name;
  }

  // The loaded level plays: every sender reaches its loaded responder.
  visit(*scene, "onPreStart");
  // Comes after "onPreStart" has been visited on the whole scene, the order in which these hooks
  // are run for the chest as well.
  visit(*scene, "onStart");
  EXPECT_TRUE(body(ghost)->enabled()) << "stored solid";
  toggleSwitch(*fixture(sw));
  // Letting go sends the ghost platform its off signal, so the body found enabled just above must
  // be disabled after the steps.
  callByName("endHoldSwitch", {Value(hold->gameObject())});
  // The boxes start 100 above the plates and fall onto them, so the plates are pressed by real
  // contacts rather than by a call.
  addBox({600, 500}, 20, 20, BodyType::Dynamic);  // onto each plate
  addBox({900, 500}, 20, 20, BodyType::Dynamic);
  // Two seconds, shared by the fall of the boxes and the responders' reactions to them.
  steps(120);
  EXPECT_TRUE(record(door, GAMEPLAY_DOOR_TYPE).getBool("open")) << "the lever opened it";
  EXPECT_FALSE(body(ghost)->enabled()) << "let go";
  EXPECT_TRUE(record(pressure, GAMEPLAY_PRESSURETRIGGER_TYPE).getBool("state"));
  // The platform's path is (0, -100) from y 300, and y grows downwards, so any progress puts it
  // below 300 in value.
  EXPECT_LT(platform->position().y, 300) << "the pressed plate runs the platform";
  EXPECT_TRUE(record(push, GAMEPLAY_PUSHTRIGGER_TYPE).getBool("state"));
  EXPECT_NE(board->transform()->rotation(), 0) << "the pushed plate spins the board";
}

TEST_F(TriggerLevelFileTest, AnObjectWithoutItsFixtureStopsWithItsKindsError) {
  struct Case {
    int type;
    void (*init)(UserComponent&);
    const char* error;
    size_t times;  // "onStart", and "onEnd" where the kind checks there too
  } cases[] = {
      {GAMEPLAY_SWITCH_TYPE, initSwitchComponent, "No physics fixture attached, switch will fail.",
       2},
      {GAMEPLAY_DOOR_TYPE, initDoorComponent, "No fixture found. Door will fail.", 1},
      {MOVING_PLATFORM_TYPE, initMovingPlatformComponent,
       "No fixture found, moving platform failed", 2},
      {GAMEPLAY_PRESSURETRIGGER_TYPE, initPressureTriggerComponent,
       "No fixture, pressure trigger failed.", 2},
      {GAMEPLAY_PUSHTRIGGER_TYPE, initPushTriggerComponent, "No fixture, push trigger failed.", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(errorsOfBareObject(c.type, c.init, {"onStart", "onEnd"}, c.error), c.times);
    // Reads the scene's first child, so the bare object must be the only one there; emptying the
    // level after each case keeps that true for the next.
    EXPECT_FALSE(fieldBool(record(scene->child(0), c.type), "started")) << "it never starts";
    emptyLevel();
  }
}

TEST_F(TriggerLevelFileTest, LevelFilesNameTheseFunctionsByTheirFixedIds) {
  // A run of consecutive ids. With 1005 as the first, PushTrigger's three names take 1005 to 1007
  // and PressureTrigger begins at 1008. A name inserted in the middle would shift those after it,
  // and files already saved would then bind other functions; a fourth PushTrigger name would run
  // into the next block.
  struct Row {
    int64_t first;  // the id of the first name; the others follow
    std::vector<const char*> inOrder;
  } rows[] = {
      {GAMEPLAY_SWITCH_TYPE * 100 + 1,
       {"Switch.render", "Switch.update", "Switch.onBeginContact", "Switch.onStart", "Switch.onEnd",
        "Switch.doSwitch"}},
      {GAMEPLAY_GHOSTPLATFORM_TYPE * 100 + 1,
       {"GhostPlatform.onStart", "GhostPlatform.onTriggerOn", "GhostPlatform.onTriggerOff",
        "GhostPlatform.enableDescendent", "GhostPlatform.onPreStart"}},
      {GAMEPLAY_AUTOFLIPBOARD_TYPE * 100 + 1,
       {"AutoFlipboard.onTriggerOn", "AutoFlipboard.onTriggerOff", "AutoFlipboard.onStart",
        "AutoFlipboard.onUpdate"}},
      {MOVING_PLATFORM_TYPE * 100 + 1,
       {"mpMove", "MovingPlatform.onBeginContact", "MovingPlatform.onEndContact",
        "MovingPlatform.onStart", "MovingPlatform.onEnd", "MovingPlatform.changeToLockedAnimation",
        "MovingPlatform.changeToUnlockedAnimation", "MovingPlatform.onTriggerOn",
        "MovingPlatform.onTriggerOff"}},
      {GAMEPLAY_HOLDSWITCH_TYPE * 100 + 1,
       {"HoldSwitch.update", "HoldSwitch.onStart", "HoldSwitch.render"}},
      {1005, {"PushTrigger.onStart", "PushTrigger.onEnd", "PushTrigger.onUpdate"}},
      {1008, {"PressureTrigger.onStart", "PressureTrigger.onEnd", "PressureTrigger.onUpdate"}},
      {PERM_DOOR_UPDATE, {"Door.update", "Door.onTriggerOn", "Door.onTriggerOff"}},
      {PERM_DOOR_START, {"Door.onStart"}},
  };
  setupMechanics();  // twice: nothing moves
  const Permanents& p = PlutoPersist::permanents();
  for (const Row& row : rows) {
    int64_t id = row.first;
    for (const char* name : row.inOrder) {
      SCOPED_TRACE(name);
      const Function* f = functions().find(name);
      ASSERT_NE(f, nullptr);
      // Checked in both directions: saving turns a function into its id, loading turns the id back
      // into the function.
      EXPECT_EQ(p.idOf(Value(f)), id);
      const Value* back = p.find(id);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->asFunction(), f);
      ++id;
    }
  }
}

}  // namespace
}  // namespace quop::testing
