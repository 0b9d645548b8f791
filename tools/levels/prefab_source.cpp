/*
 * Builds prefab trees from YAML. A description either names one entry of a fixed table of maker
 * functions or spells out a tree of nodes, which the reader builds by calling itself for the
 * children. The reader turns each mistake it finds into a SourceError through its base class, and
 * a half-built tree is freed as that error passes up. Scenes enter by readPrefabNode and may load
 * prefabs written earlier; prefab descriptions enter by parsePrefab and may not. Only
 * buildPrefabFile catches the error, prints it and returns false.
 */
#include "tools/levels/prefab_source.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "core/constants.h"
#include "core/user_component_types.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/particle_emitter.h"
#include "engine/gfx/sprite.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_fixture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/scene/user_component.h"
#include "level/background_components.h"
#include "mechanics/auto_flip_board.h"
#include "mechanics/flip_marker.h"
#include "mechanics/level_object.h"
#include "mechanics/star_timer.h"
#include "persist/pluto_persist.h"
#include "tools/levels/description_io.h"
#include "tools/levels/level_objects.h"
#include "tools/levels/level_source.h"
#include "tools/levels/mechanism_objects.h"
#include "tools/levels/object_parts.h"

namespace quop::levels {
namespace {

using Maker = std::function<std::unique_ptr<Node>()>;

// The palette's objects, each about its own origin as the designer drops it.
const std::map<std::string, Maker>& paletteObjects() {
  // Filled on the first call and kept for the whole run. The keys are the names that an "object:"
  // description may use and that prefabObjectNames lists, so an entry added here reaches both. The
  // values are functions, not nodes: each lookup that calls one gets a new tree to own.
  static const std::map<std::string, Maker> objects = {
      {"platform", [] { return makeGround(-64, 64, -32, 32, false); }},
      {"wall", [] { return makeWall(0, -64, 64); }},
      // A wall whose edge cannot be grabbed: any collision id but 0 keeps hands off it, and
      // the camera trigger's reacts to nothing else.
      {"inaccessible",
       [] {
         auto n = makeWall(0, -64, 64);
         n->gameObject()->get<Fixture>()->setCollisionId(CAMERATRIGGER_COLLISION_TYPE);
         return n;
       }},
      {"spawn_point",
       [] {
         return makeSpawnPoint({0, 35}, 1);
       }},
      {"camera_anchor",
       [] {
         return makeCameraAnchor({0, 0}, 1);
       }},
      {"camera_area",
       [] {
         return makeCameraArea({0, 0});
       }},
      {"girl",
       [] {
         return makeGoal({0, 36}, -1);
       }},
      {"coin",
       [] {
         return makeCoin({0, 0});
       }},
      {"bigcoin",
       [] {
         return makeBigCoin({0, 0});
       }},
      {"key",
       [] {
         return makeKey({0, 0});
       }},
      {"treasurechest",
       [] {
         return makeChest({0, 0}, 0);
       }},
      {"star",
       [] {
         return makeStar({0, 0});
       }},
      {"star_timer",
       [] {
         // Put together here from a picture and a component; the init function is handed to
         // addComponent, which sets the component up with it.
         auto n = parts::tileAt("Item/bone_timer_thumb.yaml", {0, 0}, "star timer");
         parts::addComponent(*n, GAMEPLAY_STAR_TIMER_TYPE, initStarTimerComponent);
         return n;
       }},
      {"flipmarker",
       [] {
         auto n = parts::tileAt("turn.yaml", {0, 0}, "flip marker");
         parts::addComponent(*n, GAMEPLAY_FLIPMAKER_TYPE, initFlipMakerComponent);
         return n;
       }},
      {"flipstation", [] { return makeTurn(0, -64, 64, false); }},
      {"stab", [] { return makeSpikes(-64, 64, -16); }},
      {"sunspike", [] { return makeSpikes(-32, 32, -16); }},
      {"autoflipboard",
       [] {
         auto n = parts::tileAt("motor_platform.yaml", {0, 0}, "auto flip board");
         Body* body = n->gameObject()->add<Body>();
         // A kinematic body goes where code moves it and is not pushed by gravity or collisions.
         body->setType(BodyType::Kinematic);
         // The fixture is given the body it belongs to, so the body has to be added first.
         n->gameObject()->add<Fixture>(body)->setBox(192, 40);
         parts::addComponent(*n, GAMEPLAY_AUTOFLIPBOARD_TYPE, initAutoFlipboardComponent);
         return n;
       }},
      {"hammer",
       [] {
         return makeHammer({0, 0}, 0, false);
       }},
      {"ladder", [] { return makeLadder(0, -128, 128); }},
      {"rollingstone",
       [] {
         return makeRollingStone({0, 51});
       }},
      {"door", [] { return makeDoor(0, 80, 160, false); }},
      {"switch",
       [] {
         return makeSwitch({0, 20});
       }},
      {"holdswitch",
       [] {
         return makeHoldSwitch({0, 24});
       }},
      {"boot",
       [] {
         return makeBoot({0, 20}, 1, true);
       }},
      {"bumper",
       [] {
         return makeBumper({0, 20});
       }},
      {"hole",
       [] {
         return makeHole({0, 0}, 128, 64);
       }},
      {"portal_in",
       [] {
         // The designer links it to its exit after placing both.
         auto none = Node::create();
         return makePortalIn({0, 35}, *none);
       }},
      {"portal_out",
       [] {
         return makePortalOut({0, 35});
       }},
      {"fragilePlatform", [] { return makeFragileBoard(0, -12); }},
      {"movingplatform",
       [] {
         return makeMovingPlatform({0, 0}, {200, 0}, 100, false);
       }},
      {"speedplatform", [] { return makeSpeedPlatform(-96, 96, -20, 150); }},
      {"triggerghostplatform",
       [] {
         return makeGhostPlatform({0, 0}, false);
       }},
      {"redapple",
       [] {
         return makeRedApple({0, 44}, -1);
       }},
      {"push_trigger", [] { return makePlate(0, -10, false); }},
      {"pressure_trigger", [] { return makePlate(0, -10, true); }},
  };
  return objects;
}

// The checks below count on fail throwing: number and flag have no return after their catch, and
// the other readers go on to use the value just checked. Made with the file name alone, a reader
// refuses prefabs, since placesPrefabs then keeps its default.
struct Reader : DescriptionReader {
  // Scenes may place prefabs, which the build makes before them; prefabs are built side by
  // side and place none.
  bool placesPrefabs = false;
  // A key of a record: a plain name. (A list or a record as a key once stopped the tool.)
  std::string key(const YAML::Node& k) const {
    if (!k.IsScalar()) fail(k, "a key must be a plain name, not a list or a record");
    return k.Scalar();
  }

