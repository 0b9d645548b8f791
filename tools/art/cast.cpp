// The other figures: the red apple (the enemy), the girl in her bear hood (the goal), the
// wizard of the cutscenes and the dog.
#include <cmath>

#include "tools/art/shapes.h"
#include "tools/art/skeleton.h"

namespace quop::art {
namespace {

// Splits 0xRRGGBB by shift and mask, so 0xe0262c gives r = 224/255, about 0.88; alpha comes in
// separately.
Rgba hex(unsigned v, float a = 1) {
  return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, a};
}

const Rgba kInk{0.12f, 0.08f, 0.1f, 1};
const Rgba kWhite{1, 1, 1, 1};

// Walks 48 points around the origin from the top, 7.5 degrees apart, bending the radius by k at
// each one.
std::vector<Pt> appleOutline(double r) {
  std::vector<Pt> pts;
  for (int i = 0; i < 48; ++i) {
    double a = 2 * M_PI * i / 48;  // 0 at the top
    // Folds the angle into -pi..pi so that points on both sides of the top have a small w. With a
    // alone, the points just before a full turn would miss the dip and the notch would be
    // lopsided.
    double w = std::remainder(a, 2 * M_PI);
    // The exponential cuts the notch at the stem and the cosine pulls in the sides: k is 1 - 0.16
    // + 0.04 = 0.88 at the top, 0.96 at the sides and 1.04 at the bottom.
    double k = 1 - 0.16 * std::exp(-w * w / 0.06) + 0.04 * std::cos(2 * a);
    double rx = r * 1.06 * k, ry = r * k * (a > M_PI / 2 && a < 3 * M_PI / 2 ? 0.96 : 1);
    pts.push_back({rx * std::sin(a), -ry * std::cos(a)});
  }
  return pts;
}

void appleFace(Canvas& cv, const std::string& face, double r) {
  const Rgba white = kWhite, ink = kInk, red = hex(0x7a0f14);
  // Offsets and line widths below are written for a radius of 23 and scaled by k, so at r = 46 the
  // whole face doubles.
  const double k = r / 23;
  Pt eyeF{10 * k, -4 * k}, eyeB{-1.5 * k, -4 * k};
  // Crossed eyes and a wavy mouth are the whole face here; the return keeps the brows and the
  // other mouths from being painted over them.
  if (face == "dead") {
    for (Pt e : {eyeF, eyeB}) {
      cv.stroke({{e.x - 3 * k, e.y - 3 * k}, {e.x + 3 * k, e.y + 3 * k}}, ink, 2 * k);
      cv.stroke({{e.x - 3 * k, e.y + 3 * k}, {e.x + 3 * k, e.y - 3 * k}}, ink, 2 * k);
    }
    cv.stroke({{0, 9 * k}, {4 * k, 7 * k}, {8 * k, 9 * k}, {12 * k, 7 * k}}, ink, 1.8 * k);
    return;
  }
  bool happy = face == "happy" || face == "grin";
  for (Pt e : {eyeF, eyeB}) {
    if (happy) {
      cv.stroke({{e.x - 3 * k, e.y + 1 * k}, {e.x, e.y - 2.5 * k}, {e.x + 3 * k, e.y + 1 * k}}, ink,
                2 * k);
      continue;
    }
    cv.ellipse(e.x, e.y, 4.8 * k, 5.8 * k, {white, ink, 1.4 * k});
    double look = face == "scared" ? 0 : 1.7;
    cv.ellipse(e.x + look * k, e.y + 0.8 * k, 2.4 * k, 3 * k, {ink, {}, 0});
  }
  // angry brows (raised and worried when scared)
  double tilt = face == "scared" ? -1 : 1;
  // With tilt 1 this brow runs from y = -12k at the outer end to -7.5k at the inner one, an angry
  // slant. With tilt -1 it runs from -8k to -10.5k, so the inner end is raised.
  cv.stroke({{eyeB.x - 4 * k, -10 * k - tilt * 2 * k}, {eyeB.x + 3.5 * k, -9 * k + tilt * 1.5 * k}},
            ink, 2.4 * k);
  cv.stroke({{eyeF.x - 3.5 * k, -9 * k + tilt * 1.5 * k}, {eyeF.x + 4 * k, -10 * k - tilt * 2 * k}},
            ink, 2.4 * k);
  if (face == "attack" || face == "scared" || face == "effort") {
    cv.ellipse(5 * k, 9 * k, 7 * k, face == "effort" ? 3 * k : 5 * k, {red, ink, 1.3 * k});
    cv.polygon({{0, 6 * k},
                {2 * k, 9 * k},
                {4 * k, 6 * k},
                {6 * k, 9 * k},
                {8 * k, 6 * k},
                {10 * k, 9 * k},
                {11 * k, 6 * k}},
               {white, {}, 0});
  } else if (happy) {
    cv.polygon({{-1 * k, 6 * k}, {12 * k, 6 * k}, {9 * k, 12 * k}, {2 * k, 12 * k}},
               {red, ink, 1.3 * k});
  } else {
    // a grumpy toothy frown
    cv.polygon(
        {{-1 * k, 10 * k}, {5 * k, 7.5 * k}, {12 * k, 10 * k}, {11 * k, 12 * k}, {0, 12 * k}},
        {white, ink, 1.3 * k});
  }
}

}  // namespace

