// The base of every widget: one screen-space node with its transform, an optional focus
// cursor for keyboard and pad navigation, and z-order operations. Widgets are made with
// std::make_shared and attached through the widget manager (ui/ui_manager.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/base/geometry.h"
#include "ui/ui_record.h"

namespace quop {

class ImageLabel;

// A click handler: gives true to claim the mouse release that clicked, false (or nothing,
// for a handler that returns void) to let it pass on to what lies below.
class ClickHandler {
 public:
  ClickHandler() = default;
  ClickHandler(std::nullptr_t) {}  // NOLINT: "no handler"
  template <class F>
  requires std::is_invocable_v<F&> &&(!std::is_same_v<std::decay_t<F>, ClickHandler>)
      ClickHandler(F f) {  // NOLINT: implicit by design
    // Only a function pointer or a function object that can be empty is checked: a lambda
    // without captures converts to a pointer that is never null.
    if constexpr (std::is_pointer_v<F> || std::is_member_pointer_v<F> ||
                  (std::is_class_v<F> &&
                   !std::is_convertible_v<F, std::invoke_result_t<F&> (*)()> &&
                   std::is_constructible_v<bool, const F&>)) {
      if (!static_cast<bool>(f)) return;  // an empty function or a null pointer
    }
    if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
      fn_ = [f = std::move(f)]() mutable {
        f();
        return false;
      };
    } else {
      fn_ = [f = std::move(f)]() mutable { return static_cast<bool>(f()); };
    }
  }
  explicit operator bool() const { return static_cast<bool>(fn_); }
  bool operator()() const { return fn_ ? fn_() : false; }

 private:
  std::function<bool()> fn_;
};

class UIWidget : public UIRecord {
 public:
  UIWidget();
  ~UIWidget() override;

  // The focus cursor: the frame "cursor" of `descFile` as an ImageLabel under this node.
  std::shared_ptr<ImageLabel> cursor;
  void setCursor(const std::string& descFile);
  // Places the cursor at UDIM(offsetX, offsetY) inside the widget; nothing without one.
  void setCursorOffset(double offsetX, double offsetY);
  // Raises the cursor above every node under the widget and shows it with its pop, or
  // hides it; nothing without a cursor.
  void showCursor(bool show);
  // The largest z order below the node at any depth (the node itself not counted), 0 when
  // all are lower or there are none.
  int getMaxZ() const;

  // Activation by keyboard or pad: a check box toggles, a clickable widget clicks (its
  // handler's answer dropped), anything else does nothing.
  virtual void press() {}

  void setPos(double x, double y);
  void setPos(Vec2 p) { setPos(p.x, p.y); }
  Vec2 getPos() const;

  // Purges the cursor, then frees the node.
  void cleanup() override;

  // The node's enabled flag: a disabled node is neither drawn nor hit.
  void setVisible(bool visible);
  // The node's enabled flag in the base; widgets with pictures override it.
  virtual void enable(bool enabled);
  virtual bool isEnabled() const;
  // Width and height (x, y); 0, 0 in the base.
  virtual Vec2 getRect() const { return {}; }

  void setZ(int z);
  int getZ() const;
  void liftZ();
  void lowerZ();

 protected:
  // A handler of this widget's components that does nothing once the widget is gone.
  template <class R, class... A, class F>
  std::function<R(A...)> guard(F f) const {
    return [alive = std::weak_ptr<bool>(aliveCell()), f = std::move(f)](A... a) -> R {
      auto cell = alive.lock();
      if (!cell || !*cell) return R();
      return f(a...);
    };
  }
};

using UIWidgetPtr = std::shared_ptr<UIWidget>;

}  // namespace quop