  double number(const YAML::Node& n, const char* what) const {
    try {
      // yaml-cpp throws its own exception when the text does not convert, or when the node is a
      // list or a record. It is changed into a SourceError here because that is what
      // buildPrefabFile catches. The forms .nan and .inf do convert, so a caller that needs a
      // finite number must check for itself.
      return n.as<double>();
    } catch (const YAML::Exception&) {
      fail(n, std::string(what) + " must be a number");
    }
  }
  std::string text(const YAML::Node& n, const char* what) const {
    // Any scalar passes, so an unquoted 12 is read as the name "12".
    if (!n.IsScalar()) fail(n, std::string(what) + " must be a name");
    return n.Scalar();
  }
  bool flag(const YAML::Node& n, const char* what) const {
    try {
      // yaml-cpp also takes yes/no and on/off as booleans.
      return n.as<bool>();
    } catch (const YAML::Exception&) {
      fail(n, std::string(what) + " must be true or false");
    }
  }
  Vec2 point(const YAML::Node& n, const char* what) const {
    if (!n.IsSequence() || n.size() != 2) fail(n, std::string(what) + " is a point [x, y]");
    return {number(n[0], what), number(n[1], what)};
  }
  // [min, max], or one number for both.
  std::pair<double, double> range(const YAML::Node& n, const char* what) const {
    // For example [2, 5] gives 2 and 5, and a plain 3 gives 3 and 3. A list of any other length
    // falls through to number, which rejects it.
    if (n.IsSequence() && n.size() == 2) return {number(n[0], what), number(n[1], what)};
    double v = number(n, what);
    return {v, v};
  }

