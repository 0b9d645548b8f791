// The box maker: a dispenser that pushes a new box out of its mouth (its first child node,
// along the mouth's own x axis) every `frequency` seconds for as long as the level runs. It
// keeps at most MAX_LIVE_BOXES of its boxes: making one more blows the oldest up.
#pragma once

#include "engine/scene/field.h"

#include <functional>
#include <memory>

namespace quop {

class Node;
class UserComponent;

// The maker's own fields: seconds between boxes, the push, and the clock.
namespace box_maker_fields {
inline constexpr Field<double> FREQUENCY{"frequency"};
inline constexpr Field<double> FORCE{"force"};
inline constexpr Field<double> TIMER{"timer"};
inline constexpr Field<Value> MOUTH_BITMAP_SOURCE{"mouthBitmapSource"};
}  // namespace box_maker_fields

inline constexpr int MAX_LIVE_BOXES = 10;

// What makes one box for the maker: a node not yet in any scene, or nothing.
using BoxMakerFunction = std::function<std::unique_ptr<Node>(UserComponent& maker)>;

// The record {started false, frequency 2, force 100}; binds "onStart" and "onUpdate".
void initBoxMakerComponent(UserComponent& comp);
// A box: sprite and bitmap source of "box.yaml", a dynamic body, a box fixture of the
// picture's size with density 1, and a started box component.
std::unique_ptr<Node> createBox(UserComponent& maker);
// The box of the prefab "something.prefab" instead; nothing passes it to the maker.
std::unique_ptr<Node> createBoxFromPrefab(UserComponent& maker);
// Pushes one box made by `makerFunc` out of the mouth: 20 units out, upright, pushed with
// the force `force` along the mouth's axis. A maker without a mouth is broken level data.
void produceBox(UserComponent& maker, const BoxMakerFunction& makerFunc);
// How many of the maker's boxes are in play (not blown up, not freed).
int liveBoxCount(UserComponent& maker);

// Registers the maker's functions and their permanent ids. Calling it again changes nothing.
void setupBoxMaker();

}  // namespace quop
