// The entry points the engine calls for as long as the game runs: the input router, which
// makes the one button out of any press and release during play and hands every other
// event on by game state, and the flush of the deferred-call queue.
//
// What the router reaches above the core it calls by name, spelt once below: the level
// runtime's tap and its indices, the play-test log's tap record, the HUD's cursor hiding and
// the editor's input. A name nobody defined does nothing.
#pragma once

#include "engine/scene/value.h"

namespace quop {

struct Event;

inline constexpr const char* GAME_ARBITER_QUOP = "GameArbiter.quop";
inline constexpr const char* GAME_ARBITER_QUOP_RELEASE = "GameArbiter.quopRelease";
inline constexpr const char* GAME_ARBITER_EPISODE_INDEX = "GameArbiter.getGameEpisodeIndex";
inline constexpr const char* GAME_ARBITER_LEVEL_INDEX = "GameArbiter.getGameLevelIndex";
inline constexpr const char* PLAY_TEST_RECORD_TAP = "playTestRecordTap";
inline constexpr const char* HUD_UPDATE_MOUSE_POSITION = "updateMousePosition";
inline constexpr const char* EDITOR_PROCESS_EVENT = "editorCommandModeProcessEvent";
// Every name above.
inline constexpr const char* const INPUT_ROUTER_NAMES_CALLED[] = {
    GAME_ARBITER_QUOP,        GAME_ARBITER_QUOP_RELEASE, GAME_ARBITER_EPISODE_INDEX,
    GAME_ARBITER_LEVEL_INDEX, PLAY_TEST_RECORD_TAP,      HUD_UPDATE_MOUSE_POSITION,
    EDITOR_PROCESS_EVENT};

// Every input event: dropped while the director is paused, else routed by gameState.
void commandModeProcessEvent(const Event& event);
// The rules during play: a press records a tap and calls GameArbiter.quop, a release
// GameArbiter.quopRelease, pointer motion goes to the HUD's cursor hiding.
void gameCommandModeProcessEvent(const Event& event);
// Cutscenes take input through their own receivers.
void cutsceneCommandModeProcessEvent(const Event& event);

// The deferred-call queue (ALLEGRO_UPDATE_QUEUE): a list of records, each a list whose
// first element is a function and whose further elements are its arguments. Null when
// there is none.
TablePtr updateQueue();
void setUpdateQueue(TablePtr queue);
// Runs the records in order up to the first gap, then leaves a new empty queue in place.
void flush_updatequeue();

// Makes the router the director's and flushes the queue once per step. Calling it again
// changes nothing.
void installInputRouter();

}  // namespace quop
