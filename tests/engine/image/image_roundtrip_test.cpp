// Images written and read back: values, sharing and cycles, classes, permanents, engine
// objects and older images.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/image/image_format.h"
#include "tests/engine/image/image_test_world.h"
#include "tests/support/engine_fixture.h"

namespace quop {
namespace {

using namespace imagetest;

// Uses EXPECT because gtest's ASSERT macros need a function that returns void. After a failure the
// caller gets an empty image, which then fails to decode instead of crashing the test.
ImageBytes encodeOk(const Value& v, const EncodeOptions& o = world().encodeOptions()) {
  auto r = encodeImage(v, o);
  EXPECT_TRUE(r.ok()) << r.error();
  return r ? std::move(r.value()) : ImageBytes{};
}

// The result is moved out, because the image owns the rebuilt engine objects that no tree has
// taken yet. A failure gives an empty image, so callers still have to check the root.
DecodedImage decodeOk(const ImageBytes& bytes, const DecodeOptions& o = world().decodeOptions()) {
  auto r = decodeImage(bytes, o);
  EXPECT_TRUE(r.ok()) << r.error();
  return r ? std::move(r.value()) : DecodedImage{};
}

// The decoded image is destroyed on return and only its root survives. That suits values, records,
// instances and permanents; rebuilt engine objects would die with the image, so tests that need
// them keep the result of decodeOk().
Value roundTrip(const Value& v) { return decodeOk(encodeOk(v)).root; }

// Searches the raw bytes, header included, so it finds only text that is stored unchanged and in
// one piece.
bool contains(const ImageBytes& bytes, std::string_view s) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()).find(s) !=
         std::string_view::npos;
}

TEST(ImageRoundTripTest, PlainValuesComeBackExactly) {
  // From 2^53 on, doubles are more than one apart. big * 4 + 8 is the next double after 2^55, and
  // -big - 2 the next one below -2^53, so a detour through a narrower type would show.
  const double big = 9007199254740992.0;  // 2^53
  // The text with an explicit length of 4 contains a zero byte and a byte that is not valid UTF-8;
  // both must survive, so text has to be stored by length and not up to a terminator.
  const Value cases[] = {Value(),
                         Value(true),
                         Value(false),
                         Value(0),
                         Value(-7),
                         Value(1.5),
                         Value(big),
                         Value(big * 4 + 8),
                         Value(-big - 2),
                         Value(1e-300),
                         Value(std::numeric_limits<double>::infinity()),
                         Value(-std::numeric_limits<double>::infinity()),
                         Value(std::numeric_limits<double>::lowest()),
                         Value(""),
                         Value("walk"),
                         Value(std::string("a\0b\xff", 4)),
                         Value(std::string(100000, 'x'))};
  for (const Value& v : cases) {
    // Shortened because the last case is 100000 characters long.
    SCOPED_TRACE(v.toString().substr(0, 40));
    EXPECT_EQ(roundTrip(v), v);
  }
  // Negative zero equals zero and NaN does not equal itself, so the comparison in the loop could
  // not judge either one.
  Value minusZero = roundTrip(Value(-0.0));
  EXPECT_TRUE(minusZero.isNumber() && std::signbit(minusZero.asNumber()));
  EXPECT_TRUE(std::isnan(roundTrip(Value(std::nan(""))).asNumber()));
}

TEST(ImageRoundTripTest, SharedRecordsStaySharedAndCyclesComeBackAsCycles) {
  auto a = Table::make(), b = Table::make();
  auto shared = Table::list({1, 2});
  a->set("b", b);
  b->set("a", a);
  a->set("shared", shared);
  b->set("shared", shared);
  a->set("self", a);
  // A record used as a key is found by identity, so after loading, the key and the value of
  // "shared" must be one and the same record for the lookup further down to work.
  a->set(shared, "a record as key");
  TablePtr got = roundTrip(a).asTable();
  ASSERT_TRUE(got);
  TablePtr gotB = got->getTable("b");
  ASSERT_TRUE(gotB);
  EXPECT_EQ(gotB->getTable("a"), got);
  EXPECT_EQ(got->getTable("self"), got);
  EXPECT_EQ(got->getTable("shared"), gotB->getTable("shared"));
  // Makes sure the load produced a new record; finding the original would satisfy the sharing
  // checks as well.
  EXPECT_NE(got->getTable("shared"), shared);
  EXPECT_EQ(got->get(got->get("shared")).asText(), "a record as key");
  EXPECT_EQ(got->getTable("shared")->listValues(), (std::vector<Value>{1, 2}));
  // Both graphs contain records that own each other and would never be freed on their own, so the
  // original and the copy each need this.
  breakCycles(a);
  breakCycles(got);
}

