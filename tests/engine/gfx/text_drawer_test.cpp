// Text: font descriptions and the mapping of font names, measurement of English and Chinese
// text, and the fallbacks when a description or a TTF is missing.
#include "engine/gfx/text_drawer.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "tests/engine/gfx/data_fixture.h"

namespace quop {
namespace {

// Labels are placed on the director's HUD and not in a scene, so these tests need no scene of
// their own.
class TextTest : public DataTest {
 protected:
  // Each call adds another label, and node then points to the newest one. Earlier labels stay on
  // the HUD, so a test can compare two drawers.
  TextDrawer* drawer() {
    node = director().hud().addChild(Node::create("label"));
    return node->gameObject()->add<TextDrawer>();
  }
  Node* node = nullptr;
};

TEST(FontNames, MapToAFileAndSize) {
  struct Case {
    const char* name;
    const char* file;
    int size;
  };
  // The number after the last underscore is the size, and a name starting with "chinese", in
  // either case, picks the CJK font. No number, or one out of range such as 99999, gives 18.
  for (Case c :
       {Case{"showcard_30.yaml", LATIN_FONT_FILE, 30}, Case{"lucida_18.yaml", LATIN_FONT_FILE, 18},
        Case{"berlin_sans_fb_demi_27.yaml", LATIN_FONT_FILE, 27},
        Case{"chinese_heiti.yaml", CJK_FONT_FILE, 18}, Case{"Chinese_24.yaml", CJK_FONT_FILE, 24},
        Case{"plain", LATIN_FONT_FILE, 18}, Case{"huge_99999.yaml", LATIN_FONT_FILE, 18}}) {
    FontChoice f = mapFontName(c.name);
    EXPECT_EQ(f.file, c.file) << c.name;
    EXPECT_EQ(f.size, c.size) << c.name;
  }
}

TEST_F(TextTest, MeasuresLinesInTheDescribedFont) {
  // The font comes from the machine and not from the data tree, so the test is skipped where it is
  // not installed.
  if (!findFontFile(LATIN_FONT_FILE)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  writeFile("data/font/showcard_30.yaml", "file: DejaVuSans.ttf\nsize: 30\n");
  TextDrawer* t = drawer();
  t->loadFont("showcard_30.yaml");
  ASSERT_TRUE(t->hasFont());
  EXPECT_FALSE(t->font()->isBuiltin());
  // A font alone has no extent: without text even the height is zero.
  EXPECT_EQ(t->width(), 0);
  EXPECT_EQ(t->height(), 0);
  t->setText("Hi");
  double narrow = t->width(), lineHeight = t->height();
  t->setText("Hi there");
  EXPECT_GT(t->width(), narrow);
  EXPECT_EQ(t->height(), lineHeight);
  EXPECT_GE(lineHeight, 30);
  t->setText("Hi there\nHi");
  // Exactly twice the height, so no extra space is put between lines.
  EXPECT_EQ(t->height(), 2 * lineHeight) << "two lines";
  EXPECT_DOUBLE_EQ(t->width(), t->font()->textWidth("Hi there")) << "the widest line";

  TextDrawer* bigger = drawer();
  bigger->loadFont("showcard_30.yaml", 60);
  bigger->setText("Hi there");
  // The size goes from the described 30 to 60. The limit is 1.5 and not 2, since glyph widths need
  // not scale exactly.
  EXPECT_GT(bigger->width(), 1.5 * t->width()) << "a size given with the name wins";
}

TEST_F(TextTest, ChineseTextUsesTheCjkFont) {
  if (!findFontFile(CJK_FONT_FILE)) GTEST_SKIP() << "fonts-wqy-microhei is not installed";
  LogCapture log;
  TextDrawer* t = drawer();
  t->loadFont("chinese_heiti.yaml", 24);  // no description: the name maps to the CJK font
  EXPECT_TRUE(log.contains("wqy-microhei.ttc"));
  t->setText("解锁成就");
  // Half the font size for each glyph, 48 in all, is a low limit that the wide characters must
  // pass.
  EXPECT_GT(t->width(), 4 * 12) << "four wide glyphs";
  EXPECT_GT(t->height(), 20);
}

// A text checker asks the font itself whether it draws a character: a glyph outside the
// font's character map would show as a box.
TEST_F(TextTest, FontsKnowWhichCharactersTheyDraw) {
  if (!findFontFile(CJK_FONT_FILE) || !findFontFile(LATIN_FONT_FILE))
    GTEST_SKIP() << "fonts-wqy-microhei or fonts-dejavu-core is not installed";
  // No descriptions are written, so each name is mapped to its font. Both answers are checked for
  // each font, so a check that always agreed would fail.
  struct Case {
    const char* font;
    char32_t c;
    bool drawn;
  } cases[] = {
      {"chinese_heiti.yaml", U'解', true}, {"chinese_heiti.yaml", U'，', true},
      {"chinese_heiti.yaml", U'7', true},  {"chinese_heiti.yaml", U'\U00020000', false},
      {"showcard_30.yaml", U'A', true},    {"showcard_30.yaml", U'解', false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(loadFont(c.font)->hasGlyph(c.c), c.drawn)
        << c.font << " U+" << std::hex << static_cast<uint32_t>(c.c);
}

TEST_F(TextTest, MissingTtfFallsBackToTheBuiltinFontWithALogLine) {
  // Two different faults: this description is well formed but names a font that does not exist,
  // while the next is not valid YAML. Both must still leave the drawer with a font.
  writeFile("data/font/odd.yaml", "file: no-such-font.ttf\nsize: 20\n");
  writeFile("data/font/broken.yaml", "file: [\n");
  LogCapture log;
  TextDrawer* t = drawer();
  t->loadFont("odd.yaml");
  ASSERT_TRUE(t->hasFont());
  EXPECT_TRUE(log.contains("no-such-font.ttf"));
  t->setText("abc");
  EXPECT_GT(t->width(), 0);
  TextDrawer* u = drawer();
  u->loadFont("broken.yaml");
  EXPECT_TRUE(log.contains("data/font/broken.yaml is malformed"));
  EXPECT_TRUE(u->hasFont());
}

TEST_F(TextTest, DrawsItsTextAtItsOffsetInItsColour) {
  if (!findFontFile(LATIN_FONT_FILE)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  TextDrawer* t = drawer();
  // There is no description for this name, so it maps to the Latin font at size 40.
  t->loadFont("label_40.yaml");
  t->setText("MM MM");  // a space never breaks the line
  t->setColor(Color::rgb(0, 255, 0));
  t->setOffset({20, 30});
  ALLEGRO_BITMAP* out = target(200, 120);
  {
    // The context has its own block, so it is gone before the pixels are read.
    RenderContext ctx(out);
    director().render(ctx);
  }
  int green = 0, outside = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x) {
      // Pixels with less than half green are passed over, so the faint edges of letters count
      // neither inside nor outside.
      if (pixel(out, x, y).g < 128) continue;
      // The offset is the top left corner of the text, so its box runs from (20, 30) over the
      // measured width and height.
      bool in = x >= 20 && x <= 20 + t->width() && y >= 30 && y <= 30 + t->height();
      (in ? green : outside)++;
    }
  // Enough pixels to show that letters were drawn; without this, an empty picture would pass the
  // check that follows.
  EXPECT_GT(green, 100);
  EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace quop
