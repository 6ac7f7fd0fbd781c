#include "platform/host/sdl_pads.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kv {
namespace {

// Every pad event SDL has for the game, as script lines.
std::vector<std::string> PadEventsNow(SdlPads& pads) {
  SDL_JoystickUpdate();
  SDL_PumpEvents();
  std::vector<std::string> got;
  SDL_Event event;
  InputEvent e;
  while (SDL_PollEvent(&event))
    if (pads.Translate(event, &e)) got.push_back(FormatInputEvent(e).substr(2));
  return got;
}

// SDL's virtual joystick stands in for a pad in the controller layout: what
// the game hears is SDL's own controller layer at work, plugging included.
TEST(SdlPads, AVirtualPadIsHeardFromPlugToPull) {
  // No window has the focus here; a pad's events count all the same.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  SdlPads pads;
  ASSERT_TRUE(pads.Start()) << SDL_GetError();
  const int first = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(first, 0) << SDL_GetError();
  EXPECT_EQ(PadEventsNow(pads), std::vector<std::string>{"pad connected"});
  EXPECT_EQ(pads.Count(), 1);
  SDL_Joystick* stick = SDL_JoystickOpen(first);
  ASSERT_NE(stick, nullptr);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 1);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_GUIDE, 1);  // not the game's
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -20000);
  const std::vector<std::string> pressed = PadEventsNow(pads);
  for (const char* line : {"padbutton start down", "padaxis righttrigger 32767", "padaxis leftx -20000"})
    EXPECT_NE(std::find(pressed.begin(), pressed.end(), line), pressed.end()) << line;
  EXPECT_EQ(pressed.size(), 3u);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 0);
  const std::vector<std::string> next = PadEventsNow(pads);
  EXPECT_EQ(next.size(), 2u);
  EXPECT_NE(std::find(next.begin(), next.end(), "padbutton dpleft down"), next.end());
  EXPECT_NE(std::find(next.begin(), next.end(), "padbutton start up"), next.end());

  // A second pad joins quietly; the game hears only of the last one going.
  const int second = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(second, 0);
  EXPECT_TRUE(PadEventsNow(pads).empty());
  EXPECT_EQ(pads.Count(), 2);
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(second);
  EXPECT_TRUE(PadEventsNow(pads).empty());
  SDL_JoystickDetachVirtual(first);
  // Pulled out, the pad lets go of what it held, then is gone.
  const std::vector<std::string> pulled = PadEventsNow(pads);
  ASSERT_FALSE(pulled.empty());
  EXPECT_EQ(pulled.back(), "pad disconnected");
  EXPECT_NE(std::find(pulled.begin(), pulled.end(), "padaxis righttrigger 0"), pulled.end());
  EXPECT_EQ(pads.Count(), 0);
}

}  // namespace
}  // namespace kv
