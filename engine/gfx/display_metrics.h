// How the display maps the game's units: world units to screen pixels (root scale ratio),
// bitmap pixels per world unit (world unit), HUD units to screen pixels, level-mapping mode.
// The core sets them once it has chosen the display class; until then the device queries
// ("rootScaleRatio", "worldUnit", "hudScaleRatio", "levelMapping") or 1 answer.
#pragma once

#include <optional>

namespace quop {

class DisplayMetrics {
 public:
  double rootScaleRatio() const;
  double worldUnit() const;
  double hudScaleRatio() const;
  bool levelMapping() const;

  // Values that are not finite or not above 0 are refused with a log line.
  void setRootScaleRatio(double s);
  void setWorldUnit(double w);
  void setHudScaleRatio(double s);
  void setLevelMapping(bool on) { levelMapping_ = on; }

  void reset();

 private:
  std::optional<double> rootScale_, worldUnit_, hudScale_;
  std::optional<bool> levelMapping_;
};

DisplayMetrics& displayMetrics();

}  // namespace quop
