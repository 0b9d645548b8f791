// The widgets that show text or one picture: Label (the editor's text, in one fixed font),
// CustomFontLabel (the game's text, in a font of the caller's choice) and ImageLabel (one
// named frame of a picture, the focus cursor of buttons and check boxes).
#pragma once

#include <optional>
#include <string>

#include "engine/base/handle.h"
#include "engine/gfx/render.h"
#include "ui/widget.h"

namespace quop {

class BitmapSource;
class Sprite;
class TextDrawer;

inline constexpr const char* LABEL_FONT = "lucida_18.yaml";
inline constexpr const char* DEFAULT_CAPTION = "Default caption";
inline constexpr Color LABEL_RED{1, 0, 0, 1};

class Label : public UIWidget {
 public:
  // Shows the caption, when given, left-aligned in red.
  explicit Label(std::optional<std::string> caption = std::nullopt);
  // Left-aligned text in the colour; an absent text is ignored.
  void setText(const std::optional<std::string>& text, Color color = {});
  // Where the text sits inside the node.
  void setOffset(double x, double y);
  // The text's width and height (0, 0 without a font).
  Vec2 getRect() const override;
  TextDrawer* textDrawer() const { return textDrawer_.get(); }

 private:
  Handle<TextDrawer> textDrawer_;
};

class CustomFontLabel : public UIWidget {
 public:
  // Shows the caption, when given, left-aligned in white, in the font of the description
  // `font` (a broken font falls back to the built-in one, logged).
  CustomFontLabel(std::optional<std::string> caption, const std::string& font);
  // Text, colour and alignment (TEXT_ALIGN_*); an absent text changes nothing. The text
  // becomes the caption.
  void setText(const std::optional<std::string>& text, Color color = {},
               int align = TEXT_ALIGN_LEFT);
  void setOffset(double x, double y);
  Vec2 getRect() const override;
  // The last text set, "Default caption" before any.
  const std::string& getCaption() const { return caption_; }
  TextDrawer* textDrawer() const { return textDrawer_.get(); }

 private:
  Handle<TextDrawer> textDrawer_;
  std::string caption_ = DEFAULT_CAPTION;
};

class ImageLabel : public UIWidget {
 public:
  // The frame `imgName` of the description `descFile` (relative to the UI folder), anchored
  // at its left-top corner, at (0, 0).
  ImageLabel(const std::string& descFile, std::string imgName);
  // Hiding shows no picture. Showing sets the frame and, unless a pop already runs, pops the
  // picture about its centre to 1.1 and back over 0.2 s; cut short, the pop ends at once
  // with the picture in place, left-top anchored, at scale 1.
  void show(bool isShow);
  // True while the pop runs.
  bool movingLock() const { return movingLock_; }
  const std::string& imgName() const { return imgName_; }
  Sprite* sprite() const { return sprite_.get(); }
  BitmapSource* bitmapSource() const { return bitmapSource_.get(); }

 private:
  Handle<BitmapSource> bitmapSource_;
  Handle<Sprite> sprite_;
  std::string imgName_;
  bool movingLock_ = false;
};

}  // namespace quop
