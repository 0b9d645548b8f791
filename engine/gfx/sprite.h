// The sprite component: draws the node's picture (a bitmap it owns, or the current frame of
// the bitmap source) aligned on the node, flipped, tinted, and tiled over a draw size.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/geometry.h"
#include "engine/gfx/bitmap.h"
#include "engine/gfx/render.h"
#include "engine/scene/component.h"
#include "engine/scene/observe.h"
#include "engine/scene/value.h"

namespace quop {

// Where the picture sits on the node. The numbers are stored in level files.
enum class SpriteAlignment : int { Center = 0, LeftTop = 1, RightTop = 2 };

struct Box {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double width() const { return x2 - x1; }
  double height() const { return y2 - y1; }
};

class Sprite : public Component {
 public:
  static constexpr int TYPE = GC_SPRITE_TYPE;
  Sprite() : Component(TYPE) {}

  // --- The picture.
  // Loads an image file that the sprite then owns; a file that cannot be loaded shows a
  // placeholder and gives false.
  bool loadBitmap(std::string_view file);
  // Shows a region that belongs to someone else (the bitmap source's frames), under a name.
  void setRegion(const BitmapRegion& region, std::string name);
  // Shows nothing.
  void clearPicture();
  bool hasPicture() const { return region_.valid(); }
  const BitmapRegion& region() const { return region_; }
  bool ownsBitmap() const { return owns_; }
  // The owned image file; empty when the picture belongs to a bitmap source.
  const std::string& bitmapFilename() const { return filename_; }
  // What is shown: the owned file, or the bitmap source's frame name.
  const std::string& bitmapName() const { return name_; }
  // The picture's size in bitmap pixels (0, 0 without one).
  Vec2 contentSize() const;

  // Point of the picture (bitmap pixels) that sits on the node when centred; unset: its middle.
  void setCenterPoint(std::optional<Vec2> p) { center_ = p; }
  std::optional<Vec2> centerPoint() const { return center_; }

  // --- Size and tiling. The draw size follows the picture until it is set.
  Vec2 drawSize() const { return drawSize_; }
  void setDrawSize(Vec2 s);
  bool tiling() const { return tiling_; }
  void setTiling(bool on);

  // --- Look.
  SpriteAlignment alignment() const { return alignment_; }
  void setAlignment(SpriteAlignment a);
  int flags() const { return flags_; }
  void setFlags(int f);
  bool flippedHorizontally() const { return (flags_ & DRAW_FLIP_HORIZONTAL) != 0; }
  bool flippedVertically() const { return (flags_ & DRAW_FLIP_VERTICAL) != 0; }
  void setFlipHorizontal(bool on);
  void setFlipVertical(bool on);
  Color color() const { return color_; }
  void setColor(Color c);
  double alpha() const { return color_.a; }
  void setAlpha(double a);

  // The box it draws, in the node's units (pixels times `pixelScale`).
  Box bounds(double pixelScale = 1) const;
  void render(RenderContext& ctx) override;
  void onAttached() override;

  // Field reads by name ("draw_size", "color", "flag", "alignment", "tiling", "bitmap_filename").
  Value field(std::string_view name) const override;
  static ObservedType& observedType();
  ObservedType* observedKind() const override { return &observedType(); }

 private:
  void pictureChanged();
  void reportColor();
  BitmapRegion region_;
  bool owns_ = false;
  std::string filename_, name_;
  std::optional<Vec2> center_;
  Vec2 drawSize_;
  bool drawSizeSet_ = false;
  bool tiling_ = false;
  SpriteAlignment alignment_ = SpriteAlignment::Center;
  int flags_ = 0;
  Color color_;
};

// Bitmap pixels to node units for what the context draws now: 1 in the HUD, one over the
// world unit in the world (bitmaps of a denser set cover the same world area).
double pixelScaleFor(const RenderContext& ctx);

}  // namespace quop
