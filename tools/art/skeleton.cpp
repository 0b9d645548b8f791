/*
 * Works out the joints of a posed figure by walking outward from the hip, then draws the parts
 * that hang on them. The joint step touches no canvas. The drawing helpers take plain points and
 * angles and draw under whatever transform the canvas holds, so bodyTransform has to run before
 * the parts it should squash or turn.
 */
#include "tools/art/skeleton.h"

#include <cmath>

namespace quop::art {

Skeleton pose(const Build& b, const Pose& p) {
  Skeleton s;
  s.hip = {b.hip.x + p.v[Pose::X], b.hip.y + p.v[Pose::Y]};
  s.torsoAngle = p.v[Pose::LEAN];
  Pt up = limbDir(180 - s.torsoAngle);  // the torso leans forward for a positive lean
  s.neck = add(s.hip, up, b.torso);
  // Negative because the shoulder lies back down the torso: with the default sizes an upright neck
  // is at y 13 - 16 = -3 and the shoulder at 0.
  s.shoulder = add(s.neck, up, -b.shoulder);
  Pt across{-up.y, up.x};  // forward, at right angles to the torso
  s.shoulderF = add(s.shoulder, across, b.spread);
  s.shoulderB = add(s.shoulder, across, -b.spread);
  s.headAngle = s.torsoAngle + p.v[Pose::HEAD];
  s.head = add(s.neck, limbDir(180 - s.headAngle), b.neckToHead);
  auto leg = [&](double hipA, double knee, Pt& k, Pt& f, double& shinA) {
    k = add(s.hip, limbDir(hipA), b.thigh);
    // A positive knee bends the shin backward: hip 30 and knee 50 give -20. Lean is not
    // subtracted, so the legs stay put when the torso tilts.
    shinA = hipA - knee;
    f = add(k, limbDir(shinA), b.shin);
  };
  leg(p.v[Pose::LEG_F], p.v[Pose::KNEE_F], s.kneeF, s.footF, s.shinF);
  leg(p.v[Pose::LEG_B], p.v[Pose::KNEE_B], s.kneeB, s.footB, s.shinB);
  auto arm = [&](Pt from, double shA, double elbow, Pt& e, Pt& h, double& foreA) {
    // Arm angles are measured against the torso, so a leaning figure keeps its arms.
    double a = shA - s.torsoAngle;
    e = add(from, limbDir(a), b.upperArm);
    // Added where the knee is subtracted, so a positive elbow folds the forearm forward. Lean 20,
    // arm 90 and elbow 30 put the upper arm at 70 and the forearm at 100.
    foreA = a + elbow;
    h = add(e, limbDir(foreA), b.foreArm);
  };
  arm(s.shoulderF, p.v[Pose::ARM_F], p.v[Pose::ELBOW_F], s.elbowF, s.handF, s.foreF);
  arm(s.shoulderB, p.v[Pose::ARM_B], p.v[Pose::ELBOW_B], s.elbowB, s.handB, s.foreB);
  return s;
}

// There is no push here, so a caller that needs the old transform back must save it first. The
// spin is set up last and so acts on the figure first; the squash then works on the turned figure.
void bodyTransform(Canvas& cv, const Build& b, const Pose& p) {
  double hx = b.hip.x + p.v[Pose::X], hy = b.hip.y + p.v[Pose::Y];
  double sx = p.v[Pose::SX], sy = p.v[Pose::SY];
  if (sx != 1 || sy != 1) {
    cv.translate(hx, b.ground);
    cv.scale(sx, sy);
    cv.translate(-hx, -b.ground);
  }
  if (p.v[Pose::ROT] != 0) {
    cv.translate(hx, hy);
    cv.rotate(p.v[Pose::ROT]);
    cv.translate(-hx, -hy);
  }
}

Style outlined(Rgba fill, double width) { return {fill, darken(fill, 0.6), width}; }

void limb(Canvas& cv, Pt a, Pt b, Pt c, double w, Rgba upper, Rgba lower, double lw) {
  Rgba line = darken(upper, 0.6);
  // Twice lw, as the extra width is split between the two sides. Laying this under both colours
  // leaves no dark line across the joint.
  cv.stroke({a, b, c}, line, w + 2 * lw);
  cv.stroke({a, b}, upper, w);
  cv.stroke({b, c}, lower, w * 0.92);
}

void shoe(Canvas& cv, Pt foot, double shinAngle, double rx, double ry, Rgba color) {
  Pt d = limbDir(shinAngle);
  Pt fwd{d.y, -d.x};  // perpendicular, pointing forward
  Pt c = add(add(foot, fwd, rx * 0.45), d, ry * 0.35);
  cv.push();
  cv.translate(c.x, c.y);
  // A shin straight down gives fwd (1, 0) and no turn; a shin at 90 gives (0, -1) and -90 degrees,
  // toe up.
  cv.rotate(std::atan2(fwd.y, fwd.x) * 180 / 3.14159265358979);
  cv.ellipse(0, 0, rx, ry, outlined(color));
  cv.ellipse(rx * 0.25, -ry * 0.35, rx * 0.35, ry * 0.22, {lighten(color, 0.35), {}, 0});
  cv.pop();
}

void hand(Canvas& cv, Pt at, double r, Rgba color) {
  cv.ellipse(at.x, at.y, r, r, outlined(color));
}

void drawFace(Canvas& cv, const std::string& face, double r, double mouth, Rgba skin) {
  const Rgba ink{0.12f, 0.08f, 0.1f, 1}, white{1, 1, 1, 1}, red{0.78f, 0.2f, 0.22f, 1};
  // Offsets and line widths below are for a radius of 15.5, where k is 1.
  const double k = r / 15.5;
  const Pt eyeF{6.8 * k, -1 * k}, eyeB{0.6 * k, -1 * k};
  auto dot = [&](Pt p, double rx, double ry, Rgba c) { cv.ellipse(p.x, p.y, rx, ry, {c, {}, 0}); };
  auto line = [&](std::vector<Pt> pts, double w) { cv.stroke(pts, ink, w * k); };
  auto eye = [&](Pt e, double scale) {
    dot(e, 2.3 * k * scale, 3.5 * k, ink);
    dot({e.x + 0.7 * k, e.y - 1.3 * k}, 0.9 * k, 0.9 * k, white);
  };
  // Cheeks are part of every face but the dead one.
  if (face != "dead" && face != "burnt")
    dot({10 * k, 4.2 * k}, 2.6 * k, 1.6 * k, mixColors(skin, {1, 0.45f, 0.5f, 1}, 0.55));
  if (face == "happy" || face == "grin" || face == "cheer") {
    for (Pt e : {eyeF, eyeB})
      line({{e.x - 2 * k, e.y + 0.8 * k}, {e.x, e.y - 1.8 * k}, {e.x + 2 * k, e.y + 0.8 * k}}, 1.6);
    cv.polygon({{3 * k, 5 * k}, {11.5 * k, 4.5 * k}, {9.5 * k, 9.5 * k}, {5.5 * k, 9.8 * k}},
               {red, ink, 1.2 * k});
  } else if (face == "dead") {
    for (Pt e : {eyeF, eyeB}) {
      line({{e.x - 2 * k, e.y - 2 * k}, {e.x + 2 * k, e.y + 2 * k}}, 1.5);
      line({{e.x - 2 * k, e.y + 2 * k}, {e.x + 2 * k, e.y - 2 * k}}, 1.5);
    }
    line({{3.5 * k, 7.5 * k}, {5.5 * k, 6.2 * k}, {7.5 * k, 7.5 * k}, {9.5 * k, 6.2 * k}}, 1.3);
  } else if (face == "scared" || face == "surprised") {
    for (Pt e : {eyeF, eyeB}) {
      dot(e, 2.9 * k, 4 * k, white);
      cv.ellipse(e.x, e.y, 2.9 * k, 4 * k, {{0, 0, 0, 0}, ink, 1 * k});
      dot({e.x + 0.8 * k, e.y}, 1.3 * k, 1.6 * k, ink);
    }
    cv.ellipse(7 * k, 7.5 * k, 2 * k, 2.6 * k, {red, ink, 1.1 * k});
    if (face == "scared") {
      line({{3.5 * k, -6.5 * k}, {8.5 * k, -7.5 * k}}, 1.2);
    }
  } else if (face == "effort" || face == "angry" || face == "sad") {
    for (Pt e : {eyeF, eyeB}) eye(e, 1);
    double tilt = face == "sad" ? -1 : 1;
    // With tilt 1 the inner brow ends sit lower (-4.9 against -6.9, times k), a frown; with -1
    // they rise to -6.1 and the outer ends drop to -4.1.
    line({{eyeB.x - 2.2 * k, -5.5 * k - tilt * 1.4 * k},
          {eyeB.x + 2.2 * k, -5.5 * k + tilt * 0.6 * k}},
         1.4);
    line({{eyeF.x - 2.2 * k, -5.5 * k + tilt * 0.6 * k},
          {eyeF.x + 2.2 * k, -5.5 * k - tilt * 1.4 * k}},
         1.4);
    if (face == "effort")
      cv.roundRect(4 * k, 5.5 * k, 7 * k, 3.2 * k, 1 * k, {white, ink, 1 * k});
    else
      line({{4 * k, 8.6 * k}, {7 * k, 6.8 * k}, {10 * k, 8.6 * k}}, 1.3);
  } else if (face == "closed") {
    for (Pt e : {eyeF, eyeB}) line({{e.x - 2 * k, e.y}, {e.x + 2 * k, e.y + 0.5 * k}}, 1.5);
    line({{5 * k, 7 * k}, {7.5 * k, 8.2 * k}, {10 * k, 7 * k}}, 1.3);
  } else if (face == "burnt") {
    for (Pt e : {eyeF, eyeB}) {
      dot(e, 2.4 * k, 2.4 * k, white);
      dot(e, 0.9 * k, 0.9 * k, ink);
    }
    line({{4 * k, 7.5 * k}, {10 * k, 7 * k}}, 1.3);
  } else {
    // Any name not listed above ends here, and only this branch reads `mouth`.
    for (Pt e : {eyeF, eyeB}) eye(e, e.x > 3 ? 1 : 0.85);
    // mouth: 0 a smile, 1 open
    if (mouth > 0.5)
      cv.ellipse(7.5 * k, 7.2 * k, 2.4 * k, 2.2 * k, {red, ink, 1.1 * k});
    else
      line({{4.5 * k, 6.6 * k}, {7.2 * k, 8.3 * k}, {10.2 * k, 6.4 * k}}, 1.4);
  }
}

}  // namespace quop::art
