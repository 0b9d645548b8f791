/*
 * Holds the staging of the intros. For each one there is a function that adds the panels,
 * invisible, to an IntroState, and one that turns those panels into a list of timed steps;
 * introSpec finds the pair together with the scene's atlas and sounds. The panels must be added
 * first, because the steps take the panels' game objects when they are built. Small helpers make
 * the single steps: group runs its members together, sequence one after another.
 */
#include "cutscenes/intro_shows.h"

#include <string>

#include "core/constants.h"
#include "core/display.h"
#include "core/visual_actions.h"
#include "ui/animation_widget.h"
#include "ui/ui_manager.h"

namespace quop {
namespace {

using Widget = std::shared_ptr<AnimationWidget>;

bool displayIs(int res) { return displayConstants().DISPLAY_RES == res; }

// A panel from its description, at alpha 0, placed and added to the HUD layer.
Widget addPanel(const std::string& desc, Vec2 place, bool leftTop = true) {
  auto w = std::make_shared<AnimationWidget>(std::nullopt, desc);
  // With leftTop the place is the panel's top left corner; without it the widget keeps the
  // alignment it was created with.
  if (leftTop) w->setAlignmentLeftTop();
  w->setPos(place);
  UIManager::addWidget(w);
  w->setAlpha(0);
  return w;
}

// For example, "stage2" and 3 give "cutscene/stage2/3.yaml".
std::string stagePanel(const char* stage, int k) {
  return std::string("cutscene/") + stage + "/" + std::to_string(k) + ".yaml";
}

// Design pixels of the 1024 x 768 screen.
Vec2 design(double x, double y) { return UDIM(x / 1024, y / 768); }

// A shake that keeps the tilt of its last update when the show is cut short, as the intro
// was staged.
class IntroShake : public ShakeExecution {
 public:
  using ShakeExecution::ShakeExecution;
  void onSuppress() override {}
};

ExecutionPtr fadeIn(const Widget& w, double t) {
  return std::make_unique<FadeInExecution>(w->gameObject(), t);
}
ExecutionPtr moveTo(const Widget& w, double t, Vec2 p) {
  return std::make_unique<MoveToExecution>(w->gameObject(), t, p.x, p.y);
}
ExecutionPtr wait(double t) { return std::make_unique<WaitExecution>(nullptr, t); }
ExecutionPtr sound(const char* tag) { return std::make_unique<PlaySoundExecution>(tag); }
// A callback on a panel does nothing once the panel is gone.
ExecutionPtr call(const Widget& w, std::function<void()> fn) {
  return std::make_unique<CallbackExecution>(nullptr, w->guarded(std::move(fn)));
}
// The pack takes steps of different types and moves them into one list, as a unique_ptr cannot be
// copied. The group lasts as long as its longest member.
template <class... A>
ExecutionPtr group(std::unique_ptr<A>... members) {
  return std::make_unique<ConcurrentExecution>(nullptr, executionList(std::move(members)...));
}
template <class... A>
ExecutionPtr sequence(std::unique_ptr<A>... steps) {
  return std::make_unique<SequenceExecution>(nullptr, executionList(std::move(steps)...));
}
// Unlike `sequence`, this returns the bare list, so that a show can append more steps before it is
// run, as steps4 does.
template <class... A>
std::vector<ExecutionPtr> steps(std::unique_ptr<A>... s) {
  return executionList(std::move(s)...);
}

// ------------------------------------------------------------------ episode 1

// Panel k's place (0 for the girl): on the 16:9 class panel 2 and the girl stand elsewhere.
Vec2 place1(int panel, double x, double y) {
  const bool wide = displayIs(RES_16_9_768_1536);
  if (wide && panel == 2) x = 558;
  // The x passed in is ignored here, so the girl keeps one column through all her moves: 380 /
  // 1366, about 0.28 of the width, instead of 363 / 1024, about 0.35.
  if (wide && panel == 0) return UDIM(380.0 / 1366, y / 768);
  return design(x, y);
}

void addPanels1(IntroState& s) {
  // Six empty slots, because the panels are not added in the order of their numbers: the fifth
  // comes last but must still land in slot 4, where steps1 looks for it.
  s.clips.assign(6, nullptr);
  // A y of 768 is the lower edge of the design screen, so those panels slide in from below. Only
  // panel 2 starts on the screen, at y 257, and fades in where it stands.
  const Vec2 start[] = {{118, 768}, {711, 257}, {70, 768}, {160, 768}, {681, 768}, {829, 768}};
  for (int k : {1, 2, 3, 4, 6})
    s.clips[k - 1] = addPanel(stagePanel("stage1", k), place1(k, start[k - 1].x, start[k - 1].y));
  s.clipGirl = addPanel("cutscene/stage1/girl.yaml", place1(0, 363, 768), false);
  // The girl's animation is held here until steps1 releases it, after she has moved into view.
  s.clipGirl->pauseAnimation(true);
  // The wizard is drawn above all others.
  s.clips[4] = addPanel(stagePanel("stage1", 5), place1(5, 681, 768));
}

// Panel 6 is moved early but stays at alpha 0 until the laugh: 1.5 s into that group it fades in
// while it moves and is scaled. The group therefore lasts 1.5 + 2.0 = 3.5 s, although panel 5's
// move is over after 2 s.
std::vector<ExecutionPtr> steps1(IntroState& s) {
  const Widget &p1 = s.clips[0], &p2 = s.clips[1], &p3 = s.clips[2], &p4 = s.clips[3],
               &p5 = s.clips[4], &p6 = s.clips[5], &girl = s.clipGirl;
  // Panel 1's first stop is measured over the design width, as it was laid out.
  return steps(
      group(fadeIn(p1, 0.1), moveTo(p1, 0.1, UDIM(118.0 / 1024, 389.0 / 1024))), wait(1.0),
      fadeIn(p2, 0.1), wait(1.5),
      group(moveTo(p1, 0.1, place1(1, 118, 139)), moveTo(p2, 0.1, place1(2, 711, 108)),
            fadeIn(p3, 0.1), moveTo(p3, 0.1, place1(3, 70, 363)), fadeIn(girl, 0.1),
            moveTo(girl, 0.1, place1(0, 363, 486))),
      call(girl, [g = girl.get()] { g->pauseAnimation(false); }), sound("wizard_spell_1"),
      wait(2.0),
      group(call(girl,
                 [g = girl.get()] {
                   // Jumps to the end of the animation and holds it there, however far it got in
                   // the 2 s before.
                   g->setAnimationPercent(1);
                   g->pauseAnimation(true);
                 }),
            moveTo(p1, 0.1, place1(1, 118, 64)), moveTo(p2, 0.1, place1(2, 711, 32)),
            moveTo(p3, 0.1, place1(3, 70, 257)), moveTo(girl, 0.1, place1(0, 363, 376)),
            fadeIn(p4, 0.1), moveTo(p4, 0.1, place1(4, 160, 524)), fadeIn(p5, 0.1),
            moveTo(p5, 0.1, place1(5, 681, 378)), moveTo(p6, 0.1, place1(6, 829, 455))),
      group(moveTo(p5, 2.0, place1(5, 783, 346)), sound("wizard_laugh_1"),
            sequence(wait(1.5),
                     group(moveTo(p6, 2.0, place1(6, 717, 594)), fadeIn(p6, 0.1),
                           std::make_unique<ScaleToExecution>(p6->gameObject(), 2.0, 0.2, 1.0)))),
      wait(1.0));
}

// ------------------------------------------------------------------ episode 2

Vec2 place2(double x, double y) {
  // The same numbers are read against two layouts, the second being 960 x 640 with 50 taken off
  // the top. Panel 1 at (31, 387) comes to about (0.030, 0.538) in the first and (0.032, 0.527) in
  // the second.
  if (displayIs(RES_NORMAL)) return UDIM(x / 1024, y / 720);
  return UDIM(x / 960, (y - 50) / 640);
}

void addPanels2(IntroState& s) {
  const bool wide = displayIs(RES_16_9_768_1536);
  const Vec2 places[] = {
      {31, 387}, {168, 133}, {0, 169}, wide ? Vec2{284, 235} : Vec2{326, 250}, {558, 88}};
  // Emptied first, since the panels are appended and steps2 finds them by index.
  s.clips.clear();
  for (int k = 1; k <= 5; ++k)
    s.clips.push_back(addPanel(stagePanel("stage2", k), place2(places[k - 1].x, places[k - 1].y)));
  // Panel 4 waits on hold; steps2 starts its animation right after its fade-in.
  s.clips[3]->pauseAnimation(true);
}

std::vector<ExecutionPtr> steps2(IntroState& s) {
  const auto& c = s.clips;
  return steps(fadeIn(c[0], 0.1), sound("MECNIC_SPRING_compress_1"), wait(1.5), fadeIn(c[1], 0.1),
               wait(1.5), fadeIn(c[2], 0.1), fadeIn(c[3], 0.1),
               call(c[3], [p = c[3].get()] { p->pauseAnimation(false); }), sound("wizard_spell_2"),
               wait(1.5), fadeIn(c[4], 0.1), sound("wizard_laugh_2"), wait(1.5));
}

// ------------------------------------------------------------------ episode 3

void addPanels3(IntroState& s) {
  const bool fourThree = displayIs(RES_NORMAL) || displayIs(RES_NORMAL_2048);
  // The two lists differ only in y. Everything moves up on the classes that are not 4:3, the first
  // panel from 102 to 26.
  const Vec2 tall[] = {{45, 102}, {54, 319}, {274, 325}, {439, 325}, {718, 319}, {60, 501}};
  const Vec2 wide[] = {{45, 26}, {54, 269}, {274, 275}, {439, 275}, {718, 269}, {60, 477}};
  s.clips.clear();
  for (int k = 1; k <= 6; ++k) {
    Vec2 p = fourThree ? tall[k - 1] : wide[k - 1];
    s.clips.push_back(addPanel(stagePanel("stage3", k), design(p.x, p.y)));
  }
  s.clips[3]->pauseAnimation(true);
}

// Panels appear one at a time with their sounds between the fades. The fourth comes straight after
// the third and begins to move only then. The last one stays for the three talk sounds and a
// closing wait.
std::vector<ExecutionPtr> steps3(IntroState& s) {
  const auto& c = s.clips;
  return steps(fadeIn(c[0], 0.1), sound("wizard_laugh_3"), wait(1.5), fadeIn(c[1], 0.1), wait(1.5),
               sound("wizard_spell_3"), fadeIn(c[2], 0.1), fadeIn(c[3], 0.1),
               call(c[3], [p = c[3].get()] { p->pauseAnimation(false); }), wait(1.5),
               fadeIn(c[4], 0.1), sound("UI_score_explosion"), wait(1.5), fadeIn(c[5], 0.1),
               sound("redapple_talk_1"), wait(1.0), sound("redapple_talk_2"), wait(1.0),
               sound("redapple_talk_3"), wait(1.5));
}

// ------------------------------------------------------------------ episode 4

void addPanels4(IntroState& s) {
  // The fifth panel starts at x = -215, beyond the left edge, and steps4 slides it to 90 at the
  // same height.
  const Vec2 places[] = {{69, 93},    {648, 64}, {70, 295}, {580, 355},
                         {-215, 288}, {71, 500}, {71, 500}, {392, 500}};
  s.clips.clear();
  for (int k = 1; k <= 8; ++k)
    s.clips.push_back(
        addPanel(stagePanel("stage4", k), design(places[k - 1].x, places[k - 1].y), k != 4));
  // For this panel the place is its centre; it was added without the top-left alignment that the
  // others have.
  s.clips[3]->setAlignmentCenter();
  // Panels 6 and 7 lie on one place; swapping their draw order makes them alternate on top.
  swapZ_Order(*s.clips[5], *s.clips[6]);
}

std::vector<ExecutionPtr> steps4(IntroState& s) {
  const auto& c = s.clips;
  std::vector<ExecutionPtr> list = steps(
      fadeIn(c[0], 0.1), wait(1.5), fadeIn(c[1], 0.1), wait(1.5), fadeIn(c[2], 0.1), wait(0.2),
      fadeIn(c[3], 0.1), std::make_unique<IntroShake>(c[3]->gameObject(), 0.8, 0.2, 0), wait(0),
      fadeIn(c[4], 0.1), moveTo(c[4], 0.2, design(90, 288)), wait(0), fadeIn(c[5], 0.1),
      sound("wizard_spell_4"), fadeIn(c[6], 0.1));
  // Seven swaps, 0.1 s apart, make the two panels flicker for about 0.7 s. With the swap in
  // addPanels4 that makes eight, an even number, so they end in the draw order in which they were
  // added.
  for (int i = 0; i < 7; ++i) {
    list.push_back(wait(0.1));
    list.push_back(call(c[5], [a = c[5].get(), b = c[6].get()] { swapZ_Order(*a, *b); }));
  }
  list.push_back(wait(1.5));
  list.push_back(fadeIn(c[7], 0.1));
  list.push_back(sound("wizard_laugh_4"));
  list.push_back(wait(1.5));
  return list;
}

// ------------------------------------------------------------------ Christmas

void addPanelsChristmas(IntroState& s) {
  // The one panel is placed at the middle of the screen, given directly as fractions rather than
  // design pixels.
  s.clips = {addPanel("cutscene/stage_christmas/1.yaml", UDIM(0.5, 0.5), false)};
}

std::vector<ExecutionPtr> stepsChristmas(IntroState& s) { return steps(fadeIn(s.clips[0], 0.5)); }

}  // namespace

// Does nothing visible if both have the same z, and a second call undoes the first; steps4 relies
// on that to alternate the two.
void swapZ_Order(AnimationWidget& a, AnimationWidget& b) {
  const int z = a.getZ();
  a.setZ(b.getZ());
  b.setZ(z);
}

// Each row pairs a function that adds panels with the one that builds its steps, and the two must
// agree on the number and order of the clips. The table is static, so a returned pointer stays
// valid.
const IntroSpec* introSpec(int episode) {
  static const IntroSpec specs[] = {
      {"cutscene_1",
       1,
       "atlas/cutscene_1_000.png",
       true,
       {{"wizzard_laugh01.wav", "wizard_laugh_1"}, {"wizzard_spell02.wav", "wizard_spell_1"}},
       addPanels1,
       steps1},
      {"cutscene_2",
       2,
       "atlas/cutscene_2_000.png",
       true,
       {{"wizzard_laugh05.wav", "wizard_laugh_2"},
        {"wizzard_spell03.wav", "wizard_spell_2"},
        {"MECNIC_SPRING_compress.wav", "MECNIC_SPRING_compress_1"}},
       addPanels2,
       steps2},
      {"cutscene_3",
       3,
       "atlas/cutscene_3_000.png",
       true,
       {{"wizzard_laugh06.wav", "wizard_laugh_3"},
        {"wizzard_spell06.wav", "wizard_spell_3"},
        {"redApple_converse01.wav", "redapple_talk_1"},
        {"redApple_converse02.wav", "redapple_talk_2"},
        {"redApple_converse08.wav", "redapple_talk_3"},
        {"exp.wav", "UI_score_explosion"}},
       addPanels3,
       steps3},
      {"cutscene_4",
       4,
       "atlas/cutscene_4_000.png",
       true,
       {{"wizzard_laugh10.wav", "wizard_laugh_4"}, {"wizzard_spell08.wav", "wizard_spell_4"}},
       addPanels4,
       steps4},
      {"cutscene_christmas",
       CHRISTMAS_EPISODE_INDEX,
       "atlas/cutscene_901_000.png",
       false,
       {},
       addPanelsChristmas,
       stepsChristmas},
  };
  for (const IntroSpec& s : specs)
    if (s.episode == episode) return &s;
  // An episode without an intro gives null, which callers have to test for.
  return nullptr;
}

}  // namespace quop
