// The actor package: state names and codes, package functions along nested packages,
// per-state dispatch up the class chain, hook lists, and the wiring of an actor component.
#include "actor/actor_package.h"

#include <gtest/gtest.h>

#include "actor/actor_interface.h"
#include "core/helpers.h"
#include "engine/base/log.h"
#include "engine/image/image.h"
#include "persist/pluto_persist.h"
#include "tests/actor/actor_world.h"
#include "tests/actor/test_actor.h"

namespace quop::actor::testing {
namespace {

TEST(ActorStates, CodesAndNamesTranslateBothWaysAndFourNamesNoState) {
  struct Row {
    int code;
    std::string_view name;
  };
  // 23 rows for the codes 0 to 23, with 4 left out. Each row is checked from name to code, from
  // code to state and back to the name, so a changed number or a swapped name fails here.
  const Row rows[] = {
      {0, "invalid"},      {1, "walk"},         {2, "air"},         {3, "passiveair"},
      {5, "run"},          {6, "stand"},        {7, "dead"},        {8, "climbup"},
      {9, "climbdown"},    {10, "holdwalk"},    {11, "bounceaway"}, {12, "crawl"},
      {13, "crawlpaused"}, {14, "dangle"},      {15, "finished"},   {16, "hang"},
      {17, "holdswitch"},  {18, "waitkickass"}, {19, "switch"},     {20, "attack"},
      {21, "gotkey"},      {22, "gotchest"},    {23, "stop"}};
  for (const Row& r : rows) {
    ActorState s = stateFromName(r.name);
    EXPECT_EQ(stateCode(s), r.code) << r.name;
    ASSERT_TRUE(stateFromCode(r.code)) << r.code;
    EXPECT_EQ(*stateFromCode(r.code), s);
    EXPECT_EQ(stateName(s), r.name);
    EXPECT_EQ(state(s), Value(r.name)) << "a machine holds the name";
    EXPECT_EQ(stateOf(Value(r.name)), s);
  }
  EXPECT_EQ(stateCode(DEAD), 7) << "the code in force for dead is 7";
  for (int none : {4, -1, 24, 100}) EXPECT_FALSE(stateFromCode(none)) << none;
  // The cast makes a state that has no row, and asking for its name must give an empty text
  // instead of failing.
  EXPECT_EQ(stateName(static_cast<ActorState>(4)), "");
  // An unknown name and an empty value both fall back to INVALID, so a caller cannot tell them
  // from the real state "invalid" by the result alone.
  EXPECT_EQ(stateFromName("no such state"), INVALID);
  EXPECT_EQ(stateOf(Value()), INVALID);
}

class ActorPackageTest : public ActorWorldTest {};

TEST_F(ActorPackageTest, PackageFunctionsAreFoundInTheEnclosingPackagesAndThenAmongSharedNames) {
  CallRecorder rec;
  // The second argument is what the recorded function returns, so the value that comes back shows
  // which package's function was found.
  rec.record("test.outer.hook", "outer");
  rec.record("test.outer.inner.hook", "inner");
  rec.record("sharedOnly", "shared");
  EXPECT_EQ(findPackageFunction("test.outer.inner", "hook")->call({}), Value("inner"));
  // Nothing is recorded for the innermost package, so the search goes outward one level at a time
  // and stops at "inner" before it reaches "outer".
  EXPECT_EQ(findPackageFunction("test.outer.inner.deeper", "hook")->call({}), Value("inner"));
  EXPECT_EQ(findPackageFunction("test.outer", "hook")->call({}), Value("outer"));
  // No enclosing package has this function, so it is found by its bare name as the last resort.
  EXPECT_EQ(findPackageFunction("test.outer.inner", "sharedOnly")->call({}), Value("shared"));
  EXPECT_EQ(findPackageFunction("test.outer.inner", "nowhere"), nullptr);
}

TEST_F(ActorPackageTest, AHookListEndsAtTheFirstNameNoPackageDefines) {
  CallRecorder rec;
  rec.record("test.hooks.first");
  rec.record("test.hooks.second");
  // The second case runs nothing although two of its names exist: the list is cut at the first
  // gap, and later names are not tried.
  struct Case {
    std::vector<std::string_view> names;
    std::vector<std::string> ran;
  } cases[] = {
      {{"first", "second"}, {"test.hooks.first", "test.hooks.second"}},
      {{"missing", "first", "second"}, {}},
      {{"first", "missing", "second"}, {"test.hooks.first"}},
  };
  for (const Case& c : cases) {
    rec.clear();
    // The names are resolved here, before the machine exists, and the hooks found go into its
    // single row. The one transition from walk to air then shows which of them run, and in what
    // order.
    FsmHookList hooks = resolveHooks("test.hooks", c.names);
    FSM fsm({{state(WALK), state(AIR), hooks, {}}}, state(WALK), Value());
    fsm.gotoState(state(AIR));
    std::vector<std::string> ran;
    for (const auto& call : rec.calls()) ran.push_back(call.name);
    EXPECT_EQ(ran, c.ran);
  }
}

TEST_F(ActorPackageTest, PerStateMethodsFollowTheClassChainAndAMissingOneDoesNothing) {
  TestActor base = startTestActor(*scene, {100, 100}, WALK);
  TestActor child = startTestActor(*scene, {300, 100}, WALK, /*child=*/true);
  // The cast is valid because the actor was made with child set to true.
  auto childPawn = std::static_pointer_cast<TestPawnChild>(child.pawn);
  for (auto* p : {base.pawn.get(), child.pawn.get()}) p->setVelocityManualIntegration(true);
  steps(2);
  EXPECT_EQ(base.pawn->walkUpdates, 2);
  EXPECT_EQ(childPawn->childWalkUpdates, 2) << "the subclass's method replaces its base's";
  EXPECT_EQ(childPawn->walkUpdates, 0);
  // No class of the chain has an update method for the air: only the base work runs.
  base.pawn->gotoState(state(AIR));
  // The count has to stay at 2: with no update method for the air, the walk's must not run in its
  // place.
  steps(1);
  EXPECT_EQ(base.pawn->walkUpdates, 2);
  // Called directly, the dispatch gives a result that is not truthy when no class has the method,
  // and it raises no error.
  EXPECT_FALSE(callUpdateMethod(*base.pawn, "updatePawn", state(AIR), *base.comp, 0.1).truthy());
}

TEST_F(ActorPackageTest, StartEndAndTheFixtureRule) {
  TestActor a = makeTestActor(*scene, {100, 100});
  EXPECT_TRUE(isState(a.pawn->getState(), INVALID));
  startActor(*a.comp, state(AIR));
  EXPECT_TRUE(isState(a.pawn->getState(), AIR));
  EXPECT_TRUE(flag(*a.comp->extraData(), "started"));
  EXPECT_TRUE(static_cast<bool>(a.fixture->beginContact()));
  EXPECT_TRUE(static_cast<bool>(a.fixture->preSolve()));
  endActor(*a.comp);
  EXPECT_FALSE(static_cast<bool>(a.fixture->beginContact()));
  EXPECT_FALSE(static_cast<bool>(a.fixture->endContact()));
  EXPECT_FALSE(static_cast<bool>(a.fixture->preSolve()));

  TestActor bare = makeTestActor(*scene, {300, 100});
  // The actor is made whole and then loses its fixture, so the missing fixture is the one thing
  // that can make the two calls below fail.
  bare.node->gameObject()->removeComponent(bare.fixture);
  // The plus signs turn the lambdas into plain function pointers. Each lambda has a type of its
  // own, and the braced list needs one common type to loop over.
  for (auto run : {+[](UserComponent& c) { startActor(c, state(AIR)); },
                   +[](UserComponent& c) { endActor(c); }}) {
    try {
      run(*bare.comp);
      // Reached only when the call did not throw, so a silent success counts as a failure.
      ADD_FAILURE() << "an actor without a fixture must fail";
    } catch (const ProgrammingError& e) {
      EXPECT_STREQ(e.what(), "No fixture found, Pawn failed");
    }
  }
}

TEST_F(ActorPackageTest, ThePawnStepsAndHearsContactsBeforeTheController) {
  TestActor a = startTestActor(*scene, {100, 100}, WALK);
  a.pawn->setVelocityManualIntegration(true);
  steps(1);
  EXPECT_EQ(*a.pawn->log, (std::vector<std::string>{"pawn update", "controller update"}));
  // Emptied so that the next comparison holds only the entries made by the contact.
  a.pawn->log->clear();
  // The wall stands far from the actor, so the world reports no contact between them and the call
  // below is the only source of the entries.
  Node* wall = addBlock({500, 500}, 10, 10);
  ContactPoint p{{0, 0}, {1, 0}};
  actorBeginContact(*a.comp, *a.fixture, *fixture(wall), ContactPoints(&p, 1), 1);
  EXPECT_EQ(*a.pawn->log, (std::vector<std::string>{"pawn begin", "controller begin"}));
}

TEST_F(ActorPackageTest, AnExplosionSensorBeginsNothingButItsEndStillReachesTheController) {
  TestActor a = startTestActor(*scene, {100, 100}, WALK);
  Node* blast = addBlock({500, 500}, 10, 10);
  fixture(blast)->setTag(EXPLOSION_SENSOR_TYPE);
  actorBeginContact(*a.comp, *a.fixture, *fixture(blast), {}, 0);
  EXPECT_TRUE(a.controller->walkBegins.empty());
  EXPECT_EQ(a.pawn->getContactingFixtures()->length(), 0u) << "the pawn does not list it";
  // The end gets through although the begin was held back, so a controller's end method must cope
  // with a fixture it was never told about.
  actorEndContact(*a.comp, *a.fixture, *fixture(blast), {}, 0);
  EXPECT_EQ(a.controller->walkEnds, std::vector<Fixture*>{fixture(blast)});
}

TEST_F(ActorPackageTest, ThePawnsVetoHoldsWhateverTheControllerDoesInTheSameCall) {
  // The pawn filters every contact while hanging; the controller lets go in its pre-solve.
  TestActor a = startTestActor(*scene, {100, 100}, WALK);
  a.pawn->gotoState(state(HANG));
  Node* ledge = addBlock({100, 200}, 100, 20);
  ContactPoint p{{100, 135}, {0, 1}};
  // The controller changes the state to passive air during this very call, yet the answer is still
  // true: it rests on what the pawn decided while hanging, not on the state after the controller
  // has run.
  EXPECT_TRUE(actorPresolve(*a.comp, *a.fixture, *fixture(ledge), ContactPoints(&p, 1), -2));
  EXPECT_TRUE(isState(a.pawn->getState(), PASSIVEAIR)) << "the controller's method did run";
  // Unfiltered, the same contact is kept whatever the controller answers.
  a.pawn->gotoState(state(WALK));
  EXPECT_FALSE(actorPresolve(*a.comp, *a.fixture, *fixture(ledge), ContactPoints(&p, 1), -2));
}

TEST_F(ActorPackageTest, AVetoedContactPushesNothingInTheWorld) {
  // A box dropped on an actor passes through it while the actor filters everything, and
  // lands on it otherwise.
  struct Case {
    ActorState state;
    bool passes;
  } cases[] = {{CLIMBUP, true}, {WALK, false}};
  for (const Case& c : cases) {
    TestActor a = startTestActor(*scene, {200, 300}, WALK);
    a.pawn->gotoState(state(c.state));
    a.pawn->setVelocityManualIntegration(true);
    // The actor's velocity is zeroed, so the positions compared below come from the fall of the
    // box.
    a.pawn->setVelocity(0, 0);
    Node* box = addBlock({200, 200}, 40, 40, BodyType::Dynamic);
    steps(60);
    if (c.passes) {
      // y grows downward. The box starts at 200, above the actor at 300, so a value over 400 means
      // that it has fallen right through.
      EXPECT_GT(box->position().y, 400) << stateName(c.state);
      EXPECT_GT(a.controller->climbPresolves, 0) << "the controller still hears the contact";
    } else {
      // A smaller y is higher, so the box must still be above the actor after the same 60 steps.
      EXPECT_LT(box->position().y, a.node->position().y) << stateName(c.state);
    }
    // Callbacks are cleared before the nodes go, and one more step runs, because the next case
    // builds its actor and box in the same places.
    clearCallbacks(*scene);
    a.node->release();
    box->release();
    steps(1);
  }
}

TEST_F(ActorPackageTest, GetControllerAndGetPawnFindNothingOnALevelObject) {
  Node* wall = addBlock({0, 0}, 10, 10);
  // A level object has a user component as well, so the lookups must not take the mere presence of
  // one for an actor.
  UserComponent* goal = addUserComponent(*wall->gameObject(), GAMEPLAY_GOAL_TYPE);
  ASSERT_NE(goal, nullptr);
  EXPECT_EQ(getController(*wall->gameObject()), nullptr);
  EXPECT_EQ(getPawn(*wall->gameObject()), nullptr);
  // 0 is the answer for an object without a pawn.
  EXPECT_EQ(pawnGetType(*wall->gameObject()), 0);
  TestActor a = makeTestActor(*scene, {0, 0});
  EXPECT_EQ(pawnGetType(*a.node->gameObject()), TEST_ACTOR_TYPE);
  EXPECT_EQ(getController(*a.node->gameObject()), a.controller);
}

TEST_F(ActorPackageTest, AnActorsRecordComesBackFromAnImageAndRecreateRebindsIt) {
  setupActor();
  Node* hero = scene->addChild(Node::create("hero"));
  UserComponent* comp = addUserComponent(*hero->gameObject(), TEST_ACTOR_TYPE);
  // The single row allows the one change this test makes, from invalid to air. Without it the
  // machine would refuse the state that is checked after decoding.
  buildActorRecord(
      *comp, {{state(INVALID), state(AIR), {}, {}}},
      [](UserComponent& c) { return std::make_shared<Pawn>(c); },
      [](UserComponent& c) { return std::make_shared<Controller>(c); });
  pawnOf(*comp)->startPawn(*comp);
  pawnOf(*comp)->gotoState(state(AIR));
  pawnOf(*comp)->setVelocity(12, -34);

  Permanents permanents;
  // References to the hero's game object are written as the number 900 instead of pulling the
  // object into the image. Decoding is given the same table, so that the number can be turned back
  // into the object.
  permanents.declare(Value(hero->gameObject()), 900);
  EncodeOptions out;
  out.permanents = &permanents;
  auto bytes = encodeImage(Value(comp->extraData()), out);
  ASSERT_TRUE(bytes) << bytes.error();
  DecodeOptions in;
  in.permanents = &permanents;
  auto image = decodeImage(bytes.value(), in);
  ASSERT_TRUE(image) << image.error();
  TablePtr loaded = image->root.asTable();
  ASSERT_TRUE(loaded);

  // As a level load rebuilds the component: the record set, then pawn and controller re-bound.
  Node* copy = scene->addChild(Node::create("copy"));
  UserComponent* comp2 = addUserComponent(*copy->gameObject(), TEST_ACTOR_TYPE);
  comp2->setExtraData(loaded);
  auto pawn = pawnOf(*comp2);
  auto controller = controllerOf(*comp2);
  ASSERT_TRUE(pawn);
  ASSERT_TRUE(controller);
  // Compared by address, as each class has one static description. This shows that the exact class
  // came back and not just some pawn.
  EXPECT_EQ(&pawn->classInfo(), &Pawn::classInfoStatic());
  EXPECT_EQ(&controller->classInfo(), &Controller::classInfoStatic());
  EXPECT_EQ(pawn->component(), nullptr) << "the back-reference cannot come back by itself";
  // Pawn and controller each keep their own reference to the component, so both have to be bound
  // again.
  pawn->recreate(*comp2);
  controller->recreate(*comp2);
  EXPECT_EQ(pawn->component(), comp2);
  EXPECT_EQ(pawn->fsm(), controller->fsm()) << "both share the record's one machine";
  EXPECT_TRUE(isState(pawn->getState(), AIR));
  EXPECT_EQ(pawn->velocity(), (Vec2{12, -34}));
  EXPECT_EQ(getPawn(*copy->gameObject()), pawn);
}

TEST_F(ActorPackageTest, ALevelSavedWithAnActorComesBackWithItsPartsBoundToTheNewComponent) {
  auto level = Node::create("level");
  Node* actorNode = level->addChild(Node::create("actor"));
  actorNode->setPosition({40, 50});
  UserComponent* comp = addUserComponent(*actorNode->gameObject(), TEST_ACTOR_TYPE);
  buildActorRecord(
      *comp, {{state(INVALID), state(AIR), {}, {}}},
      [](UserComponent& c) { return std::make_shared<Pawn>(c); },
      [](UserComponent& c) { return std::make_shared<Controller>(c); });
  pawnOf(*comp)->gotoState(state(AIR));
  // The whole level is saved here, not just a record, and the test never calls recreate: the load
  // itself must bind the parts.
  auto bytes = PlutoPersist::saveToBuffer({}, Value(level.get()));
  ASSERT_TRUE(bytes);
  LoadedImage loaded = PlutoPersist::loadFromBuffer({}, *bytes);
  ASSERT_TRUE(loaded) << loaded.error;
  Node* copy = loaded.node->child(0);
  ASSERT_TRUE(copy);
  UserComponent* comp2 = actorComponent(*copy->gameObject());
  ASSERT_TRUE(comp2);
  auto pawn = pawnOf(*comp2);
  auto controller = controllerOf(*comp2);
  ASSERT_TRUE(pawn && controller);
  // The original actor is still alive, so a reference left on its component would look valid.
  // Comparing with the copy's component tells the two apart.
  EXPECT_EQ(pawn->component(), comp2);
  EXPECT_EQ(controller->component(), comp2);
  EXPECT_EQ(pawn->fsm(), controller->fsm());
  EXPECT_TRUE(isState(pawn->getState(), AIR));
  EXPECT_EQ(pawn->gameObject(), copy->gameObject());
}

}  // namespace
}  // namespace quop::actor::testing
