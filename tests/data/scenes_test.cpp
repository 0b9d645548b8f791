// The title scenes and the credits backgrounds of the data tree, as the title screen and the
// credits use them: each loads back through the facade as a node tree showing its backdrop
// of the catalogue and taking no input; every picture it names loads in every bitmap
// folder; the titles cover their views and their decorations come to life at "onStart" and
// stay bounded; a credits background faded out and in again is drawn again.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "core/constants.h"
#include "core/user_component_types.h"
#include "core/visual_actions.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/particle_emitter.h"
#include "engine/gfx/render.h"
#include "engine/gfx/resources.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/data_files.h"
#include "engine/scene/director.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "engine/scene/user_component.h"
#include "level/backdrop_catalogue.h"
#include "persist/pluto_persist.h"
#include "tests/data/tree.h"
#include "tests/support/engine_fixture.h"
#include "tools/levels/level_objects.h"

namespace quop::datatest {
namespace {

struct Scene {
  const char* name;
  int backdrop;        // the catalogue entry it shows
  const char* folder;  // the bitmap set of its view
  int width, height;   // its view
};
const Scene kScenes[] = {
    {"title_1024", 1, "gfx", 1024, 768}, {"title", 1, "gfx_960", 960, 640},
    {"credits_1", 8, "gfx", 1024, 768},  {"credits_2", 9, "gfx", 1024, 768},
    {"credits_3", 10, "gfx", 1024, 768}, {"credits_4", 11, "gfx", 1024, 768},
};
const Scene kTitles[] = {kScenes[0], kScenes[1]};

void walk(Node& n, const std::function<void(Node&)>& fn) {
  fn(n);
  for (const auto& c : n.children()) walk(*c, fn);
}

template <class T>
std::vector<T*> all(Node& root) {
  std::vector<T*> out;
  walk(root, [&](Node& n) {
    if (GameObject* go = n.gameObject())
      if (T* c = go->get<T>()) out.push_back(c);
  });
  return out;
}

std::vector<UserComponent*> componentsOfType(Node& root, int type) {
  std::vector<UserComponent*> out;
  walk(root, [&](Node& n) {
    if (GameObject* go = n.gameObject())
      if (auto* c = dynamic_cast<UserComponent*>(go->find(type))) out.push_back(c);
  });
  return out;
}

int countShowing(Node& root, const std::string& desc) {
  int n = 0;
  for (BitmapSource* s : all<BitmapSource>(root)) n += s->descFilename() == "data/gfx/" + desc;
  return n;
}

constexpr int kBackgroundTypes[] = {GAMEPLAY_BG_ROTATION_TYPE,  GAMEPLAY_BG_SWING_TYPE,
                                    GAMEPLAY_BG_KEYFRAME_TYPE,  GAMEPLAY_BG_ANIMATION_PLAYER_TYPE,
                                    GAMEPLAY_BG_LOOPFADER_TYPE, GAMEPLAY_BG_PARTICLE_CHANGER_TYPE};

class Scenes : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(mountDataFolder(dataDir())) << "no data tree at " << dataDir();
    levels::setupObjectModules();
  }
  void TearDown() override {
    if (target_) al_destroy_bitmap(target_);
    EngineTest::TearDown();
  }
  static std::unique_ptr<Node> load(const Scene& s) {
    LoadedImage image = PlutoPersist::load({}, std::string(LEVEL_FOLDER) + s.name + ".dat");
    EXPECT_TRUE(image) << s.name << ": " << image.error;
    return std::move(image.node);
  }
  static void useFolder(const Scene& s) {
    resources().reset();
    resources().setBitmapFolder(std::string("data/") + s.folder + "/");
  }
  // Makes the tree the current scene and starts it as the title screen does.
  static Node* current(std::unique_ptr<Node> tree) {
    director().replaceScene(std::move(tree));
    director().applySceneChanges();
    return director().currentScene();
  }
  // Draws the current scene and the HUD onto a w x h target cleared to magenta.
  ALLEGRO_BITMAP* draw(int w, int h) {
    if (target_) al_destroy_bitmap(target_);
    target_ = al_create_bitmap(w, h);
    ALLEGRO_STATE st;
    al_store_state(&st, ALLEGRO_STATE_TARGET_BITMAP);
    al_set_target_bitmap(target_);
    al_clear_to_color(al_map_rgb(255, 0, 255));
    al_restore_state(&st);
    RenderContext ctx(target_);
    director().clearEveryFrame = false;  // (as the title draws) what nothing covers stays magenta
    director().render(ctx);
    return target_;
  }
  // The points of an 8-pixel grid over the box that still show the magenta of the clearing.
  static std::vector<std::pair<int, int>> bare(ALLEGRO_BITMAP* b, int x0, int y0, int x1, int y1) {
    std::vector<std::pair<int, int>> out;
    for (int y = y0; y < y1; y += 8)
      for (int x = x0; x < x1; x += 8) {
        unsigned char r, g, bl;
        al_unmap_rgb(al_get_pixel(b, x, y), &r, &g, &bl);
        if (r == 255 && g == 0 && bl == 255) out.emplace_back(x, y);
      }
    return out;
  }
  static size_t gridPoints(int x0, int y0, int x1, int y1) {
    return static_cast<size_t>((x1 - x0 + 7) / 8) * static_cast<size_t>((y1 - y0 + 7) / 8);
  }

