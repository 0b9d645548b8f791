/*
 * Serves the costume texts in the language in force and holds the game's current state number. The
 * language is looked up on every SUITDATA call, which may be what first decides the display
 * constants; the state number lives in a resettable slot, apart from the fixed text tables.
 */
#include "core/constants.h"

#include "core/display.h"
#include "core/module_state.h"

namespace quop {
namespace {

// A row's position is the costume number, so both tables must keep the same order. A missing row
// still compiles and leaves an empty description at the end.
const std::array<SuitData, SUIT_COUNT> kSuitsEnglish = {{
    {"This is what you're born\nwith, the sign of hero."},
    {"See Lois? I'm rich."},
    {"Given the fruit of\nknowledge, you're no\nlonger naked."},
    {"Your wild western dream\nand a little pony for\nFREE!"},
    {"Mysterious and deadly\nwarrior from the East."},
    {"Beeeeeeeeeeeep!\nBeeep beep beeeeep."},
    {"The man famous for his\nunique way of entering\nhouses."},
    {"Trick or treat?"},
}};

const std::array<SuitData, SUIT_COUNT> kSuitsChinese = {{
    {"你与生俱来的，英雄的\n证明。"},
    {"瞧，路易丝，我有钱了。"},
    {"吃了智慧果，你不再光\n着身子了。"},
    {"你的西部牛仔之梦，并\n免费赠送一匹小马！"},
    {"来自东方的神秘而致命\n的武士。"},
    {"逼逼逼逼逼逼逼逼逼逼\n逼。"},
    {"哥进门的方式申请过专\n利。"},
    {"不请吃就捣乱！"},
}};

struct State {
  int gameState = GS_MAINTITLE;
};

State& state() { return resettableState<State>("core.constants"); }

}  // namespace

const std::array<SuitData, SUIT_COUNT>& SUITDATA() {
  return isChineseLanguage(displayConstants().CURRENT_LANGUAGE) ? kSuitsChinese : kSuitsEnglish;
}

int gameState() { return state().gameState; }
void setGameState(int s) { state().gameState = s; }

}  // namespace quop