TEST(ImageRoundTripTest, FieldsKeepTheirOrderAndRecordsTheirClass) {
  auto t = Table::make();
  // The keys are of mixed types and in no sorted order, so a writer that sorted or grouped them
  // would fail the comparison by position below.
  t->set("z", 1);
  t->set(3, "three");
  t->set("a", 2);
  t->set(true, "yes");
  t->set(-0.5, "half");
  t->setClassInfo(world().classes.findById(TAGGED_CLASS));
  TablePtr got = roundTrip(t).asTable();
  ASSERT_TRUE(got);
  ASSERT_EQ(got->size(), t->size());
  for (size_t i = 0; i < t->size(); ++i) {
    EXPECT_EQ(got->entries()[i].first, t->entries()[i].first);
    EXPECT_EQ(got->entries()[i].second, t->entries()[i].second);
  }
  // Compares pointers: the image holds the class id, and the decoder looks it up in the same
  // registry, which gives the same ClassInfo.
  EXPECT_EQ(got->classInfo(), t->classInfo());
}

TEST(ImageRoundTripTest, InstancesComeBackAsTheRunningProgramsClassWithTheirListedFields) {
  auto p = std::make_shared<Point3>();
  p->x = 1;
  p->y = -2;
  p->z = 3.25;
  auto plain = std::make_shared<Point>();
  plain->link = p;
  p->link = Table::list({p, plain});  // a cycle through an instance
  // p is listed twice and is also reached through plain and through its own link, so the checks
  // can tell a reference from a second copy on each of these paths.
  ImageBytes bytes = encodeOk(Table::list({p, plain, p}));
  EXPECT_FALSE(contains(bytes, "not stored")) << "an unlisted field was stored";
  TablePtr got = decodeOk(bytes).root.asTable();
  ASSERT_TRUE(got);
  auto q = got->at(1).asInstanceOf<Point3>();
  ASSERT_TRUE(q);
  EXPECT_TRUE(q->isA(pointClass()));
  EXPECT_TRUE(q->isA(point3Class()));
  // A Point must not come back as the derived class merely because a Point3 stands before it.
  EXPECT_FALSE(got->at(2).asInstance()->isA(point3Class()));
  EXPECT_EQ(got->at(3).asInstance(), q);
  EXPECT_EQ(q->x, 1);
  EXPECT_EQ(q->y, -2);
  EXPECT_EQ(q->z, 3.25);
  ASSERT_TRUE(q->link.isTable());
  EXPECT_EQ(q->link.asTable()->at(1).asInstance(), q);
  // The record inside the link must lead to the very instance that the outer list holds, although
  // it may have been met first on the inner path.
  EXPECT_EQ(q->link.asTable()->at(2), got->at(2));
  EXPECT_EQ(got->at(2).asInstanceOf<Point>()->link.asInstance(), q);
  breakCycles(Value(p));
  breakCycles(got);
}

TEST(ImageRoundTripTest, AClassWithItsOwnSaveStepRoundTripsThroughIt) {
  auto target = Table::make();
  target->set("name", "door");
  struct Case {
    const char* name;
    std::optional<double> step;
  };
  for (const Case& c : {Case{"no step", std::nullopt}, Case{"step", 0.1}}) {
    SCOPED_TRACE(c.name);
    auto param = std::make_shared<Param>();
    param->holder.set(target);
    param->holder.setOwning(true);
    param->typeName = "door";
    param->step = c.step;
    // The parameter stands before the record it holds, so the record can be met through the
    // parameter first, and the list entry must then turn out to be the same record. The second
    // mention of the parameter must become a reference.
    TablePtr got = roundTrip(Table::list({param, target, param})).asTable();
    ASSERT_TRUE(got);
    auto q = got->at(1).asInstanceOf<Param>();
    ASSERT_TRUE(q);
    // Exactly one restore, although the instance is listed twice.
    EXPECT_EQ(q->restored, 1);
    EXPECT_EQ(got->at(3).asInstance(), q) << "a shared instance was restored twice";
    EXPECT_EQ(q->typeName, "door");
    EXPECT_EQ(q->step, c.step);
    // The holder owned its record when it was saved. Owning is not carried over, and this is what
    // makes the release at the end of the loop possible.
    EXPECT_FALSE(q->holder.owning());
    EXPECT_EQ(q->holder.get(), got->at(2)) << "the held record lost its identity";
    // Weak again: once the record has no other owner, the parameter lets it go.
    got->remove(2);
    EXPECT_TRUE(q->holder.get().isNil());
  }
}

