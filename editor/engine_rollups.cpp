/*
 * Builds the inspector roll-ups for a transform, a bitmap source and a sprite. Each constructor
 * creates the widgets, whose handlers change the component; registerObservers then ties the
 * component's reported properties to the labels and inputs. Values therefore travel in a circle: a
 * click changes the component, the component reports the property, and the observer rewrites the
 * text. The checkboxes are the exception, being set once from the component in the constructor.
 * registerEngineRollups makes the three classes known by component type.
 */
#include "editor/engine_rollups.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/display.h"
#include "editor/engine_rollups_behaviour.h"
#include "editor/palette_lists.h"
#include "engine/base/log.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"
#include "ui/button.h"
#include "ui/checkbox.h"
#include "ui/editor_widgets.h"
#include "ui/labels.h"

namespace quop {
namespace {

// The radians-to-degrees factor the rotation text has always used.
constexpr double ROTATION_TEXT_FACTOR = 57.2957805;

// A value that is not a table reads as 0, so the text still shows a number.
double axisOf(const Value& point, const char* axis) {
  const TablePtr t = point.asTable();
  return t ? t->getNumber(axis) : 0.0;
}

// Shows `prefix` and the axis of a reported point in a red label.
ObserverFn pointLabel(Label* label, std::string prefix, const char* axis) {
  return
      [label, prefix = std::move(prefix), axis](EngineObject&, std::string_view, const Value& v) {
        label->setText(prefix + inspectorNumber(axisOf(v, axis)), LABEL_RED);
      };
}

// Like pointLabel, but for the text of a stepping input. The lambda keeps a bare widget pointer,
// so the observer must not outlive the roll-up that owns the widget.
ObserverFn pointInput(ParamInput* input, std::string prefix, const char* axis) {
  return
      [input, prefix = std::move(prefix), axis](EngineObject&, std::string_view, const Value& v) {
        input->setText(prefix + inspectorNumber(axisOf(v, axis)));
      };
}

}  // namespace

// ---------------------------------------------------------------- TransformRollup

TransformRollup::TransformRollup(Transform* transform) : ComponentRollup("Transform", transform) {
  // The labels start without text; the observers fill them in.
  transformXLabel = add(std::make_shared<Label>());
  transformYLabel = add(std::make_shared<Label>());
  transformRotationLabel = add(std::make_shared<Label>());
  transformScaleXLabel = add(std::make_shared<Label>());
  transformScaleYLabel = add(std::make_shared<Label>());
  transformZOrderLabel = add(std::make_shared<Label>());
  auto stepZ = [this](int delta) {
    // The component is looked up at every click instead of being captured, and a null one makes
    // the click do nothing. The other handlers in these roll-ups follow the same pattern.
    if (auto* t = static_cast<Transform*>(component())) t->setZOrder(t->zOrder() + delta);
  };
  decreaseZOrderButton = add(makePictureButton("left_arrow.yaml", [stepZ] { stepZ(-1); }));
  increaseZOrderButton = add(makePictureButton("right_arrow.yaml", [stepZ] { stepZ(1); }));
  rotationAnchorLabel = add(makeRedLabel("Anchor: "));
  auto stepAnchor = [this](Vec2 delta) {
    if (auto* t = static_cast<Transform*>(component())) t->setAnchor(t->anchor() + delta);
  };
  // One step function serves both axes: it receives the change as a vector and adds it to the
  // anchor.
  const AxisInputs anchor = addAxisInputs("Anchor X", "Anchor Y", stepAnchor);
  rotationAnchorXInput = anchor.x;
  rotationAnchorYInput = anchor.y;
}

void TransformRollup::registerObservers() {
  Component* t = component();
  if (!t) return;
  const ObjectRef ref(t);
  // A position is reported as one point, so two observers watch the same property and each shows
  // one axis.
  observe(ref, "position", pointLabel(transformXLabel.get(), "x: ", "x"));
  observe(ref, "position", pointLabel(transformYLabel.get(), "y: ", "y"));
  Label* rotation = transformRotationLabel.get();
  observe(ref, "rotation", [rotation](EngineObject&, std::string_view, const Value& v) {
    // The transform's angle is in radians: 0.5 becomes 28.64789025 before it is formatted.
    rotation->setText("rot: " + inspectorNumber(v.asNumber() * ROTATION_TEXT_FACTOR), LABEL_RED);
  });
  observe(ref, "scale", pointLabel(transformScaleXLabel.get(), "scale x: ", "x"));
  observe(ref, "scale", pointLabel(transformScaleYLabel.get(), "scale y: ", "y"));
  Label* z = transformZOrderLabel.get();
  observe(ref, "zOrder", [z](EngineObject&, std::string_view, const Value& v) {
    z->setText("Z: " + inspectorNumber(v.asNumber()), LABEL_RED);
  });
  observe(ref, "anchor", pointInput(rotationAnchorXInput.get(), "X: ", "x"));
  observe(ref, "anchor", pointInput(rotationAnchorYInput.get(), "Y: ", "y"));
}

// ---------------------------------------------------------------- BitmapSourceRollup

namespace {

// The source passed in wins; without one, the node's object is asked for its own. The result may
// be null.
BitmapSource* bitmapSourceOf(Node* node, BitmapSource* own) {
  if (own) return own;
  return node && node->gameObject() ? node->gameObject()->get<BitmapSource>() : nullptr;
}

}  // namespace

BitmapSourceRollup::BitmapSourceRollup(Node* node, BitmapSource* own)
    : ComponentRollup("Bitmap source", bitmapSourceOf(node, own)) {
  const std::vector<std::string>& list = bitmapSourceList();
  if (BitmapSource* s = source()) {
    const std::string& folder = displayConstants().BITMAP_FOLDER;
    // List entries carry no folder while the source's name does, so the folder is put in front
    // before comparing.
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const std::string& e) { return folder + e == s->descFilename(); });
    // bitmapIndex is 1-based: a match on the third entry gives 2 + 1 = 3. Without a match it keeps
    // its initial value.
    if (it != list.end()) bitmapIndex = static_cast<int>(it - list.begin()) + 1;
  }
  minusButton = addRemoveButton();
  descFilenameLabel = add(std::make_shared<Label>());
  changePrevDescButton = add(makePictureButton("left_arrow.yaml", [this] { stepBitmap(-1); }));
  changeNextDescButton = add(makePictureButton("right_arrow.yaml", [this] { stepBitmap(1); }));
  pauseCheckbox = add(makeCheckbox("Pause", [this](bool on) {
    if (BitmapSource* s = source()) s->setPaused(on);
  }));
  // Shows the source's present pause setting; no observer updates this box later.
  if (BitmapSource* s = source()) pauseCheckbox->setChecked(s->isPaused());
  auto stepCentre = [this](Vec2 delta) {
    if (BitmapSource* s = source()) s->setCenterPoint(s->centerPoint() + delta);
  };
  const AxisInputs centre = addAxisInputs("Center point x", "Center point y", stepCentre);
  centerXInput = centre.x;
  centerYInput = centre.y;
}

