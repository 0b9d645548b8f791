// The modal one-line text entry: a field with a default text and a blinking caret, OK and
// close, over a dark mask. The player clicks into the field, types up to 11 characters from
// the letter and digit keys and confirms with OK, which runs the confirm handler (it reads
// getContent); both buttons close and destroy the dialog. No key handler is pushed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/handle.h"
#include "ui/widget.h"

namespace quop {

class AnimationWidget;
class Button;
class CustomFontLabel;
class EventReceiver;
class UserComponent;
struct Event;

inline constexpr const char* INPUT_BACKGROUND_PICTURE = "UI/profile/input_background.yaml";
inline constexpr const char* INPUT_OK_PICTURE = "UI/profile/input_button_ok.yaml";
inline constexpr const char* INPUT_CLOSE_PICTURE = "UI/profile/input_button_close.yaml";
inline constexpr const char* INPUT_CARET_PICTURE = "UI/profile/input_slash.yaml";
inline constexpr const char* INPUT_FONT = "lucida_24.yaml";
// Draws what the field's own font lacks (letters of other keyboard layouts).
inline constexpr const char* INPUT_FALLBACK_FONT = "chinese_heiti.yaml";

// Appends a code point to UTF-8 text; nothing for one that is not a character.
void appendUtf8(std::string& text, int codepoint);
// The number of characters of UTF-8 text, and the text without its last character.
size_t utf8Length(const std::string& text);
std::vector<char32_t> utf8CodePoints(const std::string& text);
void popUtf8(std::string& text);

class InputWidget : public UIWidget {
 public:
  static constexpr size_t maxLength = 11;

  // Shows `defaultMsg` in the field; not shown yet, only its mask is attached.
  explicit InputWidget(std::string defaultMsg);

  void setConfirmHandler(std::function<void()> handler) { confirmHandler_ = std::move(handler); }
  const std::string& getContent() const { return currString_; }
  void enableButtons(bool enable);
  // Raises it to z 100000 (the mask to 1000) at the centre and pops it in over 0.2 s with the
  // buttons disabled.
  void go();
  void cleanup() override;
  // Stored, never called.
  void setValidateHandler(std::function<bool(const std::string&)> handler) {
    validateHandler_ = std::move(handler);
  }
  // Replaces the text without redrawing the label.
  void changeMsg(std::string msg) { currString_ = std::move(msg); }
  // Empties the text and the label.
  void clearContent();

  bool active() const { return active_; }
  const std::string& defaultMsg() const { return defaultMsg_; }
  EventReceiver* field() const { return field_.get(); }
  // The background picture's size (its own receiver gives way to the field's).
  Vec2 backgroundSize() const { return bgSize_; }
  // The caret's blink timer, in seconds.
  double blinkTime() const;

  std::shared_ptr<AnimationWidget> background, slash, mask;
  std::shared_ptr<Button> okButton, cancelButton;
  std::shared_ptr<CustomFontLabel> label;

 private:
  bool onField(const Event& e);
  void onType(const Event& e);
  void activate();
  void showText();
  void useFallbackFontIfNeeded();
  void blink(UserComponent& c);

  Handle<EventReceiver> field_;
  Handle<EventReceiver> swallow_;
  Handle<UserComponent> blink_;
  std::string defaultMsg_, currString_;
  std::function<void()> confirmHandler_;
  std::function<bool(const std::string&)> validateHandler_;
  Vec2 bgSize_;
  double left_ = 0, top_ = 0;
  int blinkSteps_ = 0;
  bool active_ = false;
  bool fallbackFont_ = false;
};

}  // namespace quop
