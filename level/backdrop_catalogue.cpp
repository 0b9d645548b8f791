/*
 * Keeps a fixed table of parallax layer lists and builds a backdrop node from one of them. Small
 * helpers compose each layer's description, and catalogue() assembles the table once, on first
 * use. Callers count from 1, while the table counts from 0; scrollerDesc does the shift, and
 * replaceScroller passes the list it gets to createParallaxScroller_V2.
 */
#include "level/backdrop_catalogue.h"

#include <array>
#include <string>

#include "core/constants.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace quop {
namespace {

// Wrapping the folder in std::string makes + join text, which two plain character pointers would
// not allow.
ScrollerLayerDesc art(const char* file, double speedx, double speedy, double offsetx,
                      double offsety) {
  return {std::string(BITMAPSOURCE_FOLDER) + file, speedx, speedy, offsetx, offsety, {}, {}};
}

ScrollerLayerDesc prefab(const char* file, double speedx, double speedy, double offsetx,
                         double offsety) {
  return {std::string(PREFAB_FOLDER) + file, speedx, speedy, offsetx, offsety, {}, {}};
}

// Takes and returns the description by value, so it can wrap art() or prefab() inside the table:
// the title's second layer is given a selfspeedx of -20 this way.
ScrollerLayerDesc drifting(ScrollerLayerDesc d, double selfspeedx) {
  d.selfspeedx = selfspeedx;
  return d;
}

ScrollerLayerDesc wide(ScrollerLayerDesc d, double width) {
  d.width = width;
  return d;
}

// Position i holds backdrop i + 1, so inserting a list anywhere but at the end renumbers those
// after it. Within each list speedx grows from the farthest layer to the nearest, as in 0, 0.2,
// 0.5 for backdrop 2.
const std::array<std::vector<ScrollerLayerDesc>, SCROLLER_DESC_COUNT>& catalogue() {
  static const std::array<std::vector<ScrollerLayerDesc>, SCROLLER_DESC_COUNT> list = {{
      // 1: the title
      {drifting(art("Background/title/title_layer3.yaml", 0.05, 0, 0, 325), 0),
       drifting(art("Background/title/title_layer2.yaml", 0.1, 0, 0, 318), -20),
       prefab("title_layer1.prefab", 1, 0, 0, 467)},
      // 2: episode 1
      {art("Background/ep1/bg1_layer3.yaml", 0, 0, 0, 227),
       art("Background/ep1/bg1_layer2.yaml", 0.2, 0, 0, 511),
       prefab("bg1_layer1.prefab", 0.5, 0, 0, 518)},
      // 3: episode 2's art
      {art("Background/ep2/bg2_layer3.yaml", 0, 0, 0, 254),
       art("Background/ep2/bg2_layer2.yaml", 0.3, 0.2, 0, 322),
       prefab("bg2_layer1.prefab", 0.5, 0, 0, 407)},
      // 4: episode 3
      {art("Background/ep3/bg3_layer3.yaml", 0, 0, 0, 200),
       art("Background/ep3/bg3_layer2.yaml", 0.2, 0, 0, 405),
       prefab("bg3_layer1.prefab", 0.5, 0, 0, 545)},
      // 5: episode 4
      {art("Background/ep4/bg4_layer2.yaml", 0.2, 0, 0, 384),
       prefab("bg4_layer1.prefab", 0.35, 0, 0, 400)},
      // 6: episode 5's art
      {art("Background/ep5/bg5_layer4.yaml", 0, 0, 0, 329),
       wide(art("Background/ep5/bg5_layer3.yaml", 0.2, 0, 0, 334), 1024),
       art("Background/ep5/bg5_layer2.yaml", 0.5, 0, 500, 394),
       drifting(art("Background/ep5/bg5_layer1.yaml", 0.7, 0, 0, 670), 50)},
      // 7: the Christmas episode
      {prefab("bg901_layer3.prefab", 0, 0, 0, 232),
       art("Background/ep901/bg901_layer2.yaml", 0.2, 0, 0, 462),
       prefab("bg901_layer1.prefab", 0.5, 0, 0, 512)},
      // 8 to 11: the credits
      {art("credits/1-2.yaml", 0, 0, 0, 95),
       drifting(art("credits/1-1.yaml", 0.1, 0, 0, 160), -60)},
      {art("credits/2-2.yaml", 0, 0, 0, 95), drifting(art("credits/2-1.yaml", 0.1, 0, 0, 151), 27)},
      {art("credits/3-2.yaml", 0, 0, 0, 95),
       drifting(art("credits/3-1.yaml", 0.1, 0, 0, 124), -60)},
      {art("credits/4-2.yaml", 0, 0, 0, 95), drifting(art("credits/4-1.yaml", 0.1, 0, 0, 95), 45)},
  }};
  return list;
}

}  // namespace

const std::vector<ScrollerLayerDesc>& scrollerDesc(int index) {
  // Static because a reference to it is returned and must outlive the call.
  static const std::vector<ScrollerLayerDesc> none;
  if (index < 1 || index > SCROLLER_DESC_COUNT) return none;
  return catalogue()[static_cast<size_t>(index - 1)];
}

Node* replaceScroller(Node& scene, int index) {
  // Checked here as well, although scrollerDesc would answer with an empty list: a wrong index
  // then gives a warning and null, not a backdrop without layers.
  if (index < 1 || index > SCROLLER_DESC_COUNT) {
    logWarning("replaceScroller: the catalogue has no backdrop ", index, "; none added");
    return nullptr;
  }
  return scene.addChild(createParallaxScroller_V2(scrollerDesc(index)));
}

}  // namespace quop
