/*
 * Turns a node tree or a record into image bytes and back, in memory or through a file. Things the
 * program already has, such as classes, packages and library functions, sit in one process-wide
 * table under fixed ids. Saves pass through encodeRoot and loads through decodeRoot; both call
 * setupNodeTrees first, so that the table and the rebuild functions are filled before an image is
 * handled. The file variants add reading or writing around these two. Failures come back as an
 * empty optional, false or a LoadStatus with an error text.
 */
#include "persist/pluto_persist.h"

#include <string_view>

#include "core/fsm.h"
#include "core/user_data_desc.h"
#include "engine/base/log.h"
#include "engine/scene/field.h"
#include "engine/scene/node.h"
#include "persist/generic_item.h"
#include "persist/permanent_ids.h"
#include "persist/persist_capture.h"
#include "persist/persist_files.h"

namespace quop {

// These numbers are defined in two places. If they drifted apart, an image would name the wrong
// entry, so a mismatch stops the build.
static_assert(PlutoPersist::version == IMAGE_VERSION);
static_assert(PERM_USER_DATA_DESC_CLASS == UserDataDesc::CLASS_ID);
static_assert(PERM_FSM_CLASS == FSM::CLASS_ID);
static_assert(PERM_FIRST_SEQUENTIAL == Permanents::FIRST_SEQUENTIAL_ID);

namespace {

// The one field of the record that stands for a library or an actor package in an image.
constexpr Field<std::string> PERMANENT_NAME{"name"};

// The texts are more than descriptions. isFunctionOfThisModule tests their prefix, and
// declareReservedEntries uses them as the name of a reserved function or as the name field of a
// record, so rewording one can change what gets declared.
constexpr FixedPermanent kFixed[] = {
    {PERM_SHARED_NAMESPACE, "the shared namespace"},
    {PERM_LOG_OUTPUT, "log output"},
    {PERM_ENGINE_BINDINGS, "the engine bindings"},
    {PERM_TO_TEXT, "conversion to text"},
    {PERM_MATH_LIBRARY, "the math library"},
    {PERM_RECREATE_TRANSFORM, "recreate_transform"},
    {PERM_RECREATE_SPRITE, "recreate_sprite"},
    {PERM_RECREATE_BITMAPSOURCE, "recreate_bitmapsource"},
    {PERM_RECREATE_EVENTRECEIVER, "recreate_eventreceiver"},
    {PERM_RAISE_ERROR, "raising an error"},
    {PERM_RECREATE_NODE, "recreate_node"},
    {PERM_RECREATE_GAMEOBJECT, "recreate_gameobject"},
    {PERM_RECREATE_TEXTDRAWER, "recreate_textdrawer"},
    {PERM_RECREATE_AUDIO, "recreate_audio"},
    {PERM_RECREATE_USERSCRIPT, "recreate_userscript"},
    {PERM_CLASS_FACILITY, "the class facility"},
    {PERM_SET_CLASS, "setting a record's class"},
    {PERM_GET_CLASS, "reading a record's class"},
    {PERM_ITERATE_BY_KEY, "iteration by key"},
    {PERM_ITERATE_BY_INDEX, "iteration by index"},
    {PERM_RAW_GET, "reading a field without the class"},
    {PERM_RAW_SET, "writing a field without the class"},
    {PERM_TYPE_OF, "asking a value's type"},
    {PERM_RECREATE_BODY, "recreate_body"},
    {PERM_RECREATE_FIXTURE, "recreate_fixture"},
    {PERM_LIST_LIBRARY, "the list and record library"},
    {PERM_TEXT_LIBRARY, "the text library"},
    {PERM_RECREATE_JOINT, "recreate_joint"},
    {PERM_APPLYDATA_BODY, "applydata_body"},
    {PERM_APPLYDATA_FIXTURE, "applydata_fixture"},
    {PERM_APPLYDATA_JOINT, "applydata_joint"},
    {PERM_FETCHDATA_BITMAPSOURCE, "fetchdata_bitmapsource"},
    {PERM_APPLYDATA_BITMAPSOURCE, "applydata_bitmapsource"},
    {PERM_RECREATE_AUDIO_LISTENER, "recreate_audio_listener"},
    {PERM_RECREATE_PARTICLE_EMITTER, "recreate_particle_emitter"},
    {PERM_FETCHDATA_PARTICLE_EMITTER, "fetchdata_particle_emitter"},
    {PERM_APPLYDATA_PARTICLE_EMITTER, "applydata_particle_emitter"},
    {PERM_RECREATE_ANIMATION, "recreate_animation"},
    {PERM_FETCHDATA_ANIMATION, "fetchdata_animation"},
    {PERM_APPLYDATA_ANIMATION, "applydata_animation"},
    {56, "debugging library 1"},
    {57, "debugging library 2"},
    {58, "debugging library 3"},
    {59, "debugging library 4"},
    {60, "debugging library 5"},
    {61, "debugging library 6"},
    {62, "debugging library 7"},
    {63, "debugging library 8"},
    {64, "debugging library 9"},
    {65, "debugging library 10"},
    {66, "debugging library 11"},
    {67, "debugging library 12"},
    {68, "debugging library 13"},
    {69, "debugging library 14"},
    {PERM_GENERIC_ITEM_CLASS, "class GenericItem"},
    {PERM_FSM_CLASS, "class FSM"},
    {PERM_REDAPPLE_CONTROLLER_CLASS, "class RedAppleController"},
    {PERM_REDAPPLE_PAWN_CLASS, "class RedApplePawn"},
    {PERM_ENEMY_CONTROLLER_CLASS, "class EnemyController"},
    {PERM_ENEMY_PAWN_CLASS, "class EnemyPawn"},
    {PERM_REDAPPLE_PACKAGE, "package actor.enemy.redapple"},
    {PERM_PLAYER_CONTROLLER_CLASS, "class PlayerController"},
    {PERM_CONTROLLER_CLASS, "class Controller"},
    {PERM_PLAYER_PAWN_CLASS, "class PlayerPawn"},
    {PERM_ENEMY_PACKAGE, "package actor.enemy"},
    {PERM_PLAYER_PACKAGE, "package actor.player"},
    {PERM_ACTOR_PACKAGE, "package actor"},
    {PERM_PAWN_CLASS, "class Pawn"},
    {PERM_USER_DATA_DESC_CLASS, "class UserDataDesc"},
};

// The persistence's own functions are entered with their definitions.
bool isFunctionOfThisModule(std::string_view name) {
  return name.starts_with("recreate_") || name.starts_with("fetchdata_") ||
         name.starts_with("applydata_");
}

bool isPackage(int64_t id) {
  return id == PERM_ACTOR_PACKAGE || id == PERM_PLAYER_PACKAGE || id == PERM_ENEMY_PACKAGE ||
         id == PERM_REDAPPLE_PACKAGE;
}

bool isLibrary(int64_t id) {
  return id == PERM_SHARED_NAMESPACE || id == PERM_ENGINE_BINDINGS || id == PERM_MATH_LIBRARY ||
         id == PERM_CLASS_FACILITY || id == PERM_LIST_LIBRARY || id == PERM_TEXT_LIBRARY;
}

// A static inside the function is built at the first call, so the table is ready whichever caller
// comes first.
Permanents& table() {
  static Permanents t;
  return t;
}

// The fixed entries other than this module's functions: reserved facilities (functions
// without body, library records) and a record standing for each actor package.
void declareReservedEntries() {
  for (const FixedPermanent& p : kFixed) {
    // Packages are excepted from the cut by id, because they get their record below.
    if (p.id >= PERM_GENERIC_ITEM_CLASS && !isPackage(p.id)) continue;  // classes: by class id
    if (isFunctionOfThisModule(p.name)) continue;
    // Each entry gets a record of its own. The table finds an id by object, so one record shared
    // by several entries would keep only the last id for saving.
    if (isPackage(p.id) || isLibrary(p.id)) {
      auto record = Table::make();
      PERMANENT_NAME.set(*record, p.name);
      table().declare(record, p.id);
    } else {
      // The function has no body and serves to hold the id. The prefix keeps its name apart from
      // real functions: "raising an error" is defined as "reserved.raising an error".
      table().declare(functions().define(concat("reserved.", p.name), nullptr), p.id);
    }
  }
}

}  // namespace

std::span<const FixedPermanent> fixedPermanents() { return kFixed; }

void defineFixedFunction(std::string name, int64_t id, NativeFn fn) {
  // The function is defined first because the table takes the pointer that define returns. With id
  // 0 it is defined by name but gets no entry in the table.
  const Function* f = functions().define(name, std::move(fn));
  if (id != 0) table().declare(f, id);
}

void addRebuild(std::string name, int64_t id, RebuildFn fn) {
  // The name is copied here and moved only in the call below, so the two calls cannot simply be
  // swapped.
  rebuildFunctions().add(name, id, std::move(fn));
  // The function itself runs only inside a load; the entry keeps the id taken.
  defineFixedFunction(std::move(name), id, nullptr);
}

void setupNodeTrees() {
  // The initializer of a static runs once, even with several threads. Nothing called from it may
  // call setupNodeTrees again, since re-entering such an initializer is undefined in C++.
  // addRebuild and defineFixedFunction go to table() directly and so can be used from here.
  static const bool done = [] {
    declareReservedEntries();
    registerNodeRebuilds();
    registerDrawRebuilds();
    registerPhysicsRebuilds();
    registerUserscriptRebuild();
    // The stored classes that levels and the save record hold, registered here too because
    // a static library drops the files nobody calls into.
    GenericItem::classInfoStatic();
    UserDataDesc::classInfoStatic();
    FSM::classInfoStatic();
    return true;
  }();
  (void)done;
}

// --- The facade.

namespace {

// Nothing is outside a record root's tree: every engine object in it is stored empty.
std::optional<ImageBytes> encodeRoot(std::span<const Value> additional, const Value& root) {
  setupNodeTrees();
  Node* node = root.asNode();
  // The capture callback refers to this tree while encodeImage runs, so it is filled before the
  // encoding and has to outlive it.
  SavedTree tree;
  if (node) preparePersist(*node, tree);
  // Saves and loads share this counter, so each starts it again at zero.
  persistNodeCount() = 0;
  // The options hold only a pointer to the table, so the extended copy is declared out here, where
  // it lives until the encoding is done. Without additional permanents the shared table is used
  // directly.
  Permanents extended;
  EncodeOptions o;
  if (!additional.empty()) extended = table().withAdditional(additional);
  o.permanents = additional.empty() ? &table() : &extended;
  o.capture = [&tree](EngineObject& obj) { return captureEngineObject(obj, tree); };
  o.onSelfReference = [](const EngineObject& obj) {
    logWarning("PlutoPersist: ", obj.describe(),
               " is referred to from inside its own stored form; that reference is stored "
               "empty");
  };
  auto r = encodeImage(root, o);
  // This comes before the result is checked, so that the nodes of a failed save are also put
  // through unpreparePersist.
  if (node) unpreparePersist(*node);
  if (!r) {
    logError("PlutoPersist: the image could not be made: ", r.error());
    return std::nullopt;
  }
  return std::move(r.value());
}

// Root and node are filled only after their checks, so an early return leaves both empty, with the
// status and the error text telling why.
LoadedImage decodeRoot(std::span<const Value> additional, std::span<const uint8_t> bytes,
                       bool plainValues) {
  setupNodeTrees();
  persistNodeCount() = 0;
  Permanents extended;
  DecodeOptions o;
  if (!additional.empty()) extended = table().withAdditional(additional);
  o.permanents = additional.empty() ? &table() : &extended;
  o.allowEngineObjects = !plainValues;
  LoadedImage out;
  auto r = decodeImage(bytes, o);
  if (!r) {
    out.status = LoadStatus::Malformed;
    out.error = r.error();
    return out;
  }
  DecodedImage& image = r.value();
  if (image.root.isObject()) {
    // The root leaves the arena here, before the arena's remaining objects are counted below. An
    // engine object that is no Node gives null and fails the load.
    out.node = image.takeRoot<Node>();
    if (!out.node) {
      out.status = LoadStatus::Malformed;
      out.error = "the root is an engine object other than a node";
      return out;
    }
    out.root = out.node.get();
  } else {
    out.root = image.root;
    // The decoded image ends with this function, so the graph has to move out together with the
    // root that depends on it.
    out.graph = std::move(image.graph);
  }
  // What the arena still holds at this point has no owner in the result. That is worth a warning
  // but does not fail the load.
  if (size_t left = image.arena.heldCount())
    logWarning("PlutoPersist: ", left, " rebuilt objects belong to no node of the loaded tree; ",
               "they are dropped");
  out.status = LoadStatus::Loaded;
  return out;
}

LoadedImage loadFile(std::span<const Value> additional, const std::string& filename,
                     bool plainValues) {
  LoadedImage out;
  FileBytes file = readPersistFile(filename);
  if (file.status != LoadStatus::Loaded) {
    // A missing or unreadable file passes its status on without a log line from here. Only bytes
    // that fail to decode are logged below, with the file name.
    out.status = file.status;
    out.error = file.error;
    return out;
  }
  out = decodeRoot(
      additional, std::span(reinterpret_cast<const uint8_t*>(file.bytes.data()), file.bytes.size()),
      plainValues);
  if (!out) logWarning("PlutoPersist: cannot load ", filename, ": ", out.error);
  return out;
}

}  // namespace

std::optional<ImageBytes> PlutoPersist::saveToBuffer(std::span<const Value> additionalPerms,
                                                     const Value& root) {
  return encodeRoot(additionalPerms, root);
}

bool PlutoPersist::save(std::span<const Value> additionalPerms, const Value& root,
                        const std::string& filename) {
  // The whole image is made in memory first, so a value that cannot be stored never reaches
  // writePersistFile.
  auto bytes = encodeRoot(additionalPerms, root);
  if (!bytes) {
    logError("PlutoPersist: ", filename, " was not written; the file is unchanged");
    return false;
  }
  return writePersistFile(filename, *bytes);
}

LoadedImage PlutoPersist::loadFromBuffer(std::span<const Value> additionalRperms,
                                         std::span<const uint8_t> buf) {
  LoadedImage out = decodeRoot(additionalRperms, buf, false);
  if (!out) logWarning("PlutoPersist: cannot load an image: ", out.error);
  return out;
}

LoadedImage PlutoPersist::load(std::span<const Value> additionalRperms,
                               const std::string& filename) {
  return loadFile(additionalRperms, filename, false);
}

LoadedImage PlutoPersist::loadRecordFromBuffer(std::span<const uint8_t> buf) {
  LoadedImage out = decodeRoot({}, buf, true);
  if (!out) logWarning("PlutoPersist: cannot load a record: ", out.error);
  return out;
}

LoadedImage PlutoPersist::loadRecord(const std::string& filename) {
  return loadFile({}, filename, true);
}

void PlutoPersist::registerPermanent(const Value& object) {
  setupNodeTrees();
  // Only an id from PERM_FIRST_SEQUENTIAL up to, but not including, the next free one counts as
  // registered. With 1004 next, an object with id 1002 is left alone, while one that has just a
  // fixed id below 1001 is entered under 1004.
  if (auto id = table().idOf(object);
      id && *id >= PERM_FIRST_SEQUENTIAL && *id < table().nextSequentialId())
    return;
  table().registerNext(object);
}

void PlutoPersist::declarePermanent(const Value& object, int64_t permanentId) {
  // Setup has to come first: a later declaration wins, so fixed entries made afterwards could
  // replace the one declared here.
  setupNodeTrees();
  table().declare(object, permanentId);
}

int PlutoPersist::getNodeCount() { return persistNodeCount(); }

const Permanents& PlutoPersist::permanents() {
  setupNodeTrees();
  return table();
}

}  // namespace quop
