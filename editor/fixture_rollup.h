// The inspector's roll-up of a physics fixture: its shape (box, edge or circle) and size,
// its offset from the body, its collision id and sensor flag.
#pragma once

#include <memory>

#include "editor/engine_rollups_base.h"

namespace quop {

class Fixture;

// Reshapes the fixture as a `type` (a shape number) sized by x and y, centred on the body:
// a box of half extents x and y, an edge from (-x, 0) to (x, 0), a circle of radius
// (x + y) / 2. Any other number leaves the fixture as it is.
void setFixtureType(Fixture& fixture, int type, double x, double y);

class FixtureRollup : public ComponentRollup {
 public:
  explicit FixtureRollup(Fixture* fixture);

  // Shows the size inputs of that shape below everything else.
  void setBoxType();
  void setEdgeType();
  void setCircleType();
  // Detaches the size inputs that are attached.
  void resetWidgets();

  void registerObservers() override;

  Fixture* fixture() const;

  std::shared_ptr<Button> minusButton;
  std::shared_ptr<ParamInput> typeInput;
  std::shared_ptr<ParamInput> collisionIdInput;
  std::shared_ptr<Checkbox> sensorCheckbox;
  std::shared_ptr<ParamInput> offsetXInput;
  std::shared_ptr<ParamInput> offsetYInput;
  std::shared_ptr<Button> resizeButton;
  std::shared_ptr<ParamInput> widthInput;
  std::shared_ptr<ParamInput> heightInput;
  std::shared_ptr<ParamInput> lengthInput;
  std::shared_ptr<ParamInput> radiusInput;

 private:
  void stepType(int direction);
  void stepCollisionId(int direction);
  void stepOffset(bool alongX, int direction);
  void stepHalfExtent(bool width, int direction);
  void stepLength(int direction);
  void stepRadius(int direction);
  void resizeToSprite();
  void showSizeInputs();
};

// Makes fixtures get this roll-up in the inspector.
void registerFixtureRollup();

}  // namespace quop
