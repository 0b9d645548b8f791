/*
 * Builds the inspector's controls for one particle emitter from two tables whose rows tie an input
 * widget to the emitter's getter and setter. Creating, stepping, observing and destroying the
 * inputs are loops over those tables. A click goes through step into the emitter, and the changed
 * value comes back to the input's text through the observers that registerObservers sets up. The
 * emitter is held by a handle and looked up again at each click, since it may be gone by then. All
 * three size inputs exist throughout, but the emission shape decides which are attached.
 */
#include "editor/particle_rollup.h"

#include <array>
#include <string>

#include "core/property_observers.h"
#include "editor/bitmap_chooser.h"
#include "editor/component_removal.h"
#include "engine/gfx/particle_emitter.h"
#include "engine/scene/game_object.h"
#include "engine/scene/value.h"
#include "ui/button.h"
#include "ui/checkbox.h"
#include "ui/editor_widgets.h"
#include "ui/labels.h"

namespace quop {
namespace {

using Getter = double (ParticleEmitter::*)() const;
using Setter = void (ParticleEmitter::*)(double);
using InputField = std::shared_ptr<ParamInput> ParticleEmitterRollup::*;

// One stepped parameter: its input, the input's caption, the text it starts with, the field
// the inspector observes and the words it shows it with, and the step in the emitter's units.
struct Parameter {
  // A pointer to a member, not to a widget: the tables are shared by all roll-ups, and
  // this->*p.input finds the input of the one at hand.
  InputField input;
  const char* caption;
  // Used once, by wireSteps. The first observed change replaces it with shownPrefix, so "Max life:
  // " becomes "Max Life: ".
  const char* initialPrefix;
  // For a size input this name is used both to observe and to report, so the two always agree.
  const char* field;
  const char* shownPrefix;
  // Given as a positive amount; the down button passes it negated.
  double step;
  Getter get;
  Setter set;
};

// The shape's size inputs: their steps are reported, and their texts read the emitter.
constexpr std::array<Parameter, 3> kSizes = {{
    {&ParticleEmitterRollup::radiusInput, "Radius", "Radius: ", "radius", "Radius: ", 1,
     &ParticleEmitter::radius, &ParticleEmitter::setRadius},
    {&ParticleEmitterRollup::widthInput, "Width", "Width: ", "width", "Width: ", 1,
     &ParticleEmitter::width, &ParticleEmitter::setWidth},
    {&ParticleEmitterRollup::heightInput, "Height", "Height: ", "height", "Height: ", 1,
     &ParticleEmitter::height, &ParticleEmitter::setHeight},
}};

// The emission parameters, top to bottom.
constexpr std::array<Parameter, 12> kEmission = {{
    {&ParticleEmitterRollup::maxLifeInput, "Max Life", "Max life: ", "max_life", "Max Life: ", 0.1,
     &ParticleEmitter::maxLife, &ParticleEmitter::setMaxLife},
    {&ParticleEmitterRollup::minLifeInput, "Min Life", "Min life: ", "min_life", "Min Life: ", 0.1,
     &ParticleEmitter::minLife, &ParticleEmitter::setMinLife},
    {&ParticleEmitterRollup::maxSpeedInput, "Max Speed", "Max Speed: ", "max_speed",
     "Max Speed: ", 1, &ParticleEmitter::maxSpeed, &ParticleEmitter::setMaxSpeed},
    {&ParticleEmitterRollup::minSpeedInput, "Min Speed", "Min Speed: ", "min_speed",
     "Min Speed: ", 1, &ParticleEmitter::minSpeed, &ParticleEmitter::setMinSpeed},
    {&ParticleEmitterRollup::accelerationInput, "Acceleration", "Accel: ", "acceleration",
     "Accel: ", 0.1, &ParticleEmitter::acceleration, &ParticleEmitter::setAcceleration},
    {&ParticleEmitterRollup::maxDirectionInput, "Max Direction", "Max Dir: ", "max_direction",
     "Max Dir: ", 1, &ParticleEmitter::maxDirection, &ParticleEmitter::setMaxDirection},
    {&ParticleEmitterRollup::minDirectionInput, "Min Direction", "Min Dir: ", "min_direction",
     "Min Dir: ", 1, &ParticleEmitter::minDirection, &ParticleEmitter::setMinDirection},
    {&ParticleEmitterRollup::maxAlphaInput, "Max Alpha", "Max Alpha: ", "max_alpha",
     "Max Alpha: ", 1, &ParticleEmitter::maxAlpha, &ParticleEmitter::setMaxAlpha},
    {&ParticleEmitterRollup::minAlphaInput, "Min Alpha", "Min Alpha: ", "min_alpha",
     "Min Alpha: ", 1, &ParticleEmitter::minAlpha, &ParticleEmitter::setMinAlpha},
    {&ParticleEmitterRollup::maxRotationSpeedInput, "Max Rotation Speed",
     "MaxRotSpeed: ", "max_rotation_speed", "MaxRotSpeed: ", 1, &ParticleEmitter::maxRotationSpeed,
     &ParticleEmitter::setMaxRotationSpeed},
    {&ParticleEmitterRollup::minRotationSpeedInput, "Min Rotation Speed",
     "MinRotSpeed: ", "min_rotation_speed", "MinRotSpeed: ", 1, &ParticleEmitter::minRotationSpeed,
     &ParticleEmitter::setMinRotationSpeed},
    {&ParticleEmitterRollup::freqInput, "Freq", "Freq: ", "emit_frequency", "Freq: ", 1,
     &ParticleEmitter::frequency, &ParticleEmitter::setFrequency},
}};

// Goes through Value so that the first text has the same number format as the later ones, which
// also come from Value::toString.
std::string number(double v) { return Value(v).toString(); }

std::shared_ptr<ParamInput> makeInput(const char* caption) {
  return std::make_shared<ParamInput>(caption, "up_arrow.yaml", "down_arrow.yaml");
}

// Steps the parameter by `delta`; the size inputs report the new value for their texts.
void step(const Handle<ParticleEmitter>& handle, const Parameter& p, double delta, bool reports) {
  // Null once the emitter is gone; a click then does nothing.
  ParticleEmitter* e = handle.get();
  if (!e) return;
  (e->*p.set)((e->*p.get)() + delta);
  // The value is read back instead of being computed here, so the report carries what the emitter
  // really holds after the setter.
  if (reports) triggerValueChange(*e, p.field, Value((e->*p.get)()));
}

// The emitter must be alive here, as the first text reads it without a check. The handlers keep
// their own copy of the handle but only a reference to the row, so p has to come from the static
// tables and not from a local.
void wireSteps(ParamInput& input, const Handle<ParticleEmitter>& emitter, const Parameter& p,
               bool reports) {
  input.setText(p.initialPrefix + number((emitter.get()->*p.get)()));
  input.setUpButtonHandler([emitter, &p, reports] { step(emitter, p, p.step, reports); });
  input.setDownButtonHandler([emitter, &p, reports] { step(emitter, p, -p.step, reports); });
}

}  // namespace

// The size inputs are first added with the rest, then layoutForShape takes them out and puts those
// of the current shape back at the end, below the emission inputs.
ParticleEmitterRollup::ParticleEmitterRollup(ParticleEmitter& emitter)
    : InspectorRollup("ParticleEmitter"), particleEmitter(&emitter) {
  minusButton = std::make_shared<Button>(std::nullopt, "minus.yaml");
  minusButton->clickHandler = guard<bool>([this] {
    // The pane drops this roll-up while it rebuilds: keep it until the click is over.
    auto keep = shared_from_this();
    if (ParticleEmitter* e = particleEmitter.get()) removeComponent(*this, *e);
    return true;
  });

  typeInput = makeInput("Type:");
  // Only the first text is set here; later the "shape" observer writes it, with "TYPE:" in
  // capitals.
  if (emitter.shape() == PARTICLE_SHAPE_RECT) typeInput->setText("Type: RECT");
  if (emitter.shape() == PARTICLE_SHAPE_CIRCLE_EDGE) typeInput->setText("Type: CIRCLE EDGE");
  // stepShape changes the emitter and the layout but not this input's text, which is left to the
  // observer.
  typeInput->setUpButtonHandler(guard<void>([this] { stepShape(1); }));
  typeInput->setDownButtonHandler(guard<void>([this] { stepShape(-1); }));

  // Made whatever the shape, so that a change of shape only has to attach and detach them.
  for (const Parameter& p : kSizes) {
    this->*p.input = makeInput(p.caption);
    wireSteps(*(this->*p.input), particleEmitter, p, true);
  }

  filenameLabel = std::make_shared<Label>();
  // An emitter without a texture leaves the label without text.
  if (!emitter.textureFilename().empty())
    filenameLabel->setText(emitter.textureFilename(), LABEL_RED);

  chooseBitmapButton = std::make_shared<Button>(std::nullopt, "choose_button.yaml");
  // The pane is gone while the chooser is up: the callback holds only the emitter.
  chooseBitmapButton->clickHandler = [emitter = particleEmitter] {
    // The emitter is looked up when a file is chosen, not when the chooser opens, because it may
    // have gone in between.
    openBitmapSelection([emitter](const std::string& file) {
      if (ParticleEmitter* e = emitter.get()) e->loadTexture(file);
    });
  };

  pauseCheckbox = std::make_shared<Checkbox>("Pause", "checkbox.yaml");
  pauseCheckbox->clickHandler = [emitter = particleEmitter](bool on) {
    if (ParticleEmitter* e = emitter.get()) e->setPaused(on);
  };
  pauseCheckbox->setChecked(emitter.isPaused());

  // Has to come before the loop over kEmission below, which adds the inputs this call creates.
  buildParameterInputs();
  // The list names its element type because the pointers are of different widget classes and have
  // only UIWidget in common.
  for (const auto& w : std::initializer_list<std::shared_ptr<UIWidget>>{
           minusButton, typeInput, radiusInput, widthInput, heightInput, filenameLabel,
           chooseBitmapButton, pauseCheckbox})
    addWidget(w);
  for (const Parameter& p : kEmission) addWidget(this->*p.input);
  layoutForShape(emitter.shape());
}

// Here step is told not to report, unlike for the sizes. A further parameter needs an input member
// and a row in kEmission; this loop, the observers and cleanup then cover it.
void ParticleEmitterRollup::buildParameterInputs() {
  for (const Parameter& p : kEmission) {
    this->*p.input = makeInput(p.caption);
    wireSteps(*(this->*p.input), particleEmitter, p, false);
  }
}

void ParticleEmitterRollup::stepShape(int delta) {
  ParticleEmitter* e = particleEmitter.get();
  if (!e) return;
  int shape = e->shape() + delta;
  // Makes the step wrap downwards: from 0, -1 becomes PARTICLE_SHAPE_COUNT - 1. Without it the
  // remainder below would stay negative. Upwards the remainder alone wraps, turning
  // PARTICLE_SHAPE_COUNT into 0.
  if (shape < 0) shape += PARTICLE_SHAPE_COUNT;
  e->setShape(shape % PARTICLE_SHAPE_COUNT);
  layoutForShape(e->shape());
}

// Any other shape value leaves the attached inputs as they are.
void ParticleEmitterRollup::layoutForShape(int shape) {
  if (shape == PARTICLE_SHAPE_RECT) setAsRectangle();
  if (shape == PARTICLE_SHAPE_CIRCLE_EDGE) setAsCircleEdge();
}

void ParticleEmitterRollup::resetWidgets() {
  // Only detaches: the members still hold the inputs, so their handlers and texts are intact when
  // they are added again. Inputs already out are passed too.
  for (const auto& w : {radiusInput, widthInput, heightInput})
    if (w) removeWidget(*w);
}

void ParticleEmitterRollup::setAsRectangle() {
  resetWidgets();
  addWidget(widthInput);
  addWidget(heightInput);
  layout();  // no gap where the size inputs stood before
}

void ParticleEmitterRollup::setAsCircleEdge() {
  resetWidgets();
  addWidget(radiusInput);
  // Comes after the changes to the widgets, so that the radius input gets its place and the gaps
  // close.
  layout();
}

void ParticleEmitterRollup::registerObservers() {
  // With the emitter gone there is nothing to observe, and the texts stay as built.
  const ObjectRef emitter = particleEmitter;
  if (!emitter) return;
  // The callbacks hold a bare this, so they must not outlive the roll-up; cleanup unregisters
  // them.
  observe(emitter, "shape", [this](EngineObject&, std::string_view, const Value& v) {
    if (!v.isNumber()) return;
    const double shape = v.asNumber();
    if (shape == static_cast<double>(PARTICLE_SHAPE_RECT)) typeInput->setText("TYPE: RECT");
    if (shape == static_cast<double>(PARTICLE_SHAPE_CIRCLE_EDGE))
      typeInput->setText("TYPE: CIRCLE EDGE");
  });
  // The reported value is ignored and the emitter asked instead, so the text shows its current
  // size.
  for (const Parameter& p : kSizes)
    observe(emitter, p.field, [this, &p](EngineObject&, std::string_view, const Value&) {
      if (ParticleEmitter* e = particleEmitter.get())
        (this->*p.input)->setText(p.shownPrefix + number((e->*p.get)()));
    });
  // These take the text from the reported value and need no look at the emitter.
  for (const Parameter& p : kEmission)
    observe(emitter, p.field, [this, &p](EngineObject&, std::string_view, const Value& v) {
      (this->*p.input)->setText(p.shownPrefix + v.toString());
    });
}

void ParticleEmitterRollup::cleanup() {
  // First, because the observers write into the inputs destroyed below.
  unregisterObservers();
  for (const auto& w : std::initializer_list<std::shared_ptr<UIWidget>>{
           minusButton, typeInput, radiusInput, widthInput, heightInput, filenameLabel,
           chooseBitmapButton, pauseCheckbox}) {
    // The checks let cleanup pass over a widget that does not exist.
    if (!w) continue;
    removeWidget(*w);  // a detached size input is cleaned up all the same
    w->cleanup();
  }
  for (const Parameter& p : kEmission) {
    if (!(this->*p.input)) continue;
    removeWidget(*(this->*p.input));
    (this->*p.input)->cleanup();
  }
  // Last, when the roll-up's own widgets have already been taken out and cleaned up.
  InspectorRollup::cleanup();
}

void registerParticleRollup() {
  registerRollupBuilder(GC_PARTICLE_EMITTER_TYPE, GC_PARTICLE_EMITTER_TYPE,
                        [](GameObject&, Component& c) -> std::shared_ptr<InspectorRollup> {
                          // A component of another class gives null, and so no roll-up, instead of
                          // a bad reference.
                          auto* emitter = dynamic_cast<ParticleEmitter*>(&c);
                          if (!emitter) return nullptr;
                          return std::make_shared<ParticleEmitterRollup>(*emitter);
                        });
}

}  // namespace quop
