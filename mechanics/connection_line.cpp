/*
 * Turns the way from sender to responder into three runs that bend at half the distance, and cuts
 * each run into images. dotRun is the plain geometry, drawRun maps its pieces to regions of the
 * dot image, and drawConnectionLine picks the image, sets up the matrix and restores the caller's
 * before it returns.
 */
#include "mechanics/connection_line.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/bitmap.h"
#include "engine/gfx/bitmap_source.h"
#include "engine/gfx/display_metrics.h"
#include "engine/gfx/render.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/user_component.h"
#include "mechanics/level_object.h"

namespace quop {
namespace {

// Past this many images a run is not drawn: only broken data puts a responder that far.
constexpr double kMostImagesInRun = 4096;

const BitmapRegion* dotImage(const UserComponent& sender, bool on) {
  GameObject* go = sender.gameObject();
  auto* source = go ? go->get<BitmapSource>() : nullptr;
  if (!source || !source->data()) return nullptr;
  int i = source->data()->frameIndex(on ? "line_image_on" : "line_image_off");
  if (i < 0 || i >= static_cast<int>(source->data()->frames.size())) return nullptr;
  const BitmapRegion& image = source->data()->frames[static_cast<size_t>(i)];
  return image.valid() ? &image : nullptr;
}

// A run along x (or along y) at `across` on the other axis.
void drawRun(RenderContext& ctx, const BitmapRegion& image, bool alongX, double across, double a,
             double b, double partialAbove) {
  for (const DotPiece& p : dotRun(a, b, alongX ? image.w : image.h, partialAbove)) {
    BitmapRegion piece = image;
    // Rounded to whole pixels: of a 16-pixel image, from 9.6 and length 6.4 show 6 pixels starting
    // at 10. A length that rounds to 0 is raised to 1, and the limits below keep the piece from
    // reaching past the image's far edge.
    int from = static_cast<int>(std::lround(p.from));
    int length = std::max(1, static_cast<int>(std::lround(p.length)));
    if (alongX) {
      piece.x += from;
      piece.w = std::min(length, image.w - from);
      ctx.drawRegion(piece, p.at, across);
    } else {
      piece.y += from;
      piece.h = std::min(length, image.h - from);
      ctx.drawRegion(piece, across, p.at);
    }
  }
}

}  // namespace

std::vector<DotPiece> dotRun(double a, double b, double size, double partialAbove) {
  std::vector<DotPiece> out;
  double span = std::abs(b - a);
  // Written as a negation so that a size that is not a number is refused along with zero and
  // negative ones.
  if (!(size > 0) || !std::isfinite(span) || span / size > kMostImagesInRun) return out;
  double whole = std::floor(span / size);
  double rest = (span / size - whole) * size;
  int n = static_cast<int>(whole);
  bool forward = b > a;
  for (int i = 1; i <= n; ++i)
    out.push_back({forward ? a + size * (i - 1) : a - size * (i - 1), 0, size});
  // From 0 to 40 with size 16: images at 0 and 16, then a rest of 8 at 32. From 0 to -40: images
  // at 0 and -16, then the far 8 pixels at -24.
  if (rest > partialAbove * size) {
    if (forward)
      out.push_back({a + size * n, 0, rest});
    else
      out.push_back({a - size * (n - 1) - rest, size - rest, rest});
  }
  return out;
}

void drawConnectionLine(UserComponent& sender, RenderContext& ctx, ConnectionLineStyle style) {
  const Table& record = *sender.extraData();
  if (!paramBool(record, NEED_CONN_LINE)) return;
  UserComponent* responder = responderOf(sender);
  Node* from = sender.node();
  Node* to = responder ? responder->node() : nullptr;
  if (!from || !to) return;
  Vec2 s = from->worldPosition();
  Vec2 r = to->worldPosition();
  const Affine saved = ctx.matrix();
  const Affine view = director().worldView();
  // The corners tested are world points, so the world view goes in before the test.
  ctx.setMatrix(view);
  if (!ctx.isVisible(std::min(s.x, r.x), std::min(s.y, r.y), std::max(s.x, r.x),
                     std::max(s.y, r.y))) {
    ctx.setMatrix(saved);
    return;
  }
  const BitmapRegion* image = dotImage(sender, paramBool(record, STATE));
  double k = displayMetrics().levelMapping() ? displayMetrics().worldUnit()
                                             : displayMetrics().rootScaleRatio();
  if (image && k > 0) {
    // Drawn in screen pixels from the sender's place, unturned.
    ctx.setMatrix(view * Affine::translate(s.x, s.y) * Affine::scale(1 / k, 1 / k));
    // In pixels, which the 1/k scale undoes: at k 2, a responder 100 units to the right is 200
    // pixels away.
    Vec2 d = (r - s) * k;
    Vec2 m = d / 2;
    // For d (200, 80) the line bends at (100, 0) and (100, 80) when majorY is set, otherwise at
    // (0, 40) and (200, 40).
    if (style.majorY) {
      drawRun(ctx, *image, true, 0, 0, m.x, style.partialAbove);
      drawRun(ctx, *image, false, m.x, 0, d.y, style.partialAbove);
      drawRun(ctx, *image, true, d.y, m.x, d.x, style.partialAbove);
    } else {
      drawRun(ctx, *image, false, 0, 0, m.y, style.partialAbove);
      drawRun(ctx, *image, true, m.y, 0, d.x, style.partialAbove);
      drawRun(ctx, *image, false, d.x, m.y, d.y, style.partialAbove);
    }
  }
  ctx.setMatrix(saved);
}

}  // namespace quop