  // The emitter's settings that take [min, max]: their two setters.
  using Setter = void (ParticleEmitter::*)(double);
  // Finds the pair of setters for a setting's name. An empty result is no error: the chain in
  // emitter then goes on to its remaining names. A new min/max setting needs only a line in this
  // table.
  static std::optional<std::pair<Setter, Setter>> rangeSetters(const std::string& k) {
    static const std::map<std::string, std::pair<Setter, Setter>> setters = {
        {"life", {&ParticleEmitter::setMinLife, &ParticleEmitter::setMaxLife}},
        {"speed", {&ParticleEmitter::setMinSpeed, &ParticleEmitter::setMaxSpeed}},
        {"direction", {&ParticleEmitter::setMinDirection, &ParticleEmitter::setMaxDirection}},
        {"alpha", {&ParticleEmitter::setMinAlpha, &ParticleEmitter::setMaxAlpha}},
        {"spin", {&ParticleEmitter::setMinRotationSpeed, &ParticleEmitter::setMaxRotationSpeed}},
    };
    auto it = setters.find(k);
    if (it == setters.end()) return std::nullopt;
    return it->second;
  }

  void emitter(Node& node, const YAML::Node& e) const {
    if (!e.IsMap()) fail(e, "an emitter is a record of its settings");
    auto* pe = node.gameObject()->add<ParticleEmitter>();
    // Walks the entries that are there instead of asking for the known names, so that a misspelt
    // setting reaches the last branch and is reported. Settings are applied in the order the YAML
    // holds them.
    for (auto it = e.begin(); it != e.end(); ++it) {
      std::string k = key(it->first);
      YAML::Node v = it->second;  // a copy: the iterator hands out a temporary
      if (k == "texture") {
        // Named within the bitmap folder, as the editor names it, so that every display
        // class draws its own size of the picture.
        std::string file = text(v, "texture");
        if (!pe->loadTexture(file)) fail(v, "no picture '" + file + "' in the data tree");
      } else if (k == "circle") {
        // One key makes two changes: the shape becomes the edge of a circle, and the key's number
        // is its radius.
        pe->setShape(PARTICLE_SHAPE_CIRCLE_EDGE);
        pe->setRadius(number(v, "circle"));
      } else if (k == "width") {
        pe->setWidth(number(v, "width"));
      } else if (k == "height") {
        pe->setHeight(number(v, "height"));
      } else if (auto setters = rangeSetters(k)) {
        // With life: [1, 2] this calls setMinLife(1) and setMaxLife(2); with life: 3 both get 3.
        auto [lo, hi] = range(v, k.c_str());
        (pe->*setters->first)(lo);
        (pe->*setters->second)(hi);
      } else if (k == "acceleration") {
        pe->setAcceleration(number(v, "acceleration"));
      } else if (k == "frequency") {
        pe->setFrequency(number(v, "frequency"));
      } else if (k == "paused") {
        pe->setPaused(flag(v, "paused"));
      } else {
        fail(it->first, "an emitter has no setting '" + k + "'");
      }
    }
  }

