// The particle emitter's roll-up: the layout by shape, the shape step wrapping both ways,
// every parameter stepped into the emitter and shown, pause, the texture chosen in the
// chooser, removal, and an emitter stepped far out of range still running sanely.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/property_observers.h"
#include "editor/bitmap_chooser.h"
#include "editor/editor_pane.h"
#include "editor/inspector_rollup.h"
#include "editor/particle_rollup.h"
#include "engine/gfx/particle_emitter.h"
#include "engine/gfx/text_drawer.h"
#include "tests/editor/editor_fixture.h"
#include "ui/animation_widget.h"
#include "ui/button.h"
#include "ui/checkbox.h"
#include "ui/editor_widgets.h"
#include "ui/labels.h"
#include "ui/ui_manager.h"

namespace quop::testing {
namespace {

// Shows the roll-ups of one object's emitter on the heads-up layer, as the pane does.
class OneRollupHost : public RollupHost {
 public:
  GameObject* inspectedObject() const override { return object; }
  // Takes the old roll-up down before the object changes, then builds again. A null object, or one
  // whose emitter is gone, ends with no roll-up, since build() clears the pointer before it looks
  // for anything.
  void refreshEditingObject(GameObject* o) override {
    ++refreshes;
    drop();
    object = o;
    build();
  }
  // The pointer is reset first so that each early return leaves it null. The removal test relies
  // on this: once the emitter is gone, find() gives null and no stale roll-up may remain here.
  void build() {
    rollup.reset();
    Component* c = object ? object->find(GC_PARTICLE_EMITTER_TYPE) : nullptr;
    const RollupBuilder* builder = findRollupBuilder(GC_PARTICLE_EMITTER_TYPE);
    if (!c || !builder) return;
    // The registry hands back a roll-up through a general builder. If it is of another class the
    // cast yields null, and nothing is registered or added to the UI.
    rollup = std::dynamic_pointer_cast<ParticleEmitterRollup>((*builder)(*object, *c));
    if (!rollup) return;
    // The host poses as the pane, so a button in the roll-up that asks for a rebuild ends up in
    // refreshEditingObject above and raises the refresh count.
    rollup->editorPane = this;
    rollup->registerObservers();
    rollup->layout();
    UIManager::addWidget(rollup);
  }
  // Removes the widget but keeps the pointer, so the object itself lives on until build() or an
  // explicit reset. TearDown calls this again after tests that have already dropped the roll-up,
  // so a second call has to be harmless.
  void drop() {
    if (rollup) UIManager::removeWidgetPurge(*rollup);
  }
  GameObject* object = nullptr;
  std::shared_ptr<ParticleEmitterRollup> rollup;
  int refreshes = 0;
};

class ParticleRollupTest : public EditorTest {
 protected:
  // Only the emitter is made here, not its roll-up. Tests can therefore set a shape, a pause or a
  // life first and check that show() picks it up.
  void SetUp() override {
    EditorTest::SetUp();
    Node* n = director().currentScene()->addChild(Node::create("emitter"));
    emitter = n->gameObject()->add<ParticleEmitter>();
    host.object = n->gameObject();
  }
  // The roll-up goes first, while the scene and the emitter it observes still exist.
  void TearDown() override {
    host.drop();
    EditorTest::TearDown();
  }
  // The reference lasts only until the host builds again or lets its roll-up go. A test that
  // rebuilds must fetch the roll-up anew from the host.
  ParticleEmitterRollup& show() {
    host.build();
    EXPECT_TRUE(host.rollup) << "the inspector has a roll-up for particle emitters";
    return *host.rollup;
  }
  static std::string text(const ParamInput& input) { return input.label->textDrawer()->text(); }
  // The roll-up's widgets top to bottom, as its children stand after its layout.
  std::vector<const UIWidget*> stack() const {
    std::vector<const UIWidget*> out;
    // Each child node is traced back to its widget through the UI registry, so the result can be
    // compared by pointer with the roll-up's members. A lookup that yields no widget leaves a null
    // in its place, which keeps positions and the count in line with the children.
    for (const auto& child : host.rollup->node()->children())
      out.push_back(dynamic_cast<const UIWidget*>(UIManager::registeredWidget(child.get()).get()));
    return out;
  }
  // Asks about this roll-up's node, because the size inputs that do not fit the shape still exist
  // as objects while they are off the roll-up.
  bool attached(const UIWidget& w) const { return UIManager::hasWidget(w, host.rollup->node()); }
  // Goes through real mouse events, so the button must be on screen and hit by the point 4 pixels
  // in from its position. Tests that call press() skip that and also reach detached inputs.
  void clickAt(const Button& b) { click(b.node()->worldPosition() + Vec2{4, 4}); }