BitmapSource* BitmapSourceRollup::source() const { return static_cast<BitmapSource*>(component()); }

void BitmapSourceRollup::stepBitmap(int delta) {
  const int count = static_cast<int>(bitmapSourceList().size());
  // Works 0-based and returns to 1-based. Adding count keeps the remainder from going negative:
  // with 5 entries, a step of -1 from 1 gives (0 - 1 + 5) % 5 + 1 = 5, and a step of 1 from 5
  // gives (4 + 1 + 5) % 5 + 1 = 1.
  bitmapIndex = (bitmapIndex - 1 + delta % count + count) % count + 1;
  // Only the load depends on the source; the index has moved on either way.
  if (BitmapSource* s = source())
    s->load(displayConstants().BITMAP_FOLDER + bitmapSourceList()[bitmapIndex - 1]);
  logInfo("Change bitmap: ", bitmapIndex);
}

void BitmapSourceRollup::registerObservers() {
  Component* s = component();
  if (!s) return;
  const ObjectRef ref(s);
  logInfo("Register change bitmap!");
  Label* label = descFilenameLabel.get();
  // The cast holds because this observer is registered on the bitmap source alone.
  observe(ref, "desc_filename", [label](EngineObject& o, std::string_view, const Value&) {
    // The name the source holds, whatever the report carried.
    label->setText("Bitmap: " + static_cast<BitmapSource&>(o).descFilename(), LABEL_RED);
    logInfo("Change bitmap!");
  });
  observe(ref, "center_point", pointInput(centerXInput.get(), "Center.x: ", "x"));
  observe(ref, "center_point", pointInput(centerYInput.get(), "Center.y: ", "y"));
}

