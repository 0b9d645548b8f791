// A small world of classes, permanents and rebuild functions for the image tests, the
// seed corpus they write and the fuzz target, which must agree on every id. Header only:
// the fuzz target is built without the test programs.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/log.h"
#include "engine/image/image.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "engine/scene/weak_value.h"

namespace quop::imagetest {

constexpr int64_t POINT_CLASS = 700;
constexpr int64_t POINT3_CLASS = 701;
constexpr int64_t PARAM_CLASS = 702;
constexpr int64_t TAGGED_CLASS = 703;  // carried by records, no instances
constexpr int64_t RECREATE_NODE = 25;
constexpr int64_t RECREATE_GAMEOBJECT = 26;
constexpr int64_t RECREATE_USERSCRIPT = 29;
constexpr int64_t NAMESPACE_ID = 1;
constexpr int64_t HOOK_ID = 102901;
constexpr int64_t SCENE_NODE_ID = 900;
constexpr int SCRIPT_TYPE = GC_USER_TYPE + 5;
constexpr int MARKER_TYPE = GC_USER_TYPE + 6;
// From this version on a user component's record is stored, from the next its colour.
constexpr uint32_t RECORD_VERSION = 110505;
constexpr uint32_t COLOUR_VERSION = 120000;

struct World;
World& world();
const ClassInfo& pointClass();
const ClassInfo& point3Class();
const ClassInfo& paramClass();

// A stored class: fields x and y, and a link to any value. `scratch` is working state
// that saveFields writes but the class does not list, so no image holds it.
class Point : public Instance {
 public:
  Point() { ++alive(); }
  ~Point() override { --alive(); }
  static int& alive() {
    static int n = 0;
    return n;
  }
  double x = 0, y = 0;
  Value link;
  const ClassInfo& classInfo() const override { return pointClass(); }
  void saveFields(Table& out) const override {
    out.set("x", x);
    out.set("y", y);
    out.set("link", link);
    out.set("scratch", "not stored");
  }
  void loadFields(const Table& in) override {
    x = in.getNumber("x");
    y = in.getNumber("y");
    link = in.get("link");
  }
  void clearFields() override { link = Value(); }
  void forEachHeld(const std::function<void(const Value&)>& fn) const override { fn(link); }
};

class Point3 : public Point {
 public:
  double z = 0;
  const ClassInfo& classInfo() const override { return point3Class(); }
  void saveFields(Table& out) const override {
    Point::saveFields(out);
    out.set("z", z);
  }
  void loadFields(const Table& in) override {
    Point::loadFields(in);
    z = in.getNumber("z");
  }
};

// Stores itself its own way, as the typed parameter does: a weak holder, its type name
// and a step kept only when one was set.
class Param : public Instance {
 public:
  WeakValue holder;
  std::string typeName = "nil";
  std::optional<double> step;
  int restored = 0;  // how often the own restore step ran on this instance
  const ClassInfo& classInfo() const override { return paramClass(); }
  void clearFields() override { holder.set(Value()); }
};

struct World {
  World();
  ClassRegistry classes;
  RebuildRegistry rebuilds;
  Permanents permanents;
  TablePtr globalNamespace = Table::make();
  const Function* hook = nullptr;
  std::vector<const Function*> sequential;  // registered 1001 to 1010
  std::unique_ptr<Node> sceneNode;          // stands for an object of the running scene
  // Every object a rebuild function made, and how many rebuild calls ran.
  std::vector<Handle<EngineObject>> rebuilt;
  int rebuildCalls = 0;
  // Every point a load made: a restore step may drop a cycle that nothing else reaches.
  std::vector<std::weak_ptr<Point>> points;
  InstancePtr made(std::shared_ptr<Point> p) {
    points.push_back(p);
    return p;
  }
  Value noteRebuilt(EngineObject* o) {
    ++rebuildCalls;
    rebuilt.emplace_back(o);
    return o;
  }

