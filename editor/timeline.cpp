/*
 * Shows and edits the keys of one animation slot on a strip where x stands for time. Pointer
 * events enter through processMouse(), are turned into strip coordinates and become a scrub, a key
 * move or a pan. These change only the view and cursor fields or the animation itself; on each
 * render, marks() builds the picture afresh from both, so nothing has to be told to redraw. The
 * edited object is held by handle and its animation looked up at each use, so the commands do
 * nothing when either is gone.
 */
#include "editor/timeline.h"

#include <algorithm>
#include <cmath>

#include "core/user_component_types.h"
#include "engine/gfx/font.h"
#include "engine/gfx/keyframe_animation.h"
#include "engine/scene/director.h"
#include "engine/scene/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "ui/button.h"
#include "ui/ui_manager.h"

namespace quop {
namespace {

constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kRed{1, 0, 0, 1};
// With this radius a key's circle spans y 31 to 39, just below the 30-pixel time row that holds
// the labels.
constexpr double kKeyRadius = 4;
constexpr double kKeyRowY = 35;
constexpr int kLabelEvery = 30;
// Above the strip, so that the buttons get the pointer before it.
constexpr int kButtonZ = 20;

TimelineMark mark(TimelineMark::Kind kind, double x1, double y1, double x2, double y2, Color c,
                  int depth, std::string text = {}) {
  return {kind, x1, y1, x2, y2, c, depth, std::move(text)};
}

}  // namespace

Timeline::Timeline(double w, double h)
    : width(w), height(h), timeCapacity(static_cast<int>(std::floor(w / 10))) {
  // The view covers the steps from startTime up to but not including endTime, and their distance
  // stays timeCapacity: a strip 1024 wide holds 102 steps. Whatever moves startTime must set
  // endTime too.
  endTime = startTime + timeCapacity;
  GameObject* go = gameObject();
  input_ = go->add<EventReceiver>();
  input_->setBox(0, 0, width, height);
  input_->onMouse = guard<bool, EventReceiver&, const Event&>(
      [this](EventReceiver&, const Event& e) { return processMouse(e); });
  font_ = loadFont(TIMELINE_FONT);
  UserComponent* drawer = addUserComponent(*go, EDITOR_TIMELINE_TYPE);
  drawer->setRenderFunction(guard<void, UserComponent&, RenderContext&>(
      [this](UserComponent&, RenderContext& ctx) { render(ctx); }));
  setKeyButton = makeButton("setkey.yaml", 0, [this] { setKey(); });
  removeKeyButton = makeButton("removekey.yaml", 1, [this] { removeKey(); });
  syncAnchorButton = makeButton("sync_anchor.yaml", 2, [this] { syncAnchor(); });
  saveButton = makeButton("save_animation.yaml", 3, [this] { save(); });
}

std::shared_ptr<Button> Timeline::makeButton(const char* picture, int row,
                                             std::function<void()> command) {
  auto b = std::make_shared<Button>(std::nullopt, picture);
  // The buttons stand in a column 50 pixels from the right edge, 20 pixels apart: rows 0 to 3 lie
  // at y 30, 50, 70 and 90.
  b->setPos(width - 50, TIMELINE_TIME_ROW_HEIGHT + 20 * row);
  // The button takes its release: it must not reach the strip as a release there.
  b->clickHandler = guard<bool>([command = std::move(command)] {
    command();
    return true;
  });
  UIManager::addWidget(b, node());
  b->setZ(kButtonZ);
  return b;
}

// The buttons are removed with the strip's node as their parent, so this must come before the base
// class's cleanup.
void Timeline::cleanup() {
  for (const auto& b : {setKeyButton, removeKeyButton, syncAnchorButton, saveButton})
    if (b) UIManager::removeWidgetPurge(*b, node());
  font_.reset();
  KeyframeTimeline::cleanup();
}

KeyframeAnimation* Timeline::animation() const {
  GameObject* go = editingObject.get();
  return go ? go->get<KeyframeAnimation>() : nullptr;
}

void Timeline::setEditingObject(GameObject* object) {
  editingObject = object;
  // An object without an animation leaves slotIndex as it was.
  if (KeyframeAnimation* a = animation()) slotIndex = a->currentSlot();
  // A grab must not outlive the change of object: its release would look for the grabbed time in
  // the new object's animation and move a key there.
  dragging = false;
  dragToMove.reset();
  panning = false;
}

std::vector<double> Timeline::getVisibleIndices() const {
  std::vector<double> out;
  // A key exactly at endTime is out of view, one at startTime is in it.
  if (KeyframeAnimation* a = animation())
    for (double t : a->keyTimes(slotIndex))
      if (t >= startTime && t < endTime) out.push_back(t);
  return out;
}

std::vector<double> Timeline::getVisiblePositions() const {
  std::vector<double> out;
  for (double t : getVisibleIndices()) out.push_back((t - startTime) * pixelPerTime);
  return out;
}

void Timeline::setRect(double w, double h) {
  // Only the area that takes the pointer changes; marks() goes on drawing from width and height.
  if (EventReceiver* r = input_.get()) r->setBox(0, 0, w, h);
}

void Timeline::setKey() {
  if (KeyframeAnimation* a = animation()) a->setKey(slotIndex, a->currentPose(timeIndex));
}

void Timeline::removeKey() {
  if (KeyframeAnimation* a = animation()) a->removeKey(slotIndex, timeIndex);
}

void Timeline::syncAnchor() {
  if (KeyframeAnimation* a = animation()) a->syncAnchor();
}

bool Timeline::save() {
  KeyframeAnimation* a = animation();
  return a && a->save(TIMELINE_SAVE_FILE, 0);
}

int Timeline::timeAt(double x) const {
  // With startTime 30, x = 47 gives floor(4.7) + 30 = 34. Rounding is downwards on both sides of
  // zero, so x = -5 gives 29, and a drag past the left edge reads earlier steps until 0 stops it.
  return std::max(0, static_cast<int>(std::floor(x / pixelPerTime)) + startTime);
}

void Timeline::scrubTo(int time) {
  timeIndex = time;
  if (KeyframeAnimation* a = animation()) a->setProgress(timeIndex);
}

bool Timeline::processMouse(const Event& e) {
  Node* n = node();
  if (!n) return true;
  // The event's position is taken back through the HUD view and the node's own transform, so the
  // handlers work in the coordinates marks() draws in, wherever the strip is placed or however it
  // is scaled.
  const Vec2 at = (director().hudView() * n->worldMatrix()).inverse().apply({e.x, e.y});
  if (e.type == EventType::MouseButtonDown && e.button == 1) leftPress(at);
  if (e.type == EventType::MouseButtonDown && e.button == 2) panning = true;
  if (e.type == EventType::MouseButtonUp && e.button == 1) leftRelease(at);
  if (e.type == EventType::MouseButtonUp && e.button == 2) panning = false;
  if (e.type == EventType::MouseAxes) motion(e, at);
  return true;  // the strip takes every pointer event that reaches it
}

void Timeline::leftPress(Vec2 at) {
  dragging = true;
  // The animation is stopped before scrubTo() below sets its progress, so that playback does not
  // run on from the scrubbed pose.
  if (KeyframeAnimation* a = animation()) a->stop();
  dragToMove.reset();
  // A press in the time row only scrubs; below it, the first key whose cell holds the pointer is
  // grabbed as well. The grabbed key itself changes only at the release.
  if (at.y > TIMELINE_TIME_ROW_HEIGHT) {
    const std::vector<double> times = getVisibleIndices();
    for (double t : times) {
      const double p = (t - startTime) * pixelPerTime;
      if (p <= at.x && at.x <= p + pixelPerTime) {
        dragToMove = static_cast<int>(t);
        newTime = timeAt(at.x);
        break;
      }
    }
  }
  scrubTo(timeAt(at.x));
}

void Timeline::leftRelease(Vec2 at) {
  // Only the release of a press on the strip moves a key, and the grab ends with it.
  if (!dragging) return;
  dragging = false;
  if (!dragToMove) return;
  const int from = *dragToMove;
  dragToMove.reset();
  newTime = timeAt(at.x);
  KeyframeAnimation* a = animation();
  if (!a || newTime == from) return;
  // The key keeps its own pose: a press on the right edge of its cell poses the object a
  // step later, between this key and the next.
  const KeyframeSlotDesc* slot = a->slot(slotIndex);
  if (!slot) return;
  auto key = std::find_if(slot->keys.begin(), slot->keys.end(),
                          [from](const KeyframeDesc& k) { return k.time == from; });
  if (key == slot->keys.end()) return;
  // A copy is needed, because removing the key from the slot ends the life of the entry that `key`
  // points to.
  KeyframeDesc moved = *key;
  moved.time = newTime;
  a->removeKey(slotIndex, from);
  a->setKey(slotIndex, moved);
}

void Timeline::motion(const Event& e, Vec2 at) {
  if (dragging) {
    // While a key is held, only its red preview follows the pointer; the cursor and the object's
    // pose stay where the press put them.
    if (dragToMove)
      newTime = timeAt(at.x);
    else
      scrubTo(timeAt(at.x));
    return;
  }
  if (!panning) return;
  // Movement gathers in dx until it exceeds one step, so slow pans are not lost. The view moves
  // against the pointer, as if the strip were pulled along.
  dx -= e.dx;
  if (dx > pixelPerTime || dx < -pixelPerTime) {
    // Whole steps are taken and the rest is kept: dx = 25 gives k = 2 and leaves 5; dx = -15 gives
    // k = -2 and also leaves 5, since floor rounds down. At time 0 the steps are used up although
    // the view cannot move further.
    const int k = static_cast<int>(std::floor(dx / pixelPerTime));
    startTime = std::max(0, startTime + k);
    endTime = startTime + timeCapacity;
    dx -= pixelPerTime * k;
  }
}

std::vector<TimelineMark> Timeline::marks(int z) const {
  std::vector<TimelineMark> out;
  out.push_back(mark(TimelineMark::FILL, 0, 0, width, height, kGrey, z));
  // The loop runs one cell past the capacity to cover the remainder of the width: at 1024 pixels,
  // cell 102 starts at x = 1020.
  for (int i = 0; i <= endTime - startTime; ++i) {
    const double x = i * pixelPerTime;
    if ((startTime + i) % kLabelEvery == 0)
      out.push_back(
          mark(TimelineMark::TEXT, x, 0, 0, 0, kWhite, z + 2, std::to_string(startTime + i)));
    out.push_back(mark(TimelineMark::CELL, x, TIMELINE_TIME_ROW_HEIGHT, x + pixelPerTime, height,
                       kWhite, z + 2));
  }
  for (double p : getVisiblePositions())
    out.push_back(mark(TimelineMark::CIRCLE, p + 5, kKeyRowY, kKeyRadius, 0, kWhite, z + 2));
  // The 5 is half a cell of ten pixels: time 34 in a view starting at 30 gives 45, the middle of
  // the cell from 40 to 50. Key circles are centred the same way.
  const double cursor = (timeIndex - startTime) * pixelPerTime + 5;
  out.push_back(mark(TimelineMark::LINE, cursor, 0, cursor, height, kRed, z + 3));
  if (dragToMove)
    out.push_back(mark(TimelineMark::CIRCLE, (newTime - startTime) * pixelPerTime + 5, kKeyRowY,
                       kKeyRadius, 0, kRed, z + 3));
  return out;
}

void Timeline::render(RenderContext& ctx) const {
  Node* n = node();
  // One-pixel lines are drawn through the middle of the pixels, so that they stay sharp.
  constexpr double h = 0.5;
  for (const TimelineMark& m : marks(n ? n->zOrder() : 0)) {
    // Depth is set anew for each mark, which puts the fill lowest, cells, labels and keys above
    // it, and the red cursor and dragged key on top.
    ctx.depth = m.depth;
    switch (m.kind) {
      case TimelineMark::FILL:
        ctx.fillRect(m.x1, m.y1, m.x2, m.y2, m.color);
        break;
      case TimelineMark::TEXT:
        if (font_) ctx.drawText(*font_, m.color, m.x1, m.y1, TEXT_ALIGN_LEFT, m.text);
        break;
      case TimelineMark::CELL:
        ctx.rect(m.x1 + h, m.y1 + h, m.x2 + h, m.y2 + h, m.color, 1);
        break;
      case TimelineMark::CIRCLE:
        ctx.circle(m.x1, m.y1, m.x2, m.color, 1);
        break;
      case TimelineMark::LINE:
        ctx.line(m.x1 + h, m.y1, m.x2 + h, m.y2, m.color, 1);
        break;
    }
  }
}

void registerTimeline() {
  // The editor gets a factory rather than a strip, so no Timeline exists until makeTimeline is
  // called with a size.
  editorParts().makeTimeline = [](double w, double h) -> std::shared_ptr<KeyframeTimeline> {
    return std::make_shared<Timeline>(w, h);
  };
}

}  // namespace quop