  // A background animation on the node: rotate (degrees a second), swing {degrees, wait:
  // [min, max], time} or fade {alpha: [min, max], time}.
  void animation(Node& node, const std::string& kind, const YAML::Node& v) const {
    GameObject& go = *node.gameObject();
    // Looking up a field in a scalar makes yaml-cpp throw its own exception, which buildPrefabFile
    // does not catch, so the shape is checked before any lookup. The other two kinds take a plain
    // number and need no such check.
    if ((kind == "swing" || kind == "fade") && !v.IsMap())
      fail(v, kind + " must be a record");
    // There is no branch for an unknown kind, because node calls this with these four names only.
    // A new kind has to be added both here and in node's list.
    if (kind == "rotate") {
      UserComponent* c = addUserComponent(go, GAMEPLAY_BG_ROTATION_TYPE);
      // The init function runs before the description's value is written, here and in the branches
      // below, so that the description has the last word.
      initBackgroundRotationComponent(*c);
      c->extraData()->set("speed", number(v, "rotate"));
    } else if (kind == "swing") {
      UserComponent* c = addUserComponent(go, GAMEPLAY_BG_SWING_TYPE);
      initBackgroundSwingComponent(*c);
      Table& r = *c->extraData();
      // Each field of a swing is optional; one left out keeps whatever the init function gave it.
      if (v["degrees"]) r.set("deltaDegree", number(v["degrees"], "degrees"));
      if (v["wait"]) {
        // A single number, such as wait: 2, sets both ends and so makes the wait constant.
        auto [lo, hi] = range(v["wait"], "wait");
        r.set("waitTimeMin", lo);
        r.set("waitTimeMax", hi);
      }
      if (v["time"]) setFieldValue(r, "animDuration", Value(number(v["time"], "time")));
    } else if (kind == "notes") {
      // The notes fly off the node's emitter: every 1/N s it takes another note's picture.
      UserComponent* c = addUserComponent(go, GAMEPLAY_BG_PARTICLE_CHANGER_TYPE);
      initParticleChangerComponent(*c);
      setFieldValue(*c->extraData(), "freq", Value(number(v, "notes")));
    } else if (kind == "fade") {
      UserComponent* c = addUserComponent(go, GAMEPLAY_BG_LOOPFADER_TYPE);
      initBackgroundLoopFaderComponent(*c);
      Table& r = *c->extraData();
      // As with a swing, a missing field leaves the component as its init function set it up.
      if (v["alpha"]) {
        auto [lo, hi] = range(v["alpha"], "alpha");
        r.set("alphaMin", lo);
        r.set("alphaMax", hi);
      }
      if (v["time"]) setFieldValue(r, "animDuration", Value(number(v["time"], "time")));
    }
  }

  // Works in two passes: the fields that decide what the node is (prefab, tile, at) are looked up
  // first, then the loop applies the rest in the order written. The flip setting needs this, as it
  // looks for the sprite that the tile creates. The caller owns the returned tree.
  std::unique_ptr<Node> node(const YAML::Node& n) const {
    if (!n.IsMap()) fail(n, "a node is a record (tile, at, z, scale, flip, emitter, children ...)");
    // The lookup of a missing key on a const YAML node gives a false value and adds nothing to the
    // record. Without "at" the node sits at (0, 0).
    Vec2 at = n["at"] ? point(n["at"], "at") : Vec2{};
    // Plain nodes: what the game loads as it runs needs none of the editor's handlers.
    auto out = n["prefab"] ? builtPrefab(n["prefab"]) : Node::create(n["tile"] ? "tile" : "node");
    // This holds for a placed prefab too: its root loses the position it was saved with, even when
    // the description gives none.
    out->setPosition(at);
    if (n["tile"]) {
      if (n["prefab"]) fail(n["tile"], "a node is a tile or a prefab, not both");
      std::string file = text(n["tile"], "tile");
      out->gameObject()->add<Sprite>();
      // The folder is put before a tile's name here, whereas an emitter's texture name is passed
      // on without it.
      if (!out->gameObject()->add<BitmapSource>()->load(std::string(BITMAPSOURCE_FOLDER) + file))
        fail(n["tile"], "no picture '" + file + "' in the data tree");
    }
    // Visits every entry so that an unknown field is an error and not silently dropped; the three
    // fields dealt with above are skipped.
    for (auto it = n.begin(); it != n.end(); ++it) {
      std::string k = key(it->first);
      YAML::Node v = it->second;  // a copy: the iterator hands out a temporary
      if (k == "tile" || k == "at" || k == "prefab") continue;
      if (k == "z") {
        const double z = number(v, "z");
        // Written as a negated "within range" so that NaN, for which every comparison is false,
        // fails as well. The check must come before the cast, since converting a double that does
        // not fit an int is undefined. The cast drops the fraction: 2.7 becomes 2 and -2.7 becomes
        // -2.
        if (!(std::fabs(z) <= 1e6)) fail(v, "z must be from -1000000 to 1000000");
        out->setZOrder(static_cast<int>(z));
      } else if (k == "scale") {
        // A list gives the two axes separately; scale: 2 means (2, 2).
        out->transform()->setScale(v.IsSequence() ? point(v, "scale")
                                                  : Vec2{number(v, "scale"), number(v, "scale")});
      } else if (k == "flip") {
        // A node without a sprite passes over this field, and its value is then not read.
        if (Sprite* s = out->gameObject()->get<Sprite>()) s->setFlipHorizontal(flag(v, "flip"));
      } else if (k == "turn") {
        // Descriptions give degrees and the transform takes radians: turn: 90 becomes about
        // 1.5708.
        out->transform()->setRotation(number(v, "turn") * 3.14159265358979323846 / 180);
      } else if (k == "emitter") {
        emitter(*out, v);
      } else if (k == "rotate" || k == "swing" || k == "fade" || k == "notes") {
        animation(*out, k, v);
      } else if (k == "children") {
        if (!v.IsSequence()) fail(v, "children is a list of nodes");
        // The same reader builds the children, so whether prefabs may be placed holds at every
        // depth. The parent takes ownership of each child, and later ones are added after earlier
        // ones.
        for (const YAML::Node& c : v) out->addChild(node(c));
      } else {
        fail(it->first, "a node has no field '" + k + "'");
      }
    }
    // Can only be judged after the loop, as "notes" may be written before "emitter". It asks the
    // finished node and not the description, so an emitter on the root of a placed prefab counts
    // too.
    if (n["notes"] && !out->gameObject()->get<ParticleEmitter>())
      fail(n["notes"], "notes change the pictures of the node's emitter: give it one");
    return out;
  }

