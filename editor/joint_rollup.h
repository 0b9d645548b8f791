// The inspector's roll-up of a physics joint: the kind being edited, the two bodies picked by
// dragging from a reference button onto another object, and one anchor for each body. The
// physics joint is made once both bodies are known, for the kinds that can be made.
//
// What is being edited lives in the joint's editor record ("temp_type", "temp_anchor_a",
// "temp_anchor_b"), which the level file does not keep: a joint without one starts from
// the physics joint it holds.
#pragma once

#include <memory>

#include "editor/engine_rollups_base.h"

namespace quop {

class Joint;
class RefButton;

// The editor record's fields.
inline constexpr const char* JOINT_TEMP_TYPE = "temp_type";
inline constexpr const char* JOINT_TEMP_ANCHOR_A = "temp_anchor_a";
inline constexpr const char* JOINT_TEMP_ANCHOR_B = "temp_anchor_b";

// Makes the physics joint of kind `type` (a JointKind number) at the edited anchors: in
// place of the one held, or, with none held, once both bodies are set ("Create joint" is
// logged). Only revolute and distance joints are made. Reports "temp_type" with `type`.
void checkCreateJoint(Joint& joint, int type);

class JointRollup : public ComponentRollup {
 public:
  // Gives the joint the editor fields it lacks, then builds the widgets.
  explicit JointRollup(Joint* joint);

  // Then marks the reference buttons of the bodies that are set.
  void registerObservers() override;

  Joint* joint() const;

  std::shared_ptr<Button> minusButton;
  std::shared_ptr<ParamInput> typeInput;
  std::shared_ptr<Label> body1Label;
  std::shared_ptr<RefButton> body1RefButton;
  std::shared_ptr<Label> body2Label;
  std::shared_ptr<RefButton> body2RefButton;
  std::shared_ptr<Label> anchor1Label;
  std::shared_ptr<ParamInput> anchor1XInput;
  std::shared_ptr<ParamInput> anchor1YInput;
  std::shared_ptr<Label> anchor2Label;
  std::shared_ptr<ParamInput> anchor2XInput;
  std::shared_ptr<ParamInput> anchor2YInput;
  std::shared_ptr<Button> recreateButton;

 private:
  void stepType(int direction);
  void stepAnchor(bool anchorA, bool alongX, int direction);
  void beginAssign(bool bodyA);
};

// Makes joints get this roll-up in the inspector.
void registerJointRollup();

}  // namespace quop
