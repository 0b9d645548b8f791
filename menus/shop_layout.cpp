/*
 * Works out the shop's places from the display constants at the time of the call and keeps no
 * state. Most go through at(), which scales by height; the others are UDIM fractions, with
 * tallClass choosing the pair used for the parked places.
 */
#include "menus/shop_layout.h"

#include "core/constants.h"
#include "core/display.h"

namespace quop::shop_layout {
namespace {

bool tallClass() {
  const int res = displayConstants().DISPLAY_RES;
  return res == RES_NORMAL || res == RES_NORMAL_2048;
}

}  // namespace

// On a 1280 x 720 screen k is 0.9375, so x = 40 lands at 640 - 472 * 0.9375 = 197.5.
Vec2 at(double x, double y) {
  const DisplayConstants& d = displayConstants();
  const double k = d.FAKE_SCREEN_HEIGHT / 768.0;
  return {d.FAKE_SCREEN_WIDTH / 2.0 + (x - 512) * k, y * k};
}

Vec2 grid() { return at(510, 150); }
// Cell 6 has c = 2 and r = 1, giving at(900, 390).
Vec2 cellCentre(int n) {
  const int c = (n - 1) % 3, r = (n - 1) / 3;
  return at(600 + 150 * c, 240 + 150 * r);
}
Vec2 coinsTab() { return UDIM(512.0 / 1024, 79.0 / 768); }
Vec2 shopTab() { return at(712, 79); }
Vec2 focusFrame(Vec2 tab) {
  // Subtracting at(0, 0) cancels the centring and leaves only the scaled 5-unit offset.
  const Vec2 o = at(5, 5), z = at(0, 0);
  return {tab.x - (o.x - z.x), tab.y - (o.y - z.y)};
}
Vec2 card() { return at(40, 100); }
Vec2 cardPicture() { return at(70, 130); }
Vec2 cardText() { return at(70, 422); }
Vec2 priceIcon() { return at(70, 520); }
Vec2 priceText() { return at(70, 526); }
Vec2 actionButton() { return at(145, 596); }
Vec2 backButton() { return at(30, 684); }
Vec2 backHint() { return at(258, 706); }
Vec2 entranceShown() { return UDIM(916.0 / 1024, 36.0 / 768); }
Vec2 entranceHidden() {
  return tallClass() ? UDIM(916.0 / 1024, -110.0 / 768) : UDIM(916.0 / 1024, -120.0 / 720);
}
Vec2 coinPlateShown() { return UDIM(309.0 / 1024, 0); }
Vec2 coinPlateParked(double plateHeight) {
  Vec2 p = tallClass() ? UDIM(309.0 / 1024, -56.0 / 768) : UDIM(309.0 / 1024, -66.0 / 720);
  // Wholly above the edge: a taller plate than those places were made for would show a strip.
  if (p.y > -plateHeight) p.y = -plateHeight;
  return p;
}

}  // namespace quop::shop_layout