TEST(ImageRoundTripTest, PermanentsAreWrittenAsIdsAndComeBackAsTheSameObjects) {
  World& w = world();
  TablePtr got = roundTrip(Table::list({w.hook, w.globalNamespace, w.sequential[0]})).asTable();
  ASSERT_TRUE(got);
  // Functions are compared by pointer: the decoder must return the registered object, not an
  // equivalent one.
  EXPECT_EQ(got->at(1).asFunction(), w.hook);
  EXPECT_EQ(got->at(1).asFunction()->call({}).asText(), "hooked");
  EXPECT_EQ(got->at(2).asTable(), w.globalNamespace);
  EXPECT_EQ(got->at(3).asFunction(), w.sequential[0]);
  EXPECT_FALSE(contains(encodeOk(w.hook), "imagetest")) << "a function's name was stored";
  // Has a name but no permanent id. Writing must fail and name the function, since a reader would
  // have no id by which to find it.
  const Function* unnamed = functions().define("imagetest.without-id", nullptr);
  auto r = encodeImage(unnamed, w.encodeOptions());
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error().find("imagetest.without-id has no permanent id"), std::string::npos);
}

TEST(ImageRoundTripTest, SequentialIdsAndAnAdditionalPermanentAs1011) {
  World& w = world();
  EXPECT_EQ(w.permanents.idOf(w.sequential.front()), 1001);
  EXPECT_EQ(w.permanents.idOf(w.sequential.back()), 1010);
  auto extra = Table::make();
  Value extras[] = {extra};
  // Makes a separate map in which extra gets the next free id, 1011, after the ten sequential ones
  // from 1001 to 1010. The world's own map stays as it was, which the counter check confirms.
  Permanents saveMap = w.permanents.withAdditional(extras);
  EXPECT_EQ(w.permanents.nextSequentialId(), 1011) << "the counter moved";
  EncodeOptions eo = w.encodeOptions();
  eo.permanents = &saveMap;
  ImageBytes bytes = encodeOk(Table::list({extra, extra}), eo);
  // The root list holds the id twice: TABLE, 2 pairs, (1, PERMANENT 1011), (2, ...).
  ImageBytes id;
  image::Writer(id).signedVarint(1011);
  // The first 2 is the count of pairs and the second is the key 1 in signed form, where 1 is
  // stored as 2. The bytes of id 1011 follow, so a match shows that only the id was written and
  // not the contents of the record.
  ImageBytes expected = {image::TAG_TABLE, 2, image::TAG_INTEGER, 2, image::TAG_PERMANENT};
  expected.insert(expected.end(), id.begin(), id.end());
  EXPECT_TRUE(std::search(bytes.begin(), bytes.end(), expected.begin(), expected.end()) !=
              bytes.end());
  DecodeOptions d = w.decodeOptions();
  // Reader and writer need the same additional permanents. The decoding with the world's plain map
  // further down fails on exactly this id.
  d.permanents = &saveMap;
  TablePtr got = decodeOk(bytes, d).root.asTable();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->at(1).asTable(), extra);
  EXPECT_EQ(got->at(2).asTable(), extra);
  auto without = decodeImage(bytes, w.decodeOptions());
  EXPECT_NE(without.error().find("unknown permanent id 1011"), std::string::npos)
      << without.error();
}

