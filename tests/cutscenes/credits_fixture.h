// The credits' tests: the game's own start-up on the built data tree, a title that is an
// empty scene, the credits opened by the name the title calls, and seconds counted in fixed
// steps.
#pragma once

#include <cmath>
#include <string>

#include "cutscenes/credits.h"
#include "cutscenes/credits_backgrounds.h"
#include "cutscenes/staff_roll.h"
#include "engine/base/time.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "tests/cutscenes/intro_fixture.h"
#include "ui/button.h"
#include "ui/now_loading_widget.h"

namespace quop::testing {

using namespace quop::cutscenes;

// Fixed steps in `seconds`, rounded up.
inline int stepsIn(double seconds) { return static_cast<int>(std::ceil(seconds * 60 - 1e-9)); }

class CreditsTest : public IntroTest {
 protected:
  // The start-up, then the title (an empty scene) current, as the Credits button finds it.
  void startOnTitle() {
    start();
    director().replaceScene(Node::create("title"));
    step();
    titleCalls = 0;
  }

  // Opens the credits by name and steps through the loader until the screen is built.
  void openCredits() {
    callByName(PUSH_CREDITS, {});
    for (int i = 0; i < 40 && !creditsUI(); ++i) step();
    ASSERT_TRUE(creditsUI()) << "the credits were never built";
  }

  // Seconds since the build, in fixed steps.
  void play(double seconds) { stepN(stepsIn(seconds)); }

  static void release(int keycode) { key(EventType::KeyUp, keycode); }

  // The attached backgrounds, by number from 1.
  static std::vector<int> attachedBackgrounds() {
    std::vector<int> k;
    CreditsUI* ui = creditsUI();
    for (int i = 0; ui && i < 4; ++i) {
      Node* n = ui->scrollerNode[i].get();
      if (n && n->parent() == ui->node()) k.push_back(i + 1);
    }
    return k;
  }
  // The alpha of a background's sprites (the first sprite found in its tree); -1 for none.
  static double backgroundAlpha(int k) {
    CreditsUI* ui = creditsUI();
    Node* n = ui ? ui->scrollerNode[k - 1].get() : nullptr;
    return n ? firstSpriteAlpha(*n) : -1;
  }
  static double firstSpriteAlpha(Node& n) {
    if (GameObject* go = n.gameObject())
      if (auto* s = go->get<Sprite>()) return s->alpha();
    for (const auto& c : n.children()) {
      double a = firstSpriteAlpha(*c);
      if (a >= 0) return a;
    }
    return -1;
  }

  static size_t clicks() { return records(AudioRecord::Kind::PlayEffect, "UI_click"); }
};

}  // namespace quop::testing
