// Two more buttons: MultiStateButton steps through a list of pictures and handlers, one step
// per click (the editor's snapping buttons); MenuButton is the editor's plain menu button.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/handle.h"
#include "ui/button.h"

namespace quop {

class MultiStateButton : public UIWidget {
 public:
  struct Entry {
    std::string filename;       // the entry's picture (a button description)
    ClickHandler clickHandler;  // runs when the entry shown is clicked, before the next shows
  };
  // `caption` draws nothing. Shows the first entry.
  MultiStateButton(std::optional<std::string> caption, const std::vector<Entry>& descInfoSet);

  ClickHandler clickHandler;  // called by press()
  // Stores the flag and passes it to every entry.
  void enable(bool enabled) override;
  bool isEnabled() const override { return enabled_; }
  // Shows the entry state modulo the number of entries (a remainder from 0 up); no handler.
  void setState(int state);
  int index() const { return index_; }
  const std::vector<std::shared_ptr<Button>>& buttonSet() const { return buttonSet_; }
  void press() override;
  void cleanup() override;

 private:
  void showEntry(int index);
  std::vector<std::shared_ptr<Button>> buttonSet_;
  int index_ = 0;
  bool enabled_ = true;
};

class MenuButton : public UIWidget {
 public:
  // `caption` draws nothing. Frames "normal" and "pushed", centred on the node, with a hit
  // box of the picture's size centred too; no cursor, no touch.
  MenuButton(std::optional<std::string> caption, const std::string& descFile);
  // Called on every mouse release over the button, wherever the press began.
  ClickHandler clickHandler;
  // A hit box of that size centred on the node.
  void setRect(double width, double height);
  Vec2 getRect() const override;
  void press() override;
  Sprite* sprite() const { return sprite_.get(); }
  BitmapSource* bitmapSource() const { return bitmapSource_.get(); }
  EventReceiver* input() const { return input_.get(); }

 private:
  void showFrame(const char* frame);
  Handle<BitmapSource> bitmapSource_;
  Handle<Sprite> sprite_;
  Handle<EventReceiver> input_;
};

}  // namespace quop