 private:
  ALLEGRO_BITMAP* target_ = nullptr;
};

TEST_F(Scenes, LoadAsNodeTreesShowingTheirBackdropAndTakingNoInput) {
  for (const Scene& s : kScenes) {
    SCOPED_TRACE(s.name);
    auto root = load(s);
    ASSERT_TRUE(root);
    // The backdrop hangs right under the root, as replaceScroller puts it into a scene.
    Node* backdrop = nullptr;
    for (const auto& c : root->children())
      if (c->gameObject()->find(GAMEPLAY_SCROLLER_TYPE)) backdrop = c.get();
    ASSERT_NE(backdrop, nullptr) << "no backdrop";
    auto* scroller =
        dynamic_cast<UserComponent*>(backdrop->gameObject()->find(GAMEPLAY_SCROLLER_TYPE));
    TablePtr layers = scroller->extraData()->getTable("scrollers");
    const auto& desc = scrollerDesc(s.backdrop);
    ASSERT_TRUE(layers);
    ASSERT_EQ(layers->length(), desc.size()) << "a layer of entry " << s.backdrop << " is missing";
    for (size_t i = 0; i < desc.size(); ++i) {
      TablePtr layer = layers->at(i + 1).asTable();
      ASSERT_TRUE(layer && layer->length() > 0) << "layer " << i + 1 << " has no tiles";
      Node* tile = layer->at(1).asNode();
      ASSERT_NE(tile, nullptr);
      auto* source = tile->gameObject()->get<BitmapSource>();
      ASSERT_NE(source, nullptr) << "layer " << i + 1 << " shows no picture";
      if (desc[i].filename.ends_with(".yaml")) {
        EXPECT_EQ(source->descFilename(), desc[i].filename);
      }
    }
    walk(*root, [&](Node& n) {
      EXPECT_EQ(n.gameObject()->find(GC_EVENT_RECEIVER_TYPE), nullptr)
          << "the node '" << n.name() << "' would answer the pointer";
    });
  }
}

TEST_F(Scenes, TitlesHoldTheirDecorationsButNotWhatTheTitleScreenAdds) {
  for (const Scene& s : kTitles) {
    SCOPED_TRACE(s.name);
    auto root = load(s);
    ASSERT_TRUE(root);
    EXPECT_FALSE(componentsOfType(*root, GAMEPLAY_BG_ROTATION_TYPE).empty()) << "the windmill";
    EXPECT_FALSE(componentsOfType(*root, GAMEPLAY_BG_LOOPFADER_TYPE).empty()) << "the light";
    EXPECT_FALSE(componentsOfType(*root, GAMEPLAY_BG_PARTICLE_CHANGER_TYPE).empty()) << "the notes";
    EXPECT_EQ(countShowing(*root, "Background/title/title_layer0_l.yaml"), 0);
    EXPECT_EQ(countShowing(*root, "Background/title/title_layer0_r.yaml"), 0);
    EXPECT_EQ(countShowing(*root, "Background/title/title_sun.yaml"), 1) << "one sun";
    // The title screen adds the guitar boy on every class but the phones'.
    EXPECT_EQ(countShowing(*root, "UI/title_hero.yaml"), std::string(s.name) == "title" ? 1 : 0);
  }
}

