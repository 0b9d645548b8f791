// Property observers on the engine's field-write hook.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/property_observers.h"
#include "engine/base/log.h"
#include "engine/engine.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/particle_emitter.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/observe.h"
#include "engine/scene/transform.h"
#include "engine/scene/user_component.h"
#include "tests/support/engine_fixture.h"

namespace quop {
namespace {

// What an observer saw: "<tag> <field> <value>", points written as "x,y", colours "r,g,b,a".
std::string seen(const std::string& tag, std::string_view field, const Value& v) {
  std::string text = v.toString();
  auto number = [](const TablePtr& t, const char* k) { return Value(t->get(k)).toString(); };
  // A table with an r field is written as a colour, another table as a point; other values keep
  // their plain text.
  if (auto t = v.asTable())
    text = t->has("r")
               ? number(t, "r") + "," + number(t, "g") + "," + number(t, "b") + "," + number(t, "a")
               : number(t, "x") + "," + number(t, "y");
  return tag + " " + std::string(field) + " " + text;
}

// Registers observers on engine objects, writes fields and compares the reports gathered in calls.
// The write behaviour belongs to the whole Transform type, not to one object, so the fixture saves
// it before a test and puts it back afterwards. Observers made by recorder hold a pointer to the
// fixture.
class PropertyObserversTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    earlier = Transform::observedType().behaviour;
  }
  void TearDown() override {
    EngineTest::TearDown();
    // Comes after the base teardown, so nothing done there can replace the saved behaviour.
    Transform::observedType().behaviour = earlier;
  }
  Transform* transform() {
    // nodes owns the node, and the returned transform lives as long as its entry there.
    nodes.push_back(Node::create());
    return nodes.back()->transform();
  }
  // Unregistering needs the same observer again, so most tests keep the returned one in a
  // variable.
  ValueObserver recorder(const std::string& tag) {
    return makeValueObserver([this, tag](EngineObject&, std::string_view field, const Value& v) {
      calls.push_back(seen(tag, field, v));
    });
  }
  std::vector<std::unique_ptr<Node>> nodes;
  std::vector<std::string> calls;
  WriteBehaviour earlier;
};

TEST_F(PropertyObserversTest, RegistrationReportsTheCurrentValueAndEveryWriteAfter) {
  Transform* t = transform();
  t->setPosition(3, 4);
  auto a = recorder("a");
  registerValueObserver(t, "position", a);
  EXPECT_EQ(calls, std::vector<std::string>{"a position 3,4"});
  t->setPosition(3, 4);  // the same value is reported like any other
  t->setPosition(5, 6);
  t->setRotation(1.5);  // no observer for that field
  // One report from registering and one from each later position write; the rotation adds none.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"a position 3,4", "a position 3,4", "a position 5,6"}));
  EXPECT_EQ(t->position(), Vec2(5, 6));
  unregisterValueObserver(t, "position", a);
}

TEST_F(PropertyObserversTest, NumberFieldsAndFieldsTheKindLacks) {
  Transform* t = transform();
  t->setZOrder(7);
  auto a = recorder("a");
  registerValueObserver(t, "zOrder", a);
  registerValueObserver(t, "no_such_field", a);
  t->setZOrder(9);
  // A field the type lacks reads as nil and can still be registered.
  EXPECT_EQ(calls, (std::vector<std::string>{"a zOrder 7", "a no_such_field nil", "a zOrder 9"}));
  unregisterValueObserver(t, "zOrder", a);
  unregisterValueObserver(t, "no_such_field", a);
}

