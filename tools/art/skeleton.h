// Joint positions of a posed figure and the drawing helpers its painters share: limbs with
// outlines, shoes, hands, the whole-body transform and the faces.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "tools/art/canvas.h"
#include "tools/art/figure.h"

namespace quop::art {

// Sizes of a figure in design pixels (facing right, y down, origin at the actor's origin).
struct Build {
  Pt hip{15, 13};
  double thigh = 11, shin = 10;
  double torso = 16;    // hip to neck
  double shoulder = 3;  // neck to shoulder, down the torso
  double spread = 1.5;  // front and back shoulder apart from the middle, across the torso
  double upperArm = 9, foreArm = 8;
  double neckToHead = 14;
  double ground = 35;  // y of the soles when standing
};

struct Skeleton {
  Pt hip, neck, shoulder, head;
  Pt shoulderF, shoulderB;
  Pt kneeF, footF, kneeB, footB;
  Pt elbowF, handF, elbowB, handB;
  double torsoAngle = 0;                              // degrees, + forward
  double headAngle = 0;                               // torso angle plus the head's tilt
  double shinF = 0, shinB = 0, foreF = 0, foreB = 0;  // limb angles (0 down, 90 forward)
};

// Direction of a limb angle: 0 down, 90 forward, 180 up.
inline Pt limbDir(double deg) {
  double r = deg * 3.14159265358979 / 180;
  return {std::sin(r), std::cos(r)};
}
inline Pt add(Pt a, Pt b, double k = 1) { return {a.x + b.x * k, a.y + b.y * k}; }

Skeleton pose(const Build& b, const Pose& p);

// Sets up the whole-body squash (about the ground under the hip) and spin (about the hip).
void bodyTransform(Canvas& cv, const Build& b, const Pose& p);

Style outlined(Rgba fill, double width = 2.4);
// A two-part limb: one outline around both parts, then each part in its colour.
void limb(Canvas& cv, Pt a, Pt b, Pt c, double w, Rgba upper, Rgba lower, double lw = 2.4);
void shoe(Canvas& cv, Pt foot, double shinAngle, double rx, double ry, Rgba color);
void hand(Canvas& cv, Pt at, double r, Rgba color);

// Eyes, brows and mouth drawn in head space (head centre at 0, 0, facing right) for the
// expression `face`; `r` is the head radius the features are placed for.
void drawFace(Canvas& cv, const std::string& face, double r, double mouth, Rgba skin);

}  // namespace quop::art