TEST_F(Scenes, EveryPictureAScenesNamesLoadsInEveryBitmapFolder) {
  for (const char* folder : kBitmapFolders) {
    SCOPED_TRACE(folder);
    std::vector<std::string> broken;
    for (const Scene& s : kScenes) {
      resources().reset();
      resources().setBitmapFolder(std::string("data/") + folder + "/");
      auto root = load(s);
      ASSERT_TRUE(root) << s.name;
      std::set<std::string> images;
      for (BitmapSource* b : all<BitmapSource>(*root)) {
        auto src = resources().bitmapSource(b->descFilename());
        if (src->placeholder || src->frames.empty() || !src->frames[0].valid())
          broken.push_back(std::string(s.name) + ": " + b->descFilename());
      }
      for (ParticleEmitter* e : all<ParticleEmitter>(*root)) images.insert(e->textureFilename());
      if (!componentsOfType(*root, GAMEPLAY_BG_PARTICLE_CHANGER_TYPE).empty())
        for (int k = 1; k <= 16; ++k) images.insert("UI/title/note_" + std::to_string(k) + ".png");
      // Images are found in the folder itself, drawn at its scale.
      for (const std::string& name : images)
        if (resources().resolveImage(name).rfind(std::string("data/") + folder + "/", 0) != 0)
          broken.push_back(std::string(s.name) + ": " + name);
    }
    EXPECT_TRUE(broken.empty()) << "pictures that do not load from data/" << folder
                                << joinLines(broken);
  }
}

// The title stays on screen with the camera at (0, 0): its backdrop covers the whole view,
// also the widest view of the classes that read it (16:9 of the 768-high set).
TEST_F(Scenes, TitlesCoverTheirViews) {
  struct View {
    Scene scene;
    int width;
  } views[] = {{kTitles[0], 1024}, {kTitles[0], 1366}, {kTitles[1], 960}};
  for (const View& v : views) {
    SCOPED_TRACE(std::string(v.scene.name) + " at " + std::to_string(v.width));
    useFolder(v.scene);
    Node* title = current(load(v.scene));
    ASSERT_NE(title, nullptr);
    visit(*title, "onStart");
    steps(1);  // the backdrop places its tiles
    auto holes = bare(draw(v.width, v.scene.height), 0, 0, v.width, v.scene.height);
    EXPECT_TRUE(holes.empty()) << holes.size() << " points uncovered, the first at ("
                               << holes[0].first << ", " << holes[0].second << ")";
  }
}

// Every layer of a scene's backdrop, drifting layers too, lies edge to edge across the view
// at every moment: 50 s of drift take the near layers of the credits and the title's clouds
// more than a tile's width along. A layer short of tiles would open a gap at one edge.
TEST_F(Scenes, BackdropLayersStayAcrossTheWholeViewWhileTheyDrift) {
  struct View {
    Scene scene;
    int width;
  } views[] = {{kScenes[0], 1024}, {kScenes[0], 1366}, {kScenes[1], 960}, {kScenes[2], 1024},
               {kScenes[3], 1024}, {kScenes[4], 1024}, {kScenes[5], 1024}};
  for (const View& v : views) {
    SCOPED_TRACE(std::string(v.scene.name) + " at " + std::to_string(v.width));
    useFolder(v.scene);
    Node* scene = current(load(v.scene));
    ASSERT_NE(scene, nullptr);
    auto* scroller = componentsOfType(*scene, GAMEPLAY_SCROLLER_TYPE).at(0);
    TablePtr layers = scroller->extraData()->getTable("scrollers");
    std::vector<std::string> gaps;
    for (int second = 0; second <= 50 && gaps.empty(); ++second) {
      steps(60);
      for (size_t i = 1; i <= layers->length(); ++i) {
        TablePtr layer = layers->at(i).asTable();
        const double w = layer->getNumber("width");
        std::vector<double> lefts;
        for (size_t k = 1; k <= layer->length(); ++k)
          lefts.push_back(layer->at(k).asNode()->position().x - w / 2);
        std::sort(lefts.begin(), lefts.end());
        bool joined = true;
        for (size_t k = 1; k < lefts.size(); ++k)
          joined = joined && lefts[k] <= lefts[k - 1] + w + 0.5;
        if (!joined || lefts.front() > 0.5 || lefts.back() + w < v.width - 0.5)
          gaps.push_back("layer " + std::to_string(i) + " after " + std::to_string(second + 1) +
                         " s: from " + std::to_string(lefts.front()) + " to " +
                         std::to_string(lefts.back() + w));
      }
    }
    EXPECT_TRUE(gaps.empty()) << joinLines(gaps);
  }
}