TEST_F(PropertyObserversTest, ObserversRunInRegistrationOrderAndLeaveOneByOne) {
  Transform* t = transform();
  auto a = recorder("a");
  auto b = recorder("b");
  registerValueObserver(t, "rotation", a);
  registerValueObserver(t, "rotation", b);
  registerValueObserver(t, "rotation", b);  // twice: called twice
  calls.clear();
  t->setRotation(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a rotation 1", "b rotation 1", "b rotation 1"}));
  unregisterValueObserver(t, "rotation", a);
  // Takes away one of b's two entries, as the single report below shows.
  unregisterValueObserver(t, "rotation", b);
  calls.clear();
  t->setRotation(2);
  EXPECT_EQ(calls, std::vector<std::string>{"b rotation 2"});
  unregisterValueObserver(t, "rotation", a);  // not registered: nothing changes
  // Counts objects, not observers: the transform counts as 1 until its last observer leaves.
  EXPECT_EQ(observedObjectCount(), 1u);
  unregisterValueObserver(t, "rotation", b);
  EXPECT_EQ(observedObjectCount(), 0u);
}

TEST_F(PropertyObserversTest, TheKindIsSwappedWhileAnyOfItsObjectsIsObserved) {
  std::vector<std::string> stored;
  // Set before registering, so the observers' hook has to call it as the earlier behaviour. It
  // notes field names and stores no value itself.
  Transform::observedType().behaviour = [&](EngineObject&, std::string_view f, const Value&) {
    stored.push_back(std::string(f));
  };
  Transform* t1 = transform();
  Transform* t2 = transform();
  Transform* unobserved = transform();
  auto a = recorder("a");
  registerValueObserver(t1, "position", a);
  registerValueObserver(t2, "position", a);
  // Two observed transforms share one hook; it stays until this count falls to 0.
  EXPECT_EQ(observedKindCount(Transform::observedType()), 2);
  calls.clear();

  unobserved->setPosition(1, 1);  // stored through the earlier behaviour, reported to no one
  EXPECT_EQ(stored, std::vector<std::string>{"position"});
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(unobserved->position(), Vec2(1, 1));

  LogCapture log;
  unregisterValueObserver(t1, "position", a);
  EXPECT_TRUE(log.contains("mt: Transform"));
  EXPECT_EQ(observedKindCount(Transform::observedType()), 1);
  t2->setPosition(2, 2);
  EXPECT_EQ(calls, std::vector<std::string>{"a position 2,2"});
  // One write by unobserved and one by t2, both passed on to the earlier behaviour while the hook
  // was in place.
  EXPECT_EQ(stored.size(), 2u);

  unregisterValueObserver(t2, "position", a);
  EXPECT_EQ(observedKindCount(Transform::observedType()), 0);
  calls.clear();
  stored.clear();
  t2->setPosition(3, 3);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(stored, std::vector<std::string>{"position"}) << "the earlier behaviour is back";

  // With no earlier behaviour, the kind goes back to a plain store.
  Transform::observedType().behaviour = nullptr;
  registerValueObserver(t1, "position", a);
  // Registering puts a behaviour in the empty slot, and the last unregistration empties it again.
  EXPECT_TRUE(Transform::observedType().behaviour);
  unregisterValueObserver(t1, "position", a);
  EXPECT_FALSE(Transform::observedType().behaviour);
}

TEST_F(PropertyObserversTest, ObserversOfADestroyedObjectAreDropped) {
  Transform* t = transform();
  Transform* other = transform();
  auto a = recorder("a");
  registerValueObserver(t, "position", a);
  registerValueObserver(other, "rotation", a);
  // Taken while t is alive, to name the object after its death.
  ObjectRef gone(t);
  nodes.erase(nodes.begin());  // t dies with its node, still registered
  calls.clear();
  other->setPosition(1, 2);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(observedObjectCount(), 1u);
  // The dead transform is no longer counted, so other alone keeps the hook in place.
  EXPECT_EQ(observedKindCount(Transform::observedType()), 1);
  unregisterValueObserver(gone, "position", a);  // a late unregistration does nothing
  unregisterValueObserver(other, "rotation", a);
  EXPECT_EQ(observedKindCount(Transform::observedType()), 0);
  // Behaviours are functions and can't be compared with each other, so the check is whether both
  // are empty or both set.
  EXPECT_EQ(Transform::observedType().behaviour == nullptr, earlier == nullptr);
}

TEST_F(PropertyObserversTest, AnObserverThatDestroysTheObjectEndsTheReport) {
  Transform* t = transform();
  auto killer = makeValueObserver([this](EngineObject&, std::string_view, const Value& v) {
    // Registration reports the current position too; without this test the object would die there,
    // before the write.
    if (!v.isTable() || v.asTable()->getNumber("x") != 9) return;
    // Destroys t in the middle of its own report, so t must not be used after the write below.
    nodes.clear();
  });
  auto after = recorder("after");
  registerValueObserver(t, "position", killer);
  registerValueObserver(t, "position", after);
  calls.clear();
  t->setPosition(9, 9);
  // The second observer was next in line but isn't called, since its object is gone. No
  // unregistration is needed either.
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(observedObjectCount(), 0u);
}

TEST_F(PropertyObserversTest, EveryEngineKindWithAWriteHookIsObservable) {
  nodes.push_back(Node::create());
  GameObject& go = *nodes.back()->gameObject();
  auto* sprite = go.add<Sprite>();
  auto* source = go.add<BitmapSource>();
  auto* emitter = go.add<ParticleEmitter>();
  struct Case {
    Component* component;
    const char* field;
    std::function<void()> write;
    std::vector<std::string> expected;
  };
  // The first expected line is the default reported on registering, the second the write. setAlpha
  // is reported as the whole colour, 1,1,1,0.5, under the field color.
  const std::vector<Case> cases = {
      {sprite,
       "draw_size",
       [&] {
         sprite->setDrawSize({8, 6});
       },
       {"a draw_size 0,0", "a draw_size 8,6"}},
      {sprite, "color", [&] { sprite->setAlpha(0.5); }, {"a color 1,1,1,1", "a color 1,1,1,0.5"}},
      {source, "paused", [&] { source->setPaused(true); }, {"a paused false", "a paused true"}},
      {source,
       "center_point",
       [&] {
         source->setCenterPoint({3, 4});
       },
       {"a center_point 0,0", "a center_point 3,4"}},
      {emitter, "max_life", [&] { emitter->setMaxLife(3); }, {"a max_life 1", "a max_life 3"}},
  };
  for (const auto& c : cases) {
    ObservedType& kind = *c.component->observedKind();
    // Kept to check that unregistering leaves the type with a behaviour, or without one, as
    // before.
    WriteBehaviour before = kind.behaviour;
    auto a = recorder("a");
    calls.clear();
    registerValueObserver(c.component, c.field, a);
    c.write();
    EXPECT_EQ(calls, c.expected) << c.field;
    EXPECT_EQ(observedKindCount(kind), 1) << kind.name;
    unregisterValueObserver(c.component, c.field, a);
    EXPECT_EQ(static_cast<bool>(kind.behaviour), static_cast<bool>(before)) << kind.name;
  }
}

TEST_F(PropertyObserversTest, ReportsMadeByHandAndByName) {
  // A user component reports no writes of its own; observers still hear reports.
  nodes.push_back(Node::create());
  UserComponent* c = addUserComponent(*nodes.back()->gameObject(), GC_USER_TYPE + 50);
  auto a = recorder("a");
  registerValueObserver(c, "radius", a);
  triggerValueChange(*c, "radius", 5);
  // The same report made through the function's name, with the object passed as a Value.
  callByName("triggerValueChange", {Value(c), "radius", 6});
  triggerValueChange(*c, "width", 1);  // no observer for that field
  EXPECT_EQ(calls, (std::vector<std::string>{"a radius nil", "a radius 5", "a radius 6"}));
  unregisterValueObserver(c, "radius", a);
  EXPECT_EQ(observedObjectCount(), 0u);
}

TEST_F(PropertyObserversTest, LeakReport) {
  Transform* t = transform();
  auto a = recorder("a");
  registerValueObserver(t, "position", a);
  registerValueObserver(t, "scale", a);
  {
    LogCapture log;
    debugPropertyHandler();
    // Lines are compared exactly. The object is named once with both fields, and the final count
    // is of objects: 1, not 2.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "Leak object: " + t->describe(), "Leak handler name: position",
                               "Leak handler name: scale", "Property handler count: 1"}));
  }
  unregisterValueObserver(t, "position", a);
  unregisterValueObserver(t, "scale", a);
  LogCapture log;
  debugPropertyHandler();
  EXPECT_EQ(log.lines(), std::vector<std::string>{"Property handler count: 0"});
}

TEST_F(PropertyObserversTest, AnEngineResetPutsTheKindBack) {
  // Starts from an empty slot, so an empty slot after the reset means the hook is gone.
  Transform::observedType().behaviour = nullptr;
  Transform* t = transform();
  // The observer isn't kept, so the test can't unregister it; the object's death and the reset
  // have to clear it away.
  registerValueObserver(t, "position", recorder("a"));
  nodes.clear();
  resetEngine();
  EXPECT_FALSE(Transform::observedType().behaviour);
  EXPECT_EQ(observedObjectCount(), 0u);
}

}  // namespace
}  // namespace quop
