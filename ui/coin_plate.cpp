/*
 * Draws a coin icon and a count as two child widgets of a plate, placed afresh whenever the count
 * is set.
 */
#include "ui/coin_plate.h"

#include <string>

#include "ui/labels.h"
#include "ui/ui_manager.h"

namespace quop {

CoinPlate::CoinPlate() : AnimationWidget(std::nullopt, COIN_PLATE_PICTURE) {
  icon = std::make_shared<AnimationWidget>(std::nullopt, COIN_ICON_PICTURE);
  icon->setAlignmentLeftTop();
  label = std::make_shared<CustomFontLabel>(std::nullopt, "showcard_30.yaml");
  UIManager::lift_z_order_begin();
  UIManager::addWidget(label, node());
  UIManager::addWidget(icon, node());
  UIManager::lift_z_order_end();
}

void CoinPlate::setCoin(int64_t coins) {
  label->setText(" x " + std::to_string(coins), Color{1, 1, 1, 1});
  // Measured after setText, as the text's width decides the layout. On a plate 200 wide, an icon
  // of 40 and a text of 60 leave 100, so the icon starts at 50 and the text at 90.
  const Vec2 l = label->getRect(), i = icon->getRect(), p = getRect();
  const double left = (p.x - (l.x + i.x)) / 2;
  icon->setPos(left, (p.y - i.y) / 2);
  label->setPos(left + i.x, (p.y - l.y) / 2);
}

void CoinPlate::cleanup() {
  if (Node* n = node()) {
    UIManager::removeWidgetPurge(*label, n);
    UIManager::removeWidgetPurge(*icon, n);
  }
  AnimationWidget::cleanup();
}

}  // namespace quop
