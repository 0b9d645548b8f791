// The editor's keyframe timeline: a strip across the top of the screen showing the keys of
// one slot of the selected object's keyframe animation, ten pixels per time step. Dragging
// scrubs the animation or moves a key, the right button pans along time, and four buttons set
// and remove the key at the cursor, take the object's place as the anchor and save slot 0.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor_parts.h"
#include "engine/base/handle.h"
#include "engine/gfx/render.h"

namespace quop {

class Button;
class EventReceiver;
class Font;
class GameObject;
class KeyframeAnimation;
class RenderContext;
struct Event;

inline constexpr const char* TIMELINE_FONT = "lucida_24.yaml";
inline constexpr const char* TIMELINE_SAVE_FILE = "sample_animation.yaml";
inline constexpr double TIMELINE_TIME_ROW_HEIGHT = 30;

// One thing the strip draws, in its own coordinates, at a depth above the strip's node.
struct TimelineMark {
  enum Kind { FILL, TEXT, CELL, CIRCLE, LINE } kind;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // a circle: centre (x1, y1), radius x2
  Color color;
  int depth = 0;
  std::string text;
};

class Timeline : public KeyframeTimeline {
 public:
  Timeline(double width, double height);
  // Destroys the four buttons and lets the font go, then the strip.
  void cleanup() override;

  // Edits the object's animation (its current slot); ends a grab and a pan. The view and the
  // cursor stay where they are.
  void setEditingObject(GameObject* object) override;
  // Key times of the edited slot in view, in the animation's order; their pixel offsets.
  std::vector<double> getVisibleIndices() const;
  std::vector<double> getVisiblePositions() const;
  int getCurrentTime() const { return timeIndex; }
  // The strip's hit box, from its top-left corner.
  void setRect(double width, double height);
  Vec2 getRect() const override { return {width, height}; }

  // The buttons' commands on the edited animation.
  void setKey();
  void removeKey();
  void syncAnchor();
  // Slot 0 to TIMELINE_SAVE_FILE in the documents folder; false (logged) when it cannot be
  // written.
  bool save();

  // What the strip draws, above the depth z of its node.
  std::vector<TimelineMark> marks(int z) const;

  double width, height;
  int timeCapacity;
  int startTime = 0;
  int endTime;
  double pixelPerTime = 10;
  int timeIndex = 0;
  int slotIndex = 0;
  double dx = 0;
  Handle<GameObject> editingObject;
  bool dragging = false;
  std::optional<int> dragToMove;
  int newTime = 0;
  bool panning = false;
  std::shared_ptr<Button> setKeyButton, removeKeyButton, syncAnchorButton, saveButton;
  EventReceiver* input() const { return input_.get(); }

 private:
  bool processMouse(const Event& e);
  void leftPress(Vec2 at);
  void leftRelease(Vec2 at);
  void motion(const Event& e, Vec2 at);
  void render(RenderContext& ctx) const;
  // The time step under a point of the strip, never below 0.
  int timeAt(double x) const;
  void scrubTo(int time);
  KeyframeAnimation* animation() const;
  std::shared_ptr<Button> makeButton(const char* picture, int row, std::function<void()> command);

  Handle<EventReceiver> input_;
  std::shared_ptr<Font> font_;
};

// Gives the editor its timeline.
void registerTimeline();

}  // namespace quop