TEST(ImageRoundTripTest, AnObjectDeclaredUnderTwoIdsIsWrittenUnderTheLaterAndReadUnderBoth) {
  Permanents p;
  auto t = Table::make();
  p.declare(t, 40);
  p.declare(t, 41);
  // The later declaration decides what is written, while the earlier id still resolves, so images
  // that contain 40 remain readable.
  EXPECT_EQ(p.idOf(t), 41);
  ASSERT_TRUE(p.find(40) && p.find(41));
  EXPECT_EQ(*p.find(40), Value(t));
  EXPECT_EQ(*p.find(41), Value(t));
  // Text is a plain value without an identity of its own, so it cannot be declared as a permanent.
  EXPECT_THROW(p.declare(Value("text"), 42), ProgrammingError);
}

// What could not be read back is refused when writing, with a clear message.
TEST(ImageRoundTripTest, WritingRefusesWhatCouldNotBeReadBack) {
  World& w = world();
  // Knows Point but not Point3, so the instance of the derived class is refused although its base
  // class is registered.
  ClassRegistry elsewhere;
  elsewhere.add(ClassInfo{POINT_CLASS, "Point", nullptr, nullptr});
  struct Case {
    const char* name;
    Value root;
    EncodeOptions options;
    const char* error;
  };
  EncodeOptions plain = w.encodeOptions();
  plain.allowEngineObjects = false;
  EncodeOptions noCapture = w.encodeOptions();
  noCapture.capture = nullptr;
  EncodeOptions otherClasses = w.encodeOptions();
  otherClasses.classes = &elsewhere;
  EncodeOptions unknownRebuild = w.encodeOptions();
  // The captured call names a function that the rebuild registry does not have; this must surface
  // while writing and not at the first load.
  unknownRebuild.capture = [](EngineObject&) {
    return std::optional<RebuildCall>(RebuildCall{"recreate_nothing", {}});
  };
  EncodeOptions throwing = w.encodeOptions();
  // The exception must not escape from encodeImage(): it becomes an error result that carries the
  // message after "capturing failed:".
  throwing.capture = [](EngineObject&) -> std::optional<RebuildCall> {
    throw ProgrammingError("capture went wrong");
  };
  EncodeOptions shallow = w.encodeOptions();
  shallow.maxDepth = 3;
  auto unregistered = Table::make();
  ClassInfo stray{9999, "Stray", nullptr, nullptr};
  unregistered->setClassInfo(&stray);
  // Values hold engine objects without owning them, so this one has to live until the last case
  // has run.
  auto go = std::make_unique<GameObject>();
  // Four lists inside one another, one more than the maxDepth of 3 set above.
  Value deep = Table::list({Table::list({Table::list({Table::list({1})})})});
  const Case cases[] = {
      {"engine object in a plain image", Value(go.get()), plain, "image of plain values"},
      {"engine object without capture", Value(go.get()), noCapture, "no capture"},
      {"class of another registry", Value(std::make_shared<Point3>()), otherClasses,
       "Point3 (id 701) is not registered"},
      {"record of an unregistered class", Value(unregistered), w.encodeOptions(),
       "Stray (id 9999) is not registered"},
      {"unknown rebuild function", Value(go.get()), unknownRebuild, "recreate_nothing"},
      {"too deep", deep, shallow, "nested deeper than 3"},
      {"capture that throws", Value(go.get()), throwing, "capturing failed: capture went wrong"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = encodeImage(c.root, c.options);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find(c.error), std::string::npos) << r.error();
  }
}

class ImageEngineTest : public EngineTest {};

