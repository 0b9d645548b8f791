// The fixed update's list of what has work: the order of updates, what it leaves out, and
// what changes made during a step do to the rest of it. The changes are checked against a
// plain walk of the tree (the snapshot by handles the list stands in for) over trees and
// change scripts drawn at random.
#include "engine/scene/update_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/keyframe_animation.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "tests/engine/gfx/data_fixture.h"

namespace quop {
namespace {

constexpr int kProbe = GC_USER_TYPE + 999;

// The walk the list replaces: every enabled node, fixed at the start; each node's
// components read when it is reached; what died or was disabled meanwhile skipped.
void plainWalk(Node& root, bool worldPaused) {
  std::vector<Handle<Node>> order;
  std::vector<Node*> stack{&root};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    if (!n->enabled()) continue;
    order.emplace_back(n);
    for (size_t i = n->childCount(); i-- > 0;) stack.push_back(n->child(i));
  }
  for (auto& h : order) {
    Node* n = h.get();
    if (!n || !n->enabledInTree() || !n->gameObject()) continue;
    std::vector<Handle<Component>> comps;
    for (const auto& c : n->gameObject()->components()) comps.emplace_back(c.get());
    for (auto& ch : comps) {
      Component* c = ch.get();
      if (!c) continue;
      if (c->isUser()) {
        auto* uc = static_cast<UserComponent*>(c);
        if (!worldPaused || uc->updatesWhilePaused()) uc->runUpdate();
      } else if (!worldPaused) {
        c->fixedUpdate();
      }
    }
  }
}

// --- A tree of labelled components whose updates note themselves and run a script.

enum class Change {
  AddChild,         // a new node with a working component under the target node
  FreeNode,         // the target node taken out of the tree and freed at once
  ReleaseNode,      // the target node freed at the end of the step
  Disable,          // the target node disabled
  Enable,           // the target node enabled
  AddComponent,     // a working component added to the target node
  RemoveComponent,  // the target component removed and freed at once
  GiveUpdate,       // the target component gets an update function
  TakeUpdate,       // the target component loses its update function
  GiveOnUpdate,     // the target component gets a named "onUpdate"
  Reparent,         // the target node moved under the root, as its first child
  NewGameObject,    // the target node given a new game object with a working component
  TakeGameObject,   // the target node's game object taken and freed
  WindTickers,      // the target node's engine components given two more ticks
};
constexpr int kChangeKinds = 14;

struct ScriptLine {
  int step;
  std::string when;  // the label of the component whose update makes the change; empty:
                     // made between this step and the next
  Change change;
  std::string target;  // a node name or a component label
};

struct World {
  std::vector<std::string> trace;
  std::vector<ScriptLine> script;
  int step = 0;
  int made = 0;
  Node* root = nullptr;
};
World* g_world = nullptr;

std::string labelOf(const UserComponent& uc) { return uc.extraData()->getText("label"); }

Node* findNode(Node& n, const std::string& name) {
  if (n.name() == name) return &n;
  for (const auto& c : n.children())
    if (Node* f = findNode(*c, name)) return f;
  return nullptr;
}
UserComponent* findComponent(Node& n, const std::string& label) {
  if (GameObject* go = n.gameObject())
    for (UserComponent* uc : go->userComponents())
      if (labelOf(*uc) == label) return uc;
  for (const auto& c : n.children())
    if (UserComponent* f = findComponent(*c, label)) return f;
  return nullptr;
}

const Function* updateFn();
const Function* onUpdateFn();

// An engine kind that has work from the moment it exists (as a particle emitter has); given a
// number of ticks, it runs out of work by itself in its last update (as an animation that
// plays once does).
class Ticker : public Component {
 public:
  explicit Ticker(std::string label, int ticks = -1)
      : Component(kTicker), label_(std::move(label)), left_(ticks) {}
  bool hasUpdateWork() const override { return left_ != 0; }
  // Two more ticks; one that had run out gains work again (as an animation played again).
  void wind() {
    const bool had = hasUpdateWork();
    if (left_ >= 0) left_ += 2;
    if (!had) updateWorkChanged(*this);
  }
  void fixedUpdate() override {
    if (left_ == 0) return;
    if (g_world) g_world->trace.push_back(label_ + ":tick");
    if (left_ > 0 && --left_ == 0) updateWorkChanged(*this);
  }

