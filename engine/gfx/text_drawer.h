// The text-drawer component: UTF-8 text (Chinese included, "\n" breaking lines) in a font
// loaded by description name, coloured, aligned and offset on its node, with its measured
// size.
#pragma once

#include <string>
#include <string_view>

#include "engine/base/geometry.h"
#include "engine/gfx/font.h"
#include "engine/gfx/render.h"
#include "engine/scene/component.h"

namespace quop {

class TextDrawer : public Component {
 public:
  static constexpr int TYPE = GC_TEXT_DRAWER_TYPE;
  TextDrawer() : Component(TYPE) {}

  // Loads the font of a description ("showcard_30.yaml") at `size` (0: the description's).
  // Never fails outright: a missing font falls back (logged) to a stand-in.
  void loadFont(std::string_view name, int size = 0);
  bool hasFont() const { return font_ != nullptr; }
  const FontPtr& font() const { return font_; }
  const std::string& fontName() const { return fontName_; }
  // The size asked for (0: the description's).
  int fontSize() const { return fontSize_; }

  const std::string& text() const { return text_; }
  void setText(std::string_view utf8) { text_ = std::string(utf8); }
  // TEXT_ALIGN_LEFT, TEXT_ALIGN_CENTRE or TEXT_ALIGN_RIGHT about the offset's x.
  int alignment() const { return alignment_; }
  void setAlignment(int align);
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  Vec2 offset() const { return offset_; }
  void setOffset(Vec2 o) { offset_ = o; }

  // The text's width (widest line) and height (all lines) in pixels; 0, 0 without a font.
  double width() const;
  double height() const;

  void render(RenderContext& ctx) override;

 private:
  FontPtr font_;
  std::string fontName_;
  int fontSize_ = 0;
  std::string text_;
  int alignment_ = TEXT_ALIGN_LEFT;
  Color color_;
  Vec2 offset_;
};

}  // namespace quop
