// The hero: one jointed figure, eight costumes (0 hero, 1 rich man, 2 leaf tunic, 3 cowboy
// with his hobby horse, 4 ninja, 5 robot, 6 the man who comes down the chimney, 7 pumpkin).
#include <cmath>

#include "tools/art/shapes.h"
#include "tools/art/skeleton.h"

namespace quop::art {
namespace {

// Paints the hero in one of eight costumes. drawHero turns the costume number into a Look of
// colours and headgear, poses a Skeleton from the Pose, and then calls the part painters from back
// to front, so that later parts cover earlier ones. Torso, head and held things each push the
// canvas transform, move to their own origin, draw and pop, while the limbs and the scarf work
// straight from the skeleton's points. The figure faces +x and y grows downwards, so negative x
// lies behind him and -r is the top of his head.
Rgba hex(unsigned v, float a = 1) {
  return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, a};
}

// Picks the branch in drawHead: Robot, Pumpkin and Ninja paint a whole head of their own, while
// the other five share the default branch and differ in hair, beard and hat.
enum class Head { Hair, TopHat, Leaves, Cowboy, Ninja, Robot, Santa, Pumpkin };

// lookOf overwrites these defaults from the costume table, except hair, which stays the same brown
// for all costumes, and scarf, which stays transparent unless the costume has one.
struct Look {
  Rgba skin = hex(0xf6c9a0), hair = hex(0x6b3f1f);
  Rgba shirt = hex(0x3d7fe0), sleeve = hex(0x3d7fe0), forearm = hex(0xf6c9a0);
  Rgba handColor = hex(0xf6c9a0), pants = hex(0x2b3a67), shin = hex(0x2b3a67);
  Rgba shoes = hex(0xe0413a);
  Rgba scarf{0, 0, 0, 0};  // trails behind when set
  Head head = Head::Hair;
};

// Colours of the costumes (0 keeps the hero's own), the headwear and the trailing scarf.
struct Costume {
  // The table fills these by position and all nine share one type, so a swapped pair still
  // compiles: keep this order equal to the table's column headings.
  unsigned shirt, sleeve, forearm, hand, pants, shin, shoes, skin, scarf;
  Head head;
};
// kNone has the same value as black, so a scarf of 0x000000 counts as no scarf; a black one needs
// a near-black such as 0x010101.
constexpr unsigned kSkin = 0xf6c9a0, kNone = 0;
// The row index is the costume number. drawTorso and drawHero test the same numbers directly, so
// moving a row means changing their cases too.
constexpr Costume kCostumes[8] = {
    // shirt     sleeve    forearm   hand      pants     shin      shoes     skin      scarf
    {0x3d7fe0, 0x3d7fe0, kSkin, kSkin, 0x2b3a67, 0x2b3a67, 0xe0413a, kSkin, 0xe8452f, Head::Hair},
    {0x262733, 0x262733, 0x262733, 0xf4f4f4, 0x262733, 0x262733, 0x15151a, kSkin, kNone,
     Head::TopHat},
    {0x4caf3c, kSkin, kSkin, kSkin, 0x3e9631, kSkin, 0x9a6a3a, kSkin, kNone, Head::Leaves},
    {0xc8553d, 0xc8553d, 0xc8553d, kSkin, 0x3b5b8c, 0x3b5b8c, 0x7a4a26, kSkin, 0xd93636,
     Head::Cowboy},
    {0x2f2b45, 0x2f2b45, 0x2f2b45, 0x2f2b45, 0x2f2b45, 0x2f2b45, 0x1c1a29, kSkin, 0xd8322c,
     Head::Ninja},
    {0xaab6c4, 0x8d99a8, 0x8d99a8, 0x6f7b8a, 0xaab6c4, 0x8d99a8, 0x5c6674, 0xaab6c4, kNone,
     Head::Robot},
    {0xd7262f, 0xd7262f, 0xd7262f, 0xf6f6f6, 0xd7262f, 0xd7262f, 0x1f1a1a, kSkin, kNone,
     Head::Santa},
    {0x4b2a6b, 0x4b2a6b, 0x4b2a6b, 0x6fbf4a, 0x2a2233, 0x2a2233, 0x2a2233, kSkin, 0x6b2f8f,
     Head::Pumpkin},
};

Look lookOf(int costume) {
  // A number outside 0..7, such as -1 or 8, takes row 0 instead of reading past the table.
  const Costume& c = kCostumes[costume >= 0 && costume < 8 ? costume : 0];
  Look l;
  l.shirt = hex(c.shirt);
  l.sleeve = hex(c.sleeve);
  l.forearm = hex(c.forearm);
  l.handColor = hex(c.hand);
  l.pants = hex(c.pants);
  l.shin = hex(c.shin);
  l.shoes = hex(c.shoes);
  l.skin = hex(c.skin);
  if (c.scarf != kNone) l.scarf = hex(c.scarf);
  l.head = c.head;
  return l;
}

// The scarf (or cape) trailing behind the neck; `lift` 0 hangs down, 90 flies straight back.
void drawScarf(Canvas& cv, const Skeleton& s, const Look& l, double lift, double wave, bool cape) {
  if (l.scarf.none()) return;
  // The extra 8 degrees keep a hanging scarf slightly behind the body: lift 0 gives a direction of
  // about (-0.14, 0.99), lift 90 about (-0.99, -0.14).
  const double len = cape ? 30 : 24, L = (lift + 8) * M_PI / 180;
  const Pt dir{-std::sin(L), std::cos(L)}, across{-dir.y, dir.x};
  std::vector<Pt> upper, lower;
  for (int i = 0; i <= 6; ++i) {
    double f = i / 6.0;
    // Half the width, narrowing to 55% at the tip: the scarf goes from 4.5 to about 2.5, the cape
    // from 9 to about 5.
    double w = (cape ? 9 : 4.5) * (1 - 0.45 * f);
    // The factor f pins the cloth at the neck and lets the tip swing by up to 3. A whole step of
    // wave is a full sine period, so wave 0 and wave 1 give the same shape and a cycle closes
    // without a jump.
    double ripple = std::sin(wave * 2 * M_PI + f * 5) * 3 * f;
    Pt c = add(add({s.neck.x, s.neck.y + 2}, dir, len * f), across, ripple);
    upper.push_back(add(c, across, -w));
    lower.push_back(add(c, across, w));
  }
  std::vector<Pt> poly = upper;
  // The lower edge is appended backwards so that the outline runs round the cloth; in forward
  // order its sides would cross.
  poly.insert(poly.end(), lower.rbegin(), lower.rend());
  cv.polygon(poly, outlined(l.scarf, 2));
}

void drawTorso(Canvas& cv, const Skeleton& s, const Look& l, int costume) {
  // The torso's own origin lies 8.5 from the hip along the spine. Everything below is drawn around
  // it, so the costume details lean with the body.
  Pt mid = add(s.hip, limbDir(180 - s.torsoAngle), 8.5);
  cv.push();
  cv.translate(mid.x, mid.y);
  cv.rotate(s.torsoAngle);
  // hips and legs' top in trouser colour, then the chest
  cv.roundRect(-9.5, 2, 19, 8, 3, outlined(l.pants));
  // The chest ends at y 6.5 and the trousers begin at y 2, so drawing it second hides the overlap
  // and leaves no gap at the waist.
  cv.roundRect(-10.5, -10.5, 21, 17, 7, outlined(l.shirt));
  switch (costume) {
    case 0:  // a star on the chest
      // Centred on x = 3, towards the side he faces, not on the middle of the chest.
      cv.polygon({{3, -5},
                  {4.2, -2.2},
                  {7.2, -2},
                  {4.9, 0},
                  {5.7, 3},
                  {3, 1.4},
                  {0.3, 3},
                  {1.1, 0},
                  {-1.2, -2},
                  {1.8, -2.2}},
                 {hex(0xffd447), hex(0x9a6a00), 1});
      break;
    case 1:  // shirt front, bow tie, a gold chain
      cv.polygon({{-1, -10}, {8, -10}, {5, 4}}, {hex(0xf7f7f7), hex(0x9a9a9a), 1});
      cv.polygon({{1, -9}, {6, -11}, {6, -7}}, outlined(hex(0xd02b2b), 1));
      cv.stroke({{-6, 0}, {-2, 3}, {3, 1}}, hex(0xf2c230), 1.4);
      break;
    case 2:  // leaf edges
      // The leaves stand 4 apart but are 5.2 wide, so they overlap into an unbroken fringe from x
      // -8 to 8.
      for (int i = 0; i < 5; ++i) cv.ellipse(-8 + i * 4, 6, 2.6, 4, outlined(hex(0x5fc24c), 1));
      break;
    case 3:  // vest
      cv.roundRect(-10.5, -10.5, 8, 17, 3, outlined(hex(0x7a4a26)));
      cv.roundRect(5, -10.5, 5.5, 17, 3, outlined(hex(0x7a4a26)));
      break;
    case 4:  // sash
      cv.roundRect(-10.5, 1, 21, 4, 1, outlined(hex(0xd8322c), 1.2));
      break;
    case 5:  // chest panel with lights
      cv.roundRect(-5, -7, 11, 9, 2, outlined(hex(0x6f7b8a), 1.2));
      cv.ellipse(-1.5, -2.5, 1.6, 1.6, {hex(0xff4d4d), {}, 0});
      cv.ellipse(2.5, -2.5, 1.6, 1.6, {hex(0x5dff7a), {}, 0});
      break;
    case 6:  // fur trim and belt
      cv.roundRect(-10.5, 0, 21, 4.5, 1.5, outlined(hex(0x1f1a1a), 1.2));
      cv.roundRect(0, 0.3, 5, 3.8, 0.8, {hex(0xf2c230), hex(0x8a6b00), 0.8});
      cv.roundRect(-2, -10.5, 4, 10.5, 1.5, {hex(0xf6f6f6), hex(0xb0b0b0), 0.8});
      break;
    case 7:  // bat badge
      cv.polygon({{-3, -4}, {0, -6}, {3, -4}, {5, -6}, {4, -2}, {0, -3}, {-4, -2}, {-5, -6}},
                 {hex(0xff9d2e), hex(0x7a3d00), 0.8});
      break;
    default:
      break;
  }
  cv.pop();
}

void drawHair(Canvas& cv, double r, Rgba hair) {
  // Spiky hair over the back and the top of the head.
  std::vector<Pt> pts;
  // Seventeen points, 12.5 degrees apart, run from 150 degrees (low at the back) over the top at
  // 270 to 350 (the front).
  for (int i = 0; i <= 16; ++i) {
    double a = (150 + 200.0 * i / 16) * M_PI / 180;
    // Odd points stick out and even ones stay near the skull, which makes eight spikes: with r =
    // 15.5 the radius switches between about 16.1 and 20.5.
    double rr = r * (i % 2 ? 1.32 : 1.04);
    // Both ends are pulled inside the head's outline, so the hair starts and stops on the head
    // instead of beside it.
    if (i == 0 || i == 16) rr = r * 0.95;
    pts.push_back({rr * std::cos(a), rr * std::sin(a) - 1});
  }
  // These last three points lead the outline back across the head from front to back and form the
  // hairline above the face.
  pts.push_back({r * 0.55, -r * 0.35});
  pts.push_back({-r * 0.1, -r * 0.1});
  pts.push_back({-r * 0.75, r * 0.25});
  cv.polygon(pts, outlined(hair, 2));
}

// Draws in the head's own coordinates, already moved and turned by drawHead, and must come after
// the face and hair so that the hat covers them.
void drawHeadwear(Canvas& cv, double r, const Look& l, int costume) {
  switch (l.head) {
    case Head::TopHat:
      cv.roundRect(-12, -r + 1, 24, 4, 1.5, outlined(hex(0x1c1c22)));
      cv.roundRect(-8, -r - 14, 16, 16, 1.5, outlined(hex(0x1c1c22)));
      cv.roundRect(-8, -r - 2.5, 16, 3.5, 0, {hex(0xc23030), {}, 0});
      // The fill is fully transparent, so the eye drawn earlier shows through the ring.
      cv.ellipse(7, -1, 3.2, 3.2, {{0, 0, 0, 0}, hex(0xf2c230), 1.2});  // monocle
      break;
    case Head::Leaves:
      for (int i = -2; i <= 2; ++i) {
        cv.push();
        cv.translate(i * 5, -r + 1);
        // The turn grows with the distance from the middle, from -44 to 44 degrees, so the five
        // leaves fan out. Each has its own push and pop, or the turns would add up.
        cv.rotate(i * 22);
        cv.ellipse(0, -4, 3, 6.5, outlined(hex(0x55b843), 1.4));
        cv.pop();
      }
      break;
    case Head::Cowboy:
      cv.ellipse(0, -r + 4, 19, 4.5, outlined(hex(0xc9904e)));
      cv.polygon({{-9, -r + 3}, {-8, -r - 9}, {-2, -r - 6}, {3, -r - 10}, {9, -r - 7}, {9, -r + 3}},
                 outlined(hex(0xc9904e)));
      cv.roundRect(-9, -r + 0.5, 18, 3, 0, {hex(0x6b3f1f), {}, 0});
      break;
    case Head::Santa:
      cv.polygon({{-12, -r + 5}, {-4, -r - 10}, {8, -r - 13}, {-14, -r - 20}, {12, -r + 5}},
                 outlined(hex(0xd7262f)));
      cv.ellipse(-14, -r - 19, 4, 4, outlined(hex(0xf6f6f6), 1.5));
      // Drawn last to cover the lower edge of the red cap.
      cv.roundRect(-14, -r + 2, 28, 6.5, 3, outlined(hex(0xf6f6f6), 1.5));
      break;
    default:
      break;
  }
  (void)costume;
}

void drawHead(Canvas& cv, const Skeleton& s, const Look& l, int costume, const Pose& p) {
  const double r = 15.5;
  cv.push();
  cv.translate(s.head.x, s.head.y);
  cv.rotate(s.headAngle);
  switch (l.head) {
    case Head::Robot: {
      cv.stroke({{-2, -r}, {-3, -r - 8}}, hex(0x5c6674), 2);
      cv.ellipse(-3, -r - 9, 3, 3, outlined(hex(0xff4d4d), 1.4));
      cv.roundRect(-r, -r, 2 * r, 2 * r - 2, 7, outlined(l.skin));
      cv.roundRect(-2, -6, 15, 10, 4, outlined(hex(0x2a3a4a), 1.5));
      Rgba glow = hex(0x6ff3ff);
      // The robot has its own eyes instead of drawFace: crosses for "dead", arches for "happy" and
      // "cheer", and plain lights for any other face name.
      if (p.face == "dead") {
        cv.stroke({{1, -4}, {5, 1}}, glow, 1.6);
        cv.stroke({{1, 1}, {5, -4}}, glow, 1.6);
        cv.stroke({{7, -4}, {11, 1}}, glow, 1.6);
        cv.stroke({{7, 1}, {11, -4}}, glow, 1.6);
      } else if (p.face == "happy" || p.face == "cheer") {
        cv.stroke({{1, 0}, {3, -3}, {5, 0}}, glow, 1.6);
        cv.stroke({{7, 0}, {9, -3}, {11, 0}}, glow, 1.6);
      } else {
        cv.roundRect(1.5, -3.5, 3.5, 5, 1.5, {glow, {}, 0});
        cv.roundRect(7.5, -3.5, 3.5, 5, 1.5, {glow, {}, 0});
      }
      cv.ellipse(-9, 2, 3, 4, outlined(hex(0x6f7b8a), 1.2));  // ear bolt
      for (int i = 0; i < 4; ++i) cv.roundRect(1 + i * 3, 7, 2, 3, 0.5, {hex(0x5c6674), {}, 0});
      break;
    }
    case Head::Pumpkin: {
      Rgba orange = hex(0xf08a24);
      cv.stroke({{-1, -r + 1}, {1, -r - 5}}, hex(0x4f7a2a), 3.5);
      cv.ellipse(0, 1, r + 1.5, r - 0.5, outlined(orange));
      // Transparent fills leave just the outlines, which read as ribs on the orange beneath.
      cv.ellipse(-5, 1, 6, r - 1.5, {{0, 0, 0, 0}, darken(orange, 0.3), 1.2});
      cv.ellipse(5, 1, 6, r - 1.5, {{0, 0, 0, 0}, darken(orange, 0.3), 1.2});
      Rgba glow = hex(0xffe36b);
      if (p.face == "dead") {
        cv.stroke({{2, -5}, {6, -1}}, glow, 1.8);
        cv.stroke({{2, -1}, {6, -5}}, glow, 1.8);
      } else {
        cv.polygon({{2, -2}, {5, -7}, {7.5, -2}}, {glow, darken(orange, 0.6), 1});
        cv.polygon({{-4, -2}, {-1.5, -7}, {0.5, -2}}, {glow, darken(orange, 0.6), 1});
      }
      cv.polygon(
          {{-3, 4}, {0, 6}, {2, 4}, {4, 6}, {7, 4}, {10, 5}, {8, 10}, {4, 8}, {1, 10}, {-2, 8}},
          {glow, darken(orange, 0.6), 1});
      break;
    }
    case Head::Ninja: {
      Rgba hood = l.shirt;
      cv.ellipse(0, 0, r, r, outlined(hood));
      cv.roundRect(-2, -6, 17, 9, 4, outlined(hex(0xf6c9a0), 1.5));
      cv.push();
      cv.translate(0, 0);
      // The mouth opening is passed as 0 because the hood is painted over that area next; a happy
      // ninja shows it by closed eyes instead.
      drawFace(cv, p.face == "happy" ? "closed" : p.face, r, 0, hex(0xf6c9a0));
      cv.pop();
      // cover the mouth again with the hood
      cv.roundRect(-r + 1, 4, 2 * r - 2, 9, 4, {hood, {}, 0});
      // The headband takes the scarf's colour, so a costume with this head needs a scarf in the
      // table.
      cv.roundRect(-r + 1, -9, 2 * r - 2, 3.5, 1.5, {l.scarf, darken(l.scarf, 0.5), 1});
      break;
    }
    default: {
      // Shifted backwards, this ellipse reaches x -18.1 behind the head but just 13.5 in front,
      // where the skin circle of radius 15.5 hides it.
      if (l.head == Head::Hair || l.head == Head::Leaves || l.head == Head::Cowboy)
        cv.ellipse(-r * 0.15, -1, r * 1.02, r * 1.0, outlined(l.hair));  // the back of the hair
      cv.ellipse(0, 0, r, r, outlined(l.skin));
      cv.ellipse(-9, 3.5, 2.8, 3.4, outlined(l.skin, 1.5));  // ear
      if (l.head == Head::Santa) {
        drawFace(cv, p.face, r, p.v[Pose::MOUTH], l.skin);
        cv.polygon({{-2, 3}, {4, 10}, {12, 7}, {14, 3}, {9, 5}, {4, 4}},
                   outlined(hex(0xf6f6f6), 1.5));
        cv.polygon({{-2, 5}, {1, 16}, {7, 19}, {12, 12}, {13, 5}, {7, 10}},
                   outlined(hex(0xf6f6f6), 1.5));
      } else {
        drawFace(cv, p.face, r, p.v[Pose::MOUTH], l.skin);
        if (l.head == Head::Hair || l.head == Head::Cowboy || l.head == Head::Leaves)
          drawHair(cv, r, l.hair);
        if (l.head == Head::TopHat) {
          // A pie slice from the head's centre, over 170 to 290 degrees: it covers the back and
          // top and leaves the front free for the face.
          std::vector<Pt> fringe{{0, 0}};
          for (int i = 0; i <= 8; ++i) {
            double a = (170 + 120.0 * i / 8) * M_PI / 180;
            fringe.push_back({r * std::cos(a), r * std::sin(a)});
          }
          cv.polygon(fringe, outlined(l.hair, 1.6));
        }
      }
      drawHeadwear(cv, r, l, costume);
      // The knotted cloth at the chin is in the head's coordinates and turns with it, unlike the
      // trailing part from drawScarf.
      if (!l.scarf.none() && l.head == Head::Cowboy)
        cv.polygon({{-6, r - 2}, {10, r - 3}, {3, r + 5}}, outlined(l.scarf, 1.5));
      break;
    }
  }
  cv.pop();
}

// A prop in the front hand: the recipe's definition "prop_<name>", turned with the forearm.
void drawProp(Canvas& cv, const Skeleton& s, const Pose& p, const Reader& r) {
  if (p.hold.empty()) return;
  // A name without a definition stops the recipe with an error rather than leaving the hand empty.
  auto it = r.env().defs.find("prop_" + p.hold);
  if (it == r.env().defs.end())
    throw RecipeError("no definition prop_" + p.hold + " for a held prop");
  cv.push();
  cv.translate(s.handF.x, s.handF.y);
  // Turning and scaling come after the move to the hand, so the prop's own (0, 0) is the grip and
  // stays in the hand at any angle or size.
  cv.rotate(p.v[Pose::PROP_ROT]);
  cv.scale(p.v[Pose::PROP_SCALE], p.v[Pose::PROP_SCALE]);
  drawShapes(cv, it->second["draw"], r.vars(), r.env());
  cv.pop();
}

void drawHobbyHorse(Canvas& cv, const Skeleton& s) {
  Pt top = add(s.handF, {6, -8});
  // The stick's lower end follows the hip sideways but keeps a fixed height of 35, so its slant
  // changes as the hand moves.
  Pt end = {s.hip.x - 24, 35};
  cv.capsule({top, end}, 3, outlined(hex(0x8a5a2b), 1.4));
  cv.push();
  cv.translate(top.x, top.y);
  cv.polygon({{-4, 4}, {-2, -8}, {4, -12}, {13, -10}, {15, -5}, {6, -4}, {5, 5}},
             outlined(hex(0xe8dcc8), 1.8));
  cv.polygon({{-3, -6}, {-1, -12}, {3, -13}, {1, -7}}, outlined(hex(0x6b3f1f), 1.2));
  cv.ellipse(6, -8, 1.2, 1.2, {hex(0x222222), {}, 0});
  cv.pop();
}

}  // namespace

