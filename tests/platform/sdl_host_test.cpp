#include <cstdlib>
#include <ctime>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/host/hosts.h"
#include "platform/host/sdl_keys.h"

namespace kv {
namespace {

// SDL's dummy video driver shows nothing: the window must refuse to open
// rather than run invisibly.
TEST(SdlHost, RefusesToOpenWithoutADisplay) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  Form form;
  SdlHost host(form, WindowOptions{});
  std::string error;
  EXPECT_FALSE(host.Open(&error));
  EXPECT_NE(error.find("no display"), std::string::npos) << error;
  EXPECT_NE(error.find("--headless"), std::string::npos) << error;
}

// Every key reaches the game: the ones with a Windows code by that code, the
// rest by a code that matches no rule of the game.
TEST(SdlHost, KeysCarryTheirWindowsCodes) {
  const struct {
    SDL_Keycode key;
    int vk;
  } cases[] = {
      {SDLK_RETURN, 13},   {SDLK_KP_ENTER, 13}, {SDLK_SPACE, 32},      {SDLK_z, 90},
      {SDLK_a, 65},        {SDLK_7, 55},        {SDLK_F1, 112},        {SDLK_F5, 116},
      {SDLK_F24, 135},     {SDLK_UP, 38},       {SDLK_DOWN, 40},       {SDLK_LSHIFT, 16},
      {SDLK_RSHIFT, 16},   {SDLK_LCTRL, 17},    {SDLK_RALT, 18},       {SDLK_TAB, 9},
      {SDLK_BACKSPACE, 8}, {SDLK_ESCAPE, 27},   {SDLK_SEMICOLON, 186}, {SDLK_SLASH, 191},
      {SDLK_MINUS, 189},   {SDLK_QUOTE, 222},   {SDLK_KP_0, 96},       {SDLK_KP_5, 101},
      {SDLK_KP_PLUS, 107}, {SDLK_PAGEDOWN, 34}, {SDLK_DELETE, 46},     {SDLK_KP_EQUALS, vk::kNone},
      {0xE9 /* e acute */, vk::kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(VirtualKey(c.key), c.vk) << SDL_GetKeyName(c.key);
}

TEST(SdlHost, WallClockCountsDaysFrom1899) {
  // Unix time 0 is day 25569; local time differs from it by under a day.
  const double utc_days = 25569.0 + double(std::time(nullptr)) / 86400.0;
  EXPECT_NEAR(WallClockDays(), utc_days, 1.0);
}

}  // namespace
}  // namespace kv