void drawApple(Canvas& cv, const Pose& p, const Reader&) {
  // hip.y + thigh + shin = 27 + 9 + 8 = 44, the value of ground, so straight legs just reach it.
  // Keep that sum when changing a leg length.
  const Build b{.hip = {13, 27},
                .thigh = 9,
                .shin = 8,
                .torso = 19,
                .shoulder = 7,
                .spread = 17,
                .upperArm = 8,
                .foreArm = 7,
                .neckToHead = 0,
                .ground = 44};
  Skeleton s = pose(b, p);
  const Rgba skin = hex(0xe0262c), limbs = hex(0x3a1a14), glove = kWhite, shoes = hex(0x4a2a1a);
  const double R = 23;
  cv.push();
  bodyTransform(cv, b, p);
  // Later shapes cover earlier ones, so the back arm and leg go first, mixed toward ink to recede,
  // then the front leg, the apple and last the front arm.
  limb(cv, s.shoulderB, s.elbowB, s.handB, 4, mixColors(limbs, kInk, 0.3),
       mixColors(limbs, kInk, 0.3), 1.6);
  hand(cv, s.handB, 4, mixColors(glove, kInk, 0.15));
  limb(cv, s.hip, s.kneeB, s.footB, 4.5, mixColors(limbs, kInk, 0.3), mixColors(limbs, kInk, 0.3),
       1.6);
  shoe(cv, s.footB, s.shinB, 6.5, 4, mixColors(shoes, kInk, 0.2));
  limb(cv, s.hip, s.kneeF, s.footF, 4.5, limbs, limbs, 1.6);
  shoe(cv, s.footF, s.shinF, 6.5, 4, shoes);
  // body: the apple, with stem, leaf and shine
  Pt c = add(s.hip, limbDir(180 - s.torsoAngle), 19);
  cv.push();
  // Moves the origin to the apple's centre, 19 units up the spine from the hip, and turns it with
  // the torso, so stem, leaf, shine and face can use fixed coordinates.
  cv.translate(c.x, c.y);
  cv.rotate(s.torsoAngle);
  // The stem starts at 0.78 R, below the notch of the outline at 0.88 R, and is painted before the
  // body so that the apple hides its lower end.
  cv.capsule({{0, -R * 0.78}, {1.5, -R - 5}, {4, -R - 8}}, 3.2, outlined(hex(0x6b3f1f), 1.4));
  cv.push();
  cv.translate(5, -R - 4);
  cv.rotate(-25);
  cv.ellipse(5, 0, 7, 3.4, outlined(hex(0x4caf3c), 1.4));
  cv.pop();
  cv.polygon(appleOutline(R), outlined(skin, 2.6));
  cv.ellipse(-R * 0.45, -R * 0.45, R * 0.22, R * 0.34, {{1, 1, 1, 0.35f}, {}, 0});
  appleFace(cv, p.face, R);
  cv.pop();
  limb(cv, s.shoulderF, s.elbowF, s.handF, 4, limbs, limbs, 1.6);
  hand(cv, s.handF, 4.2, glove);
  cv.pop();
}

