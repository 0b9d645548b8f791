// What every level object shares: the trigger protocol between a sender and its responder,
// the locked and unlocked art, typed designer fields, permanent ids, the errors of broken
// level data, the special items' appearance test, and the hit trigger.
#include "mechanics/level_object.h"

#include "core/user_data_desc.h"
#include "engine/base/log.h"
#include "mechanics/hit_trigger.h"
#include "persist/pluto_persist.h"
#include "tests/mechanics/mechanics_world.h"

namespace quop::testing {
namespace {

// Each test builds a small scene of real components. Doors made by addResponder write every
// trigger call they get into `heard`, and senders made by addSender are linked to them through the
// "responder" field. Calls made on a sender can then be checked by name, order and receiving
// component.
class LevelObjectTest : public MechanicsTest {
 protected:
  // A responder that records which trigger call reached which component.
  UserComponent* addResponder(Node* n, bool withFunctions = true) {
    UserComponent* r = addUserComponent(*n->gameObject(), GAMEPLAY_DOOR_TYPE);
    // A responder without functions is alive and can be found, but has nothing to call; this is
    // the WithoutFunctions case of the first test.
    if (!withFunctions) return r;
    for (const char* name : {"onTriggerOn", "onTriggerOff", "onAction"}) {
      std::string label = name;
      // The label is captured by value because the function outlives this loop pass. All doors
      // share these three functions, so the serial of the component passed in is what tells one
      // door's entry from another's.
      calls.define("test." + label, [this, label](CallArgs a) {
        heard.push_back(label + " " + std::to_string(arg(a, 0).asComponent()->serial()));
        return Value();
      });
      r->setFunction(name, functions().find("test." + label));
    }
    // Named in level files as a kind's functions are.
    declarePermanents(GC_USER_TYPE + 1991, {r->function("onTriggerOn"), r->function("onTriggerOff"),
                                            r->function("onAction")});
    return r;
  }
  UserComponent* addSender(Node* n, UserComponent* responder) {
    UserComponent* s = add(n, GAMEPLAY_HITTRIGGER_TYPE, initHitTriggerComponent);
    // The field holds a typed descriptor made by the init function; only its value is set here.
    // With a null responder it keeps its initial empty value.
    if (responder) s->extraData()->get("responder").asInstanceOf<UserDataDesc>()->set(responder);
    return s;
  }
  // Builds the same text the recording functions write, the call name, a space and the serial, so
  // the two formats must change together.
  static std::string to(const char* call, const UserComponent* r) {
    return std::string(call) + " " + std::to_string(r->serial());
  }
  std::vector<std::string> heard;
};

TEST_F(LevelObjectTest, TriggerCallsReachOnlyALiveResponderThatHasTheFunction) {
  // BeingReleased is the moment between release() and the next step, when the door is marked to go
  // but not yet freed; Released is after that step.
  enum Responder { Unset, WithoutFunctions, Live, Released, BeingReleased };
  struct Case {
    Responder responder;
    bool heard;
  } cases[] = {{Unset, false},
               {WithoutFunctions, false},
               {Live, true},
               {Released, false},
               {BeingReleased, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.responder));
    // The list belongs to the fixture and not to the case, so entries of the Live case would
    // otherwise show up in the cases after it.
    heard.clear();
    Node* door = scene->addChild(Node::create("door"));
    UserComponent* r =
        c.responder == Unset ? nullptr : addResponder(door, c.responder != WithoutFunctions);
    UserComponent* s = addSender(scene->addChild(Node::create("sender")), r);
    if (c.responder == Released || c.responder == BeingReleased) door->release();
    // Only this step frees the door. Without it Released would test the same thing as
    // BeingReleased.
    if (c.responder == Released) steps(1);
    // A door being released is still found here although it must hear nothing, so a non-null
    // responder alone does not mean that a trigger call gets through.
    EXPECT_EQ(responderOf(*s) != nullptr, c.responder != Unset && c.responder != Released);
    triggerOn(*s);
    triggerOff(*s);
    triggerAction(*s);
    // `r` is read only when the door is live; in the Released case it points at a component that
    // has been freed.
    if (c.heard)
      EXPECT_EQ(heard, (std::vector<std::string>{to("onTriggerOn", r), to("onTriggerOff", r),
                                                 to("onAction", r)}));
    else
      EXPECT_TRUE(heard.empty());
    // Counting down keeps the indexes still to be visited valid even if a release takes its child
    // out of the list. With two children it visits 1, then 0, and the unsigned index stops before
    // it wraps.
    for (size_t i = scene->childCount(); i-- > 0;) scene->child(i)->release();
    steps(1);
  }
}

TEST_F(LevelObjectTest, SendersSharingAResponderEachTakeEffectAndRepeatsAreNotSuppressed) {
  UserComponent* r = addResponder(scene->addChild(Node::create("door")));
  UserComponent* a = addSender(scene->addChild(Node::create("a")), r);
  UserComponent* b = addSender(scene->addChild(Node::create("b")), r);
  // Two calls from `a` and one from `b` must give three entries in that order: a sender does not
  // remember having triggered, and the door does not wait for all its senders to agree.
  triggerOn(*a);
  triggerOn(*a);
  triggerOff(*b);
  EXPECT_EQ(heard, (std::vector<std::string>{to("onTriggerOn", r), to("onTriggerOn", r),
                                             to("onTriggerOff", r)}));
}

TEST_F(LevelObjectTest, ALoadedSenderDrivesTheLoadedResponder) {
  Node* door = scene->addChild(Node::create("door"));
  UserComponent* r = addResponder(door);
  Node* senderNode = scene->addChild(Node::create("sender"));
  UserComponent* s = addSender(senderNode, r);
  // Both values differ from the trigger's defaults of 0 and false, so finding them after the load
  // proves they came from the file.
  s->extraData()->set("collisionCount", 3);
  s->extraData()->set("allowRepeatTrigger", true);
  Node* level = playFromFile();
  ASSERT_NE(level, nullptr);
  // Children come back in the order they were added, the door at 0 and the sender at 1.
  UserComponent* loadedDoor = comp(level->child(0), GAMEPLAY_DOOR_TYPE);
  UserComponent* loadedSender = comp(level->child(1), GAMEPLAY_HITTRIGGER_TYPE);
  ASSERT_NE(loadedDoor, nullptr);
  ASSERT_NE(loadedSender, nullptr);
  EXPECT_NE(loadedDoor, r);
  // The link must lead to the door loaded along with the sender, not to the one it was saved from.
  EXPECT_EQ(responderOf(*loadedSender), loadedDoor);
  EXPECT_EQ(loadedSender->extraData()->getNumber("collisionCount"), 3) << "the designer's values";
  EXPECT_TRUE(loadedSender->extraData()->getBool("allowRepeatTrigger"));
  heard.clear();
  triggerOn(*loadedSender);
  EXPECT_EQ(heard, std::vector<std::string>{to("onTriggerOn", loadedDoor)});
}

TEST_F(LevelObjectTest, TheHitTriggerCarriesASendersFieldsAndDoesNothing) {
  Node* n = addObject({100, 100}, "data/gfx/cameratrigger.yaml");
  UserComponent* t = add(n, GAMEPLAY_HITTRIGGER_TYPE, initHitTriggerComponent);
  const Table& r = *t->extraData();
  EXPECT_EQ(r.size(), 3u);
  // The fallback differs from the expected value, so a missing field fails the check instead of
  // passing as a default. The flag below is read the same way.
  EXPECT_EQ(r.getNumber("collisionCount", -1), 0);
  EXPECT_FALSE(r.getBool("allowRepeatTrigger", true));
  auto responder = r.get("responder").asInstanceOf<UserDataDesc>();
  ASSERT_TRUE(responder);
  EXPECT_EQ(responder->getTypename(), Value(WILDCARD_TYPE));
  EXPECT_TRUE(responder->get().isNil());
  EXPECT_TRUE(t->functions().empty());
  EXPECT_EQ(t->updateFunction(), nullptr);
  // Touched again and again by a body falling through it.
  Node* ball = addBox({100, 0}, 10, 10, BodyType::Dynamic);
  visit(*scene, "onStart");
  steps(60);
  // The trigger is 40 high around y 100 and y grows downwards, so a ball beyond 150 has passed all
  // the way through it.
  EXPECT_GT(ball->position().y, 150) << "it fell through";
  EXPECT_EQ(r.getNumber("collisionCount", -1), 0);
}

TEST_F(LevelObjectTest, LockedArtSwapsTheSuffixOfTheDescriptionName) {
  struct Case {
    const char* name;
    bool unlocked;
    const char* expected;
  } cases[] = {
      {"data/gfx/hammer_1_locked.yaml", true, "data/gfx/hammer_1_unlocked.yaml"},
      {"data/gfx/hammer_1_unlocked.yaml", false, "data/gfx/hammer_1_locked.yaml"},
      {"data/gfx/hammer_1_unlocked.yaml", true, "data/gfx/hammer_1_unlocked.yaml"},
      {"data/gfx/hammer_1_locked.yaml", false, "data/gfx/hammer_1_locked.yaml"},
      {"data/gfx/Item/star.yaml", true, "data/gfx/Item/star.yaml"},
      {"data/gfx/Item/star.yaml", false, "data/gfx/Item/star.yaml"},
      {"", true, ""},
  };
  // The wanted state alone decides the suffix: a name already in that state stays as it is, and
  // one with neither suffix, or an empty one, comes back unchanged.
  for (const Case& c : cases)
    EXPECT_EQ(lockedArtName(c.name, c.unlocked), c.expected) << c.name << " " << c.unlocked;
}

TEST_F(LevelObjectTest, LockedArtInATreeReachesTheNodeAndEveryDescendant) {
  Node* root = addObject({0, 0}, "data/gfx/hammer_1_locked.yaml");
  Node* child = addObject({0, 0}, "data/gfx/hammer_2_locked.yaml", 40, root);
  Node* grandchild = addObject({0, 0}, "data/gfx/Item/star.yaml", 40, child);
  Node* sibling = addObject({0, 0}, "data/gfx/triggerghostplatform_locked.yaml");
  auto desc = [](Node* n) { return n->gameObject()->get<BitmapSource>()->descFilename(); };
  // A frame into its animation, to see that the unchanged name is loaded again.
  BitmapSource& star = *grandchild->gameObject()->get<BitmapSource>();
  // The star's name has no suffix to swap, so its name cannot show a reload. Moving it off its
  // first frame makes the reload visible.
  star.setAnimationPercent(0.5);
  int frameBefore = star.currentFrame();
  showLockedArtInTree(*root, true);
  EXPECT_EQ(desc(root), "data/gfx/hammer_1_unlocked.yaml");
  EXPECT_EQ(desc(child), "data/gfx/hammer_2_unlocked.yaml");
  EXPECT_EQ(desc(grandchild), "data/gfx/Item/star.yaml");
  EXPECT_NE(star.currentFrame(), frameBefore) << "loaded again from its first frame";
  EXPECT_EQ(desc(sibling), "data/gfx/triggerghostplatform_locked.yaml") << "outside the tree";
  for (Node* n : {root, child}) EXPECT_FALSE(n->gameObject()->get<BitmapSource>()->isPlaceholder());
  showLockedArtInTree(*root, false);
  EXPECT_EQ(desc(root), "data/gfx/hammer_1_locked.yaml");
  // Works on this one bitmap source, where the tree form above also goes down through the
  // children.
  showLockedArt(*sibling->gameObject()->get<BitmapSource>(), true);
  EXPECT_EQ(desc(sibling), "data/gfx/triggerghostplatform_unlocked.yaml");
}

TEST_F(LevelObjectTest, FieldsReadTypedParametersAndPlainValuesAlike) {
  Node* target = scene->addChild(Node::create("target"));
  UserComponent* targetComp = addUserComponent(*target->gameObject(), GAMEPLAY_STAR_TYPE);
  auto r = Table::make();
  // The first number is the value and the second the step, as the two checks on "typed" show.
  r->set("typed", numberParameter(2.5, 0.5));
  r->set("plain", 4);
  r->set("flag", Value(UserDataDesc::create(Value(true))));
  r->set("ref", referenceParameter(WILDCARD_TYPE));
  r->set("text", "x");
  EXPECT_EQ(paramNumber(*r, "typed"), 2.5);
  EXPECT_EQ(r->get("typed").asInstanceOf<UserDataDesc>()->getStep(), 0.5);
  EXPECT_EQ(paramNumber(*r, "plain"), 4);
  EXPECT_EQ(paramNumber(*r, "text", 7), 7) << "another kind falls back";
  EXPECT_EQ(paramNumber(*r, "missing", 9), 9);
  EXPECT_TRUE(paramBool(*r, "flag"));
  EXPECT_EQ(fieldComponent(*r, "ref"), nullptr);
  r->get("ref").asInstanceOf<UserDataDesc>()->set(targetComp);
  EXPECT_EQ(fieldComponent(*r, "ref"), targetComp);
  // The field still holds its reference after this; the step is needed for the component to be
  // really destroyed before the field is read again.
  target->release();
  steps(1);
  EXPECT_EQ(fieldComponent(*r, "ref"), nullptr) << "a destroyed component reads as nothing";
}

TEST_F(LevelObjectTest, AKindsFunctionsTakeTheIdsOfItsTypeInOrder) {
  const Function* a = defineComponentFunction("test.idA", [](UserComponent&) {});
  const Function* b = defineComponentFunction("test.idB", [](UserComponent&) {});
  const Function* c = defineComponentFunction("test.idC", [](UserComponent&) {});
  // An id is the type times 100 plus the place in the list, counted from 1. The null takes place
  // 2, so `b` gets 3, and `c` names its place 5 itself. The responder helper uses 1991, which
  // keeps its ids apart from these.
  constexpr int kType = GC_USER_TYPE + 1990;  // a type of its own, no kind's
  declarePermanents(kType, {a, nullptr, b});
  declarePermanent(kType, 5, c);
  const Permanents& p = PlutoPersist::permanents();
  EXPECT_EQ(p.idOf(Value(a)), kType * 100 + 1);
  EXPECT_EQ(p.idOf(Value(b)), kType * 100 + 3);
  EXPECT_EQ(p.idOf(Value(c)), kType * 100 + 5);
  EXPECT_EQ(p.find(kType * 100 + 2), nullptr) << "a gap keeps its number free";
  for (const char* name : {"test.idA", "test.idB", "test.idC"}) functions().define(name, nullptr);
}

TEST_F(LevelObjectTest, ABrokenObjectLogsItsErrorAndTheRestOfTheLevelStarts) {
  int started = 0;
  const Function* broken = defineComponentFunction("test.broken", [](UserComponent& c) {
    requireComponent<KeyframeAnimation>(c, "No animation component found. Test cannot proceed");
  });
  const Function* fine =
      defineComponentFunction("test.fine", [&started](UserComponent&) { ++started; });
  for (int i = 0; i < 2; ++i) {
    Node* n = scene->addChild(Node::create());
    UserComponent* u = addUserComponent(*n->gameObject(), GAMEPLAY_STAR_TYPE);
    // The broken object comes first in the scene, so the count of 1 shows that the visit went on
    // after the error.
    u->setFunction("onStart", i == 0 ? broken : fine);
  }
  LogCapture log;
  EXPECT_NO_THROW(visit(*scene, "onStart"));
  EXPECT_EQ(started, 1);
  EXPECT_EQ(log.count("No animation component found. Test cannot proceed"), 1u);
  // Called directly, the check throws with the given text; during the visit above the same error
  // ends up in the log. This component belongs to no game object, which must raise the same error
  // as a missing fixture.
  UserComponent u(GAMEPLAY_STAR_TYPE);
  try {
    requireComponent<Fixture>(u, "No fixture component found. Test cannot proceed");
    ADD_FAILURE() << "no error";
  } catch (const ProgrammingError& e) {
    EXPECT_STREQ(e.what(), "No fixture component found. Test cannot proceed");
  }
  // The names are cleared because "test.fine" holds a reference to the local `started`, which is
  // gone once the test returns.
  for (const char* name : {"test.broken", "test.fine"}) functions().define(name, nullptr);
}

TEST_F(LevelObjectTest, AContactHandlerCalledByNameGetsItsFixturesAndPoints) {
  std::vector<Vec2> normals;
  double gap = 0;
  ContactHandler h = defineContactHandler(
      "test.contact", [&](Fixture& own, Fixture& other, ContactPoints points, double separation) {
        EXPECT_NE(&own, &other);
        for (const ContactPoint& p : points) normals.push_back(p.normal);
        gap = separation;
      });
  Node* a = addBox({0, 0}, 10, 10, BodyType::Static);
  Node* b = addBox({0, 0}, 10, 10, BodyType::Static);
  auto normal = Table::make();
  normal->set("x", 0);
  normal->set("y", -1);
  auto point = Table::make();
  point->set("normal", normal);
  // The arguments are the own fixture, the other one, a list of point tables and the separation;
  // the wrapper turns them into the typed parameters of the handler.
  h.function->call(std::vector<Value>{Value(fixture(a)), Value(fixture(b)),
                                      Value(Table::list({Value(point)})), Value(-2.0)});
  EXPECT_EQ(normals, std::vector<Vec2>{Vec2(0, -1)});
  EXPECT_EQ(gap, -2.0);
  h.function->call(std::vector<Value>{Value(fixture(a))});  // no other fixture: nothing
  EXPECT_EQ(normals.size(), 1u);
  // The handler refers to the locals `normals` and `gap`, so its name must not outlive the test.
  functions().define("test.contact", nullptr);
}

TEST_F(LevelObjectTest, SpecialItemsAskTheSaveRecordForTheLevelBeingPlayed) {
  EXPECT_TRUE(canSpecialItemAppear(ITEM_KEY)) << "without a save record";
  GameArbiter::_setGameEpisodeIndex(2);
  GameArbiter::_setGameLevelIndex(7);
  // Set only after the first question, which is why two calls are recorded and not three.
  arbiter_records::port().canSpecialItemAppear = calls.slot("canSpecialItemAppear", false);
  EXPECT_FALSE(canSpecialItemAppear(ITEM_SUIT, 3));
  EXPECT_FALSE(canSpecialItemAppear(ITEM_KEY));
  auto asked = calls.callsOf("canSpecialItemAppear");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].args,
            (std::vector<Value>{Value(2), Value(7), Value(int{ITEM_SUIT}), Value(3)}));
  // A question without an item id still passes four arguments, with nil as the last.
  EXPECT_EQ(asked[1].args, (std::vector<Value>{Value(2), Value(7), Value(int{ITEM_KEY}), Value()}));
}

TEST_F(LevelObjectTest, AHiddenSpecialItemKeepsItsNodeWithoutLookOrContacts) {
  Node* n = addObject({200, 200}, "data/gfx/Item/key.yaml");
  addPopAnimation(n);
  GameObject& go = *n->gameObject();
  // Makes sure there is a picture to lose, or the check after hiding would prove nothing.
  ASSERT_TRUE(go.get<Sprite>()->hasPicture());
  hideSpecialItem(go);
  EXPECT_EQ(go.get<Fixture>(), nullptr);
  EXPECT_EQ(go.get<BitmapSource>(), nullptr);
  EXPECT_EQ(go.get<KeyframeAnimation>(), nullptr);
  EXPECT_FALSE(go.get<Sprite>()->hasPicture()) << "nothing drawn";
  EXPECT_NE(go.get<Body>(), nullptr);
  // A second call must cope with the components already being gone, and the node must still hang
  // in the scene.
  hideSpecialItem(go);  // nothing left to remove
  EXPECT_EQ(n->parent(), scene);
}

}  // namespace
}  // namespace quop::testing
