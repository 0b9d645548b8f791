// The object palette: paging within and between its four pages, kept from one opening to
// the next; a pick that puts the object into the level under the editor, selected and
// following the pointer; a prefab that cannot be read leaving nothing to place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "editor/object_palette.h"
#include "editor/palette_lists.h"
#include "engine/base/log.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text_drawer.h"
#include "engine/scene/transform.h"
#include "persist/persist_files.h"
#include "tests/editor/editor_fixture.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/labels.h"

namespace quop::testing {
namespace {

class ObjectPaletteTest : public EditorTest {
 protected:
  // Add on the command menu.
  void openPalette() {
    press({40, 40}, 2);
    release({712, 284}, 2);
    steps(1);
    ASSERT_TRUE(paletteWidgets().centerThumb) << "the palette is on screen";
  }
  void clickButton(const Button& b) { click(b.getPos() + Vec2{10, 10}); }
  // What the three slots show, "" for an empty one.
  static std::vector<std::string> slots() {
    const PaletteWidgets& w = paletteWidgets();
    return {w.leftThumb->descFilename(), w.centerThumb->descFilename(),
            w.rightThumb->descFilename()};
  }
  static std::string caption() { return paletteWidgets().caption->textDrawer()->text(); }
  static std::string gfx(const std::string& name) { return "data/gfx/" + name; }
  void pickCentre() { click(paletteWidgets().centerThumb->node()->worldPosition()); }
};

TEST_F(ObjectPaletteTest, ArrowsPageWithinAndBetweenPagesAndTheViewIsKeptForTheNextOpening) {
  open();
  openPalette();
  const PaletteWidgets* w = &paletteWidgets();
  EXPECT_EQ(caption(), "Plain Objects");
  EXPECT_EQ(slots(), (std::vector<std::string>{"", "empty.yaml", "Item/key.yaml"}));
  // Every thumbnail fits 128 x 128, the large ones shrunk and the small ones grown.
  for (int k = 0; k < 12; ++k) {
    const Vec2 size = w->centerThumb->sprite()->contentSize();
    const Vec2 scale = w->centerThumb->node()->transform()->scale();
    EXPECT_NEAR(std::max(size.x * scale.x, size.y * scale.y), 128, 0.5) << k;
    clickButton(*w->right);
  }
  EXPECT_EQ(paletteThumbnailIndex(), 13);
  // Up on the first page, Down on the last keep the page and go back to its first entry.
  struct Step {
    const char* arrow;
    int page, centre;
    const char* caption;
  };
  const Step steps_[] = {
      {"up", 1, 1, "Plain Objects"},     {"down", 2, 1, "Prefab Objects"},
      {"down", 3, 1, "Background Objs"}, {"down", 4, 1, "Foreground Objs"},
      {"down", 4, 1, "Foreground Objs"}, {"up", 3, 1, "Background Objs"},
  };
  for (const Step& s : steps_) {
    clickButton(*w->right);
    clickButton(std::string(s.arrow) == "up" ? *w->up : *w->down);
    EXPECT_EQ(palettePageIndex(), s.page) << s.arrow;
    EXPECT_EQ(paletteThumbnailIndex(), s.centre);
    EXPECT_EQ(caption(), s.caption);
  }
  // The ends of a page: the outer slot is empty and the arrow goes no further.
  clickButton(*w->left);
  EXPECT_EQ(paletteThumbnailIndex(), 1);
  for (int k = 0; k < 20; ++k) clickButton(*w->right);
  EXPECT_EQ(paletteThumbnailIndex(), 18);
  EXPECT_EQ(slots(),
            (std::vector<std::string>{"UI/title_hero.yaml", "UI/title/title_girlhead.yaml", ""}));
  clickButton(*w->left);
  clickButton(*w->exit);
  EXPECT_FALSE(paletteWidgets().centerThumb);
  EXPECT_EQ(currentState(), STATE_FREE) << "nothing made";
  openPalette();
  EXPECT_EQ(palettePageIndex(), 3);
  EXPECT_EQ(paletteThumbnailIndex(), 17);
}

// Rows whose thumbnail and creation differ, and the prefab rows that share a file or a
// thumbnail.
TEST_F(ObjectPaletteTest, EachRowMakesItsOwnObject) {
  struct Row {
    int page, k;
    std::string thumbnail, made;  // the picture of a tile, the prefab file, or "empty"
  };
  const Row rows[] = {
      {1, 1, "empty.yaml", "empty"},
      {1, 11, "wall_thumb.yaml", "wall.yaml"},
      {1, 48, "portal_base.yaml", "portal_base.yaml"},
      {2, 16, "trap.yaml", "stab.prefab"},
      {2, 33, "trap.yaml", "stab.prefab"},
      {2, 38, "trap.yaml", "sunspike.prefab"},
      {3, 1, "Background/ep901/bg901_pipe.yaml", "Background/ep901/bg901_pipe.yaml"},
      {4, 1, "foreground/qc_02.yaml", "foreground/qc_02.yaml"},
      {4, 15, "foreground/qc_16.yaml", "foreground/qc_16.yaml"},
      {4, 57, "foreground/wc_42.yaml", "foreground/wc_42.yaml"},
  };
  EXPECT_EQ(paletteEntryCount(1), 48);
  EXPECT_EQ(paletteEntryCount(2), 38);
  EXPECT_EQ(paletteEntryCount(3), 18);
  EXPECT_EQ(paletteEntryCount(4), 57);
  EXPECT_EQ(paletteThumbnail(3, 19), "") << "no 19th backdrop entry";
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.page) + "/" + std::to_string(r.k));
    EXPECT_EQ(paletteThumbnail(r.page, r.k), r.thumbnail);
    std::unique_ptr<Node> n = createPaletteObject(r.page, r.k);
    ASSERT_TRUE(n);
    auto* receiver = n->gameObject()->get<EventReceiver>();
    ASSERT_NE(receiver, nullptr) << "selectable";
    if (r.made == "empty") {
      EXPECT_EQ(n->gameObject()->get<Sprite>(), nullptr);
      EXPECT_EQ(Vec2(receiver->width, receiver->height), Vec2(200, 75));
    } else if (r.page == 2) {
      LoadedImage file = PlutoPersist::load({}, "data/prefab/" + r.made);
      ASSERT_TRUE(file.node);
      EXPECT_EQ(*PlutoPersist::saveToBuffer({}, Value(n.get())),
                *PlutoPersist::saveToBuffer({}, Value(file.node.get())));
    } else {
      EXPECT_EQ(n->gameObject()->get<BitmapSource>()->descFilename(), gfx(r.made));
    }
  }
}

