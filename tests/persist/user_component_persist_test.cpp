// Actors through a save and load: the pawn and the controller in the actor component's record
// are bound to the rebuilt component through the actor module's hook.
#include "persist/user_component_persist.h"

#include "core/fsm.h"
#include "core/user_component_types.h"
#include "tests/persist/persist_fixture.h"

namespace quop {
namespace {

constexpr int TEST_ACTOR_TYPE = AI_TYPE_START + 50;

std::vector<std::string>& rebinds() {
  static std::vector<std::string> r;
  return r;
}

// A pawn or controller of our own: bound to its component and that record's machine, as the
// actor module's parts are, storing nothing of its own.
class TestPart : public Instance {
 public:
  explicit TestPart(const char* what) : what_(what) {}
  void recreate(UserComponent& comp) {
    comp_ = &comp;
    fsm_ = comp.extraData()->get("fsm").asInstanceOf<FSM>();
    rebinds().push_back(what_);
  }
  UserComponent* component() const { return comp_.get(); }
  const std::shared_ptr<FSM>& fsm() const { return fsm_; }

 private:
  const char* what_;
  Handle<UserComponent> comp_;
  std::shared_ptr<FSM> fsm_;
};

class TestPawn : public TestPart {
 public:
  TestPawn() : TestPart("pawn") {}
  static const ClassInfo& info() {
    static const ClassInfo* c = classes().add(
        ClassInfo{7401, "PersistTestPawn", nullptr, [] { return std::make_shared<TestPawn>(); }});
    return *c;
  }
  const ClassInfo& classInfo() const override { return info(); }
};

class TestController : public TestPart {
 public:
  TestController() : TestPart("controller") {}
  static const ClassInfo& info() {
    static const ClassInfo* c = classes().add(ClassInfo{
        7402, "PersistTestController", nullptr, [] { return std::make_shared<TestController>(); }});
    return *c;
  }
  const ClassInfo& classInfo() const override { return info(); }
};

class ActorPersistTest : public PersistTest {
 protected:
  void SetUp() override {
    PersistTest::SetUp();
    TestPawn::info();
    TestController::info();
    rebinds().clear();
    // Fills the hook as the actor module does; whatever was there comes back afterwards.
    const Function* existing = functions().find(ACTOR_REBIND_HOOK);
    if (existing) saved_ = existing->fn;
    functions().define(ACTOR_REBIND_HOOK, [](CallArgs a) {
      auto part = arg(a, 0).asInstanceOf<TestPart>();
      auto* comp = arg(a, 1).asComponentOf<UserComponent>();
      if (part && comp) part->recreate(*comp);
      return Value();
    });
  }
  void TearDown() override {
    functions().define(ACTOR_REBIND_HOOK, saved_);
    PersistTest::TearDown();
  }

  // An actor component with a machine, a pawn and a controller, each optional.
  static UserComponent* addActor(Node& n, int type, bool pawn, bool controller) {
    UserComponent* c = addUser(n, type);
    auto fsm = FSM::create({}, Value("walk"), n.gameObject());
    c->extraData()->set("fsm", fsm);
    if (pawn) {
      auto p = std::make_shared<TestPawn>();
      p->recreate(*c);
      c->extraData()->set("pawn", p);
    }
    if (controller) {
      auto k = std::make_shared<TestController>();
      k->recreate(*c);
      c->extraData()->set("controller", k);
    }
    return c;
  }

  NativeFn saved_;
};

TEST_F(ActorPersistTest, APawnAndAControllerAreBoundToTheRebuiltComponentAndItsMachine) {
  auto level = Node::create();
  Node* hero = addNode(*level, {50, 60});
  addActor(*hero, TEST_ACTOR_TYPE, true, true);
  rebinds().clear();
  auto loaded = roundTrip(*level);
  ASSERT_TRUE(loaded);
  UserComponent* comp = userOf(*loaded->child(0), TEST_ACTOR_TYPE);
  auto pawn = comp->extraData()->get("pawn").asInstanceOf<TestPawn>();
  auto controller = comp->extraData()->get("controller").asInstanceOf<TestController>();
  auto fsm = comp->extraData()->get("fsm").asInstanceOf<FSM>();
  ASSERT_TRUE(pawn && controller && fsm);
  EXPECT_EQ(rebinds(), (std::vector<std::string>{"pawn", "controller"}));
  EXPECT_EQ(pawn->component(), comp);
  EXPECT_EQ(controller->component(), comp);
  EXPECT_EQ(pawn->fsm(), fsm);
  EXPECT_EQ(controller->fsm(), fsm);
  EXPECT_EQ(fsm->getCurrentState(), Value("walk"));
  EXPECT_EQ(fsm->userData().asGameObject(), loaded->child(0)->gameObject());
}

// Only the game object's actor component (the first in the actor range) is re-bound, and
// only the parts its record holds.
TEST_F(ActorPersistTest, OnlyTheActorComponentsPartsAreRebound) {
  struct Case {
    const char* name;
    std::function<void(Node&)> build;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"a pawn without a controller",
       [](Node& n) { addActor(n, TEST_ACTOR_TYPE, true, false); },
       {"pawn"}},
      {"a controller without a pawn",
       [](Node& n) { addActor(n, TEST_ACTOR_TYPE, false, true); },
       {"controller"}},
      {"a second actor component is not the actor's",
       [](Node& n) {
         addActor(n, TEST_ACTOR_TYPE, false, false);
         addActor(n, TEST_ACTOR_TYPE + 1, true, true);
       },
       {}},
      {"a component outside the actor range",
       [](Node& n) { addActor(n, GAMEPLAY_BOX_TYPE, true, true); },
       {}},
      {"the last type of the range",
       [](Node& n) { addActor(n, AI_TYPE_END, true, true); },
       {"pawn", "controller"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto level = Node::create();
    c.build(*addNode(*level));
    rebinds().clear();
    ASSERT_TRUE(roundTrip(*level));
    EXPECT_EQ(rebinds(), c.expected);
  }
}

// A record that refers back to its own component (as pawns of an older kind did) still saves:
// the reference back is stored empty with a warning, and the load binds the pawn again.
TEST_F(ActorPersistTest, ARecordReferringToItsOwnComponentStillSavesAndThePawnIsBoundAgain) {
  auto level = Node::create();
  UserComponent* c = addActor(*addNode(*level), TEST_ACTOR_TYPE, true, false);
  auto back = Table::make();
  back->set("comp", c);
  c->extraData()->set("pawnState", back);
  LogCapture log;
  auto loaded = roundTrip(*level);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(log.contains("inside its own stored form"));
  UserComponent* comp = userOf(*loaded->child(0), TEST_ACTOR_TYPE);
  EXPECT_FALSE(comp->extraData()->getTable("pawnState")->has("comp"));
  EXPECT_EQ(comp->extraData()->get("pawn").asInstanceOf<TestPawn>()->component(), comp);
}

TEST_F(ActorPersistTest, WithoutTheActorModuleTheLevelStillLoads) {
  functions().define(ACTOR_REBIND_HOOK, nullptr);
  auto level = Node::create();
  addActor(*addNode(*level), TEST_ACTOR_TYPE, true, true);
  rebinds().clear();
  auto loaded = roundTrip(*level);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(rebinds().empty());
  auto pawn =
      userOf(*loaded->child(0), TEST_ACTOR_TYPE)->extraData()->get("pawn").asInstanceOf<TestPawn>();
  ASSERT_TRUE(pawn);
  EXPECT_EQ(pawn->component(), nullptr);
}

}  // namespace
}  // namespace quop
