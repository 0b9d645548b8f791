// Packing the frames of a recipe onto its atlas pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tools/art/atlas_writer.h"

namespace quop::art {
namespace {

// Packs lists of frame sizes with packRects, then checks the page and position it writes back into
// the same rectangles. This helper is the spacing rule of the first test: two rectangles on one
// page must lie 2 * pad apart along x or y, a border of pad for each. With pad 2, a frame 64 wide
// at x 2 needs a right-hand neighbour at x 70 or beyond.
bool overlap(const PackedRect& a, const PackedRect& b, int pad) {
  return a.page == b.page && a.x < b.x + b.w + 2 * pad && b.x < a.x + a.w + 2 * pad &&
         a.y < b.y + b.h + 2 * pad && b.y < a.y + a.h + 2 * pad;
}

TEST(ArtPack, PlacesEveryRectOnItsPagesApartAndInside) {
  struct Case {
    std::vector<std::pair<int, int>> sizes;
    int pages;
  };
  std::vector<Case> cases = {
      {{{64, 64}}, 1},
      {std::vector<std::pair<int, int>>(40, {128, 128}), 3},
      {{{1024, 1100}, {1024, 560}, {48, 48}, {192, 144}, {224, 224}}, 2},
      {{{10, 300}, {300, 10}, {1, 1}, {77, 33}, {33, 77}, {500, 20}}, 1},
      {{{32, 32}, {32, 32}}, 4},  // more pages than frames: the rest stay empty
  };
  const int pad = 2;
  for (const auto& c : cases) {
    std::vector<PackedRect> rects;
    for (auto [w, h] : c.sizes) rects.push_back({w, h, 0, 0, 0});
    auto pages = packRects(rects, c.pages, pad);
    ASSERT_EQ(static_cast<int>(pages.size()), c.pages);
    int lastPage = 0;
    std::vector<int> reach(pages.size(), 0);
    for (size_t i = 0; i < rects.size(); ++i) {
      const auto& r = rects[i];
      ASSERT_GE(r.page, lastPage) << "frames keep their order across pages";
      lastPage = r.page;
      ASSERT_LT(r.page, c.pages);
      EXPECT_GE(r.x, pad);
      EXPECT_GE(r.y, pad);
      EXPECT_LE(r.x + r.w + pad, pages[r.page].first);
      EXPECT_LE(r.y + r.h + pad, pages[r.page].second);
      for (size_t j = 0; j < i; ++j) EXPECT_FALSE(overlap(r, rects[j], pad)) << i << " and " << j;
      reach[r.page] = std::max(reach[r.page], r.x + r.w + pad);
    }
    // A page is no wider than its frames reach (to a multiple of 4): its pixels are held whole.
    for (size_t p = 0; p < pages.size(); ++p)
      if (reach[p]) {
        // Adding 3 before the whole-number division rounds up: a reach of 69 gives 72 / 4 * 4 =
        // 72, while 68 stays 68. A page without frames has reach 0 and is skipped.
        EXPECT_EQ(pages[p].first, (reach[p] + 3) / 4 * 4) << "page " << p;
      }
  }
}

TEST(ArtPack, SpreadsFramesOverThePagesItIsGiven) {
  std::vector<PackedRect> rects(30, PackedRect{100, 100, 0, 0, 0});
  // The returned page sizes are not needed here, as each rectangle carries its own page.
  packRects(rects, 3, 2);
  std::vector<int> perPage(3, 0);
  for (const auto& r : rects) ++perPage[r.page];
  for (int n : perPage) EXPECT_EQ(n, 10);
}

}  // namespace
}  // namespace quop::art
