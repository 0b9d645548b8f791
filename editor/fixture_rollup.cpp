/*
 * Edits a physics fixture's shape, sizes, offset, collision id and sensor flag from the inspector.
 * A step changes the fixture first and then reports the property by name, and the observers from
 * registerObservers rewrite the text. The four size inputs live as long as the roll-up, but only
 * those of the current shape are attached; showSizeInputs swaps them once the fixture has its new
 * type. A size step meant for another shape than the current one does nothing.
 */
#include "editor/fixture_rollup.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/gfx/sprite.h"
#include "engine/physics/physics_fixture.h"
#include "engine/scene/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/value.h"
#include "ui/button.h"
#include "ui/checkbox.h"
#include "ui/editor_widgets.h"

namespace quop {
namespace {

constexpr int kShapeTypes = 3;  // box, edge, circle
// No size of a shape the inspector edits goes below this: smaller ones leave the physics
// world, and the fixture would stop colliding without a word on screen.
constexpr double kMinSize = 1;

// Rounds down for display only: a radius of 12.5 reads 12 while the fixture keeps 12.5.
std::string floored(double v) { return inspectorNumber(std::floor(v)); }

// Gives null for a value that is no number and for a fixture without a shape; callers then keep
// the text they have.
const char* typeText(const Value& v) {
  if (!v.isNumber()) return nullptr;
  switch (static_cast<int>(v.asNumber(-1))) {
    case static_cast<int>(ShapeType::Box):
      return "Type: BOX";
    case static_cast<int>(ShapeType::Edge):
      return "Type: EDGE";
    case static_cast<int>(ShapeType::Circle):
      return "Type: CIRCLE";
    default:
      return nullptr;
  }
}

// An observer that only needs the reported value.
ObserverFn onValue(std::function<void(const Value&)> fn) {
  return [fn = std::move(fn)](EngineObject&, std::string_view, const Value& v) { fn(v); };
}

}  // namespace

// x and y are half sizes. With 16 and 8, the box is 32 by 16, the edge runs level from -16 to 16,
// and the circle takes their mean, 12, as its radius. A type outside the three leaves the fixture
// as it was.
void setFixtureType(Fixture& fixture, int type, double x, double y) {
  switch (type) {
    case static_cast<int>(ShapeType::Box):
      fixture.setBox(2 * x, 2 * y);
      break;
    case static_cast<int>(ShapeType::Edge):
      fixture.setEdge({-x, 0}, {x, 0});
      break;
    case static_cast<int>(ShapeType::Circle):
      fixture.setCircle((x + y) * 0.5);
      break;
    default:
      break;
  }
}

FixtureRollup::FixtureRollup(Fixture* fixture) : ComponentRollup("Fixture (Box2D)", fixture) {
  // Handlers run from the widgets' own components: they do nothing once the roll-up was
  // cleaned up or is gone.
  auto on = [this](auto fn) {
    return guarded([this, fn = std::move(fn)] {
      if (node()) fn();
    });
  };
  auto steps = [&](const char* caption, auto step) {
    // One step function serves both arrows, told apart by the sign it is given.
    return makeStepInput(caption, on([step] { step(+1); }), on([step] { step(-1); }));
  };
  minusButton = addRemoveButton();
  typeInput = add(steps("Type:", [this](int d) { stepType(d); }));
  collisionIdInput = add(steps("CollisionId", [this](int d) { stepCollisionId(d); }));
  // This handler receives the new flag, while `on` wraps functions without arguments, so it does
  // the node() check itself.
  sensorCheckbox = add(makeCheckbox("Sensor", [this](bool on) {
    Fixture* f = this->fixture();
    if (!f || !node()) return;
    f->setSensor(on);
    triggerValueChange(*f, "sensor", Value(on));
  }));
  offsetXInput = add(steps("Offset.x", [this](int d) { stepOffset(true, d); }));
  offsetYInput = add(steps("Offset.y", [this](int d) { stepOffset(false, d); }));
  resizeButton = add(makePictureButton("resize_button.yaml", on([this] { resizeToSprite(); })));
  // All four size inputs belong to the roll-up; only the current shape's stay attached.
  widthInput = add(steps("Width", [this](int d) { stepHalfExtent(true, d); }));
  heightInput = add(steps("Height", [this](int d) { stepHalfExtent(false, d); }));
  lengthInput = add(steps("Length", [this](int d) { stepLength(d); }));
  radiusInput = add(steps("Radius", [this](int d) { stepRadius(d); }));
  // Adding attached all four size inputs; this takes them off again. They stay among the owned
  // widgets, so clean-up also releases the ones not on show.
  resetWidgets();

  if (!fixture) return;
  if (const char* text = typeText(Value(static_cast<int>(fixture->shapeType()))))
    typeInput->setText(text);
  offsetXInput->setText("Offset.x: " + inspectorNumber(fixture->centre().x));
  offsetYInput->setText("Offset.y: " + inspectorNumber(fixture->centre().y));
  sensorCheckbox->setChecked(fixture->isSensor());
  // Comes after the other widgets were added, so the size inputs stand below them.
  showSizeInputs();
}

Fixture* FixtureRollup::fixture() const { return static_cast<Fixture*>(component()); }

void FixtureRollup::showSizeInputs() {
  Fixture* f = fixture();
  if (!f) return;
  switch (f->shapeType()) {
    case ShapeType::Box:
      setBoxType();
      break;
    case ShapeType::Edge:
      setEdgeType();
      break;
    case ShapeType::Circle:
      setCircleType();
      break;
    // Without a shape the inputs stay as they are, which at construction means none is attached.
    case ShapeType::None:
      break;
  }
}

void FixtureRollup::resetWidgets() {
  // Detaches without purging, because the same inputs are attached again when their shape returns.
  for (ParamInput* input :
       {widthInput.get(), heightInput.get(), lengthInput.get(), radiusInput.get()})
    removeWidget(*input);
}

// Clearing first, here and in the two methods below, means that a call for the shape already on
// show does not attach an input twice.
void FixtureRollup::setBoxType() {
  resetWidgets();
  addWidget(widthInput);
  addWidget(heightInput);
}

void FixtureRollup::setEdgeType() {
  resetWidgets();
  addWidget(lengthInput);
}

void FixtureRollup::setCircleType() {
  resetWidgets();
  addWidget(radiusInput);
}

void FixtureRollup::registerObservers() {
  Fixture* f = fixture();
  if (!f) return;
  const ObjectRef ref(f);
  // The texts read the fixture itself where the reported value is not the one shown.
  observe(ref, "type", onValue([this](const Value& v) {
            if (const char* text = typeText(v)) typeInput->setText(text);
          }));
  observe(ref, "collision_id", onValue([this](const Value&) {
            if (Fixture* f = fixture())
              collisionIdInput->setText("Coll ID: " + inspectorNumber(f->collisionId()));
          }));
  observe(ref, "sensor", onValue([this](const Value&) {
            if (Fixture* f = fixture()) sensorCheckbox->setChecked(f->isSensor());
          }));
  observe(ref, "offset_x", onValue([this](const Value& v) {
            if (v.isNumber()) offsetXInput->setText("Offset.x: " + inspectorNumber(v.asNumber()));
          }));
  observe(ref, "offset_y", onValue([this](const Value& v) {
            if (v.isNumber()) offsetYInput->setText("Offset.y: " + inspectorNumber(v.asNumber()));
          }));
  // Makes an observer that writes a size only while the fixture has the matching shape, so a width
  // report on a circle changes no text. `read` is a plain function pointer: the lambdas passed for
  // it can capture nothing.
  auto sizeText = [this](ShapeType shape, ParamInput& input, const char* caption,
                         double (*read)(const Fixture&)) {
    return onValue([this, shape, &input, caption, read](const Value&) {
      Fixture* f = fixture();
      if (f && f->shapeType() == shape) input.setText(caption + floored(read(*f)));
    });
  };
  // Width and height are shown as half extents, the same values stepHalfExtent steps: a box 32
  // across reads 16.
  observe(ref, "width", sizeText(ShapeType::Box, *widthInput, "Width: ", [](const Fixture& f) {
            return f.halfWidth();
          }));
  observe(ref, "height", sizeText(ShapeType::Box, *heightInput, "Height: ", [](const Fixture& f) {
            return f.halfHeight();
          }));
  // Length is measured along x alone, as in stepLength.
  observe(ref, "length", sizeText(ShapeType::Edge, *lengthInput, "Length: ", [](const Fixture& f) {
            return f.edgeB().x - f.edgeA().x;
          }));
  observe(ref, "radius",
          sizeText(ShapeType::Circle, *radiusInput,
                   "Radius: ", [](const Fixture& f) { return f.radius(); }));
}

// ---------------------------------------------------------------- steps

void FixtureRollup::stepType(int direction) {
  Fixture* f = fixture();
  if (!f) return;
  GameObject* go = f->gameObject();
  // The new shape takes its size from the hit box, so without an event receiver the type does not
  // change.
  EventReceiver* receiver = go ? go->get<EventReceiver>() : nullptr;
  if (!receiver) return;
  const int type = static_cast<int>(f->shapeType());
  // Wraps both ways: up from 2, (2 + 1) % 3 gives 0; down from 0 or less goes straight to the
  // circle, which avoids a negative remainder.
  const int next = direction > 0 ? (type + 1) % kShapeTypes
                   : type <= 0   ? static_cast<int>(ShapeType::Circle)
                                 : type - 1;
  // A hit box under 2 across would make a shape below the inspector's smallest size.
  setFixtureType(*f, next, std::max(receiver->width * 0.5, kMinSize),
                 std::max(receiver->height * 0.5, kMinSize));
  triggerValueChange(*f, "type", Value(next));
  // Reads the shape from the fixture, so it has to follow setFixtureType.
  showSizeInputs();
  // A box shows two size inputs, an edge or a circle one: what stands below moves with it.
  if (editorPane) editorPane->layout();
}

void FixtureRollup::stepCollisionId(int direction) {
  Fixture* f = fixture();
  if (!f) return;
  // Ids stop at 0 instead of wrapping: a step down from 0 sets and reports 0 again.
  const int id = std::max(f->collisionId() + direction, 0);
  f->setCollisionId(id);
  triggerValueChange(*f, "collision_id", Value(id));
}

void FixtureRollup::stepOffset(bool alongX, int direction) {
  Fixture* f = fixture();
  if (!f) return;
  Vec2 c = f->centre();
  // A reference into `c`, so that changing v also changes the centre handed to setCentre.
  double& v = alongX ? c.x : c.y;
  // Steps land on whole numbers: 2.5 goes up to ceil(3.5) = 4 and down to floor(1.5) = 1, while 2
  // goes to 3 or 1.
  v = direction > 0 ? std::ceil(v + 1) : std::floor(v - 1);
  f->setCentre(c);
  triggerValueChange(*f, alongX ? "offset_x" : "offset_y", Value(v));
}

void FixtureRollup::stepHalfExtent(bool width, int direction) {
  Fixture* f = fixture();
  if (!f || f->shapeType() != ShapeType::Box) return;
  double hw = f->halfWidth(), hh = f->halfHeight();
  double& v = width ? hw : hh;
  // A half extent of 1.5 stepped down would be 0.5 and is held at 1, so a box stays at least 2
  // across.
  v = std::max(v + direction, kMinSize);
  // setBox takes full sizes, hence the doubling. The centre and angle are passed along so that a
  // size step keeps the box's place and rotation.
  f->setBox(2 * hw, 2 * hh, f->centre(), f->angle());
  triggerValueChange(*f, width ? "width" : "height", Value(v));
}

void FixtureRollup::stepLength(int direction) {
  Fixture* f = fixture();
  if (!f || f->shapeType() != ShapeType::Edge) return;
  Vec2 a = f->edgeA(), b = f->edgeB();
  const double length = b.x - a.x + direction;
  if (length >= kMinSize) {
    // Each end moves by half a step, which keeps the middle in place: an edge from -8 to 8 grows
    // to -8.5 to 8.5, length 17.
    a.x -= 0.5 * direction;
    b.x += 0.5 * direction;
  } else {
    // The two points would meet, then cross: the edge keeps its smallest length instead.
    const double middle = (a.x + b.x) * 0.5;
    // Ends at 2 and 3.5 stepped down would leave a length of 0.5; around the middle, 2.75, they
    // become 2.25 and 3.25 instead. The y values are untouched.
    a.x = middle - kMinSize * 0.5;
    b.x = middle + kMinSize * 0.5;
  }
  f->setEdge(a, b, f->centre());
  triggerValueChange(*f, "length", Value(b.x - a.x));
}

void FixtureRollup::stepRadius(int direction) {
  Fixture* f = fixture();
  if (!f || f->shapeType() != ShapeType::Circle) return;
  const double r = std::max(f->radius() + direction, kMinSize);
  f->setCircle(r, f->centre());
  triggerValueChange(*f, "radius", Value(r));
}

void FixtureRollup::resizeToSprite() {
  // Needs a sprite on the same object. Only boxes and circles are resized; an edge keeps its
  // length.
  Fixture* f = fixture();
  GameObject* go = f ? f->gameObject() : nullptr;
  Sprite* sprite = go ? go->get<Sprite>() : nullptr;
  if (!sprite) return;
  const Vec2 size = sprite->drawSize();
  // Reported like the steps, so that the size texts show the new size.
  if (f->shapeType() == ShapeType::Box) {
    const double hw = std::max(size.x / 2, kMinSize), hh = std::max(size.y / 2, kMinSize);
    f->setBox(2 * hw, 2 * hh, f->centre(), f->angle());
    triggerValueChange(*f, "width", Value(hw));
    triggerValueChange(*f, "height", Value(hh));
  } else if (f->shapeType() == ShapeType::Circle) {
    // A quarter of the sum is the mean of the two half sizes: a sprite of 64 by 32 gives a radius
    // of 24.
    const double r = std::max((size.x + size.y) / 4, kMinSize);
    f->setCircle(r, f->centre());
    triggerValueChange(*f, "radius", Value(r));
  }
}

void registerFixtureRollup() { registerComponentRollup<FixtureRollup, Fixture>(GC_FIXTURE_TYPE); }

}  // namespace quop