TEST_F(Scenes, TitleDecorationsComeToLifeAtOnStartAndStayBounded) {
  for (const Scene& s : kTitles) {
    SCOPED_TRACE(s.name);
    useFolder(s);
    Node* title = current(load(s));
    ASSERT_NE(title, nullptr);
    std::vector<UserComponent*> animated;
    for (int type : kBackgroundTypes)
      for (UserComponent* c : componentsOfType(*title, type)) animated.push_back(c);
    ASSERT_FALSE(animated.empty());
    Node* sails = componentsOfType(*title, GAMEPLAY_BG_ROTATION_TYPE)[0]->gameObject()->node();
    Sprite* light =
        componentsOfType(*title, GAMEPLAY_BG_LOOPFADER_TYPE)[0]->gameObject()->get<Sprite>();
    Node* notes =
        componentsOfType(*title, GAMEPLAY_BG_PARTICLE_CHANGER_TYPE)[0]->gameObject()->node();
    auto* emitter = notes->gameObject()->get<ParticleEmitter>();
    ASSERT_TRUE(light && emitter);

    // Nothing moves before the title screen's visit.
    const double rest = sails->transform()->rotation();
    steps(30);
    EXPECT_EQ(sails->transform()->rotation(), rest);
    visit(*title, "onStart");
    for (UserComponent* c : animated) EXPECT_TRUE(c->extraData()->getBool("started"));

    int nodes = 0;
    walk(*title, [&](Node&) { ++nodes; });
    const double emitterY = notes->worldMatrix().apply({0, 0}).y;
    double alphaLo = 1, alphaHi = 0, highest = 0;
    size_t most = 0;
    std::set<std::string> pictures;
    for (int i = 0; i < 600; ++i) {
      steps(1);
      alphaLo = std::min(alphaLo, light->alpha());
      alphaHi = std::max(alphaHi, light->alpha());
      most = std::max(most, emitter->particles().size());
      for (const Particle& p : emitter->particles())
        highest = std::max(highest, emitterY - p.position.y);
      pictures.insert(emitter->textureFilename());
    }
    EXPECT_GT(std::fabs(sails->transform()->rotation() - rest), M_PI) << "the sails turned";
    EXPECT_GT(alphaHi - alphaLo, 0.5) << "the light swells and fades";
    EXPECT_GT(highest, 60) << "the notes rise";
    EXPECT_GE(pictures.size(), 4u) << "the notes change their picture";
    // Ten seconds of notes, and only the few of the last seconds are alive: they go.
    EXPECT_GT(most, 0u);
    EXPECT_LE(most, 16u);
    int after = 0;
    walk(*title, [&](Node&) { ++after; });
    EXPECT_EQ(after, nodes) << "the scene grows";
  }
}

// The credits fade their backgrounds as wholes, setting every sprite's alpha.
TEST_F(Scenes, ACreditsBackgroundFadedOutAndInIsDrawnAgain) {
  for (int k = 2; k < 6; ++k) {
    const Scene& s = kScenes[k];
    SCOPED_TRACE(s.name);
    current(Node::create("credits_scene"));
    auto tree = load(s);
    ASSERT_TRUE(tree);
    tree->setZOrder(1000);
    GameObject* root = tree->gameObject();
    director().hud().addChild(std::move(tree));
    steps(120);  // the near layer drifts on by itself
    // The strip along the top of the design screen, and nothing below it.
    const size_t strip = gridPoints(0, 0, 1024, 200);
    EXPECT_TRUE(bare(draw(1024, 768), 0, 0, 1024, 200).empty()) << "the strip has holes";
    EXPECT_EQ(bare(draw(1024, 768), 0, 300, 1024, 768).size(), gridPoints(0, 300, 1024, 768));
    changeAlphaRecursive(root, 0);
    EXPECT_EQ(bare(draw(1024, 768), 0, 0, 1024, 200).size(), strip) << "faded out, yet drawn";
    changeAlphaRecursive(root, 1);
    steps(1);
    EXPECT_TRUE(bare(draw(1024, 768), 0, 0, 1024, 200).empty()) << "not drawn again";
    director().hud().removeChild(root->node());
  }
}

}  // namespace
}  // namespace quop::datatest