TEST_F(ObjectPaletteTest, APickPutsTheObjectInTheLevelSelectedAndFollowingThePointer) {
  Node* level = open();
  openPalette();
  for (int k = 1; k < 11; ++k) clickButton(*paletteWidgets().right);
  pickCentre();  // the tile of "wall.yaml", picked before the editor is back
  EXPECT_EQ(currentState(), STATE_PLACEOBJECT);
  Node* made = EditorSelection::get();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->parent(), level);
  steps(1);
  EXPECT_EQ(director().currentScene(), level);
  EXPECT_EQ(currentState(), STATE_PLACEOBJECT) << "the editor comes back placing";
  moveTo({0, 0}, {400, 300}, 0);
  EXPECT_EQ(made->position(), Vec2(400, 300));
  press({400, 300});
  release({400, 300});
  EXPECT_EQ(currentState(), STATE_FREE);
  EXPECT_EQ(made->parent(), level);
}

// A broken prefab where the game reads it (a designer's own, read ahead of the data tree):
// nothing is added, nothing selected, and the next press ends the placement.
TEST_F(ObjectPaletteTest, APrefabThatCannotBeReadLeavesNothingToPlace) {
  Node* level = open();
  std::filesystem::create_directories(documents() / "data/prefab");
  std::ofstream(documents() / "data/prefab/stab.prefab") << "not an image";
  mountSavedDataFolders();
  openPalette();
  clickButton(*paletteWidgets().down);
  for (int k = 1; k < 16; ++k) clickButton(*paletteWidgets().right);
  LogCapture log;
  pickCentre();
  steps(1);
  EXPECT_TRUE(log.contains("Palette: the prefab data/prefab/stab.prefab cannot be read"));
  EXPECT_EQ(level->childCount(), 0u);
  EXPECT_EQ(EditorSelection::get(), nullptr);
  EXPECT_EQ(currentState(), STATE_PLACEOBJECT);
  press({400, 300});
  EXPECT_EQ(currentState(), STATE_FREE);
  EXPECT_EQ(level->childCount(), 0u);
}

}  // namespace
}  // namespace quop::testing
