// The inspector's roll-ups of the engine components that place and draw an object: its
// transform, bitmap source and sprite; and the registration of every engine roll-up.
#pragma once

#include <memory>

#include "editor/engine_rollups_base.h"

namespace quop {

class BitmapSource;
class Node;
class Sprite;
class Transform;

// Position, rotation, scale and z order as texts, z-order arrows, the rotation anchor.
class TransformRollup : public ComponentRollup {
 public:
  explicit TransformRollup(Transform* transform);
  void registerObservers() override;

  std::shared_ptr<Label> transformXLabel, transformYLabel, transformRotationLabel,
      transformScaleXLabel, transformScaleYLabel, transformZOrderLabel, rotationAnchorLabel;
  std::shared_ptr<Button> decreaseZOrderButton, increaseZOrderButton;
  std::shared_ptr<ParamInput> rotationAnchorXInput, rotationAnchorYInput;
};

// The description file with steps through the editor's tile pictures, the pause flag and
// the centre point.
class BitmapSourceRollup : public ComponentRollup {
 public:
  // Edits `source`, or the node's bitmap source when none is given.
  explicit BitmapSourceRollup(Node* node, BitmapSource* source = nullptr);
  void registerObservers() override;
  // Steps through the 48 tile pictures, wrapping at both ends.
  void stepBitmap(int delta);

  std::shared_ptr<Button> minusButton, changePrevDescButton, changeNextDescButton;
  std::shared_ptr<Label> descFilenameLabel;
  std::shared_ptr<Checkbox> pauseCheckbox;
  std::shared_ptr<ParamInput> centerXInput, centerYInput;
  // 1-based place in the tile picture list; 1 when the source shows none of them.
  int bitmapIndex = 1;

 private:
  BitmapSource* source() const;
};

// Flips, tiling, draw size (never below 0) and alpha (0 to 1).
class SpriteRollup : public ComponentRollup {
 public:
  explicit SpriteRollup(Sprite* sprite);
  void registerObservers() override;

  std::shared_ptr<Button> minusButton;
  std::shared_ptr<Checkbox> flipHorizontalCheckbox, flipVerticalCheckbox, tilingCheckbox;
  std::shared_ptr<ParamInput> drawSizeXInput, drawSizeYInput, alphaInput;

 private:
  Sprite* sprite() const;
};

// Registers the builders of the eight engine roll-ups (setupEditor calls it).
void registerEngineRollups();

}  // namespace quop
