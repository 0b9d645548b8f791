// Texture force-load slots: the placeholder fill at start-up, slot counts by language,
// batches that reuse slots, batches longer than the slots, and trimming.
#include "core/force_load.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/engine.h"
#include "engine/gfx/resources.h"
#include "engine/services/device.h"
#include "tests/engine/gfx/data_fixture.h"

namespace quop {
namespace {

class ForceLoadTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    // Written before each test because initForceLoad() fills the slots from this file.
    writePng("data/gfx/placeholder.png", 4, 4, kMagenta);
  }
  // Writes the atlas pages "data/gfx/atlas/<atlas>_000.png" ... and returns their names.
  std::vector<std::string> pages(int n, const char* atlas = "page") {
    // The names are returned in page order, so element i is the page that a batch started at slot
    // 1 loads into slot i + 1. A different atlas name gives a second set of files that shares no
    // page with the first.
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "data/gfx/atlas/%s_%03d.png", atlas, i);
      writePng(name, 2, 2, kBlue);
      names.push_back(name);
    }
    return names;
  }
  static std::vector<std::weak_ptr<Bitmap>> loadBatch(const std::vector<std::string>& files) {
    // Weak pointers let a test see when a bitmap is released without keeping it alive itself.
    std::vector<std::weak_ptr<Bitmap>> loaded;
    beginForceLoad();
    for (const auto& f : files) {
      forceLoad(f);
      // forceLoad() has already moved the index on to the next slot, so the page just loaded is
      // one below it.
      loaded.push_back(forceLoadedSlot(forceLoadIndex() - 1));
    }
    endForceLoad();
    return loaded;
  }
};

TEST_F(ForceLoadTest, StartUpFillsEverySlotWithThePlaceholder) {
  struct Case {
    const char* language;
    int slots;
  };
  for (const auto& c :
       std::vector<Case>{{"en", 18}, {"fr", 18}, {"zh-Hans", 19}, {"zh-Hant", 19}}) {
    resetEngine();  // the slot count is decided once per run
    device().set("headless", "1");
    device().set("language", c.language);
    // The reset engine needs its settings and data folder again, and both must be in place before
    // initForceLoad() picks the slot count and reads the placeholder.
    ASSERT_TRUE(mountDataFolder(root() / "data"));
    EXPECT_EQ(forceLoadIndex(), 0) << c.language;
    initForceLoad();
    EXPECT_EQ(forceLoadSlotCount(), c.slots) << c.language;
    // The index stands at 0 before the fill and one past the last slot after it: 19 for "en", 20
    // for "zh-Hans".
    EXPECT_EQ(forceLoadIndex(), c.slots + 1) << c.language;
    BitmapPtr placeholder = resources().bitmap("data/gfx/placeholder.png");
    ASSERT_TRUE(placeholder);
    // Compares pointers: the slots share one placeholder bitmap rather than holding a copy each.
    for (int n = 1; n <= c.slots; ++n) EXPECT_EQ(forceLoadedSlot(n), placeholder) << n;
    EXPECT_FALSE(forceLoadedSlot(c.slots + 1)) << c.language;
    EXPECT_FALSE(resources().forceLoading());
  }
}

