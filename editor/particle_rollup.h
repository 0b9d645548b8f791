// The inspector's roll-up of a particle emitter: its texture (through the texture chooser),
// pause, the emission shape with the inputs that size it, and the twelve emission
// parameters, each stepped straight into the emitter; the roll-up keeps no copy of a value.
#pragma once

#include <memory>

#include "editor/inspector_rollup.h"
#include "engine/base/handle.h"

namespace quop {

class Button;
class Checkbox;
class Label;
class ParamInput;
class ParticleEmitter;

class ParticleEmitterRollup : public InspectorRollup {
 public:
  explicit ParticleEmitterRollup(ParticleEmitter& emitter);

  // Takes the radius, width and height inputs out of the roll-up (they stay its own).
  void resetWidgets();
  // The width and height inputs at the bottom, no radius input.
  void setAsRectangle();
  // The radius input at the bottom, no width or height input.
  void setAsCircleEdge();
  // The emitter's shape and its parameters shown in the inputs' texts, kept up to date.
  void registerObservers() override;
  // Destroys all twenty widgets, a detached size input too, then the roll-up.
  void cleanup() override;

  Handle<ParticleEmitter> particleEmitter;
  std::shared_ptr<Button> minusButton;
  std::shared_ptr<ParamInput> typeInput, radiusInput, widthInput, heightInput;
  std::shared_ptr<Label> filenameLabel;
  std::shared_ptr<Button> chooseBitmapButton;
  std::shared_ptr<Checkbox> pauseCheckbox;
  std::shared_ptr<ParamInput> maxLifeInput, minLifeInput, maxSpeedInput, minSpeedInput,
      accelerationInput, maxDirectionInput, minDirectionInput, maxAlphaInput, minAlphaInput,
      maxRotationSpeedInput, minRotationSpeedInput, freqInput;

 private:
  void buildParameterInputs();
  void stepShape(int delta);
  void layoutForShape(int shape);
};

// Makes the inspector show a ParticleEmitterRollup for every particle emitter.
void registerParticleRollup();

}  // namespace quop