  ParticleEmitter* emitter = nullptr;
  OneRollupHost host;
};

TEST_F(ParticleRollupTest, TheSizeInputsOfTheShapeStandAtTheBottomAndFollowAShapeStep) {
  emitter->setShape(PARTICLE_SHAPE_RECT);
  ParticleEmitterRollup& r = show();
  // Gives the last n widgets of a freshly read stack, so it can be used again after the layout
  // changes. n must not exceed the stack's size.
  auto bottom = [&](size_t n) {
    std::vector<const UIWidget*> s = stack();
    return std::vector<const UIWidget*>(s.end() - static_cast<long>(n), s.end());
  };
  const UIWidget* header = r.headLabel.get();
  ASSERT_EQ(stack().front(), header);
  EXPECT_EQ(stack()[1], r.minusButton.get());
  EXPECT_EQ(stack()[2], r.typeInput.get());
  EXPECT_EQ(bottom(2), (std::vector<const UIWidget*>{r.widthInput.get(), r.heightInput.get()}));
  EXPECT_FALSE(attached(*r.radiusInput));
  EXPECT_EQ(text(*r.typeInput), "TYPE: RECT");
  // Stacked without gaps or overlaps.
  double y = 0;
  // y is the sum of the heights so far: with heights of 20 and 30, the third widget must stand at
  // exactly 50. A gap or an overlap shifts the first widget after it.
  for (const UIWidget* w : stack()) {
    EXPECT_DOUBLE_EQ(w->getPos().y, y);
    y += w->getRect().y;
  }

  clickAt(*r.typeInput->upButton);
  EXPECT_EQ(emitter->shape(), PARTICLE_SHAPE_CIRCLE_EDGE);
  EXPECT_EQ(bottom(1), (std::vector<const UIWidget*>{r.radiusInput.get()}));
  EXPECT_FALSE(attached(*r.widthInput));
  EXPECT_FALSE(attached(*r.heightInput));
  EXPECT_EQ(text(*r.typeInput), "TYPE: CIRCLE EDGE") << "the emitter reports its shape";
  // The radius input takes the place right under the frequency input, so the removed width and
  // height leave no hole.
  EXPECT_DOUBLE_EQ(r.radiusInput->getPos().y, r.freqInput->getPos().y + r.freqInput->getRect().y);
  EXPECT_EQ(stack().size(), 19u) << "caption, 16 widgets and the radius input";
}

TEST_F(ParticleRollupTest, TheShapeStepWrapsAroundBothWays) {
  ParticleEmitterRollup& r = show();
  const struct {
    int from;
    bool up;
    int to;
  } cases[] = {
      {0, false, PARTICLE_SHAPE_COUNT - 1},
      {PARTICLE_SHAPE_COUNT - 1, true, 0},
      {0, true, 1},
  };
  for (const auto& c : cases) {
    // The shape is set on the emitter while the roll-up is already up, so the click must step from
    // the emitter's present value. It also makes the rows independent of each other.
    emitter->setShape(c.from);
    clickAt(c.up ? *r.typeInput->upButton : *r.typeInput->downButton);
    EXPECT_EQ(emitter->shape(), c.to) << c.from << (c.up ? " up" : " down");
  }
}

// Every input steps its own parameter by its own step, both ways, without bounds; the
// texts follow what the emitter reports.
TEST_F(ParticleRollupTest, EveryInputStepsItsParameterAndShowsIt) {
  ParticleEmitterRollup& r = show();
  // Each row ties an input to the getter it must move, its step and its caption, through pointers
  // to members. An input wired to the wrong parameter fails on its own row.
  const struct {
    std::shared_ptr<ParamInput> ParticleEmitterRollup::*input;
    double (ParticleEmitter::*get)() const;
    double step;
    const char* shown;
  } rows[] = {
      {&ParticleEmitterRollup::radiusInput, &ParticleEmitter::radius, 1, "Radius: "},
      {&ParticleEmitterRollup::widthInput, &ParticleEmitter::width, 1, "Width: "},
      {&ParticleEmitterRollup::heightInput, &ParticleEmitter::height, 1, "Height: "},
      {&ParticleEmitterRollup::maxLifeInput, &ParticleEmitter::maxLife, 0.1, "Max Life: "},
      {&ParticleEmitterRollup::minLifeInput, &ParticleEmitter::minLife, 0.1, "Min Life: "},
      {&ParticleEmitterRollup::maxSpeedInput, &ParticleEmitter::maxSpeed, 1, "Max Speed: "},
      {&ParticleEmitterRollup::minSpeedInput, &ParticleEmitter::minSpeed, 1, "Min Speed: "},
      {&ParticleEmitterRollup::accelerationInput, &ParticleEmitter::acceleration, 0.1, "Accel: "},
      {&ParticleEmitterRollup::maxDirectionInput, &ParticleEmitter::maxDirection, 1, "Max Dir: "},
      {&ParticleEmitterRollup::minDirectionInput, &ParticleEmitter::minDirection, 1, "Min Dir: "},
      {&ParticleEmitterRollup::maxAlphaInput, &ParticleEmitter::maxAlpha, 1, "Max Alpha: "},
      {&ParticleEmitterRollup::minAlphaInput, &ParticleEmitter::minAlpha, 1, "Min Alpha: "},
      {&ParticleEmitterRollup::maxRotationSpeedInput, &ParticleEmitter::maxRotationSpeed, 1,
       "MaxRotSpeed: "},
      {&ParticleEmitterRollup::minRotationSpeedInput, &ParticleEmitter::minRotationSpeed, 1,
       "MinRotSpeed: "},
      {&ParticleEmitterRollup::freqInput, &ParticleEmitter::frequency, 1, "Freq: "},
  };
  for (const auto& row : rows) {
    ParamInput& input = *(r.*row.input);
    const double before = (emitter->*row.get)();
    // Pressed directly because the radius, width and height inputs are not all on the roll-up for
    // one shape, and a detached one cannot be clicked.
    input.upButton->press();
    // A tolerance is needed since 0.1 has no exact binary form.
    EXPECT_NEAR((emitter->*row.get)(), before + row.step, 1e-9) << row.shown;
    EXPECT_EQ(text(input), row.shown + Value((emitter->*row.get)()).toString());
    // Down past the start: a step of the same size, and nothing stops at 0.
    for (int i = 0; i < 3; ++i) input.downButton->press();
    // One step up and three down leave two below the start: a maximum life of 1 goes to 1.1 and
    // then to 0.8.
    EXPECT_NEAR((emitter->*row.get)(), before - 2 * row.step, 1e-9) << row.shown;
    EXPECT_EQ(text(input), row.shown + Value((emitter->*row.get)()).toString());
  }
}

TEST_F(ParticleRollupTest, TenLifeStepsRaiseTheLifeByOneWithoutABound) {
  emitter->setMaxLife(9.5);
  ParticleEmitterRollup& r = show();
  EXPECT_EQ(text(*r.maxLifeInput), "Max Life: 9.5");
  for (int i = 0; i < 10; ++i) clickAt(*r.maxLifeInput->upButton);
  // The sum of ten steps of 0.1 may be off by a rounding error, hence the tolerance. The text
  // below is compared exactly, so such an error must not show up in it.
  EXPECT_NEAR(emitter->maxLife(), 10.5, 1e-9);
  EXPECT_EQ(text(*r.maxLifeInput), "Max Life: 10.5") << "written in its shortest form";
  // A minimum may pass its maximum.
  for (int i = 0; i < 120; ++i) r.minLifeInput->upButton->press();
  // 120 steps of 0.1 add 12, which passes 10.5 from any start above -1.5.
  EXPECT_GT(emitter->minLife(), emitter->maxLife());
}

TEST_F(ParticleRollupTest, PauseShowsAndSetsTheEmittersState) {
  emitter->setPaused(true);
  ParticleEmitterRollup& r = show();
  EXPECT_TRUE(r.pauseCheckbox->checked());
  // Building the checkbox in its checked state must not write back to the emitter and flip it.
  EXPECT_TRUE(emitter->isPaused());
  r.pauseCheckbox->press();
  EXPECT_FALSE(emitter->isPaused());
  r.pauseCheckbox->press();
  EXPECT_TRUE(emitter->isPaused());
}

TEST_F(ParticleRollupTest, ATextureChosenInTheChooserIsLoadedAndShownByTheRebuiltRollup) {
  // A pointer rather than a reference, because the rebuild below replaces the roll-up and this
  // must then be aimed at the new one.
  ParticleEmitterRollup* r = &show();
  EXPECT_EQ(r->filenameLabel->textDrawer()->text(), "") << "no texture yet";
  clickAt(*r->chooseBitmapButton);
  const BitmapChooserWidgets& w = bitmapChooserWidgets();
  ASSERT_TRUE(w.centerThumb) << "the chooser is on screen";
  clickAt(*w.right);
  clickAt(*w.right);
  // Two clicks to the right end at 3, so the chooser opened on thumbnail 1.
  ASSERT_EQ(bitmapChooserThumbnailIndex(), 3);
  click(w.centerThumb->node()->worldPosition());
  EXPECT_FALSE(bitmapChooserWidgets().centerThumb) << "the chooser closed";
  EXPECT_EQ(emitter->textureFilename(), "particle/movingplatform_dust.png");
  host.refreshEditingObject(host.object);
  r = host.rollup.get();
  EXPECT_EQ(r->filenameLabel->textDrawer()->text(), "particle/movingplatform_dust.png");
}

TEST_F(ParticleRollupTest, TheMinusButtonRemovesTheEmitterAndThePaneShowsWhatIsLeft) {
  ParticleEmitterRollup& r = show();
  // Held weakly so that the test does not keep the roll-up alive itself; it expires only if nobody
  // else holds on to it. After the click, r must not be used.
  std::weak_ptr<ParticleEmitterRollup> old = host.rollup;
  clickAt(*r.minusButton);
  EXPECT_EQ(host.refreshes, 1);
  EXPECT_EQ(host.object->find(GC_PARTICLE_EMITTER_TYPE), nullptr);
  EXPECT_FALSE(host.rollup) << "no emitter, no roll-up";
  EXPECT_TRUE(old.expired());
  EXPECT_EQ(observedObjectCount(), 0u) << "the removed emitter's observers went with it";
}

TEST_F(ParticleRollupTest, CleanupDestroysTheDetachedSizeInputsAndLetsTheObserversGo) {
  emitter->setShape(PARTICLE_SHAPE_RECT);
  ParticleEmitterRollup& r = show();
  ASSERT_FALSE(attached(*r.radiusInput));
  EXPECT_GT(observedObjectCount(), 0u);
  // This copy keeps the input alive past the drop so that its node can be checked. While detached
  // it is no child of the roll-up's node, so cleanup has to reach it separately.
  std::shared_ptr<ParamInput> radius = r.radiusInput;
  host.drop();
  EXPECT_EQ(radius->node(), nullptr);
  EXPECT_EQ(radius->upButton->node(), nullptr);
  EXPECT_EQ(observedObjectCount(), 0u);
}

// In the editor's own pane: the texts the designer sees, and a texture chosen through the
// chooser shown by the pane built when the editor comes back.
TEST_F(ParticleRollupTest, InTheEditorThePaneShowsTheEmitterAndTheTextureChosenForIt) {
  host.object = nullptr;
  Node* level = open();
  Node* n = EditorTest::object(*level, {300, 300});
  auto* e = n->gameObject()->add<ParticleEmitter>();
  e->setShape(PARTICLE_SHAPE_CIRCLE_EDGE);
  e->setRadius(12.5);
  EditorSelection::set(n);
  // Looks the roll-up up afresh on each call, since the pane is built anew when the editor returns
  // from the chooser. Call it only while the editor's controls exist.
  const auto rollup = [] {
    auto* pane = dynamic_cast<EditorPane*>(editorControls()->pane.get());
    return pane ? pane->findRollup<ParticleEmitterRollup>() : nullptr;
  };
  ASSERT_NE(rollup(), nullptr);
  EXPECT_EQ(text(*rollup()->typeInput), "TYPE: CIRCLE EDGE");
  EXPECT_EQ(text(*rollup()->radiusInput), "Radius: 12.5");
  EXPECT_EQ(text(*rollup()->maxLifeInput), "Max Life: 1");
  rollup()->chooseBitmapButton->press();
  // The switch to the chooser's scene is given one step to take effect, as is the way back below.
  steps(1);
  ASSERT_TRUE(bitmapChooserWidgets().centerThumb);
  click(bitmapChooserWidgets().rightThumb->node()->worldPosition());
  steps(1);
  ASSERT_EQ(director().currentScene(), level);
  EXPECT_EQ(e->textureFilename(), "particle/generic_fracture.png");
  ASSERT_NE(rollup(), nullptr);
  EXPECT_EQ(rollup()->filenameLabel->textDrawer()->text(), "particle/generic_fracture.png");
  EditorSelection::set(nullptr);
  EXPECT_EQ(observedObjectCount(), 0u);
}

// Whatever the designer steps a parameter to, the emitter runs: a bounded number of live
// particles, every one where a number can say.
TEST_F(ParticleRollupTest, AnEmitterSteppedFarPastEveryRangeRunsWithoutRunningAway) {
  for (int direction : {1, -1}) {
    SCOPED_TRACE(direction > 0 ? "up" : "down");
    ParticleEmitterRollup& r = show();
    // Particles born under earlier settings would otherwise count in this pass.
    emitter->clearParticles();
    std::vector<ParamInput*> inputs = {r.radiusInput.get(),
                                       r.widthInput.get(),
                                       r.heightInput.get(),
                                       r.maxLifeInput.get(),
                                       r.minLifeInput.get(),
                                       r.maxSpeedInput.get(),
                                       r.minSpeedInput.get(),
                                       r.accelerationInput.get(),
                                       r.maxDirectionInput.get(),
                                       r.minDirectionInput.get(),
                                       r.maxAlphaInput.get(),
                                       r.minAlphaInput.get(),
                                       r.maxRotationSpeedInput.get(),
                                       r.minRotationSpeedInput.get(),
                                       r.freqInput.get()};
    for (ParamInput* input : inputs)
      for (int i = 0; i < 5000; ++i) (direction > 0 ? input->upButton : input->downButton)->press();
    for (int shape = 0; shape < PARTICLE_SHAPE_COUNT; ++shape) {
      emitter->setShape(shape);
      // The peak over all 300 steps is kept, because the number alive at the end could hide an
      // earlier overshoot.
      size_t most = 0;
      for (int i = 0; i < 300; ++i) {
        steps(1);
        most = std::max(most, emitter->particles().size());
      }
      EXPECT_LE(most, ParticleEmitter::MAX_PARTICLES);
      if (direction > 0) {
        EXPECT_GT(most, 0u) << "a wild frequency still emits";
      }
      for (const Particle& p : emitter->particles()) {
        ASSERT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y));
        // The alpha inputs have been pressed thousands of times by now, yet each live particle's
        // own alpha must lie within 0 to 1.
        ASSERT_TRUE(std::isfinite(p.alpha) && p.alpha >= 0 && p.alpha <= 1);
      }
    }
    host.drop();
    host.rollup.reset();
  }
}

}  // namespace
}  // namespace quop::testing
