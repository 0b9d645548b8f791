// The staff roll: its content in both variants, the kinds of its entries, the layout of a
// page on each kind of display, and the roll that makes a page as the last one has risen in
// and frees one page per update once it has left the top.
#include <gtest/gtest.h>

#include <map>

#include "engine/gfx/display_metrics.h"
#include "engine/scene/data_files.h"
#include "tests/cutscenes/credits_fixture.h"
#include "ui/animation_widget.h"
#include "ui/labels.h"

namespace quop {
namespace {

using testing::CreditsTest;
using namespace cutscenes;

StaffEntry text(std::string t) { return {{std::move(t)}, false}; }
StaffEntry row(std::vector<std::string> t) { return {std::move(t), true}; }

TEST_F(CreditsTest, BothVariantsHoldFourPagesInTheirForm) {
  for (bool fourThree : {true, false}) {
    SCOPED_TRACE(fourThree ? "4:3" : "other");
    const std::vector<StaffPage>& pages = staffRollVariant(fourThree);
    ASSERT_EQ(pages.size(), 4u);
    const size_t sizes[] = {23, 42, 2, 11};
    std::map<std::string, int> kinds;
    for (size_t p = 0; p < 4; ++p) {
      EXPECT_EQ(pages[p].size(), sizes[p]) << "page " << p + 1;
      for (const StaffEntry& e : pages[p]) {
        switch (staffEntryKind(e)) {
          case StaffEntryKind::Blank:
            ++kinds["blank"];
            break;
          case StaffEntryKind::Title:
            ++kinds["title"];
            break;
          case StaffEntryKind::Name:
            ++kinds["name"];
            break;
          case StaffEntryKind::Picture:
            ++kinds["picture"];
            EXPECT_TRUE(dataFileExists("data/gfx/" + e.texts[0])) << e.texts[0];
            break;
          case StaffEntryKind::Row: {
            const bool portraits = isStaffPicture(e.texts[0]);
            ++kinds[std::string(portraits ? "portrait" : "name") + " row of " +
                    std::to_string(e.texts.size())];
            for (const std::string& t : e.texts) {
              EXPECT_EQ(isStaffPicture(t), portraits) << "a row of one kind";
              if (portraits) {
                EXPECT_TRUE(dataFileExists("data/gfx/" + t)) << t;
              }
            }
            break;
          }
        }
      }
    }
    const std::map<std::string, int> expected = {{"blank", 10},
                                                 {"title", 9},
                                                 {"name", 18},
                                                 {"picture", 7},
                                                 {"name row of 2", 23},
                                                 {"name row of 1", 1},
                                                 {"portrait row of 2", 8},
                                                 {"portrait row of 1", 2}};
    EXPECT_EQ(kinds, expected);
  }
  // The variants differ on page 2 only, and there in one name's letter case besides blanks.
  const auto& a = staffRollVariant(true);
  const auto& b = staffRollVariant(false);
  for (size_t p : {0u, 2u, 3u}) {
    ASSERT_EQ(a[p].size(), b[p].size());
    for (size_t i = 0; i < a[p].size(); ++i) EXPECT_EQ(a[p][i].texts, b[p][i].texts);
  }
  std::vector<std::vector<std::string>> ra, rb;
  for (const StaffEntry& e : a[1])
    if (e.row) ra.push_back(e.texts);
  for (const StaffEntry& e : b[1])
    if (e.row) rb.push_back(e.texts);
  ASSERT_EQ(ra.size(), rb.size());
  int differing = 0;
  for (size_t i = 0; i < ra.size(); ++i) differing += ra[i] != rb[i];
  EXPECT_EQ(differing, 1);
}

TEST_F(CreditsTest, AnEntrysKindFollowsTheOrderOfItsTests) {
  struct Case {
    StaffEntry entry;
    StaffEntryKind kind;
    std::string shown;  // for titles
  };
  const Case cases[] = {
      {text(""), StaffEntryKind::Blank, ""},
      {row({"A NAME"}), StaffEntryKind::Row, ""},
      {row({"credits/portrait_1.yaml", "credits/portrait_2.yaml"}), StaffEntryKind::Row, ""},
      {text("credits/pic-1.yaml"), StaffEntryKind::Picture, ""},
      {text("[pic.yaml]"), StaffEntryKind::Picture, ""},  // the picture test comes first
      {text("yaml"), StaffEntryKind::Name, ""},           // nothing before "yaml"
      {text("[PRESENTS]"), StaffEntryKind::Title, "PRESENTS"},
      {text("AB[CD"), StaffEntryKind::Title, "B[C"},
      {text("["), StaffEntryKind::Title, ""},
      {text("ORVEL QUANTRIDGE"), StaffEntryKind::Name, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry.texts.empty() ? "" : c.entry.texts[0]);
    EXPECT_EQ(staffEntryKind(c.entry), c.kind);
    if (c.kind == StaffEntryKind::Title) {
      EXPECT_EQ(staffTitleText(c.entry.texts[0]), c.shown);
    }
  }
}

// The layout of a page over every kind of entry, on a 4:3, a 3:2 and a 16:9 display.
TEST_F(CreditsTest, APageStacksItsEntriesByTheirKinds) {
  struct Display {
    int width, height, bitmapHeight;
    Vec2 design;  // the page's design screen
    double logoX;
  };
  const StaffPage page = {
      text("[TITLE]"),
      text("A NAME"),
      text(""),
      row({"credits/portrait_1.yaml", "credits/pic-1.yaml"}),  // the taller second sets the growth
      row({"credits/pic-1.yaml", "credits/portrait_2.yaml"}),  // the shorter second sets it
      row({"ONE"}),
      row({"credits/portrait_3.yaml"}),
      row({"LEFT", "RIGHT SIDE"}),
      text("credits/companylogo.yaml"),
      text("credits/pic-3.yaml"),
      text("END"),
  };
  for (const Display& d :
       {Display{1024, 768, 768, {1024, 768}, 22}, Display{960, 640, 640, {960, 640}, 20},
        Display{1366, 768, 768, {0, 0}, 20}}) {
    SCOPED_TRACE(::testing::Message() << d.width << "x" << d.height);
    TearDown();
    SetUp();
    display(d.width, d.height, d.bitmapHeight);
    start();
    const DisplayConstants& dc = displayConstants();
    const Vec2 design =
        d.design.x ? d.design : Vec2{double(dc.FAKE_SCREEN_WIDTH), double(dc.FAKE_SCREEN_HEIGHT)};
    const double wu = displayMetrics().worldUnit();
    // A part's place in design units, x from the centre line and y from the page's top.
    const Vec2 unit = UDIM(1 / design.x, 1 / design.y);
    auto at = [&](const UIWidgetPtr& w) {
      const Vec2 p = w->getPos();
      return Vec2{p.x / unit.x, p.y / unit.y};
    };
    LaidOutPage laid = createStaffRollPage(page);
    const auto& parts = laid.page->parts;
    ASSERT_EQ(parts.size(), 13u);
    auto size = [&](size_t i, double scale) { return parts[i]->getRect() * (scale / wu); };
    EXPECT_EQ(std::static_pointer_cast<CustomFontLabel>(parts[0])->getCaption(), "TITLE");
    EXPECT_EQ(at(parts[0]).y, 0);
    EXPECT_EQ(at(parts[1]).y, 40);
    double y = 40 + 35 + 35;  // a name line, then a blank line
    // Two portraits: inner edges 10 from the centre line, centred 15 below the top.
    const Vec2 p1 = size(2, 0.8), q1 = size(3, 0.8);
    EXPECT_NEAR(at(parts[2]).x, -(10 + p1.x / 2), 1e-9);
    EXPECT_NEAR(at(parts[3]).x, 10 + q1.x / 2, 1e-9);
    EXPECT_NEAR(at(parts[2]).y, y + p1.y / 2 + 15, 1e-9);
    EXPECT_NEAR(at(parts[3]).y, y + q1.y / 2 + 15, 1e-9);
    EXPECT_DOUBLE_EQ(parts[2]->transform()->scale().x, 0.8);
    ASSERT_GT(q1.y, p1.y);
    y += q1.y + 15;
    const Vec2 q2 = size(5, 0.8);
    EXPECT_NEAR(at(parts[5]).y, y + q2.y / 2 + 15, 1e-9);
    y += q2.y + 15;
    EXPECT_EQ(at(parts[6]).x, 0) << "a row of one stands on the centre line";
    EXPECT_NEAR(at(parts[6]).y, y, 1e-9);
    y += 35;
    EXPECT_EQ(at(parts[7]).x, 0);
    y += size(7, 0.8).y + 15;
    // Two names: the gap is wider in screen terms on the 16:9 class only.
    const double gap =
        dc.DISPLAY_RES == RES_16_9_768_1536 ? 10.0 * dc.FAKE_SCREEN_WIDTH / (1024 * wu) : 10;
    EXPECT_NEAR(at(parts[8]).x, -(gap + size(8, 1).x / 2), 1e-9);
    EXPECT_NEAR(at(parts[9]).x, gap + size(9, 1).x / 2, 1e-9);
    EXPECT_NEAR(at(parts[9]).y, y, 1e-9);
    y += 35;
    const Vec2 logo = size(10, 1);
    EXPECT_NEAR(at(parts[10]).x, d.logoX, 1e-9) << "the studio logo stands right of the centre";
    EXPECT_NEAR(at(parts[10]).y, y + logo.y / 2 + 15, 1e-9);
    y += logo.y + 15;
    EXPECT_EQ(at(parts[11]).x, 0) << "any other picture is centred";
    y += size(11, 1).y + 15;
    EXPECT_NEAR(at(parts[12]).y, y, 1e-9);
    y += 35;
    EXPECT_NEAR(laid.height, (y + 50) * wu, 1e-9);
    laid.page->cleanup();
  }
  // Blank lines alone: 35 each and the bottom margin.
  LaidOutPage blanks = createStaffRollPage({text(""), text(""), text("")});
  EXPECT_TRUE(blanks.page->parts.empty());
  EXPECT_NEAR(blanks.height, (3 * 35 + 50) * displayMetrics().worldUnit(), 1e-9);
}

// The roll over pages of blank lines, whose heights are known.
TEST_F(CreditsTest, TheRollMakesEachPageAsTheLastRisesInAndFreesOnePerUpdate) {
  for (bool mapping : {false, true}) {
    SCOPED_TRACE(mapping ? "level mapping" : "normal");
    TearDown();
    SetUp();
    if (mapping) device().set("levelMapping", "true");
    start();
    const double wu = displayMetrics().worldUnit();
    const std::vector<StaffPage> pages = {StaffPage(6, text("")), StaffPage(1, text("")),
                                          StaffPage(1, text("")), StaffPage(2, text(""))};
    auto parent = Node::create("parent");
    auto roll = StaffRoll::create(*parent, pages);
    ASSERT_EQ(roll->livePages().size(), 1u);
    EXPECT_EQ(roll->livePages()[0].page->getPos(), UDIM(0.5, 1));
    EXPECT_NEAR(roll->rollTop(), -(6 * 35 + 50) * wu, 1e-9);
    const double dt = FIXED_UPDATE_INTERVAL;
    const double speed = (mapping ? 35 : 34) * wu;
    EXPECT_EQ(StaffRoll::speed(), mapping ? 35 : 34);
    // Each page is made in the first update in which the last one made has wholly risen.
    int made = 1;
    for (int i = 1; roll->lastPageMade() <= 4 && i < 100000; ++i) {
      const double top = roll->rollTop();
      roll->update(dt);
      const double y = roll->node()->transform()->y();
      ASSERT_NEAR(y, -speed * dt * i, 1e-6);
      if (roll->lastPageMade() != made) {
        ASSERT_LT(y, top);
        ASSERT_GE(y + speed * dt, top) << "made one update late";
        made = roll->lastPageMade();
        if (made <= 4) {
          const StaffRoll::LivePage& last = roll->livePages().back();
          // Right below the one before it.
          EXPECT_NEAR(last.page->getPos().y, UDIM(0, 1).y - top, 1e-6) << made;
        }
      }
    }
    EXPECT_EQ(roll->lastPageMade(), 5);
    // A page goes in the first update after its bottom has passed the top of the screen.
    while (!roll->livePages().empty()) {
      const StaffRoll::LivePage first = roll->livePages().front();
      const size_t before = roll->livePages().size();
      const double bottom = roll->node()->transform()->y() + first.page->getPos().y + first.height;
      roll->update(dt);
      if (roll->livePages().size() < before) {
        EXPECT_GE(bottom, 0) << "freed one update late";
        EXPECT_FALSE(first.page->node()) << "freed with its subtree";
      }
    }
    roll->update(dt);
    EXPECT_TRUE(roll->node()->children().empty()) << "nothing is made after the last page";
  }
}

TEST_F(CreditsTest, TwoPagesLeavingInOneUpdateGoOneUpdateApart) {
  start();
  const std::vector<StaffPage> pages = {StaffPage(1, text("")), StaffPage(1, text(""))};
  auto parent = Node::create("parent");
  auto roll = StaffRoll::create(*parent, pages);
  roll->update(3);  // the first page has risen into view: the second is made
  ASSERT_EQ(roll->livePages().size(), 2u);
  // One long update carries both pages above the screen.
  roll->update(100);
  EXPECT_EQ(roll->livePages().size(), 1u);
  roll->update(FIXED_UPDATE_INTERVAL);
  EXPECT_EQ(roll->livePages().size(), 0u);
}

}  // namespace
}  // namespace quop
