// Where the shop's parts stand. The layout is drawn on the 1024 x 768 design screen and kept
// centred on wider or narrower screens, scaled with the screen's height; the places the
// shop's behaviour relies on (the layer's rest, the entrance button, the coin plate, the
// coins tab) are the fixed fractions of the screen.
#pragma once

#include "engine/base/geometry.h"

namespace quop::shop_layout {

// A point of the 1024 x 768 layout on this screen.
Vec2 at(double x, double y);
// Left-top corners, unless named a centre.
Vec2 grid();
Vec2 cellCentre(int n);  // n = 1 to 9
Vec2 coinsTab();
Vec2 shopTab();
Vec2 focusFrame(Vec2 tab);
Vec2 card();
Vec2 cardPicture();
Vec2 cardText();
Vec2 priceIcon();
Vec2 priceText();
Vec2 actionButton();
Vec2 backButton();
Vec2 backHint();
Vec2 entranceShown();
Vec2 entranceHidden();
Vec2 coinPlateShown();
// Above the top edge, at least the plate's height.
Vec2 coinPlateParked(double plateHeight);

}  // namespace quop::shop_layout
