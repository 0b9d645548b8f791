// Images that are damaged, cut short or made to harm: each is an error result, nothing
// of it is left behind, and no rebuild function runs on bytes that are not a whole image.
// Also writes the seed corpus of the fuzz target.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/image/image_format.h"
#include "tests/engine/image/image_test_world.h"
#include "tests/support/engine_fixture.h"

namespace quop {
namespace {

using namespace imagetest;
using namespace image;

// A payload written by hand.
struct Bytes {
  // Each method adds at the end and returns the builder, so a chain reads in the byte order the
  // decoder sees. Nothing checks that the chain forms a valid value, which is what lets the cases
  // below spell out broken ones.
  ImageBytes b;
  Bytes& t(uint8_t tag) {
    b.push_back(tag);
    return *this;
  }
  Bytes& u(uint64_t v) {
    Writer(b).varint(v);
    return *this;
  }
  // Integers and the ids of classes, permanents and rebuild functions go through here, counts and
  // indexes through u(). The two are not interchangeable: a signed 1 is stored as the byte 2,
  // which read as a count would mean two.
  Bytes& s(int64_t v) {
    Writer(b).signedVarint(v);
    return *this;
  }
  // Puts bytes in without any encoding, for numbers that Writer would not produce, such as one
  // that is cut off or too long.
  Bytes& raw(std::initializer_list<uint8_t> bytes) {
    b.insert(b.end(), bytes);
    return *this;
  }
  Bytes& text(std::string_view x) {
    t(TAG_TEXT).u(x.size());
    Writer(b).bytes(x);
    return *this;
  }
  Bytes& number(double d) {
    t(TAG_NUMBER);
    Writer(b).number(d);
    return *this;
  }
};

// Puts a header in front of a payload so that decoding gets past the header checks and reaches the
// payload. A format other than the default still gets a fitting seal, so the format check is the
// one that answers.
ImageBytes sealed(const ImageBytes& payload, uint16_t format = FORMAT_VERSION) {
  ImageBytes out;
  out.reserve(HEADER_SIZE + payload.size());  // (also spares gcc 12 a false bounds warning)
  out.resize(HEADER_SIZE);
  std::memcpy(out.data(), MAGIC, sizeof MAGIC);
  putU16(out.data() + FORMAT_AT, format);
  putU32(out.data() + VERSION_AT, IMAGE_VERSION);
  out.insert(out.end(), payload.begin(), payload.end());
  // Sealing comes last because it makes the header fit the payload, which therefore has to be
  // complete by now.
  seal(out);
  return out;
}

// Counts what a decode made: rebuild calls and live instances.
class ImageHostileTest : public EngineTest {
 protected:
  // Takes the counts after the base set-up, and the checks compare with these values rather than
  // with zero, so whatever exists before the test body does not matter.
  void SetUp() override {
    EngineTest::SetUp();
    calls_ = world().rebuildCalls;
    points_ = Point::alive();
    rebuiltBefore_ = world().rebuilt.size();
  }
  void expectNothingMade() {
    EXPECT_EQ(world().rebuildCalls, calls_) << "a rebuild function ran on a malformed image";
    EXPECT_EQ(Point::alive(), points_) << "an instance was made or leaked";
  }
  // The entries only observe the rebuilt objects, so an expired one proves that its object is
  // gone. Starting at rebuiltBefore_ skips what earlier tests recorded; inside a loop, entries of
  // earlier cases are checked again.
  void expectRebuiltFreed() {
    for (size_t i = rebuiltBefore_; i < world().rebuilt.size(); ++i)
      EXPECT_TRUE(world().rebuilt[i].expired()) << "rebuilt object " << i << " left alive";
    EXPECT_EQ(Point::alive(), points_) << "an instance was leaked";
  }
  // The result dies when this returns, so a check made afterwards sees the state after everything
  // has been released. A failed ASSERT leaves only this helper, and the calling test goes on with
  // its next case.
  void expectError(const ImageBytes& bytes, std::string_view fragment,
                   const DecodeOptions& o = world().decodeOptions()) {
    auto r = decodeImage(bytes, o);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find(fragment), std::string::npos) << r.error();
  }
  int calls_ = 0;
  int points_ = 0;
  size_t rebuiltBefore_ = 0;
};

TEST_F(ImageHostileTest, EveryMalformedPayloadIsAClearErrorAndMakesNothing) {
  struct Case {
    const char* name;
    Bytes payload;
    const char* error;
  };
  Bytes deep;
  // Every round opens a record of one pair and writes its key, so the next round's record becomes
  // the value. That nests 600 records, past the limit of 512, and the nil below closes the
  // innermost pair.
  for (int i = 0; i < 600; ++i) deep.t(TAG_TABLE).u(1).t(TAG_TRUE);
  deep.t(TAG_NIL);
  Bytes overflow;
  // Each of the ten 0xFF bytes carries seven bits and says that more follow, which makes 70 bits,
  // too many for a 64-bit count, before the eleventh byte ends the number.
  overflow.t(TAG_TABLE).raw({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01});
  // A point and then a rebuild call with an unknown id: nothing may be made for either.
  Bytes lateError;
  // Key 1 gets a well-formed instance with no fields, and the fault comes only under key 2, after
  // the decoder has accepted the first pair.
  lateError.t(TAG_TABLE).u(2).t(TAG_INTEGER).s(1).t(TAG_INSTANCE).s(POINT_CLASS).u(0);
  lateError.t(TAG_INTEGER).s(2).t(TAG_REBUILD_ID).s(77).u(0);
  // The huge counts have almost no bytes behind them, so they must be refused by comparison with
  // what is left, before room is made for them. In the cycle case the rebuild call is itself value
  // 0, known before its arguments are read, so TAG_REF 0 gets the cycle message and not "not
  // defined yet". The cut record ends in 0x80, a byte that announces another one.
  const Case cases[] = {
      {"empty payload", Bytes{}, "ends inside a value"},
      {"unknown tag", Bytes{}.t(0x7F), "unknown value tag 127"},
      {"text longer than the image", Bytes{}.t(TAG_TEXT).u(1ull << 40), "count larger"},
      {"huge record", Bytes{}.t(TAG_TABLE).u(1ull << 60), "count larger"},
      {"huge argument list", Bytes{}.t(TAG_REBUILD_ID).s(RECREATE_GAMEOBJECT).u(1ull << 50),
       "count larger"},
      {"number of more than 64 bits", overflow, "number too large"},
      {"number cut short", Bytes{}.t(TAG_NUMBER).raw({1, 2, 3}), "ends inside a number"},
      {"text index ahead", Bytes{}.t(TAG_TEXT_REF).u(0), "text 0 not defined yet"},
      {"reference ahead", Bytes{}.t(TAG_REF).u(3), "reference to value 3 not defined yet"},
      {"unknown permanent", Bytes{}.t(TAG_PERMANENT).s(4242), "unknown permanent id 4242"},
      {"unknown class", Bytes{}.t(TAG_INSTANCE).s(4242).u(0), "unknown class id 4242"},
      {"record of an unknown class", Bytes{}.t(TAG_CLASSED_TABLE).s(-3).u(0),
       "unknown class id -3"},
      {"class without factory", Bytes{}.t(TAG_INSTANCE).s(TAGGED_CLASS).u(0), "cannot be made"},
      {"own-step class as fields", Bytes{}.t(TAG_INSTANCE).s(PARAM_CLASS).u(0),
       "stored another way"},
      {"fields class as own step", Bytes{}.t(TAG_OWN_INSTANCE).s(POINT_CLASS).t(TAG_NIL),
       "stored another way"},
      {"unknown rebuild id", Bytes{}.t(TAG_REBUILD_ID).s(77).u(0),
       "unknown rebuild function id 77"},
      {"rebuild outside the registry", Bytes{}.t(TAG_REBUILD_NAME).text("system").u(0),
       "unknown rebuild function \"system\""},
      {"rebuild name that is no text", Bytes{}.t(TAG_REBUILD_NAME).t(TAG_INTEGER).s(5).u(0),
       "bad name"},
      {"cycle through a rebuild call",
       Bytes{}.t(TAG_REBUILD_ID).s(RECREATE_GAMEOBJECT).u(1).t(TAG_REF).u(0),
       "reachable from its own rebuild call"},
      {"key that is nothing", Bytes{}.t(TAG_TABLE).u(1).t(TAG_NIL).t(TAG_TRUE),
       "record key is nothing"},
      {"key that is not a number", Bytes{}.t(TAG_TABLE).u(1).number(std::nan("")).t(TAG_TRUE),
       "record key is not a number"},
      {"record cut short", Bytes{}.t(TAG_TABLE).u(1).t(TAG_TRUE).t(TAG_INTEGER).raw({0x80}),
       "ends inside a value"},
      {"two roots", Bytes{}.t(TAG_NIL).t(TAG_NIL), "bytes after the root value"},
      {"nested too deep", deep, "nested deeper than 512"},
      {"error after an instance", lateError, "unknown rebuild function id 77"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The header fits every payload, so the error has to come from reading the payload and not
    // from the length or the checksum.
    expectError(sealed(c.payload.b), c.error);
    expectNothingMade();
  }
}

TEST_F(ImageHostileTest, AHeaderThatIsNotAnImagesIsRefused) {
  ImageBytes good = sealed(Bytes{}.t(TAG_TRUE).b);
  // The unchanged image must load; otherwise the refusals below could have a cause other than the
  // one change each case makes.
  ASSERT_TRUE(decodeImage(good, world().decodeOptions()).ok());
  auto changed = [&](size_t at, uint8_t to) {
    ImageBytes b = good;
    b[at] = to;
    return b;
  };
  ImageBytes longer = good;
  longer.push_back(0);
  ImageBytes claimsMore = good;
  // The payload is the single byte TAG_TRUE. With a stated length of 2 the decoder finds 1 of 2
  // bytes, while the extra byte in longer is 1 past the end.
  putU32(claimsMore.data() + LENGTH_AT, 2);
  struct Case {
    const char* name;
    ImageBytes bytes;
    const char* error;
  };
  // Seven bytes keep the magic intact, so the complaint is about the header, whereas an empty
  // image already fails on the magic. The changed version is not refused for its value: it shows
  // that the checksum covers the version field too.
  const Case cases[] = {
      {"nothing", {}, "wrong magic"},
      {"other magic", changed(0, 'X'), "wrong magic"},
      {"header cut", ImageBytes(good.begin(), good.begin() + 7), "header is cut short"},
      {"newer format", sealed(Bytes{}.t(TAG_TRUE).b, 2), "format 2 is not supported"},
      {"length says more", claimsMore, "cut short: 1 of 2 bytes"},
      {"bytes past the end", longer, "1 bytes past its end"},
      {"version changed", changed(VERSION_AT, 0x77), "checksum mismatch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectError(c.bytes, c.error);
  }
}

TEST_F(ImageHostileTest, EveryCutAndEveryFlippedByteOfTheSamplesIsAnError) {
  for (const ImageBytes& sample : sampleImages()) {
    {
      // The whole sample has to load first, or the failures below would prove nothing. Cycles are
      // broken before the block ends, since records and instances that own each other would
      // outlive it and upset the instance count.
      auto whole = decodeImage(sample, world().decodeOptions());
      ASSERT_TRUE(whole.ok()) << whole.error();
      breakCycles(whole->root);
    }
    // That good load was allowed to run rebuild functions, so the call count starts afresh here.
    // The instance count keeps its old value, because everything the load made must be gone.
    calls_ = world().rebuildCalls;
    for (size_t n = 0; n < sample.size(); ++n) {
      ImageBytes cut(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(n));
      ASSERT_FALSE(decodeImage(cut, world().decodeOptions()).ok()) << "cut at " << n;
      // The same cut with a header that fits it: the payload itself is incomplete.
      if (n >= HEADER_SIZE) {
        // At n == HEADER_SIZE this is a sealed image with an empty payload, which is an error as
        // well: a root value is required.
        seal(cut);
        ASSERT_FALSE(decodeImage(cut, world().decodeOptions()).ok()) << "sealed cut at " << n;
      }
    }
    for (size_t i = 0; i < sample.size(); ++i) {
      // No mask is zero, so the byte really changes each time. A CRC-32 detects any change
      // confined to one byte of the data it covers.
      for (uint8_t mask : {0x01, 0x80, 0xFF}) {
        ImageBytes flipped = sample;
        flipped[i] ^= mask;
        ASSERT_FALSE(decodeImage(flipped, world().decodeOptions()).ok())
            << "byte " << i << " ^ " << int(mask);
      }
    }
    expectNothingMade();
  }
}

// With a checksum that fits, a flipped byte may well make another valid image; whatever
// it makes, reading it neither crashes nor leaks.
TEST_F(ImageHostileTest, FlippedRecordImagesWithAFittingChecksumNeverCrash) {
  std::vector<ImageBytes> samples = sampleImages();
  samples.resize(2);  // the record images
  // Read as plain values, all that a load makes is reachable from its root.
  DecodeOptions plain = world().decodeOptions();
  plain.allowEngineObjects = false;
  int failed = 0;
  for (const ImageBytes& sample : samples) {
    // Starts behind the header, so only payload bytes are flipped and the new seal makes the
    // checksum agree with the damage.
    for (size_t i = HEADER_SIZE; i < sample.size(); ++i) {
      // 0x06 turns a small number into another small one, such as 2 into 4, while 0x80 and 0xFF
      // turn small ones into large ones.
      for (uint8_t mask : {0x01, 0x06, 0x80, 0xFF}) {
        ImageBytes flipped = sample;
        flipped[i] ^= mask;
        seal(flipped);
        auto r = decodeImage(flipped, plain);
        // A flip can redirect a reference and so create a cycle that the sample did not have. A
        // load that succeeds therefore needs its cycles broken, while a failed one has to clean up
        // by itself.
        if (r)
          breakCycles(r->root);
        else
          ++failed;
      }
    }
  }
  // Guards the test itself: if no flip failed, the decoder's error paths would not have been
  // exercised.
  EXPECT_GT(failed, 0);
  EXPECT_EQ(Point::alive(), points_);
}

// The documented checksum is zip's CRC-32, whatever the order the bytes come in.
TEST(ImageChecksumTest, IsTheCrc32OfZipFilesAndCanBeContinued) {
  auto bytes = [](std::string_view s) {
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  };
  EXPECT_EQ(checksum(bytes("")), 0u);
  // The CRC-32 of these nine digits is the customary check value for an implementation.
  EXPECT_EQ(checksum(bytes("123456789")), 0xCBF43926u);
  std::string_view fox = "The quick brown fox jumps over the lazy dog";
  EXPECT_EQ(checksum(bytes(fox)), 0x414FA339u);
  // The checksum of the first part is the starting value for the rest and must give the result for
  // the whole text. A cut at 0 passes on the checksum of nothing, which is 0; the cuts at 7, 8 and
  // 9 fall on both sides of an eight-byte step.
  for (size_t cut : {0, 1, 7, 8, 9, 20}) {
    uint32_t first = checksum(bytes(fox.substr(0, cut)));
    EXPECT_EQ(checksum(bytes(fox.substr(cut)), first), 0x414FA339u) << cut;
  }
}

TEST_F(ImageHostileTest, APlainValueImageRefusesEngineObjects) {
  auto tree = sampleTree();
  // Written with options that do allow engine objects, so the refusal below is the decoder's own.
  auto r = encodeImage(Table::list({tree.get()}), world().encodeOptions());
  ASSERT_TRUE(r.ok()) << r.error();
  DecodeOptions plain = world().decodeOptions();
  plain.allowEngineObjects = false;
  expectError(r.value(), "engine object in an image of plain values", plain);
  expectNothingMade();
}

// A rebuild that fails halfway frees everything the load had made, and touches nothing
// of the running scene.
TEST_F(ImageHostileTest, ARebuildThatFailsOrThrowsFreesWhatTheLoadMade) {
  GameObject* sceneObject = world().sceneNode->gameObject();
  struct Case {
    const char* name;
    const char* rebuild;
    bool onSceneObject;
    const char* error;
  };
  const Case cases[] = {
      {"refused argument", "recreate_userscript", true, "recreate_userscript failed"},
      {"exception", "recreate_throwing", false, "rebuilding failed: recreate_throwing"},
      {"exception on the scene", "recreate_throwing", true, "rebuilding failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto tree = sampleTree();
    auto trigger = std::make_unique<GameObject>();
    GameObject* treeObject = tree->gameObject();
    EncodeOptions o = world().encodeOptions();
    // A copy of the standard capture function. The lambda below replaces o.capture, so calling
    // that from inside would call the lambda itself without end.
    CaptureFn base = o.capture;
    o.capture = [&](EngineObject& obj) -> std::optional<RebuildCall> {
      // Only the trigger gets the failing call; the tree is captured as usual, so there are good
      // rebuilds to undo.
      if (&obj != trigger.get()) return base(obj);
      Value go = c.onSceneObject ? Value(sceneObject) : Value(treeObject);
      return RebuildCall{c.rebuild, {IMAGE_VERSION, go, SCRIPT_TYPE}};
    };
    // The two points own each other. A failed load hands out no root on which a caller could break
    // the cycle, so the decoder has to take it apart itself.
    auto p1 = std::make_shared<Point>(), p2 = std::make_shared<Point>();
    p1->link = p2;
    p2->link = p1;
    // The trigger is last in the list, so the tree and the points stand before its failing call in
    // the image.
    auto r = encodeImage(Table::list({tree.get(), p1, trigger.get()}), o);
    ASSERT_TRUE(r.ok()) << r.error();
    // The original points have to be gone before the check, because expectRebuiltFreed() compares
    // the number of live points with the count from before the test.
    breakCycles(Value(p1));
    p1.reset();
    p2.reset();
    expectError(r.value(), c.error);
    expectRebuiltFreed();
    EXPECT_EQ(sceneObject->components().size(), 0u) << "the running scene was changed";
  }
}

TEST_F(ImageHostileTest, ARebuildFunctionThatGivesNoEngineObjectFailsTheLoad) {
  RebuildRegistry registry;
  // The image below calls this by name, so its id plays no part. It returns normally, but with a
  // number, and the load must still fail.
  registry.add("recreate_nothing", 0, [](RebuildContext&, CallArgs) { return Value(7); });
  DecodeOptions o = world().decodeOptions();
  // The options hold only a pointer, so the registry has to outlive the decoding.
  o.rebuilds = &registry;
  expectError(sealed(Bytes{}.t(TAG_REBUILD_NAME).text("recreate_nothing").u(0).b),
              "recreate_nothing rebuilt no engine object", o);
}

// The seed corpus of the fuzz target: the sample images, each of which must load.
TEST_F(ImageHostileTest, SamplesLoadAndSeedTheFuzzCorpus) {
  std::vector<ImageBytes> samples = sampleImages();
  ASSERT_FALSE(samples.empty());
  for (const ImageBytes& s : samples) {
    auto r = decodeImage(s, world().decodeOptions());
    ASSERT_TRUE(r.ok()) << r.error();
    breakCycles(r->root);
  }
  const char* buildDir = std::getenv("QUOP_BUILD_DIR");
  // Without the variable the test ends here, having checked only that the samples load; nothing is
  // written.
  if (!buildDir) return;
  std::filesystem::path dir = std::filesystem::path(buildDir) / "fuzz-corpus" / "image";
  std::filesystem::create_directories(dir);
  for (size_t i = 0; i < samples.size(); ++i) {
    // Binary mode keeps the bytes as they are on platforms that translate line ends. The names
    // depend only on the index, so another run overwrites the files of the one before.
    std::ofstream out(dir / ("sample-" + std::to_string(i) + ".img"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(samples[i].data()),
              static_cast<std::streamsize>(samples[i].size()));
    ASSERT_TRUE(out.good());
  }
}

}  // namespace
}  // namespace quop
