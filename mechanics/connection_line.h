// The dotted line from a switch or a hold switch to its responder: three straight runs of
// the sender's dot image ("line_image_on" while it is on, "line_image_off" while off), drawn
// in the sender's render function.
#pragma once

#include <vector>

#include "engine/scene/field.h"

namespace quop {

class RenderContext;
class UserComponent;

// One image of a run: its near edge along the run, and the part of the image it shows
// (`from` and `length` along the run's axis, in image pixels).
struct DotPiece {
  double at = 0;
  double from = 0;
  double length = 0;
};

// The images of a run from a to b, each `size` long: whole images first, then the part that
// is left when it is longer than `partialAbove` x size. A run toward smaller coordinates
// starts one image beyond a, and its part shows the image's far end.
std::vector<DotPiece> dotRun(double a, double b, double size, double partialAbove);

struct ConnectionLineStyle {
  // True: horizontal, vertical, horizontal; false: vertical, horizontal, vertical.
  bool majorY = false;
  double partialAbove = 0;
};

// Whether the sender draws its line.
inline constexpr Field<bool> NEED_CONN_LINE{"needConnLine"};

// Draws the sender's line when its `needConnLine` is set and its responder is there and in
// view; the sender's `state` picks the dot image of its bitmap source.
void drawConnectionLine(UserComponent& sender, RenderContext& ctx, ConnectionLineStyle style);

}  // namespace quop