// ---------------------------------------------------------------- SpriteRollup

namespace {

// A sprite keeps its alpha in single precision: shown as that precision reads, so that 0.3
// does not read as 0.30000001192093.
std::string alphaText(double alpha) {
  char buf[32];
  // Seven significant digits drop the noise of single precision, and parsing the text back gives
  // the nearest double for inspectorNumber to format.
  std::snprintf(buf, sizeof buf, "%.7g", alpha);
  return inspectorNumber(std::strtod(buf, nullptr));
}

}  // namespace

SpriteRollup::SpriteRollup(Sprite* s) : ComponentRollup("Sprite", s) {
  minusButton = addRemoveButton();
  flipHorizontalCheckbox = add(makeCheckbox("Flip horizontal", [this](bool on) {
    if (Sprite* sp = sprite()) sp->setFlipHorizontal(on);
  }));
  flipVerticalCheckbox = add(makeCheckbox("Flip vertical", [this](bool on) {
    if (Sprite* sp = sprite()) sp->setFlipVertical(on);
  }));
  tilingCheckbox = add(makeCheckbox("Enable tiling", [this](bool on) {
    if (Sprite* sp = sprite()) sp->setTiling(on);
  }));
  // Without a sprite the boxes keep the state they were created with.
  if (s) {
    flipHorizontalCheckbox->setChecked(s->flippedHorizontally());
    flipVerticalCheckbox->setChecked(s->flippedVertically());
    tilingCheckbox->setChecked(s->tiling());
  }
  auto stepSize = [this](Vec2 delta) {
    Sprite* sp = sprite();
    if (!sp) return;
    const Vec2 d = sp->drawSize() + delta;
    // Neither side goes below zero: a width of 3 with a step of -10 becomes 0.
    sp->setDrawSize({std::max(0.0, d.x), std::max(0.0, d.y)});
  };
  const AxisInputs size = addAxisInputs("Draw size x", "Draw size y", stepSize);
  drawSizeXInput = size.x;
  drawSizeYInput = size.y;
  auto stepAlpha = [this](double delta) {
    // Keeps alpha within 0 to 1, so 0.95 raised by 0.1 stops at 1.
    if (Sprite* sp = sprite()) sp->setAlpha(std::clamp(sp->alpha() + delta, 0.0, 1.0));
  };
  // The first handler raises alpha and the second lowers it.
  alphaInput = add(makeStepInput(
      "Alpha", [stepAlpha] { stepAlpha(0.1); }, [stepAlpha] { stepAlpha(-0.1); }));
}

Sprite* SpriteRollup::sprite() const { return static_cast<Sprite*>(component()); }

void SpriteRollup::registerObservers() {
  Component* s = component();
  if (!s) return;
  const ObjectRef ref(s);
  observe(ref, "draw_size", pointInput(drawSizeXInput.get(), "Draw size width: ", "x"));
  observe(ref, "draw_size", pointInput(drawSizeYInput.get(), "Draw size height: ", "y"));
  ParamInput* alpha = alphaInput.get();
  // Alpha is watched through the colour, whose "a" entry holds it; a report without a table shows
  // 0.
  observe(ref, "color", [alpha](EngineObject&, std::string_view, const Value& v) {
    const TablePtr c = v.asTable();
    alpha->setText("Alpha: " + alphaText(c ? c->getNumber("a") : 0.0));
  });
}

// ---------------------------------------------------------------- registration

void registerEngineRollups() {
  registerComponentRollup<TransformRollup, Transform>(GC_TRANSFORM_TYPE);
  // Registered by hand because this constructor takes the object's node as well as the component.
  // The builder is filed under the bitmap source type, which is what makes the cast valid.
  registerRollupBuilder(GC_BITMAPSOURCE_TYPE, GC_BITMAPSOURCE_TYPE,
                        [](GameObject& object, Component& c) -> std::shared_ptr<InspectorRollup> {
                          return std::make_shared<BitmapSourceRollup>(
                              object.node(), static_cast<BitmapSource*>(&c));
                        });
  registerComponentRollup<SpriteRollup, Sprite>(GC_SPRITE_TYPE);
  registerBehaviourRollups();
}

}  // namespace quop
