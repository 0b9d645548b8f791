// The coin balance plate: a plate picture with a coin icon and " x <coins>", icon and text
// centred together on it. The shop and the common dialog show it; it shows the number last
// given and does not follow the balance by itself.
#pragma once

#include <cstdint>
#include <memory>

#include "ui/animation_widget.h"

namespace quop {

class CustomFontLabel;

inline constexpr const char* COIN_PLATE_PICTURE = "UI/shop/shop_coin_plate.yaml";
inline constexpr const char* COIN_ICON_PICTURE = "UI/shop/shop_coin_icon.yaml";

class CoinPlate : public AnimationWidget {
 public:
  CoinPlate();
  // Shows " x " and the count, and lays icon and text out centred together on the plate,
  // which is taken to span from its node to its size (left-top alignment, as both users set).
  void setCoin(int64_t coins);
  // Purges the label and the icon, then cleans up as an animation widget.
  void cleanup() override;

  std::shared_ptr<AnimationWidget> icon;
  std::shared_ptr<CustomFontLabel> label;
};

}  // namespace quop
