// The pick-up pattern shared by the collectables that pop (coin, big coin) and by the
// special items that vanish at the touch (key, treasure chest). Each kind describes what is
// its own (whether it is shown, its sound, what it books) and gets its functions, made once,
// with the permanent-id layout of its family.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/field.h"
#include "mechanics/level_object.h"

namespace quop {

// Whether the item was taken: `pop` for the items that pop, `got` for the others.
namespace pickup_fields {
inline constexpr Field<bool> POP{"pop"};
inline constexpr Field<bool> GOT{"got"};
}  // namespace pickup_fields

// An item that pops: taken by the hero's body, moved under the current scene where it is in
// the world, its pop animation played there, freed once the pop has played.
struct PopPickupSpec {
  const char* name;  // prefix of its functions' names ("Coin")
  int type;
  std::string popAnimation;
  const char* noFixture;
  const char* noAnimation;
  // Run first by every start; false hides the item for the rest of the level.
  std::function<bool()> beforeStart;
  // The sound tag of a pickup, and the booking of it with the level runtime.
  std::function<std::string()> sound;
  std::function<void()> collect;
};
struct PopPickupKind {
  const Function* start = nullptr;
  const Function* preStart = nullptr;  // runs the start
  const Function* popWatcher = nullptr;
  ContactHandler contact;
  // Ids type x 100 + 1 to 4: start, pre-start, pop watcher, begin contact.
  void declarePermanents(int type) const;
};
PopPickupKind definePopPickup(PopPickupSpec spec);

// An item without pop: taken by the hero's body, its node freed at once, `got` set.
struct VanishingPickupSpec {
  const char* name;
  int type;
  const char* noFixture;
  // Whether the item may appear in the level being played.
  std::function<bool(UserComponent&)> shown;
  std::function<void(UserComponent&)> collect;
};
struct VanishingPickupKind {
  const Function* start = nullptr;
  const Function* preStart = nullptr;  // runs the start
  ContactHandler contact;
  // Ids type x 100 + 1 to 3: start, pre-start, begin contact.
  void declarePermanents(int type) const;
};
VanishingPickupKind defineVanishingPickup(VanishingPickupSpec spec);

// Binds "onPreStart" and "onStart" of a pickup kind.
template <class Kind>
void bindPickupStarts(UserComponent& comp, const Kind& kind) {
  comp.setFunction("onPreStart", kind.preStart);
  comp.setFunction("onStart", kind.start);
}

}  // namespace quop
