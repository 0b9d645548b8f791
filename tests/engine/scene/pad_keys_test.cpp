// A pad's buttons and axes as the key codes the screens test (OUYA_KEY_*): the face buttons,
// shoulders and triggers, the stick and d-pad as the arrows' codes, trigger axes as L2 and R2.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/event.h"
#include "engine/scene/keys.h"
#include "engine/scene/platform.h"
#include "tests/support/engine_fixture.h"

namespace quop {
namespace {

using PadKeysTest = EngineTest;

ALLEGRO_EVENT button(bool down, int index) {
  ALLEGRO_EVENT ev{};
  ev.type = down ? ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN : ALLEGRO_EVENT_JOYSTICK_BUTTON_UP;
  ev.joystick.button = index;
  return ev;
}

ALLEGRO_EVENT axis(int stick, int which, float pos) {
  ALLEGRO_EVENT ev{};
  ev.type = ALLEGRO_EVENT_JOYSTICK_AXIS;
  ev.joystick.stick = stick;
  ev.joystick.axis = which;
  ev.joystick.pos = pos;
  return ev;
}

// "down 120", "up 84", "none" (no event), "axis" (a raw axis event, no key); several joined
// by ", ".
std::string said(const std::vector<Event>& events) {
  if (events.empty()) return "none";
  std::string out;
  for (const Event& e : events) {
    if (!out.empty()) out += ", ";
    if (e.type == EventType::KeyDown)
      out += "down " + std::to_string(e.keycode);
    else if (e.type == EventType::KeyUp)
      out += "up " + std::to_string(e.keycode);
    else if (e.type == EventType::JoystickAxis)
      out += "axis";
    else
      out += "other";
  }
  return out;
}

TEST_F(PadKeysTest, ButtonsGiveTheirKeyCodes) {
  const int expected[] = {OUYA_KEY_O,  OUYA_KEY_A,  OUYA_KEY_U,  OUYA_KEY_Y,
                          OUYA_KEY_L1, OUYA_KEY_R1, OUYA_KEY_L2, OUYA_KEY_R2};
  EXPECT_EQ((std::vector<int>{expected, expected + 8}),
            (std::vector<int>{120, 121, 122, 123, 124, 125, 126, 127}));
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(said(translateEvent(button(true, i))), "down " + std::to_string(expected[i]));
    EXPECT_EQ(said(translateEvent(button(false, i))), "up " + std::to_string(expected[i]));
  }
  EXPECT_EQ(said(translateEvent(button(true, 8))), "none");  // back, start and the rest
  // The d-pad's codes are the arrow keys' own.
  EXPECT_EQ((std::vector<int>{OUYA_KEY_UP, OUYA_KEY_DOWN, OUYA_KEY_LEFT, OUYA_KEY_RIGHT}),
            (std::vector<int>{KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT}));
}

TEST_F(PadKeysTest, AxesPressOncePastHalfWayAndReleaseBackInside) {
  setPadAxisRole(1, 0, PadAxisRole::Trigger, OUYA_KEY_L2);
  setPadAxisRole(2, 1, PadAxisRole::Trigger, OUYA_KEY_R2);
  setPadAxisRole(1, 1, PadAxisRole::Ignored);
  struct Step {
    int stick, axis;
    float pos;
    const char* result;
  } steps[] = {
      {0, 0, 0.3f, "none"},     {0, 0, 0.8f, "down 83"},        {0, 0, 0.9f, "none"},  // held: once
      {0, 0, 0.1f, "up 83"},    {0, 0, -1.0f, "down 82"},       {0, 0, 0.0f, "up 82"},
      {0, 1, -0.7f, "down 84"}, {0, 1, 0.7f, "up 84, down 85"},  // straight across
      {0, 1, 0.0f, "up 85"},    {1, 0, -1.0f, "none"},           // a trigger at rest
      {1, 0, 0.2f, "down 126"}, {1, 0, -0.5f, "up 126"},        {2, 1, 1.0f, "down 127"},
      {2, 1, -1.0f, "up 127"},  {1, 1, 1.0f, "axis"},  // the other stick gives no keys
      {9, 0, 1.0f, "axis"},
  };
  for (const auto& s : steps)
    EXPECT_EQ(said(translateEvent(axis(s.stick, s.axis, s.pos))), s.result)
        << s.stick << "/" << s.axis << " at " << s.pos;
}

}  // namespace
}  // namespace quop