 private:
  static constexpr int kTicker = GC_USER_TYPE - 1;
  std::string label_;
  int left_;
};

UserComponent* addLabelled(Node& n, const std::string& label, bool update) {
  if (!n.gameObject()) n.setGameObject(std::make_unique<GameObject>());
  UserComponent* uc = addUserComponent(*n.gameObject(), kProbe);
  uc->extraData()->set("label", label);
  if (update) uc->setUpdateFunction(updateFn());
  return uc;
}

void apply(const ScriptLine& line) {
  World& w = *g_world;
  Node* node = findNode(*w.root, line.target);
  UserComponent* comp = findComponent(*w.root, line.target);
  const std::string made = "new" + std::to_string(w.made++);
  switch (line.change) {
    case Change::AddChild:
      if (node) addLabelled(*node->addChild(Node::create(made)), made, true);
      break;
    case Change::FreeNode:
      if (node && node->parent()) node->parent()->removeChild(node);
      break;
    case Change::ReleaseNode:
      if (node && node != w.root) node->release();
      break;
    case Change::Disable:
      if (node) node->setEnabled(false);
      break;
    case Change::Enable:
      if (node) node->setEnabled(true);
      break;
    case Change::AddComponent:
      if (node && w.made % 2)
        addLabelled(*node, made, true);
      else if (node && node->gameObject())
        node->gameObject()->addComponent(std::make_unique<Ticker>(made, w.made % 4 ? -1 : 2));
      break;
    case Change::RemoveComponent:
      if (comp) comp->gameObject()->removeComponent(comp);
      break;
    case Change::GiveUpdate:
      if (comp) comp->setUpdateFunction(updateFn());
      break;
    case Change::TakeUpdate:
      if (comp) comp->setUpdateFunction(nullptr);
      break;
    case Change::GiveOnUpdate:
      if (comp) comp->setFunction("onUpdate", onUpdateFn());
      break;
    case Change::Reparent:
      if (node && node != w.root && node->parent()) node->reparent(w.root, 0);
      break;
    case Change::NewGameObject:
      if (node) {
        node->setGameObject(std::make_unique<GameObject>());
        addLabelled(*node, made, true);
      }
      break;
    case Change::TakeGameObject:
      if (node) node->takeGameObject();
      break;
    case Change::WindTickers:
      if (node && node->gameObject())
        for (const auto& c : node->gameObject()->components())
          if (auto* t = dynamic_cast<Ticker*>(c.get())) t->wind();
      break;
  }
}

// Four steps of the tree with one of the two walks (the update list or the plain walk); after
// each, the releases are committed and the script's changes between steps are made.
void playSteps(World& world, Node& root, UpdateList& list, bool withList) {
  for (world.step = 0; world.step < 4; ++world.step) {
    world.trace.push_back("step " + std::to_string(world.step));
    if (withList)
      list.run(root, false);
    else
      plainWalk(root, false);
    director().commitReleases();
    for (const ScriptLine& line : world.script)
      if (line.step == world.step && line.when.empty()) apply(line);
  }
}

void noteAndRun(CallArgs a, const char* suffix) {
  auto* uc = arg(a, 0).asComponentOf<UserComponent>();
  if (!uc || !g_world) return;
  const std::string label = labelOf(*uc);
  g_world->trace.push_back(label + suffix);
  if (*suffix != 0) return;  // only the update functions make the script's changes
  for (const ScriptLine& line : g_world->script)
    if (line.step == g_world->step && line.when == label) apply(line);
}

const Function* updateFn() {
  static const Function* f = functions().define("test.updateList.update", [](CallArgs a) {
    noteAndRun(a, "");
    return Value();
  });
  return f;
}
const Function* onUpdateFn() {
  static const Function* f = functions().define("test.updateList.onUpdate", [](CallArgs a) {
    noteAndRun(a, ":on");
    return Value();
  });
  return f;
}

// A tree drawn from the seed: nodes under random parents, some disabled, each with up to
// two components that update, only have "onUpdate", or do nothing, and some with an engine
// component that runs out of work after a few steps.
std::unique_ptr<Node> randomTree(std::mt19937& rng, std::vector<std::string>& nodes,
                                 std::vector<std::string>& comps) {
  auto root = Node::create("n0");
  std::vector<Node*> all{root.get()};
  nodes = {"n0"};
  const int n = 4 + static_cast<int>(rng() % 10);
  for (int i = 1; i < n; ++i) {
    Node* parent = all[rng() % all.size()];
    Node* node = parent->addChild(Node::create("n" + std::to_string(i)));
    if (rng() % 6 == 0) node->setEnabled(false);
    all.push_back(node);
    nodes.push_back(node->name());
  }
  for (Node* node : all) {
    const int k = static_cast<int>(rng() % 3);
    for (int j = 0; j < k; ++j) {
      std::string label = node->name() + "c" + std::to_string(j);
      const unsigned kind = rng() % 3;
      UserComponent* uc = addLabelled(*node, label, kind == 0);
      if (kind == 1) uc->setFunction("onUpdate", onUpdateFn());
      comps.push_back(label);
    }
    if (node->gameObject() && rng() % 4 == 0)
      node->gameObject()->addComponent(
          std::make_unique<Ticker>(node->name() + "t", 1 + static_cast<int>(rng() % 3)));
  }
  return root;
}

std::vector<ScriptLine> randomScript(std::mt19937& rng, const std::vector<std::string>& nodes,
                                     const std::vector<std::string>& comps) {
  std::vector<ScriptLine> script;
  if (comps.empty()) return script;
  for (int step = 0; step < 3; ++step) {
    const int k = static_cast<int>(rng() % 4);
    for (int i = 0; i < k; ++i) {
      ScriptLine line{step, comps[rng() % comps.size()], static_cast<Change>(rng() % kChangeKinds),
                      ""};
      if (rng() % 3 == 0) line.when.clear();  // between two steps
      const bool onComponent =
          line.change == Change::RemoveComponent || line.change == Change::GiveUpdate ||
          line.change == Change::TakeUpdate || line.change == Change::GiveOnUpdate;
      line.target = onComponent ? comps[rng() % comps.size()] : nodes[rng() % nodes.size()];
      script.push_back(line);
    }
  }
  return script;
}

class UpdateListTest : public DataTest {
 protected:
  void TearDown() override {
    g_world = nullptr;
    DataTest::TearDown();
  }
  // Plays the seed's tree and script for four steps with one of the two walks.
  std::vector<std::string> play(uint32_t seed, bool withList) {
    std::mt19937 rng(seed);
    std::vector<std::string> nodes, comps;
    World world;
    auto root = randomTree(rng, nodes, comps);
    world.script = randomScript(rng, nodes, comps);
    world.root = root.get();
    g_world = &world;
    UpdateList list;
    playSteps(world, *root, list, withList);
    g_world = nullptr;
    return world.trace;
  }
};

// Changes made by updates and changes made between steps (where the list takes them in place).
TEST_F(UpdateListTest, ChangesDuringAStepGoAsThePlainWalkOfTheTreeWould) {
  for (uint32_t seed = 1; seed <= 2000; ++seed) {
    auto plain = play(seed, false);
    auto listed = play(seed, true);
    ASSERT_EQ(listed, plain) << "seed " << seed;
  }
}

TEST_F(UpdateListTest, OnlyWhatHasWorkIsListedInWalkOrder) {
  auto root = Node::create("root");
  World world;
  world.root = root.get();
  g_world = &world;
  Node* a = root->addChild(Node::create("a"));
  Node* a1 = a->addChild(Node::create("a1"));
  Node* off = root->addChild(Node::create("off"));
  Node* b = root->addChild(Node::create("b"));
  addLabelled(*root, "root", true);
  addLabelled(*a1, "a1", true);
  addLabelled(*a, "a-idle", false);
  addLabelled(*a, "a", true);
  addLabelled(*off->addChild(Node::create("under-off")), "under-off", true);
  off->setEnabled(false);
  addLabelled(*b, "b-named", false)->setFunction("onUpdate", onUpdateFn());
  UpdateList list;
  list.run(*root, false);
  EXPECT_EQ(world.trace, (std::vector<std::string>{"root", "a", "a1", "b-named:on"}));
  EXPECT_EQ(list.size(), 4u) << "the idle component and the disabled subtree are not listed";
  EXPECT_EQ(list.builds(), 1u);
  list.run(*root, false);
  EXPECT_EQ(list.builds(), 1u) << "nothing changed: the same list";
  off->setEnabled(true);
  world.trace.clear();
  list.run(*root, false);
  EXPECT_EQ(world.trace, (std::vector<std::string>{"root", "a", "a1", "under-off", "b-named:on"}));
  EXPECT_EQ(list.builds(), 1u) << "the enabled subtree joins the list in place";
}

// A component that gains or loses work between steps is moved into or out of the list at its
// place in the walk, without the list being made again; so does a subtree disabled after.
TEST_F(UpdateListTest, WorkGainedOrLostBetweenStepsTakesItsPlaceWithoutARebuild) {
  auto root = Node::create("root");
  World world;
  world.root = root.get();
  g_world = &world;
  Node* a = root->addChild(Node::create("a"));
  Node* a1 = a->addChild(Node::create("a1"));
  Node* b = root->addChild(Node::create("b"));
  UserComponent* rootIdle = addLabelled(*root, "root-idle", false);
  UserComponent* aIdle = addLabelled(*a, "a-idle", false);
  UserComponent* aWorks = addLabelled(*a, "a", true);
  UserComponent* a1Works = addLabelled(*a1, "a1", true);
  UserComponent* bIdle = addLabelled(*b, "b-idle", false);
  UpdateList list;
  list.run(*root, false);
  ASSERT_EQ(world.trace, (std::vector<std::string>{"a", "a1"}));
  struct Case {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> trace;
  };
  const std::vector<Case> cases = {
      {"the last one gains work",
       [&] { bIdle->setUpdateFunction(updateFn()); },
       {"a", "a1", "b-idle"}},
      {"the first one gains work",
       [&] { rootIdle->setUpdateFunction(updateFn()); },
       {"root-idle", "a", "a1", "b-idle"}},
      {"one before another of its node",
       [&] { aIdle->setUpdateFunction(updateFn()); },
       {"root-idle", "a-idle", "a", "a1", "b-idle"}},
      {"one in the middle loses work",
       [&] { aWorks->setUpdateFunction(nullptr); },
       {"root-idle", "a-idle", "a1", "b-idle"}},
      {"gains a named onUpdate",
       [&] { aWorks->setFunction("onUpdate", onUpdateFn()); },
       {"root-idle", "a-idle", "a:on", "a1", "b-idle"}},
      {"loses and gains again before the step",
       [&] {
         a1Works->setUpdateFunction(nullptr);
         a1Works->setUpdateFunction(updateFn());
         rootIdle->setUpdateFunction(nullptr);
       },
       {"a-idle", "a:on", "a1", "b-idle"}},
  };
  for (const Case& c : cases) {
    c.change();
    world.trace.clear();
    list.run(*root, false);
    EXPECT_EQ(world.trace, c.trace) << c.what;
    EXPECT_EQ(list.builds(), 1u) << c.what;
  }
  a1->setEnabled(false);
  world.trace.clear();
  list.run(*root, false);
  EXPECT_EQ(world.trace, (std::vector<std::string>{"a-idle", "a:on", "b-idle"}));
  EXPECT_EQ(list.builds(), 1u) << "the disabled subtree leaves the list in place";
}

// A tree no list is made on (a tool's, or one not yet put under the scene) keeps nothing of
// its components' work changes: nothing holds them, and the work they have when the tree joins
// a listed one is what runs.
TEST_F(UpdateListTest, WorkChangesOfATreeNoListIsMadeOnAreNotKeptAndNothingIsLost) {
  auto root = Node::create("root");
  World world;
  world.root = root.get();
  g_world = &world;
  addLabelled(*root, "root", true);
  UpdateList list;
  list.run(*root, false);
  auto loose = Node::create("loose");
  Node* inner = loose->addChild(Node::create("inner"));
  UserComponent* looseWork = addLabelled(*loose, "loose", false);
  UserComponent* innerWork = addLabelled(*inner, "inner", false);
  looseWork->setUpdateFunction(updateFn());
  innerWork->setUpdateFunction(updateFn());
  EXPECT_EQ(looseWork->liveness().use_count(), 1) << "a handle to it was kept";
  EXPECT_EQ(innerWork->liveness().use_count(), 1) << "a handle to it was kept";
  root->addChild(std::move(loose));
  world.trace.clear();
  list.run(*root, false);
  EXPECT_EQ(world.trace, (std::vector<std::string>{"root", "loose", "inner"}));
  EXPECT_EQ(list.builds(), 1u);
}

// Between steps each change of the tree is one run of the list put in or taken out where a
// walk reaches it; the list is never made again for it. A change made while the list runs
// is made whole once for the next step.
TEST_F(UpdateListTest, TreeChangesBetweenStepsAreMadeInPlace) {
  auto root = Node::create("root");
  World world;
  world.root = root.get();
  g_world = &world;
  Node* a = root->addChild(Node::create("a"));
  Node* a1 = a->addChild(Node::create("a1"));
  Node* a2 = a->addChild(Node::create("a2"));
  Node* b = root->addChild(Node::create("b"));
  addLabelled(*root, "root", true);
  addLabelled(*a, "a", true);
  addLabelled(*a1, "a1", true);
  addLabelled(*a1->addChild(Node::create("a1x")), "a1x", true);
  addLabelled(*a2, "a2", true);
  addLabelled(*b, "b", true);
  UpdateList list;
  list.run(*root, false);
  ASSERT_EQ(world.trace, (std::vector<std::string>{"root", "a", "a1", "a1x", "a2", "b"}));
  std::unique_ptr<Node> taken;
  struct Case {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> trace;
  };
  const std::vector<Case> cases = {
      {"a subtree in the middle taken out",
       [&] { taken = a->removeChild(a1); },
       {"root", "a", "a2", "b"}},
      {"put back as the first child of the last node",
       [&] { b->insertChild(0, std::move(taken)); },
       {"root", "a", "a2", "b", "a1", "a1x"}},
      {"a subtree disabled", [&] { a->setEnabled(false); }, {"root", "b", "a1", "a1x"}},
      {"a node under it changed while it is off",
       [&] { addLabelled(*a2->addChild(Node::create("a2x")), "a2x", true); },
       {"root", "b", "a1", "a1x"}},
      {"enabled again, with what changed under it",
       [&] { a->setEnabled(true); },
       {"root", "a", "a2", "a2x", "b", "a1", "a1x"}},
      {"moved to the front",
       [&] { b->reparent(root.get(), 0); },
       {"root", "b", "a1", "a1x", "a", "a2", "a2x"}},
      {"a component added before a node's children",
       [&] { addLabelled(*b, "b2", true); },
       {"root", "b", "b2", "a1", "a1x", "a", "a2", "a2x"}},
      {"an engine kind that works from the start added",
       [&] { b->gameObject()->addComponent(std::make_unique<Ticker>("t")); },
       {"root", "b", "b2", "t:tick", "a1", "a1x", "a", "a2", "a2x"}},
      {"a component removed",
       [&] {
         UserComponent* first = b->gameObject()->userComponents().front();
         b->gameObject()->removeComponent(first);
       },
       {"root", "b2", "t:tick", "a1", "a1x", "a", "a2", "a2x"}},
      {"a game object swapped",
       [&] {
         a->setGameObject(std::make_unique<GameObject>());
         addLabelled(*a, "a-new", true);
       },
       {"root", "b2", "t:tick", "a1", "a1x", "a-new", "a2", "a2x"}},
      {"a game object taken",
       [&] { auto go = a1->takeGameObject(); },
       {"root", "b2", "t:tick", "a1x", "a-new", "a2", "a2x"}},
      {"a released node freed at the step's end",
       [&] {
         b->release();
         director().commitReleases();
       },
       {"root", "a-new", "a2", "a2x"}},
  };
  for (const Case& c : cases) {
    c.change();
    world.trace.clear();
    list.run(*root, false);
    EXPECT_EQ(world.trace, c.trace) << c.what;
    EXPECT_EQ(list.builds(), 1u) << c.what;
  }
  // Freed by an update while the list runs: the step goes on as the walk would, and the
  // list is made again once for the next step.
  world.step = 1;
  world.script = {{1, "root", Change::FreeNode, "a2"}};
  world.trace.clear();
  list.run(*root, false);
  EXPECT_EQ(world.trace, (std::vector<std::string>{"root", "a-new"}));
  world.step = 2;
  world.trace.clear();
  list.run(*root, false);
  list.run(*root, false);
  EXPECT_EQ(world.trace, (std::vector<std::string>{"root", "a-new", "root", "a-new"}));
  EXPECT_EQ(list.builds(), 2u);
}

// A list made on a tree that is freed reads nothing of it again, and is made on the next.
// An engine component that runs out of work in its own update leaves the rest of the step
// as it was; one that an earlier update gives work again runs in that same step, as the
// plain walk runs it.
TEST_F(UpdateListTest, AnEngineComponentsOwnWorkEndingKeepsTheStepGoing) {
  for (bool withList : {false, true}) {
    auto root = Node::create("root");
    World world;
    world.root = root.get();
    g_world = &world;
    addLabelled(*root->addChild(Node::create("a")), "a", true);
    Node* b = root->addChild(Node::create("b"));
    b->gameObject()->addComponent(std::make_unique<Ticker>("bt", 1));
    addLabelled(*b, "b", true);
    addLabelled(*root->addChild(Node::create("c")), "c", true);
    world.script = {{2, "a", Change::WindTickers, "b"}};
    UpdateList list;
    playSteps(world, *root, list, withList);
    EXPECT_EQ(world.trace, (std::vector<std::string>{"step 0", "a", "bt:tick", "b", "c", "step 1",
                                                     "a", "b", "c", "step 2", "a", "bt:tick", "b",
                                                     "c", "step 3", "a", "bt:tick", "b", "c"}))
        << (withList ? "the list" : "the plain walk");
    if (withList) {
      EXPECT_EQ(list.builds(), 1u);
    }
    g_world = nullptr;
  }
}

TEST_F(UpdateListTest, AListOutlivesTheTreeItWasMadeOn) {
  World world;
  g_world = &world;
  UpdateList list;
  for (const char* name : {"first", "second"}) {
    auto root = Node::create(name);
    world.root = root.get();
    addLabelled(*root->addChild(Node::create("child")), name, true);
    world.trace.clear();
    list.run(*root, false);
    EXPECT_EQ(world.trace, (std::vector<std::string>{name}));
  }
  EXPECT_EQ(list.builds(), 2u);
}

TEST_F(UpdateListTest, AnUpdateThatFreesItsComponentSkipsItsOnUpdate) {
  auto root = Node::create("root");
  World world;
  world.root = root.get();
  g_world = &world;
  UserComponent* self = addLabelled(*root, "self", true);
  self->setFunction("onUpdate", onUpdateFn());
  addLabelled(*root, "next", true);
  world.script = {{0, "self", Change::RemoveComponent, "self"}};
  UpdateList list;
  list.run(*root, false);
  EXPECT_EQ(world.trace, (std::vector<std::string>{"self", "next"}));
}

TEST_F(UpdateListTest, PausedOnlyWhatKeepsUpdatingWhilePausedRuns) {
  auto root = Node::create("root");
  World world;
  world.root = root.get();
  g_world = &world;
  addLabelled(*root, "world", true);
  addLabelled(*root, "menu", true)->setUpdatesWhilePaused(true);
  UpdateList list;
  list.run(*root, true);
  EXPECT_EQ(world.trace, (std::vector<std::string>{"menu"}));
}

// Engine kinds are listed while they have work: an animation while it plays.
TEST_F(UpdateListTest, AnimationsAreListedWhileTheyPlay) {
  writePng("data/gfx/strip.png", 8, 2, kRed);
  writeFile("data/gfx/still.yaml", "image: strip.png\n");
  writeFile("data/gfx/once.yaml",
            "image: strip.png\nframe_size: [2, 2]\nanimation: {frame_time: 0.05, loop: false}\n");
  auto root = Node::create("root");
  auto* source = root->gameObject()->add<BitmapSource>();
  auto* keys = root->gameObject()->add<KeyframeAnimation>();
  UpdateList list;
  struct Case {
    const char* what;
    std::function<void()> change;
    size_t listed;
  };
  const std::vector<Case> cases = {
      {"nothing loaded", [] {}, 0},
      {"a still picture", [&] { source->load("data/gfx/still.yaml"); }, 0},
      {"an animation", [&] { source->load("data/gfx/once.yaml"); }, 1},
      {"paused", [&] { source->setPaused(true); }, 0},
      {"going on", [&] { source->setPaused(false); }, 1},
      {"a frame shown instead", [&] { source->showFrame(1); }, 0},
      {"played again", [&] { source->restart(); }, 1},
      {"a keyframe slot playing too",
       [&] {
         KeyframeDesc k;
         keys->setKey(0, k);
         k.time = 600;
         keys->setKey(0, k);
         keys->play(0);
       },
       2},
      {"the keyframes stopped", [&] { keys->stop(); }, 1},
  };
  for (const Case& c : cases) {
    c.change();
    list.run(*root, false);
    EXPECT_EQ(list.size(), c.listed) << c.what;
  }
  // The once-animation ends by itself (4 frames of 3 steps) and leaves the list.
  for (int i = 0; i < 12; ++i) list.run(*root, false);
  EXPECT_TRUE(source->isFinished());
  list.run(*root, false);
  EXPECT_EQ(list.size(), 0u);
}

}  // namespace
}  // namespace quop
