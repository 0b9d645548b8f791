// The level runtime's functions that the layers below it call by name (the input router,
// the start-up, the hero), and its port to the save record.
#include "actor/level_services.h"
#include "core/input_router.h"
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
  defineNoArgs(GAME_ARBITER_QUOP, GameArbiter::quop);
  defineNoArgs(GAME_ARBITER_QUOP_RELEASE, GameArbiter::quopRelease);
  defineNoArgs(actor::services::GAME_ARBITER_DIE, GameArbiter::die);
  defineNoArgs(actor::services::GAME_ARBITER_STAR_COUNT, GameArbiter::getStarCount);
  defineNoArgs(GAME_ARBITER_EPISODE_INDEX, GameArbiter::getGameEpisodeIndex);
  defineNoArgs(GAME_ARBITER_LEVEL_INDEX, GameArbiter::getGameLevelIndex);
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
