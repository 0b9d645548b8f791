// The selection frame: the outline, rotation anchor and four corner handles drawn on the
// selected object, and the pointer gestures on it. A press on the body and a drag move the
// object with snapping (stamping copies behind it while Ctrl is held); a drag from a corner
// rotates it, or scales it with Shift, or stretches its tiling with Alt; a click without a
// move steps through the objects under the pointer. The frame's node is a child of the
// selected object and is never stored with the level.
#pragma once

#include "engine/base/geometry.h"
#include "engine/base/handle.h"
#include "ui/ui_record.h"

namespace quop {

class EventReceiver;
class Node;
class RenderContext;
class UserComponent;
struct Event;

// What the drag under way does; one for the whole editor.
enum class DragMode { None = 0, Movement = 1, Rotation_Scaling = 2 };
DragMode dragMode();

class EditorHandler : public UIRecord {
 public:
  // Which part of the frame is held.
  enum Part : int {
    NONE = 0,
    BODY = -1,
    TOP_LEFT = 1,
    TOP_RIGHT = 2,
    BOTTOM_RIGHT = 3,
    BOTTOM_LEFT = 4
  };

  // The frame for the object: a node at z order 1 (offered pointer events before its
  // parent) with a receiver the size of the object's; the caller attaches it to the object.
  explicit EditorHandler(Node& editingObject);

  Node* targetObject() const { return target_.get(); }
  EventReceiver* input() const { return input_.get(); }
  UserComponent* userScript() const { return userScript_.get(); }
  bool mouseTracking() const { return mouseTracking_; }
  int selection() const { return selection_; }
  Vec2 anchorPosition() const { return anchor_; }
  // The side of the corner handles: (width + height) / 20 of the object's receiver box.
  double handleSize() const;

  // One step of a corner drag, and its end.
  void processRotate(const Event& event);
  void processScale(const Event& event);
  void processTiling(const Event& event);
  void finishRotateAndScale(const Event& event);

 private:
  bool onMouse(const Event& e);
  bool press(const Event& e);
  bool motion(const Event& e);
  bool release(const Event& e);
  void move(const Event& e);
  void stamp(Vec2 target, double w, double h);
  // Which handle holds the screen point (1 to 4), else BODY.
  int partAt(const Event& e) const;
  void copyBox();
  void draw(RenderContext& ctx);

  Handle<Node> target_;
  Handle<EventReceiver> input_;
  Handle<UserComponent> userScript_;
  bool mouseTracking_ = false;
  int selection_ = NONE;
  Vec2 anchor_;
  Vec2 grab_;  // from the pointer's world point to the object's origin, at the press
};

// The click-through choice at a screen point, as a frame's click without a move makes it:
// the objects under the point are the candidates; a click more than 5 pixels from the last
// one selects the first, a click on the same spot the next one; none clears the selection.
// The new selection's frame becomes the current input node.
void clickThroughSelection(double x, double y);

}  // namespace quop