void drawGirl(Canvas& cv, const Pose& p, const Reader&) {
  const Build b{.hip = {0, 14}, .thigh = 10, .shin = 10, .torso = 15};
  Skeleton s = pose(b, p);
  const bool burnt = p.face == "burnt";
  // When burnt, moves a colour three quarters of the way to soot: the red part of white falls from
  // 1 to about 0.38. The smoke does not pass through it and keeps its own grey.
  auto tone = [&](Rgba c) { return burnt ? mixColors(c, hex(0x2b2624), 0.75) : c; };
  const Rgba skin = tone(hex(0xf8d2b0)), dress = tone(hex(0xf27aa6)), hood = tone(hex(0xa8703f));
  const Rgba socks = tone(kWhite), shoes = tone(hex(0xc8323a)), hair = tone(hex(0xf0a23c));
  cv.push();
  bodyTransform(cv, b, p);
  limb(cv, s.shoulderB, s.elbowB, s.handB, 5.5, mixColors(skin, kInk, 0.15),
       mixColors(skin, kInk, 0.15));
  hand(cv, s.handB, 3.6, mixColors(skin, kInk, 0.15));
  limb(cv, s.hip, s.kneeB, s.footB, 6, mixColors(skin, kInk, 0.15), mixColors(socks, kInk, 0.15));
  shoe(cv, s.footB, s.shinB, 5.5, 3.8, mixColors(shoes, kInk, 0.15));
  limb(cv, s.hip, s.kneeF, s.footF, 6, skin, socks);
  shoe(cv, s.footF, s.shinF, 5.5, 3.8, shoes);
  // the dress: a bell from the shoulders to the knees
  Pt mid = add(s.hip, limbDir(180 - s.torsoAngle), 7);
  cv.push();
  cv.translate(mid.x, mid.y);
  cv.rotate(s.torsoAngle);
  cv.polygon({{-6, -9}, {6, -9}, {13, 10}, {8, 12}, {0, 11}, {-8, 12}, {-13, 10}}, outlined(dress));
  cv.ellipse(0, -3, 2.2, 2.2, {tone(kWhite), {}, 0});
  cv.pop();
  // head in a bear hood
  cv.push();
  cv.translate(s.head.x, s.head.y);
  cv.rotate(s.headAngle);
  const double R = 15;
  cv.ellipse(-12, -14, 5.8, 5.8, outlined(hood));
  cv.ellipse(8, -17, 5.8, 5.8, outlined(hood));
  cv.ellipse(-12, -14, 2.8, 2.8, {tone(hex(0xf2b48c)), {}, 0});
  cv.ellipse(8, -17, 2.8, 2.8, {tone(hex(0xf2b48c)), {}, 0});
  cv.ellipse(0, 0, R + 2.5, R + 1.5, outlined(hood));
  cv.ellipse(4, 3, R - 4, R - 5, outlined(skin, 1.8));
  cv.polygon({{-5, -4}, {0, -9}, {8, -9}, {14, -4}, {8, -5}, {4, -3}, {-1, -5}},
             outlined(hair, 1.4));
  cv.push();
  cv.translate(3, 4);
  drawFace(cv, p.face, R * 0.72, p.v[Pose::MOUTH], skin);
  cv.pop();
  if (burnt)  // a puff of smoke above the sooty hood
    for (int i = 0; i < 3; ++i)
      cv.ellipse(-6 + i * 6, -R - 8 - (i % 2) * 4, 4.5, 4, {hex(0x6d6866, 0.8f), {}, 0});
  cv.pop();
  // Painted after the head, so a raised hand passes in front of the face.
  limb(cv, s.shoulderF, s.elbowF, s.handF, 5.5, skin, skin);
  hand(cv, s.handF, 3.8, skin);
  cv.pop();
}

void drawWizard(Canvas& cv, const Pose& p, const Reader&) {
  const Build b{.hip = {0, 14}, .torso = 18, .upperArm = 10, .foreArm = 9};
  Skeleton s = pose(b, p);
  const Rgba robe = hex(0x5b3c9b), trim = hex(0xf2c230), beard = hex(0xf1f1f4),
             skin = hex(0xe8b894);
  cv.push();
  bodyTransform(cv, b, p);
  limb(cv, s.shoulderB, s.elbowB, s.handB, 8, darken(robe, 0.2), darken(robe, 0.2));
  hand(cv, s.handB, 4, darken(skin, 0.15));
  cv.push();
  cv.translate(s.hip.x, s.hip.y);
  // The robe takes half the torso's turn: an angle of 20 degrees tips the cloth by 10, so the hem
  // swings less. No legs are drawn under it.
  cv.rotate(s.torsoAngle * 0.5);
  cv.polygon({{-8, -18}, {8, -18}, {17, 21}, {-17, 21}}, outlined(robe));
  cv.stroke({{-17, 19}, {17, 19}}, trim, 2.5);
  for (int i = 0; i < 3; ++i) cv.ellipse(-7 + i * 7, 6 + (i % 2) * 6, 1.6, 1.6, {trim, {}, 0});
  cv.pop();
  cv.push();
  cv.translate(s.head.x, s.head.y);
  cv.rotate(s.headAngle);
  cv.ellipse(0, 0, 13, 13, outlined(skin));
  cv.polygon({{-4, 4}, {14, 2}, {12, 16}, {5, 28}, {-2, 14}}, outlined(beard, 1.8));
  cv.ellipse(11, 1, 4, 3, outlined(darken(skin, 0.1), 1.4));  // nose
  bool laugh = p.face == "happy" || p.face == "grin";
  cv.stroke({{2, -5}, {8, -3}}, kInk, 2.2);  // bushy brow
  if (laugh)
    cv.stroke({{3, -1}, {5, -3}, {7, -1}}, kInk, 1.6);
  else
    cv.ellipse(5, -1, 1.6, 2, {kInk, {}, 0});
  if (laugh) cv.polygon({{4, 8}, {12, 7}, {9, 13}}, {hex(0x7a0f14), kInk, 1});
  // the pointed hat
  cv.polygon({{-16, -6}, {17, -8}, {6, -12}, {2, -40}, {-9, -10}}, outlined(robe));
  cv.stroke({{-16, -7}, {17, -9}}, trim, 2.5);
  cv.polygon({{0, -22},
              {1.5, -19},
              {4.5, -19},
              {2, -17},
              {3, -14},
              {0, -16},
              {-3, -14},
              {-2, -17},
              {-4.5, -19},
              {-1.5, -19}},
             {trim, darken(trim, 0.5), 0.8});
  cv.pop();
  // the staff in the front hand, its orb glowing
  Pt top = add(s.handF, limbDir(s.foreF + 180), 16), foot = add(s.handF, limbDir(s.foreF), 30);
  // The staff follows the line of the forearm through the hand, 16 units back to the orb and 30 on
  // to the foot, so turning the forearm turns the staff. It goes on before the arm so that the
  // hand covers it.
  cv.capsule({top, foot}, 3, outlined(hex(0x7a4a26), 1.4));
  cv.ellipse(top.x, top.y, 7, 7, {hex(0x9bf0ff, 0.35f), {}, 0});
  cv.ellipse(top.x, top.y, 4.5, 4.5, outlined(hex(0x6fd8ff), 1.4));
  limb(cv, s.shoulderF, s.elbowF, s.handF, 8, robe, robe);
  hand(cv, s.handF, 4, skin);
  cv.pop();
}

