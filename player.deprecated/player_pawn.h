// The earlier hero's pawn: his speeds, his own transition rules (carrying, crawling, the
// finish), the stone boost of his jump, his contacts with the goal, bushes, ladders and
// tutorial areas, and the tutorial prompt that trails him.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "player.deprecated/pawn.h"

namespace quop::legacy_actor {

// The prompt stays this far above the hero and at most this far to either side of him.
inline constexpr double PROMPT_HEIGHT = 160;
inline constexpr double TAILING_DISTANCE = 150;
// The prompt description of a tutorial area's index (1 to 12), relative to the bitmap
// folder; empty for any other index.
std::string_view tutorialFilename(int index);
inline constexpr const char* PROMPT_BUBBLE_1 = "Prompt/prompt_bubble_1.yaml";
inline constexpr const char* PROMPT_BUBBLE_2 = "Prompt/prompt_bubble_2.yaml";

class PlayerPawn : public Pawn {
 public:
  static const ClassInfo& classInfoStatic();
  const ClassInfo& classInfo() const override { return classInfoStatic(); }

  // His speeds into the record, no prompt shown.
  PlayerPawn(UserComponent& comp, const std::vector<std::string>& animationSet);

  void startPawn(UserComponent& comp) override;
  void endPawn(UserComponent& comp) override;
  bool isActionTransitionAllowed(UserComponent& comp, ActionState state) override;
  void actionTransition(UserComponent& comp, ActionState state) override;
  void animationEnd(UserComponent& comp) override;
  // A bush in the contact list: CRAWL; else the base rule.
  void changeActionToFitCircumstance(UserComponent& comp) override;
  // Climbing: no gravity.
  void updateVelocity(UserComponent& comp) override;
  // The base step, then the trailing prompt.
  void updatePawn(UserComponent& comp) override;
  // Climbing, every contact is filtered: he passes through solid things.
  bool filterContactObject(Fixture& self, Fixture& other, ContactPoints points,
                           double separation) override;
  void beginContact(Fixture& self, Fixture& other, ContactPoints points,
                    double separation) override;
  void endContact(Fixture& self, Fixture& other, ContactPoints points, double separation) override;
  bool presolve(Fixture& self, Fixture& other, ContactPoints points, double separation) override;

  // --- The tutorial prompt.
  bool isTutorialBubblePop() const;
  // Shows the prompt of the index with its two bubbles in the current scene; an index that
  // names no prompt shows nothing.
  void popTutorialBubble(int index);
  void dismissTutorialBubble();

 private:
  void actionTransition_still(UserComponent& comp, ActionState from);
  void actionTransition_holdwalking(UserComponent& comp, ActionState from);
  void actionTransition_crawl(UserComponent& comp, ActionState from);
  void actionTransition_jump(UserComponent& comp, ActionState from);
  // The body box and the crawl sensor lying down, and standing again.
  void changeToCrawlFixture();
  void changeFromCrawlFixture();
  void reachGoal(GameObject& goal);
  void trailPrompt();
};

std::shared_ptr<PlayerPawn> playerPawnOf(const UserComponent& comp);

}  // namespace quop::legacy_actor
