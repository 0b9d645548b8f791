// Nodes and game objects through images, the walks around a save, and the choice of
// capture by kind.
#include <unordered_set>

#include "core/user_data_desc.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/scene/user_component.h"
#include "persist/permanent_ids.h"
#include "persist/persist_capture.h"
#include "persist/persist_values.h"
#include "persist/pluto_persist.h"

namespace quop {
namespace {

constexpr double kVersion = PlutoPersist::version;

std::string describe(const EngineObject* o) { return o ? o->describe() : std::string("nil"); }

// Every typed parameter in a user component's record: a parameter is not searched further;
// other records and instances (by their stored fields) are, each once.
template <class F>
void forEachParameter(const TablePtr& record, F&& f) {
  // Holds the addresses of tables and instances already met, so shared values are visited once and
  // records that refer to each other do not loop forever.
  std::unordered_set<const void*> seen{record.get()};
  std::vector<TablePtr> todo{record};
  // Keeping these tables also keeps the addresses of records inside them from being reused, which
  // seen would mistake for ones already searched.
  std::vector<TablePtr> instanceFields;  // kept alive while their values are searched
  while (!todo.empty()) {
    TablePtr t = std::move(todo.back());
    todo.pop_back();
    for (const auto& [key, value] : t->entries()) {
      if (const TablePtr& inner = value.asTable()) {
        if (seen.insert(inner.get()).second) todo.push_back(inner);
      } else if (const InstancePtr& inst = value.asInstance()) {
        if (!seen.insert(inst.get()).second) continue;
        if (auto* param = dynamic_cast<UserDataDesc*>(inst.get())) {
          f(*param);
          continue;
        }
        // An instance is not a table to iterate, so its fields are written to a temporary one that
        // is searched like the other records.
        auto fields = Table::make();
        inst->saveFields(*fields);
        instanceFields.push_back(fields);
        todo.push_back(fields);
      }
    }
  }
}

template <class F>
void walk(Node& n, F&& f) {
  // A parent is visited before its children, and the recursion goes as deep as the tree.
  f(n);
  for (const auto& child : n.children()) walk(*child, f);
}

// The debug lines below describe objects: that text is made only when it is written, for a
// load revives thousands of them.
std::optional<RebuildCall> persist_node(Node& n) {
  GameObject* go = n.gameObject();
  if (logLevel() <= LogLevel::Debug)
    logDebug("Persist node: ", n.describe(), " which has game object: ", describe(go));
  auto components = Table::make();
  if (go)
    for (const auto& c : go->components()) components->push(c.get());
  // The children are listed as references, which leads the capture on down the tree and has them
  // rebuilt before this node.
  auto children = Table::make();
  for (const auto& c : n.children()) children->push(c.get());
  ++persistNodeCount();
  return RebuildCall{"recreate_node", {kVersion, go ? Value(go) : Value(), components, children}};
}

std::optional<RebuildCall> persist_gameobject(GameObject& go) {
  if (logLevel() <= LogLevel::Debug) logDebug("Persist game object: ", go.describe());
  // Only the version is stored; the components are listed in the call of the node that holds the
  // game object.
  return RebuildCall{"recreate_gameobject", {kVersion}};
}

Value recreate_gameobject(RebuildContext& ctx, CallArgs) {
  // The context owns the new object until recreate_node takes it over.
  GameObject* go = ctx.adopt(std::make_unique<GameObject>());
  if (logLevel() <= LogLevel::Debug) logDebug("Revive game object: ", go->describe());
  return go;
}

// recreate_node(version, game_object, components, children). The component list is not
// read: it is there so that the components are rebuilt before the node.
Value recreate_node(RebuildContext& ctx, CallArgs a) {
  logDebug("Revive node!");
  auto node = Node::createBare();
  ++persistNodeCount();
  if (auto go = ctx.take<GameObject>(arg(a, 1))) {
    if (logLevel() <= LogLevel::Debug) logDebug("Node's game object: ", go->describe());
    node->setGameObject(std::move(go));  // also the game object's back-reference
  }
  logDebug("Transform(default)");
  if (logLevel() <= LogLevel::Debug) logDebug("Get transform: ", describe(node->transform()));
  // A child has to be in the context already to be taken; an entry that yields no node is skipped.
  if (const TablePtr& children = arg(a, 3).asTable())
    for (const Value& c : children->listValues())
      if (auto child = ctx.take<Node>(c)) node->addChild(std::move(child));
  // Handed over complete with its children, so that a parent's rebuild can take the whole branch.
  return ctx.adopt(std::move(node));
}

Node* ownerNode(EngineObject& o) {
  switch (o.objectKind()) {
    case EngineObject::Kind::Node:
      return static_cast<Node*>(&o);
    case EngineObject::Kind::GameObject:
      return static_cast<GameObject&>(o).node();
    case EngineObject::Kind::Component:
      return static_cast<Component&>(o).node();
  }
  return nullptr;
}

}  // namespace

int& persistNodeCount() {
  // Shared by capture and rebuild, which both add one for each node. The reference lets a caller
  // reset it; nothing here does.
  static int count = 0;
  return count;
}

const char* preparationLine(int type) {
  // User types form an open range from GC_USER_TYPE upwards, which case labels cannot express.
  if (type >= GC_USER_TYPE) return "Prepare persist user script";
  switch (type) {
    case GC_TRANSFORM_TYPE:
      return "Prepare persist transform";
    case GC_SPRITE_TYPE:
      return "Prepare persist sprite";
    case GC_BITMAPSOURCE_TYPE:
      return "Prepare persist bitmap source";
    case GC_EVENT_RECEIVER_TYPE:
      return "Prepare persist event receiver";
    case GC_TEXT_DRAWER_TYPE:
      return "Prepare persist text drawer";
    case GC_AUDIO_SOURCE_TYPE:
      return "Prepare persist audio";
    case GC_AUDIO_LISTENER_TYPE:
      return "Prepare persist listener";
    case GC_BODY_TYPE:
      return "Prepare persist box2d body";
    case GC_FIXTURE_TYPE:
      return "Prepare persist box2d fixture";
    case GC_JOINT_TYPE:
      return "Prepare persist box2d joint";
    case GC_PARTICLE_EMITTER_TYPE:
      return "Prepare persist particle emitter";
    case GC_ANIMATION_TYPE:
      return "Prepare persist animation";
    default:
      return nullptr;
  }
}

void preparePersist(Node& root, SavedTree& tree) {
  walk(root, [&](Node& n) {
    // Each node enters the set even without a game object; captureEngineObject later refuses
    // objects whose node is not in it, so this walk has to come before the capture.
    tree.insert(&n);
    GameObject* go = n.gameObject();
    if (!go) return;
    for (const auto& c : go->components()) {
      const char* line = preparationLine(c->type());
      if (!line) {
        logWarning("Unknown component type: ", c->type());
        continue;
      }
      logDebug(line);
      if (c->isUser())
        forEachParameter(static_cast<UserComponent&>(*c).extraData(),
                         [](UserDataDesc& p) { p.onBeginPersistence(); });
    }
  });
}

void unpreparePersist(Node& root) {
  // Counterpart of preparePersist: run on the same tree after the save, it gives each parameter
  // the end call for its begin call.
  walk(root, [](Node& n) {
    if (GameObject* go = n.gameObject())
      for (UserComponent* u : go->userComponents()) {
        logDebug("Unprepare persist user script");
        forEachParameter(u->extraData(), [](UserDataDesc& p) { p.onEndPersistence(); });
      }
  });
}

std::optional<RebuildCall> captureComponent(Component& c) {
  if (c.isUser()) return persist_userscript(c);
  // The physics capture comes last because its empty answer is returned as the final one.
  if (auto call = captureDrawComponent(c)) return call;
  return capturePhysicsComponent(c);
}

std::optional<RebuildCall> captureEngineObject(EngineObject& o, const SavedTree& tree) {
  Node* owner = ownerNode(o);
  // An object without a node and one whose node preparePersist did not collect are both stored as
  // nothing, so a reference out of the tree does not pull foreign objects into the save.
  if (!owner || !tree.count(owner)) {
    logWarning("PlutoPersist: ", o.describe(),
               " is not part of the tree being saved; the reference to it is stored empty");
    return std::nullopt;
  }
  switch (o.objectKind()) {
    case EngineObject::Kind::Node:
      return persist_node(static_cast<Node&>(o));
    case EngineObject::Kind::GameObject:
      return persist_gameobject(static_cast<GameObject&>(o));
    case EngineObject::Kind::Component:
      // A kind without capture was named by the preparation walk and is stored as nothing.
      return captureComponent(static_cast<Component&>(o));
  }
  return std::nullopt;
}

void registerNodeRebuilds() {
  // These names have to match the ones that persist_node and persist_gameobject put into their
  // calls.
  addRebuild("recreate_node", PERM_RECREATE_NODE, recreate_node);
  addRebuild("recreate_gameobject", PERM_RECREATE_GAMEOBJECT, recreate_gameobject);
}

}  // namespace quop