void drawHero(Canvas& cv, const Pose& p, int costume, const Reader& r) {
  Look l = lookOf(costume);
  Build b;
  // The arm lengths must be set before pose() places the joints from them.
  b.upperArm = 10.5;
  b.foreArm = 10;
  Skeleton s = pose(b, p);
  // Without a variable "t" the scarf stays at the start of its ripple.
  double wave = r.vars().count("t") ? r.vars().at("t") : 0;
  cv.push();
  bodyTransform(cv, b, p);
  Rgba backTint{0, 0, 0, 1};
  // Shades the far arm and leg towards black so that they stand apart from the near ones in the
  // same colours.
  auto back = [&](Rgba c) { return mixColors(c, backTint, 0.18); };
  limb(cv, s.shoulderB, s.elbowB, s.handB, 6.5, back(l.sleeve), back(l.forearm));
  hand(cv, s.handB, 4, back(l.handColor));
  limb(cv, s.hip, s.kneeB, s.footB, 8, back(l.pants), back(l.shin));
  shoe(cv, s.footB, s.shinB, 6.5, 4.2, back(l.shoes));
  drawScarf(cv, s, l, p.v[Pose::SCARF], wave, costume == 7);
  limb(cv, s.hip, s.kneeF, s.footF, 8, l.pants, l.shin);
  shoe(cv, s.footF, s.shinF, 6.5, 4.2, l.shoes);
  drawTorso(cv, s, l, costume);
  drawHead(cv, s, l, costume, p);
  // The hobby horse gives way to a held prop, since both would sit in the front hand.
  if (costume == 3 && p.hold.empty()) drawHobbyHorse(cv, s);
  drawProp(cv, s, p, r);
  // The front arm comes after the prop so that the hand closes over it.
  limb(cv, s.shoulderF, s.elbowF, s.handF, 6.5, l.sleeve, l.forearm);
  hand(cv, s.handF, 4, l.handColor);
  cv.pop();
}

}  // namespace quop::art