  // The root of a prefab the data tree holds already (built before what places it).
  std::unique_ptr<Node> builtPrefab(const YAML::Node& n) const {
    // Refused before anything is loaded, so the answer does not depend on which prefabs happen to
    // be built already.
    if (!placesPrefabs) fail(n, "a prefab places no other prefab");
    std::string name = text(n, "prefab");
    // The name has neither folder nor extension: "dust" is looked for as "dust.prefab" in the
    // prefab folder.
    LoadedImage image = PlutoPersist::load({}, std::string(PREFAB_FOLDER) + name + ".prefab");
    if (!image.node) fail(n, "no prefab '" + name + "' in the data tree");
    // The move has to be spelled out: a member of a local object is not moved by itself on return,
    // and a unique_ptr cannot be copied.
    return std::move(image.node);
  }
};

}  // namespace

// Collected once from the table's keys, in the map's sorted order, where capitals come before
// small letters. The reference stays good for the rest of the run.
const std::vector<std::string>& prefabObjectNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& [name, make] : paletteObjects()) out.push_back(name);
    return out;
  }();
  return names;
}

// The inner braces fill the base class with the file name for messages; the true lets this node
// and its children place prefabs.
std::unique_ptr<Node> readPrefabNode(const YAML::Node& n, const std::string& fileName) {
  return Reader{{fileName}, true}.node(n);
}

std::unique_ptr<Node> parsePrefab(const std::string& text, const std::string& fileName) {
  Reader r{{fileName}};
  YAML::Node root = r.load(text);
  // Exactly one of the two keys must be present; neither or both is refused, as is a root that is
  // not a record.
  if (!root.IsMap() || (!root["object"] && !root["node"]) || (root["object"] && root["node"]))
    throw SourceError(fileName + ": a prefab is 'object: <name>' or 'node: {...}'");
  if (root["node"]) return r.node(root["node"]);
  std::string name = r.text(root["object"], "object");
  auto it = paletteObjects().find(name);
  if (it == paletteObjects().end())
    r.fail(root["object"], "no level object is called '" + name + "'");
  return it->second();
}

// A description that fails leaves nothing written by this call, since writing starts only after
// the whole tree has been built. The output takes its name from the description's file:
// content/prefabs/coin.yaml becomes coin.prefab in outDir. The result also tells whether the write
// succeeded.
bool buildPrefabFile(const std::string& descriptionPath, const std::string& outDir) {
  std::unique_ptr<Node> root;
  try {
    auto text = readTextFile(descriptionPath);
    // Thrown inside the try so that an unreadable file is reported in the same way as a mistake in
    // its text.
    if (!text) throw SourceError(descriptionPath + ": cannot be read");
    root = parsePrefab(*text, descriptionPath);
  } catch (const SourceError& e) {
    std::fprintf(stderr, "quop_levels: %s\n", e.what());
    return false;
  }
  return writeNodeFile(*root, outDir,
                       std::filesystem::path(descriptionPath).stem().string() + ".prefab");
}

}  // namespace quop::levels
