// The level runtime's functions that the layers below it call by name (the input router,
// the start-up, the hero), and its port to the save record.
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/value.h"
#include "level/arbiter_records.h"
#include "level/game_arbiter.h"

namespace quop {
namespace {

template <class F>
void defineNoArgs(const char* name, F fn) {
  functions().define(name, [fn](CallArgs) -> Value {
    if constexpr (std::is_void_v<decltype(fn())>) {
      fn();
      return {};
    } else {
      return Value(fn());
    }
  });
}

}  // namespace

void setupGameArbiter() {
  arbiter_records::connectToPersistence();
  defineNoArgs("GameArbiter.quop", GameArbiter::quop);
  defineNoArgs("GameArbiter.quopRelease", GameArbiter::quopRelease);
  defineNoArgs("GameArbiter.die", GameArbiter::die);
  defineNoArgs("GameArbiter.getStarCount", GameArbiter::getStarCount);
  defineNoArgs("GameArbiter.getGameEpisodeIndex", GameArbiter::getGameEpisodeIndex);
  defineNoArgs("GameArbiter.getGameLevelIndex", GameArbiter::getGameLevelIndex);
  defineNoArgs("GameArbiter.IsGameStarted", GameArbiter::IsGameStarted);
  // Called with the hero's transform (or his node).
  functions().define("playThrowStarAnimation", [](CallArgs args) -> Value {
    const Value& a = arg(args, 0);
    Node* at = a.asNode();
    if (!at)
      if (Component* c = a.asComponent()) at = c->node();
    playThrowStarAnimation(at);
    return {};
  });
}

}  // namespace quop