TEST_F(ForceLoadTest, ABatchLongerThanTheSlotsGoesOnPastThemUntilALaterBatchReachesThem) {
  auto files = pages(20);
  trimForceLoad();
  auto loaded = loadBatch(files);
  // There are 18 slots here, yet pages 19 and 20 are kept as well, under the numbers that follow.
  EXPECT_EQ(resources().forceLoadedCount(), 20u);
  EXPECT_EQ(forceLoadIndex(), 21);
  for (int n = 1; n <= 20; ++n) EXPECT_EQ(forceLoadedSlot(n), loaded[n - 1].lock()) << n;

  // The trim empties slots 1 to 18 only; the pages beyond stay until a batch reaches them.
  trimForceLoad();
  EXPECT_EQ(resources().forceLoadedCount(), 2u);
  for (int i = 0; i < 18; ++i) EXPECT_TRUE(loaded[i].expired()) << "page " << i;
  EXPECT_FALSE(loaded[18].expired());
  EXPECT_FALSE(loaded[19].expired());

  // This batch starts again at slot 1 and has 19 pages, so it replaces the page left in slot 19
  // and stops short of slot 20.
  auto again = loadBatch(pages(19, "other"));
  // Trims the resources without emptying the slots, so the checks below see only what a slot still
  // holds.
  resources().trim();
  EXPECT_TRUE(loaded[18].expired()) << "slot 19 was loaded again: its old page is released";
  EXPECT_FALSE(loaded[19].expired()) << "slot 20 was not reached";
  EXPECT_EQ(forceLoadedSlot(19), again[18].lock());
}

TEST_F(ForceLoadTest, ASlotNeverHoldsTwoBitmaps) {
  auto files = pages(3);
  auto first = loadBatch({files[0], files[1]});
  // Starts at slot 1 again, so it displaces the first page of the earlier batch and leaves slot 2
  // as it was.
  auto second = loadBatch({files[2]});  // begun without a trim
  EXPECT_EQ(forceLoadedSlot(1), second[0].lock());
  EXPECT_EQ(forceLoadedSlot(2), first[1].lock()) << "slots past the batch keep their bitmaps";
  resources().trim();
  EXPECT_TRUE(first[0].expired());
  EXPECT_FALSE(first[1].expired());
}

TEST_F(ForceLoadTest, TrimmingEmptySlotsOnlyTrimsTheResources) {
  LogCapture log;
  trimForceLoad();
  EXPECT_TRUE(log.contains("Resources: trimmed"));
  EXPECT_EQ(resources().forceLoadedCount(), 0u);
}

TEST_F(ForceLoadTest, WhereABatchBegins) {
  auto files = pages(1);
  struct Case {
    const char* what;
    std::optional<int> overrideIndex;
    int slot;
    bool warns;
  };
  // Valid starts are 1 to 18 here. Both 0 and 19 fall back to slot 1 with a warning, and the batch
  // still loads its page.
  const std::vector<Case> cases = {
      {"at slot 1", std::nullopt, 1, false},
      {"at the slot asked for", 5, 5, false},
      {"at the last slot", 18, 18, false},
      {"slot 0 does not exist", 0, 1, true},
      {"nor does a slot past the last", 19, 1, true},
  };
  for (const auto& c : cases) {
    // Empties the slots so that a page from an earlier case cannot satisfy the check: the last two
    // rows expect slot 1, which the first row has already filled.
    trimForceLoad();
    LogCapture log;
    beginForceLoad(c.overrideIndex);
    EXPECT_EQ(forceLoadIndex(), c.slot) << c.what;
    forceLoad(files[0]);
    endForceLoad();
    EXPECT_TRUE(forceLoadedSlot(c.slot)) << c.what;
    EXPECT_EQ(log.contains("there is no slot"), c.warns) << c.what;
  }
}

TEST_F(ForceLoadTest, LoadsOutsideABatchAndMissingFilesAreLogged) {
  auto files = pages(1);
  LogCapture log;
  // The load is logged as out of place but still carried out, into slot 1. The batch below then
  // begins at that same slot.
  forceLoad(files[0]);
  EXPECT_TRUE(log.contains("outside a batch"));
  EXPECT_TRUE(forceLoadedSlot(1));
  beginForceLoad();
  forceLoad("data/gfx/atlas/missing_000.png");
  endForceLoad();
  EXPECT_TRUE(log.contains("missing_000.png"));
  EXPECT_FALSE(forceLoadedSlot(1)) << "the slot let go of its old bitmap and holds nothing";
  // A failed load uses up its slot: the index moves on to 2 just as after a good one.
  EXPECT_EQ(forceLoadIndex(), 2);
}

}  // namespace
}  // namespace quop
