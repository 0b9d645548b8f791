// Shared by the shop's files.
#pragma once

namespace quop::shop {

class ShopUI;

// Selects cell n (frame and pop), deselects the others, and makes its row the selection.
void selectCell(int n, bool withPop = true);
// The soundtrack preview of the cell n: the overlay and disc turn, a segment plays.
void startPreview(int n);
// Gives the buy button its per-update function (the soundtrack link's fallback).
void installBuyWaiter(ShopUI& s);

}  // namespace quop::shop