TEST_F(ImageEngineTest, ATreeComesBackWholeWithItsReferencesToItsOwnComponents) {
  auto tree = sampleTree();
  DecodedImage image = decodeOk(encodeOk(tree.get()));
  // Moves the tree out of the image to the caller. The arena must be empty afterwards: an object
  // still held there would have been rebuilt but not attached to the tree.
  std::unique_ptr<Node> root = image.takeRoot<Node>();
  ASSERT_TRUE(root);
  EXPECT_EQ(image.arena.heldCount(), 0u) << "rebuilt objects left outside the tree";
  EXPECT_NE(root.get(), tree.get());
  EXPECT_EQ(root->name(), "root");
  ASSERT_EQ(root->childCount(), 1u);
  Node* a = root->child(0);
  ASSERT_EQ(a->childCount(), 1u);
  Node* b = a->child(0);
  EXPECT_EQ(a->name(), "a");
  EXPECT_EQ(b->name(), "b");
  ASSERT_TRUE(root->gameObject() && b->gameObject());
  EXPECT_EQ(root->gameObject()->node(), root.get());
  auto* script = static_cast<UserComponent*>(root->gameObject()->find(SCRIPT_TYPE));
  auto* marker = static_cast<UserComponent*>(b->gameObject()->find(MARKER_TYPE));
  ASSERT_TRUE(script && marker);
  EXPECT_EQ(a->gameObject()->components().size(), 1u);
  EXPECT_EQ(marker->extraData()->getText("colour"), "red");
  TablePtr extra = script->extraData();
  // The reference must lead to the marker of the loaded tree. The original tree is still alive, so
  // a reference back to it would be just as valid a pointer and only this comparison reveals it.
  EXPECT_EQ(extra->get("target").asComponent(), marker);
  EXPECT_EQ(extra->get("onHit").asFunction(), world().hook);
  EXPECT_EQ(extra->getNumber("count"), 3);
  auto param = extra->get("param").asInstanceOf<Param>();
  ASSERT_TRUE(param);
  EXPECT_EQ(param->holder.get().asComponent(), marker);
  // The held component is weak: once its node goes, the parameter reads nothing.
  a->removeChild(b);
  EXPECT_TRUE(param->holder.get().isNil());
  EXPECT_TRUE(extra->get("target").asComponent() == nullptr);
}

TEST_F(ImageEngineTest, ARecordCanHoldEngineObjectsAndWhatNoTreeTookDiesWithTheImage) {
  auto tree = sampleTree();
  Node* b = tree->child(0)->child(0);
  auto record = Table::make();
  record->set("marker", b->gameObject()->find(MARKER_TYPE));
  record->set("scene", world().sceneNode.get());
  // Declared outside the block so that it outlives the image and shows what its references read
  // after the arena has gone.
  Value got;
  {
    DecodedImage image = decodeOk(encodeOk(record));
    got = image.root;
    UserComponent* marker = got.asTable()->get("marker").asComponentOf<UserComponent>();
    ASSERT_TRUE(marker);
    // The marker is a new object and not the one in the original tree, unlike the scene node,
    // which is a permanent and comes back as itself.
    EXPECT_NE(marker, b->gameObject()->find(MARKER_TYPE));
    EXPECT_EQ(marker->extraData()->getText("label"), "door");
    EXPECT_EQ(got.asTable()->get("scene").asNode(), world().sceneNode.get())
        << "a permanent engine object was rebuilt";
    // No takeRoot() is called here, so the arena remains the owner of everything that was rebuilt,
    // and leaving the block destroys it.
    EXPECT_GT(image.arena.heldCount(), 0u);
  }
  // The reference reads as null instead of dangling once its component is gone. The scene node
  // belongs to the world and is unaffected.
  EXPECT_TRUE(got.asTable()->get("marker").asComponent() == nullptr);
  EXPECT_EQ(got.asTable()->get("scene").asNode(), world().sceneNode.get());
}

// A parent node is rebuilt after its children and a component after its record, so
// neither can be referred to from inside: writing says so instead of making an image
// that cannot be read.
TEST_F(ImageEngineTest, AnObjectReachableFromItsOwnRebuildCallIsRefused) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, as the lambdas capture nothing.
    void (*link)(Node& root);
  };
  const Case cases[] = {
      {"component refers to itself",
       [](Node& root) {
         auto* script = static_cast<UserComponent*>(root.gameObject()->find(SCRIPT_TYPE));
         script->extraData()->set("self", script);
       }},
      {"child refers to its parent node",
       [](Node& root) {
         Node* b = root.child(0)->child(0);
         static_cast<UserComponent*>(b->gameObject()->find(MARKER_TYPE))
             ->extraData()
             ->set("label", root.child(0));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case links a fresh tree, so the loop from one case cannot cause the error expected in
    // the next.
    auto tree = sampleTree();
    c.link(*tree);
    auto r = encodeImage(tree.get(), world().encodeOptions());
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("reachable from its own rebuild call"), std::string::npos)
        << r.error();
  }
}