  EncodeOptions encodeOptions(uint32_t captureVersion = IMAGE_VERSION) const;
  DecodeOptions decodeOptions() const;
};
// Empties every record and instance reachable from v (through engine objects too) or
// made by a load, so that cycles among them are freed.
void breakCycles(const Value& v);

inline World& world() {
  static World w;
  return w;
}
inline const ClassInfo& pointClass() { return *world().classes.findById(POINT_CLASS); }
inline const ClassInfo& point3Class() { return *world().classes.findById(POINT3_CLASS); }
inline const ClassInfo& paramClass() { return *world().classes.findById(PARAM_CLASS); }

inline Value paramSave(const Instance& i) {
  const auto& p = static_cast<const Param&>(i);
  auto stored = Table::make();
  auto container = Table::make();
  container->set(0, p.holder.get());
  stored->set("valueContainer", container);
  stored->set("typename", p.typeName);
  if (p.step) stored->set("step", *p.step);
  return stored;
}

inline void paramRestore(Instance& i, const Value& v) {
  auto& p = static_cast<Param&>(i);
  TablePtr stored = v.asTable();
  if (!stored) return;
  TablePtr container = stored->getTable("valueContainer");
  p.holder.set(container ? container->get(0) : Value());
  p.holder.setOwning(false);
  p.typeName = stored->getText("typename", "nil");
  Value step = stored->get("step");
  if (step.isNumber()) p.step = step.asNumber();
  ++p.restored;
}

// recreate_node(version, go, components, children, name)
inline Value recreateNode(RebuildContext& ctx, CallArgs a) {
  auto node = Node::createBare(std::string(arg(a, 4).textOr("")));
  if (auto go = ctx.take<GameObject>(arg(a, 1))) node->setGameObject(std::move(go));
  if (TablePtr children = arg(a, 3).asTable())
    for (const Value& c : children->listValues())
      if (auto child = ctx.take<Node>(c)) node->addChild(std::move(child));
  return world().noteRebuilt(ctx.adopt(std::move(node)));
}

// recreate_userscript(version, go, typeid, extra_data)
inline Value recreateUserscript(RebuildContext& ctx, CallArgs a) {
  auto* go = ctx.built<GameObject>(arg(a, 1));
  int64_t type = arg(a, 2).asInt();
  UserComponent* c = nullptr;
  if (go && type >= GC_USER_TYPE && type <= INT32_MAX)
    c = addUserComponent(*go, static_cast<int>(type));
  if (!c) {
    ctx.fail("no game object or no user type");
    return Value();
  }
  if (arg(a, 0).asNumber() >= RECORD_VERSION && arg(a, 3).isTable())
    c->setExtraData(arg(a, 3).asTable());
  return world().noteRebuilt(c);
}

// recreate_marker(version, go, label, colour): stored by name, it has no id.
inline Value recreateMarker(RebuildContext& ctx, CallArgs a) {
  auto* go = ctx.built<GameObject>(arg(a, 1));
  if (!go) {
    ctx.fail("no game object");
    return Value();
  }
  UserComponent* c = addUserComponent(*go, MARKER_TYPE);
  c->extraData()->set("label", arg(a, 2));
  c->extraData()->set("colour",
                      arg(a, 0).asNumber() >= COLOUR_VERSION ? arg(a, 3) : Value("white"));
  return world().noteRebuilt(c);
}

inline World::World() {
  ClassInfo point{POINT_CLASS, "Point", nullptr,
                  [this] { return made(std::make_shared<Point>()); }};
  point.storedFields = {"x", "y", "link"};
  const ClassInfo* base = classes.add(std::move(point));
  ClassInfo point3{POINT3_CLASS, "Point3", base,
                   [this] { return made(std::make_shared<Point3>()); }};
  point3.storedFields = {"x", "y", "z", "link"};
  classes.add(std::move(point3));
  ClassInfo param{PARAM_CLASS, "Param", nullptr, [] { return std::make_shared<Param>(); }};
  param.saveStep = paramSave;
  param.restoreStep = paramRestore;
  classes.add(std::move(param));
  classes.add(ClassInfo{TAGGED_CLASS, "Tagged", nullptr, nullptr});

  rebuilds.add("recreate_gameobject", RECREATE_GAMEOBJECT, [](RebuildContext& ctx, CallArgs) {
    return world().noteRebuilt(ctx.adopt(std::make_unique<GameObject>()));
  });
  rebuilds.add("recreate_node", RECREATE_NODE, recreateNode);
  rebuilds.add("recreate_userscript", RECREATE_USERSCRIPT, recreateUserscript);
  rebuilds.add("recreate_marker", 0, recreateMarker);
  // A rebuild that goes wrong the hard way: (version, go) adds a component, then throws.
  rebuilds.add("recreate_throwing", 0, [](RebuildContext& ctx, CallArgs a) -> Value {
    if (auto* go = ctx.built<GameObject>(arg(a, 1))) addUserComponent(*go, SCRIPT_TYPE);
    throw ProgrammingError("recreate_throwing always throws");
  });

  hook = functions().define("imagetest.hook", [](CallArgs) { return Value("hooked"); });
  permanents.declare(globalNamespace, NAMESPACE_ID);
  permanents.declare(hook, HOOK_ID);
  for (int i = 0; i < 10; ++i) {
    sequential.push_back(functions().define("imagetest.seq" + std::to_string(i), nullptr));
    permanents.registerNext(sequential.back());
  }
  sceneNode = Node::createBare("scene");
  sceneNode->setGameObject(std::make_unique<GameObject>());
  permanents.declare(sceneNode.get(), SCENE_NODE_ID);
  permanents.declare(sceneNode->gameObject(), SCENE_NODE_ID + 1);
}

inline CaptureFn captureAs(uint32_t version) {
  return [version](EngineObject& o) -> std::optional<RebuildCall> {
    double v = version;
    if (auto* n = dynamic_cast<Node*>(&o)) {
      auto components = Table::make();
      if (n->gameObject())
        for (const auto& c : n->gameObject()->components()) components->push(c.get());
      auto children = Table::make();
      for (const auto& c : n->children()) children->push(c.get());
      return RebuildCall{"recreate_node", {v, n->gameObject(), components, children, n->name()}};
    }
    if (dynamic_cast<GameObject*>(&o)) return RebuildCall{"recreate_gameobject", {v}};
    auto* u = dynamic_cast<UserComponent*>(&o);
    if (!u) return std::nullopt;
    if (u->type() == MARKER_TYPE) {
      RebuildCall call{"recreate_marker", {v, u->gameObject(), u->extraData()->get("label")}};
      if (version >= COLOUR_VERSION) call.args.push_back(u->extraData()->get("colour"));
      return call;
    }
    RebuildCall call{"recreate_userscript", {v, u->gameObject(), u->type()}};
    if (version >= RECORD_VERSION) call.args.push_back(u->extraData());
    return call;
  };
}

inline EncodeOptions World::encodeOptions(uint32_t captureVersion) const {
  EncodeOptions o;
  o.permanents = &permanents;
  o.classes = &classes;
  o.rebuilds = &rebuilds;
  o.capture = captureAs(captureVersion);
  o.imageVersion = captureVersion;
  return o;
}

inline DecodeOptions World::decodeOptions() const {
  DecodeOptions o;
  o.permanents = &permanents;
  o.classes = &classes;
  o.rebuilds = &rebuilds;
  return o;
}

inline std::unique_ptr<Node> sampleTree() {
  auto root = Node::createBare("root");
  root->setGameObject(std::make_unique<GameObject>());
  UserComponent* script = addUserComponent(*root->gameObject(), SCRIPT_TYPE);
  Node* a = root->addChild(Node::createBare("a"));
  a->setGameObject(std::make_unique<GameObject>());
  addUserComponent(*a->gameObject(), SCRIPT_TYPE)->extraData()->set("speed", 2.5);
  Node* b = a->addChild(Node::createBare("b"));
  b->setGameObject(std::make_unique<GameObject>());
  UserComponent* marker = addUserComponent(*b->gameObject(), MARKER_TYPE);
  marker->extraData()->set("label", "door");
  marker->extraData()->set("colour", "red");
  auto param = std::make_shared<Param>();
  param->holder.set(marker);
  param->typeName = "marker";
  TablePtr extra = script->extraData();
  extra->set("target", marker);
  extra->set("param", param);
  extra->set("onHit", world().hook);
  extra->set("count", 3);
  return root;
}

inline std::vector<ImageBytes> sampleImages() {
  World& w = world();
  std::vector<ImageBytes> out;
  auto add = [&](const Value& root, const EncodeOptions& o) {
    auto r = encodeImage(root, o);
    if (r) out.push_back(std::move(r.value()));
  };
  // Records: shared, cyclic, classed, permanents, numbers and texts of every form.
  auto shared = Table::list({1, "two", 3.5});
  auto a = Table::make(), b = Table::make();
  a->set("b", b);
  b->set("a", a);
  a->set("shared", shared);
  b->set("shared", shared);
  auto tagged = Table::make();
  tagged->setClassInfo(w.classes.findById(TAGGED_CLASS));
  tagged->set(-0.5, true);
  auto root = Table::list({a, b, shared, tagged, w.globalNamespace, w.hook, -1e300, 1e-9,
                           std::string("bin\0ary", 7), "two", false});
  add(root, w.encodeOptions());
  // Instances: a subclass, an own save step, a link back.
  auto p = std::make_shared<Point3>();
  p->x = 1;
  p->z = 3;
  auto param = std::make_shared<Param>();
  param->holder.set(p);
  param->step = 0.25;
  p->link = Table::list({p, param});
  add(Value(param), w.encodeOptions());
  // A tree of engine objects, as this program and as older ones write it.
  auto tree = sampleTree();
  add(tree.get(), w.encodeOptions());
  add(tree.get(), w.encodeOptions(RECORD_VERSION));
  add(tree.get(), w.encodeOptions(110418));
  breakCycles(root);
  breakCycles(Value(param));
  return out;
}

inline void breakCycles(const Value& v) {
  std::vector<Value> todo{v};
  for (const auto& weak : world().points)
    if (auto p = weak.lock()) todo.push_back(Value(p));
  std::erase_if(world().points, [](const auto& w) { return w.expired(); });
  std::unordered_set<const void*> seen;
  auto visitLater = [&](const Value& x) {
    if (x.isTable() || x.isInstance() || x.isObject()) todo.push_back(x);
  };
  while (!todo.empty()) {
    Value x = std::move(todo.back());
    todo.pop_back();
    if (world().permanents.idOf(x)) continue;
    if (TablePtr t = x.asTable()) {
      if (!seen.insert(t.get()).second) continue;
      for (const auto& [key, value] : t->entries()) {
        visitLater(key);
        visitLater(value);
      }
      t->clear();
    } else if (InstancePtr i = x.asInstance()) {
      if (!seen.insert(i.get()).second) continue;
      if (auto* p = dynamic_cast<Point*>(i.get())) visitLater(p->link);
      if (auto* p = dynamic_cast<Param*>(i.get())) visitLater(p->holder.get());
      i->clearFields();
    } else if (Node* n = x.asNode()) {
      if (!seen.insert(n).second) continue;
      for (const auto& c : n->children()) todo.push_back(c.get());
      if (n->gameObject())
        for (const auto& c : n->gameObject()->components()) todo.push_back(c.get());
    } else if (auto* u = x.asComponentOf<UserComponent>()) {
      if (seen.insert(u).second) todo.push_back(u->extraData());
    }
  }
}

}  // namespace quop::imagetest