void drawDog(Canvas& cv, const Pose& p, const Reader&) {
  // A small dog standing on four legs; legF/legB swing the front and back pairs, tail wags,
  // head tilts, mouth opens for a bark.
  const Rgba fur = hex(0xc98b4f), patch = hex(0xf4e4cc), ear = hex(0x7a4a26);
  cv.push();
  Build b;
  b.hip = {0, 14};
  b.ground = 35;
  bodyTransform(cv, b, p);
  double bx = p.v[Pose::X], by = p.v[Pose::Y];
  // Each leg is one straight segment of 17 units; at angle 0 the foot ends at by + 16 + 17 = by +
  // 33, just above the ground at 35.
  auto leg = [&](double x, double a, Rgba c) {
    Pt top{bx + x, by + 16};
    Pt foot = add(top, limbDir(a), 17);
    cv.capsule({top, foot}, 5.5, outlined(c, 1.8));
    cv.ellipse(foot.x + 2, foot.y, 4, 2.6, outlined(patch, 1.4));
  };
  // The hind legs take LEG_B and LEG_F, the front legs ARM_B and ARM_F; the bend values of those
  // pairs are not read here. The far pair is darker and goes under the body.
  leg(-13, p.v[Pose::LEG_B], darken(fur, 0.15));
  leg(11, p.v[Pose::ARM_B], darken(fur, 0.15));
  // tail
  Pt tb{bx - 17, by + 8};
  // A TAIL of 0 gives 200 degrees, up and slightly back; 20 brings the tail upright and more tips
  // it forward.
  Pt tt = add(tb, limbDir(200 - p.v[Pose::TAIL]), 13);
  cv.capsule({tb, tt}, 4.5, outlined(fur, 1.8));
  cv.ellipse(bx, by + 12, 19, 9, outlined(fur));
  cv.ellipse(bx + 2, by + 15, 10, 5, {patch, {}, 0});
  leg(-9, p.v[Pose::LEG_F], fur);
  leg(15, p.v[Pose::ARM_F], fur);
  // head
  cv.push();
  cv.translate(bx + 18, by + 1);
  cv.rotate(p.v[Pose::HEAD] + p.v[Pose::LEAN]);
  cv.ellipse(0, 0, 10, 9, outlined(fur));
  cv.ellipse(8, 3, 7, 5, outlined(patch, 1.8));
  cv.ellipse(14, 1, 2.4, 2, {kInk, {}, 0});
  if (p.v[Pose::MOUTH] > 0.5) cv.polygon({{6, 6}, {14, 6}, {11, 11}}, {hex(0xb0303a), kInk, 1});
  if (p.face == "closed" || p.face == "happy")
    cv.stroke({{1, -2}, {3, -4}, {5, -2}}, kInk, 1.5);
  else
    cv.ellipse(3, -2, 1.8, 2.2, {kInk, {}, 0});
  cv.push();
  cv.translate(-5, -5);
  // The ear hangs from this point with its centre 6 units lower, so SCARF swings it about its
  // root, not its middle.
  cv.rotate(20 + p.v[Pose::SCARF]);
  cv.ellipse(0, 6, 4, 8, outlined(ear, 1.6));
  cv.pop();
  cv.pop();
  cv.roundRect(bx + 9, by + 5, 5, 9, 2, outlined(hex(0xd8322c), 1.2));  // collar
  cv.pop();
}

}  // namespace quop::art
