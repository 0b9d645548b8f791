// The resource manager: loading through the data tree, sharing, placeholders for missing and
// broken files, atlases, the bitmap folder, force-load slots and trimming.
#include "engine/gfx/resources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "engine/base/log.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/render.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "tests/engine/gfx/data_fixture.h"

namespace quop {
namespace {

using ResourcesTest = DataTest;

// One row of the table: the description to write, if any, and the words its log line must contain
// beside the description's own name.
struct MissingCase {
  const char* what;
  const char* file;  // written when not empty
  const char* text;
  const char* logFragment;
};

class PlaceholderTest : public DataTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(PlaceholderTest, LogsOneLineNamingTheFileAndShowsTheMagentaBox) {
  const MissingCase& c = GetParam();
  // The picture exists in every row, so the placeholder comes from the fault the row describes. In
  // the grid row, for example, a real 16 by 16 image meets a frame size of 500 by 500.
  writePng("data/gfx/Item/star.png", 16, 16, kRed);
  if (*c.file) writeFile(c.file, c.text);
  LogCapture log;
  auto data = resources().bitmapSource("data/gfx/Item/star.yaml");
  ASSERT_TRUE(data);
  EXPECT_TRUE(data->placeholder);
  ASSERT_EQ(data->frames.size(), 1u);
  const BitmapRegion& f = data->frames[0];
  ASSERT_TRUE(f.valid());
  EXPECT_TRUE(f.bitmap->isPlaceholder());
  // Row 5 lies above the band where the letters are looked for further down, so the plain box
  // colour is expected here.
  EXPECT_EQ(pixel(f.bitmap->raw(), 10, 5), kMagenta);
  EXPECT_EQ(log.count("data/gfx/Item/star.yaml"), 1u);
  EXPECT_TRUE(log.contains(c.logFragment)) << log.lines().front();
  // Asked again: the same placeholder, no second line.
  EXPECT_EQ(resources().bitmapSource("data/gfx/Item/star.yaml"), data);
  EXPECT_EQ(log.count("data/gfx/Item/star.yaml"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlaceholderTest,
    ::testing::Values(
        MissingCase{"missing", "", "", "cannot read the description"},
        MissingCase{"malformed", "data/gfx/Item/star.yaml", "image: [", "is malformed"},
        MissingCase{"image missing", "data/gfx/Item/star.yaml", "image: Item/nothing.png\n",
                    "Item/nothing.png"},
        MissingCase{"unknown atlas", "data/gfx/Item/star.yaml", "atlas: nowhere\nregion: r\n",
                    "atlas 'nowhere'"},
        MissingCase{"grid larger than image", "data/gfx/Item/star.yaml",
                    "image: Item/star.png\nframe_size: [500, 500]\n", "frames larger"}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "image missing" becomes
      // "image_missing".
      std::string n = info.param.what;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

// Names that cannot be loaded, of each kind: each is logged once; past the bound the cache
// keeps no more of them (a file naming endless unknown pictures must not grow it), so they
// are not named at all and one line says so.
struct UnknownKind {
  const char* what;
  // Asks the resource manager for something under the given name and drops the result, so the test
  // itself holds nothing between requests.
  std::function<void(const std::string& unique)> ask;
};

class UnknownNamesTest : public DataTest, public ::testing::WithParamInterface<UnknownKind> {};

TEST_P(UnknownNamesTest, AreLoggedOnceAndNoMoreAreKeptPastTheBound) {
  const UnknownKind& kind = GetParam();
  // The closing x keeps one name from being the start of another: without it, counting lines with
  // "m1" would also count those with "m10".
  auto unique = [](size_t i) { return "m" + std::to_string(i) + "x"; };
  const size_t bound = MissingNames<bool>::CAPACITY;
  LogCapture log;
  for (size_t i = 0; i < bound; ++i) {
    kind.ask(unique(i));
    // The repeat must stay silent, so twice the bound in requests gives exactly the bound in
    // lines.
    kind.ask(unique(i));
  }
  EXPECT_EQ(log.lines().size(), bound);
  for (size_t i : {size_t{0}, bound / 2, bound - 1}) EXPECT_EQ(log.count(unique(i)), 1u);
  EXPECT_FALSE(log.contains("any more"));
  log.clear();
  // The first name past the bound brings the one closing line. Another new name, and the first one
  // asked again, must add nothing.
  kind.ask(unique(bound));
  kind.ask(unique(bound + 1));
  kind.ask(unique(bound));
  EXPECT_EQ(log.count("could not be loaded; any more that cannot are not named"), 1u);
  EXPECT_EQ(log.lines().size(), 1u) << log.lines().back();
  kind.ask(unique(0));
  EXPECT_EQ(log.lines().size(), 1u) << "a name kept before the bound stays known";
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnknownNamesTest,
    ::testing::Values(
        UnknownKind{"image", [](const std::string& n) { resources().bitmap(n + ".png"); }},
        UnknownKind{"image_or_placeholder",
                    [](const std::string& n) { resources().bitmapOrPlaceholder(n + ".png"); }},
        UnknownKind{
            "description",
            [](const std::string& n) { resources().bitmapSource("data/gfx/" + n + ".yaml"); }},
        UnknownKind{"atlas", [](const std::string& n) { resources().atlas(n); }},
        UnknownKind{"keyframe_animation",
                    [](const std::string& n) {
                      resources().keyframeAnimation("data/gfx/" + n + ".yaml");
                    }}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ResourcesTest, PastTheBoundABrokenDescriptionIsNotKeptButAFoundOneIs) {
  writePng("data/gfx/b.png", 8, 8, kRed);
  // The picture is a single frame, so index 5 points at nothing. The description still loads, but
  // with a warning that the test can look for later.
  writeFile("data/gfx/b.yaml", "image: b.png\nnames: {pushed: 5}\n");
  // Fills the record of missing descriptions exactly to its bound, with gone0 among the names
  // kept.
  for (size_t i = 0; i < MissingNames<bool>::CAPACITY; ++i)
    resources().bitmapSource("data/gfx/gone" + std::to_string(i) + ".yaml");
  auto kept = resources().bitmapSource("data/gfx/gone0.yaml");
  EXPECT_EQ(resources().bitmapSource("data/gfx/gone0.yaml"), kept) << "shared while kept";

  auto a = resources().bitmapSource("data/gfx/one_more.yaml");
  auto b = resources().bitmapSource("data/gfx/one_more.yaml");
  EXPECT_TRUE(a->placeholder);
  // Both results are still held here, so two different addresses really mean two objects and not
  // one address used twice.
  EXPECT_NE(a.get(), b.get())
      << "past the bound a broken description is made for each use, not kept";

  LogCapture log;
  // The bound limits only names that failed. A description that loads is cached as usual, so the
  // second request returns the same object.
  auto found = resources().bitmapSource("data/gfx/b.yaml");
  EXPECT_FALSE(found->placeholder);
  EXPECT_EQ(resources().bitmapSource("data/gfx/b.yaml"), found);
  EXPECT_TRUE(log.contains("'pushed'")) << "a found description's own warnings are still logged";

  // The scene that used them goes: the broken ones nothing holds are forgotten, so the next
  // load names them again.
  kept.reset();
  a.reset();
  b.reset();
  // The three pointers are released before this call, because a trim forgets only the placeholders
  // that nobody holds.
  resources().trim();
  log.clear();
  resources().bitmapSource("data/gfx/gone0.yaml");
  EXPECT_EQ(log.count("gone0.yaml"), 1u);
}

TEST_F(ResourcesTest, PlaceholderLettersComeFromTheFileName) {
  // The folder is left out and at most three letters are taken. A shorter name gives what it has,
  // and an empty one gives none.
  EXPECT_EQ(placeholderLetters("data/gfx/Item/star.yaml"), "sta");
  EXPECT_EQ(placeholderLetters("ab.png"), "ab");
  EXPECT_EQ(placeholderLetters(""), "");
  // The letters are drawn in black on the magenta box.
  BitmapPtr p = makePlaceholder("WWW.yaml");
  ASSERT_TRUE(p);
  bool dark = false;
  // Searches the middle band of the box for a single black pixel, so the exact form of the letters
  // does not matter.
  for (int y = 20; y < 44; ++y)
    for (int x = 8; x < 56; ++x) dark = dark || pixel(p->raw(), x, y) == kBlack;
  EXPECT_TRUE(dark);
}

TEST_F(ResourcesTest, DescriptionsAndImagesAreLoadedOnceAndShared) {
  writePng("data/gfx/Item/star.png", 64, 32, kRed);
  // A 64 by 32 picture cut into 32 by 32 frames gives two side by side, the second starting at x
  // 32.
  writeFile("data/gfx/Item/star.yaml", "image: Item/star.png\nframe_size: [32, 32]\n");
  writeFile("data/gfx/Item/star2.yaml", "image: Item/star.png\n");
  auto a = resources().bitmapSource("data/gfx/Item/star.yaml");
  // The doubled slash and the "./" vanish when the name is normalised, so this finds the entry
  // made by the line before.
  auto b = resources().bitmapSource("data/gfx//Item/./star.yaml");
  auto c = resources().bitmapSource("data/gfx/Item/star2.yaml");
  EXPECT_EQ(a, b);
  ASSERT_FALSE(a->placeholder);
  ASSERT_EQ(a->frames.size(), 2u);
  EXPECT_EQ(a->frames[1].x, 32);
  EXPECT_EQ(a->frames[0].bitmap, c->frames[0].bitmap) << "one image, shared";
  EXPECT_EQ(a->center, Vec2(16, 16)) << "without a centre point: the frame's middle";
  EXPECT_EQ(resources().cachedBitmapCount(), 1u);
}

TEST_F(ResourcesTest, ImagesOfTheBitmapFolderWinOverTheDescriptionsFolder) {
  writePng("data/gfx/Item/star.png", 8, 8, kRed);
  // The same name with another size and colour, so that a width of 16 and a blue pixel tell which
  // folder was read.
  writePng("data/gfx_960/Item/star.png", 16, 16, kBlue);
  writeFile("data/gfx/Item/star.yaml", "image: Item/star.png\n");
  // The folder is set before the description is first loaded, and is reported back with a slash at
  // its end.
  resources().setBitmapFolder("data/gfx_960");
  EXPECT_EQ(resources().bitmapFolder(), "data/gfx_960/");
  auto d = resources().bitmapSource("data/gfx/Item/star.yaml");
  EXPECT_EQ(d->frames[0].w, 16);
  EXPECT_EQ(pixel(d->frames[0].bitmap->raw(), 1, 1), kBlue);

  LogCapture log;
  resources().setBitmapFolder("../outside");
  EXPECT_EQ(resources().bitmapFolder(), "data/gfx_960/") << "a folder leaving the tree is refused";
  EXPECT_TRUE(log.contains("refused"));
}

TEST_F(ResourcesTest, AtlasPagesDecodeWhenFirstDrawnAndTheTrimReleasesUnusedOnes) {
  // The colours change at x 32, where region "left" ends and "right" begins, so a pixel shows
  // which region was taken.
  writePng("data/gfx/atlas/item_000.png", 64, 64, kBlack,
           [](int x, int y) { return x < 32 ? kRed : kGreen; });
  writePng("data/gfx/atlas/item_001.png", 16, 16, kBlue);
  writeFile("data/gfx/atlas/item.yaml",
            "pages: [item_000.png, item_001.png]\nregions:\n  left: {x: 0, y: 0, w: 32, h: 64}\n"
            "  right: {x: 32, y: 0, w: 32, h: 64}\n  dot: {page: 1, x: 0, y: 0, w: 16, h: 16}\n");
  writeFile("data/gfx/UI/button.yaml",
            "atlas: item\nframes:\n  - {name: normal, region: left}\n  - {name: pushed, region: "
            "right}\n");
  ASSERT_TRUE(resources().preloadAtlas("data/gfx/atlas/item.yaml"));
  Atlas* atlas = resources().atlas("item");
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->knownPages(), 0u) << "a preloaded atlas is its description";

  auto button = resources().bitmapSource("data/gfx/UI/button.yaml");
  ASSERT_FALSE(button->placeholder);
  // frameIndex gives -1 for a name it does not know, so the cast relies on "pushed" being in the
  // description written above.
  const BitmapRegion& pushed = button->frames[static_cast<size_t>(button->frameIndex("pushed"))];
  EXPECT_EQ(pushed.x, 32);
  EXPECT_EQ(pushed.bitmap->width(), 64) << "the page's size comes from its header";
  EXPECT_TRUE(pushed.valid());
  EXPECT_EQ(atlas->knownPages(), 1u) << "only the page the button uses";
  EXPECT_EQ(atlas->residentPages(), 0u) << "nothing decoded before it is drawn";

  RenderContext ctx(target(64, 64));
  // Looking the page up only measured it; this draw is what makes it decode.
  ctx.drawRegion(pushed, 0, 0, 1, 1, Color::rgb(255, 255, 255), 0);
  EXPECT_EQ(atlas->residentPages(), 1u);
  // Region "right" starts at x 32, so this samples x 33, in the green half.
  EXPECT_EQ(pixel(pushed.bitmap->raw(), pushed.x + 1, 1), kGreen);

  resources().trim();
  EXPECT_EQ(atlas->residentPages(), 1u) << "the button still draws from the page";
  // pushed refers into the button's frames, so it must not be used after this line. With the
  // button gone nothing holds the page, and the next trim drops it.
  button.reset();
  resources().trim();
  EXPECT_EQ(atlas->knownPages(), 0u);
  EXPECT_EQ(resources().residentAtlasPages(), 0u);
  // The atlas keeps its description after a trim. Asking for the region finds the page again, but
  // measured only, not decoded.
  auto left = atlas->region("left");
  ASSERT_TRUE(left) << "a trimmed page is found again on use";
  EXPECT_FALSE(left->bitmap->resident());
  EXPECT_FALSE(atlas->region("middle"));
}

TEST_F(ResourcesTest, AForceLoadedPageIsDecodedAtOnceAndKeptByItsSlot) {
  writePng("data/gfx/atlas/item_000.png", 8, 8, kRed);
  writeFile("data/gfx/atlas/item.yaml",
            "pages: [item_000.png]\nregions:\n  r: {x: 0, y: 0, w: 8, h: 8}\n");
  // The lookup comes first, so that the atlas already knows the page when the slot asks for the
  // same file.
  auto r = resources().atlas("item")->region("r");
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->bitmap->resident());
  resources().beginForceLoad();
  EXPECT_EQ(resources().forceLoad(1, "data/gfx/atlas/item_000.png"), r->bitmap)
      << "the slot holds the page the atlas knows";
  resources().endForceLoad();
  EXPECT_TRUE(r->bitmap->resident());
  // Drops the test's own hold, so that only the slot can keep the page through the trim.
  r.reset();
  resources().trim();
  EXPECT_EQ(resources().residentAtlasPages(), 1u) << "the slot keeps it through a trim";
  // Emptying the slot takes away the last holder, and the trim after it releases the page.
  resources().forceUnload(1);
  resources().trim();
  EXPECT_EQ(resources().residentAtlasPages(), 0u);
}

TEST_F(ResourcesTest, BrokenAtlasPagesAreLoggedAndNeverDrawn) {
  writePng("data/gfx/atlas/good_000.png", 8, 8, kRed);
  writeFile("data/gfx/atlas/good.yaml",
            "pages: [good_000.png, gone_001.png]\nregions:\n  r: {x: 0, y: 0, w: 8, h: 8}\n"
            "  g: {page: 1, x: 0, y: 0, w: 8, h: 8}\n");
  {
    LogCapture log;
    // One missing page makes the preload report failure, yet the atlas can still be looked up by
    // name. Only the region on the missing page comes back empty.
    EXPECT_FALSE(resources().preloadAtlas("data/gfx/atlas/good.yaml"));
    EXPECT_EQ(log.count("misses its page gone_001.png"), 1u);
    EXPECT_FALSE(resources().atlas("good")->region("g"));
    EXPECT_EQ(log.count("misses its page gone_001.png"), 1u) << "said once";
  }
  // A PNG header over pixels that do not decode, and a page replaced by one of another size
  // after it was measured.
  std::string png;
  {
    // A valid PNG is written and read back as raw bytes, to be cut short below. The signature and
    // the header chunk take 33 bytes, so the first 40 still tell the size but lack the pixels.
    writePng("data/gfx/atlas/tmp_000.png", 8, 8, kRed);
    std::ifstream in(root() / "data/gfx/atlas/tmp_000.png", std::ios::binary);
    png.assign(std::istreambuf_iterator<char>(in), {});
  }
  // afterMeasuring runs once the page's size is known and before its first draw, the only time at
  // which the file can change unnoticed.
  struct Case {
    const char* what;
    std::function<void()> afterMeasuring;
    const char* logFragment;
  };
  const std::vector<Case> cases = {
      {"pixels cut short", [&] { writeFile("data/gfx/atlas/bad_000.png", png.substr(0, 40)); },
       "(not an image)"},
      {"replaced by a larger picture",
       [&] { writePng("data/gfx/atlas/bad_000.png", 16, 8, kBlue); },
       "not the size its header says"},
  };
  for (const Case& c : cases) {
    // Each case uses the same file names, so what the last one left in the cache has to go first.
    resources().reset();
    writePng("data/gfx/atlas/bad_000.png", 8, 8, kRed);
    writeFile("data/gfx/atlas/bad.yaml",
              "pages: [bad_000.png]\nregions:\n  r: {x: 0, y: 0, w: 8, h: 8}\n");
    // Reads the size from the header, 8 by 8. The decode on the first draw is checked against it.
    auto r = resources().atlas("bad")->region("r");
    ASSERT_TRUE(r) << c.what;
    c.afterMeasuring();
    LogCapture log;
    RenderContext ctx(target(8, 8));
    for (int i = 0; i < 3; ++i) ctx.drawRegion(*r, 0, 0, 1, 1, Color::rgb(255, 255, 255), 0);
    EXPECT_EQ(log.count("bad_000.png"), 1u) << c.what << ": one line, however often it is drawn";
    EXPECT_TRUE(log.contains(c.logFragment)) << c.what;
    // After the failed decode the region turns invalid, and drawRegion skips it without counting a
    // draw call.
    EXPECT_FALSE(r->valid()) << c.what;
    EXPECT_EQ(ctx.drawCalls(), 0u) << c.what;
  }
}

// A scene that goes lets go of its pages at the next step; a scene that comes with the same
// pictures (a level loaded again) keeps them without decoding them again.
TEST_F(ResourcesTest, PagesGoWithTheSceneThatUsedThemAndStayForOneThatUsesThemToo) {
  writePng("data/gfx/atlas/item_000.png", 16, 16, kRed);
  writeFile("data/gfx/atlas/item.yaml",
            "pages: [item_000.png]\nregions:\n  r: {x: 0, y: 0, w: 16, h: 16}\n");
  writeFile("data/gfx/star.yaml", "atlas: item\nregion: r\n");
  // Builds a whole level and hands it to the caller. Both scenes come from here, so they ask for
  // the same description and the same page.
  auto sceneWithStar = [] {
    auto scene = Node::create("level");
    Node* star = scene->addChild(Node::create("star"));
    star->gameObject()->add<Sprite>();
    star->gameObject()->add<BitmapSource>()->load("data/gfx/star.yaml");
    return scene;
  };
  // Renders the current scene once, which is what decodes the pages it shows.
  auto draw = [this] {
    RenderContext ctx(target(64, 64));
    director().render(ctx);
  };
  director().replaceScene(sceneWithStar());
  steps(1);
  EXPECT_EQ(resources().residentAtlasPages(), 0u) << "not drawn yet";
  draw();
  ASSERT_EQ(resources().residentAtlasPages(), 1u);
  // Watches the page without keeping it alive. The region is a temporary that is gone at the end
  // of the statement, so only the scene and the cache can hold the page.
  std::weak_ptr<Bitmap> page = resources().atlas("item")->region("r")->bitmap;

  // The next scene builds its star while the old one is still there, as a level load does.
  auto next = Node::create("next");
  // The children are moved out of the scene made here, because that scene is destroyed when the
  // callback returns.
  next->onEnter = [&](Node& n) {
    auto made = sceneWithStar();
    while (made->childCount() > 0) n.addChild(made->removeChild(made->child(0)));
  };
  director().replaceScene(std::move(next));
  // One step changes the scene and the next one lets go of unused pages, so a page dropped by
  // mistake would be gone by now.
  steps(2);
  EXPECT_EQ(resources().residentAtlasPages(), 1u);
  EXPECT_FALSE(page.expired()) << "the same page, not decoded again";

  director().replaceScene(Node::create("empty"));
  steps(2);
  EXPECT_TRUE(page.expired()) << "released once nothing uses it";
  EXPECT_EQ(resources().residentAtlasPages(), 0u);
}

TEST_F(ResourcesTest, RegionOutsideItsPageIsCut) {
  writePng("data/gfx/atlas/a_000.png", 32, 32, kRed);
  writeFile("data/gfx/atlas/a.yaml",
            "pages: [a_000.png]\nregions:\n  big: {x: 16, y: 16, w: 100, h: 100}\n");
  // From x and y 16 the 32 by 32 page has only 16 pixels left each way, so 100 by 100 is cut to 16
  // by 16.
  auto r = resources().atlas("a")->region("big");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->w, 16);
  EXPECT_EQ(r->h, 16);
}

TEST_F(ResourcesTest, ForceLoadSlotsReleaseBeforeReuse) {
  writePng("data/gfx/atlas/a_000.png", 4, 4, kRed);
  writePng("data/gfx/atlas/b_000.png", 4, 4, kBlue);
  LogCapture log;
  resources().beginForceLoad();
  BitmapPtr a = resources().forceLoad(1, "data/gfx/atlas/a_000.png");
  ASSERT_TRUE(a);
  EXPECT_EQ(resources().forceLoaded(1), a);
  std::weak_ptr<Bitmap> weakA = a;
  // With the test's own pointer gone, only the slot can keep the bitmap through the trim.
  a.reset();
  resources().trim();
  EXPECT_FALSE(weakA.expired()) << "a force-loaded bitmap stays resident through a trim";

  // Loading into a slot in use replaces what it held. The old bitmap then has no holder, and the
  // count stays at one slot.
  BitmapPtr b = resources().forceLoad(1, "data/gfx/atlas/b_000.png");
  EXPECT_EQ(resources().forceLoaded(1), b);
  resources().trim();
  EXPECT_TRUE(weakA.expired()) << "the slot let go of its old bitmap";
  EXPECT_EQ(resources().forceLoadedCount(), 1u);

  // A load that fails returns nothing and leaves its slot empty.
  EXPECT_FALSE(resources().forceLoad(2, "data/gfx/atlas/missing_000.png"));
  EXPECT_FALSE(resources().forceLoaded(2));
  // The file exists, so it is the slot number that is refused here.
  EXPECT_FALSE(resources().forceLoad(0, "data/gfx/atlas/a_000.png"));
  resources().endForceLoad();
  EXPECT_TRUE(log.contains("missing_000.png"));
  EXPECT_TRUE(log.contains("slot 0 does not exist"));

  resources().forceUnload(1);
  EXPECT_FALSE(resources().forceLoaded(1));
}

TEST_F(ResourcesTest, UnsafeNamesReadNothing) {
  writeFile("data/gfx/a.yaml", "image: a.png\n");
  // A name with ".." in it becomes empty, while a leading slash, doubled slashes and "./" are
  // simply tidied away.
  EXPECT_EQ(normaliseDataName("data/gfx/../../etc/passwd"), "");
  EXPECT_EQ(normaliseDataName("/data//gfx/./a.yaml"), "data/gfx/a.yaml");
  // This path would lead back to a file that exists, as the next line shows, but any ".." is
  // refused wherever it ends up.
  EXPECT_FALSE(readDataFile("data/gfx/../gfx/a.yaml"));
  EXPECT_TRUE(readDataFile("data/gfx/a.yaml"));
}

TEST_F(ResourcesTest, NamedFramesOutOfRangeAreDroppedNotKept) {
  writePng("data/gfx/b.png", 8, 8, kRed);
  // Without a frame size the picture is one frame, so only index 0 is valid. The name for 5 and
  // the animation step for 7 are dropped, and the rest of the description stays in use.
  writeFile("data/gfx/b.yaml",
            "image: b.png\nnames: {normal: 0, pushed: 5}\nanimation: {frames: [0, 7]}\n");
  LogCapture log;
  auto d = resources().bitmapSource("data/gfx/b.yaml");
  EXPECT_FALSE(d->placeholder);
  EXPECT_EQ(d->frameIndex("normal"), 0);
  EXPECT_EQ(d->frameIndex("pushed"), -1);
  EXPECT_EQ(d->animation.frames, (std::vector<int>{0}));
  EXPECT_TRUE(log.contains("'pushed'"));
}

}  // namespace
}  // namespace quop