// A writer that takes such references as nothing is told of each one, and the image reads
// back with the reference empty and everything else in place.
TEST_F(ImageEngineTest, AnObjectReachableFromItsOwnRebuildCallCanBeWrittenAsNothing) {
  auto tree = sampleTree();
  auto* script = static_cast<UserComponent*>(tree->gameObject()->find(SCRIPT_TYPE));
  // So that the marker is captured below its node, not through the script's record.
  script->extraData()->remove("target");
  script->extraData()->remove("param");
  script->extraData()->set("self", script);
  Node* b = tree->child(0)->child(0);
  auto* marker = static_cast<UserComponent*>(b->gameObject()->find(MARKER_TYPE));
  marker->extraData()->set("label", tree->child(0));
  std::vector<const EngineObject*> told;
  EncodeOptions o = world().encodeOptions();
  // Setting this callback turns the refusal of the test above into an omission: the reference is
  // left out and the object it pointed to is reported.
  o.onSelfReference = [&](const EngineObject& e) { told.push_back(&e); };
  auto r = encodeImage(tree.get(), o);
  ASSERT_TRUE(r.ok()) << r.error();
  // The order is that of the capture: the script on the root is met first, then the node that is
  // still being captured when its descendant's record points back to it.
  EXPECT_EQ(told, (std::vector<const EngineObject*>{script, tree->child(0)}));
  auto image = decodeImage(r.value(), world().decodeOptions());
  ASSERT_TRUE(image.ok()) << image.error();
  auto root = image->takeRoot<Node>();
  ASSERT_TRUE(root);
  auto* loaded = static_cast<UserComponent*>(root->gameObject()->find(SCRIPT_TYPE));
  // The key itself is missing after loading, not merely empty, while the other fields of the same
  // record keep their values.
  EXPECT_FALSE(loaded->extraData()->has("self"));
  EXPECT_EQ(loaded->extraData()->getNumber("count"), 3);
  Node* loadedB = root->child(0)->child(0);
  auto* loadedMarker = static_cast<UserComponent*>(loadedB->gameObject()->find(MARKER_TYPE));
  EXPECT_FALSE(loadedMarker->extraData()->has("label"));
  EXPECT_EQ(loadedMarker->extraData()->getText("colour"), "red");
  breakCycles(root.get());
  breakCycles(tree.get());
}

TEST_F(ImageEngineTest, RebuildFunctionsAreStoredByIdOrElseByName) {
  auto tree = sampleTree();
  ImageBytes bytes = encodeOk(tree.get());
  // The name of the marker's function appears in the bytes, so that one is stored by name. It also
  // shows that the search can find such a name, which gives the two negative checks below their
  // meaning.
  EXPECT_TRUE(contains(bytes, "recreate_marker"));
  EXPECT_FALSE(contains(bytes, "recreate_userscript"));
  EXPECT_FALSE(contains(bytes, "recreate_node"));
}

// An older program stored shorter argument lists; the rebuild functions read only what
// that version holds.
TEST_F(ImageEngineTest, OlderImagesPassShorterArgumentListsToTheSameRebuildFunctions) {
  struct Case {
    uint32_t version;
    bool hasRecord;
    const char* colour;
  };
  // The oldest version has neither the script's record nor the colour, the middle one adds the
  // record, and the newest holds both. A colour that was not stored comes back as "white",
  // although the original marker is "red".
  const Case cases[] = {
      {110418, false, "white"}, {RECORD_VERSION, true, "white"}, {IMAGE_VERSION, true, "red"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    auto tree = sampleTree();
    // The version given to the options decides how much the capture writes. The image carries that
    // version, and the decoder reports it back.
    DecodedImage image = decodeOk(encodeOk(tree.get(), world().encodeOptions(c.version)));
    EXPECT_EQ(image.imageVersion, c.version);
    auto root = image.takeRoot<Node>();
    ASSERT_TRUE(root);
    auto* script = static_cast<UserComponent*>(root->gameObject()->find(SCRIPT_TYPE));
    Node* b = root->child(0)->child(0);
    auto* marker = static_cast<UserComponent*>(b->gameObject()->find(MARKER_TYPE));
    ASSERT_TRUE(script && marker);
    // "target" stands for the whole record of the script: without a stored record it has nothing
    // to come from.
    EXPECT_EQ(script->extraData()->has("target"), c.hasRecord);
    EXPECT_EQ(marker->extraData()->getText("colour"), c.colour);
    // The label is in the argument list of all three versions, so it must arrive even from the
    // oldest.
    EXPECT_EQ(marker->extraData()->getText("label"), "door");
  }
}

}  // namespace
}  // namespace quop
