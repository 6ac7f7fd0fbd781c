#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "base/game.h"
#include "core/gamepad.h"
#include "core/main_window.h"
#include "platform/host/hosts.h"
#include "sound/sound.h"
#include "support/test_game.h"
#include "support/virtual_display.h"

namespace kv {
namespace {

// Pumps the window until `done` or about two seconds have passed.
bool PumpUntil(SdlHost& host, const std::function<bool()>& done) {
  for (int i = 0; i < 200 && !done(); ++i) {
    SDL_JoystickUpdate();
    host.ProcessMessages();
    SDL_Delay(10);
  }
  return done();
}

#define CHECK_OR_FAIL(condition)                                         \
  if (!(condition)) {                                                   \
    std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condition); \
    return 1;                                                           \
  }

// The whole way of a pad's button in a real window: SDL's virtual joystick,
// the game controller layer, the window's loop, the game's pad handling and
// the input it turns into. Then a focus loss with the setting on pauses.
int PlayWithAVirtualPad(const std::string& display) {
  setenv("DISPLAY", display.c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  // The window need not have the focus for the pad's events to count.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  Form form;
  WindowOptions options;
  options.mute = true;
  options.pause_on_focus_loss = true;
  SdlHost host(form, options);
  SoundSystem sound;
  const auto game = MakeGame(form, sound, GamePaths{test::GameDir(), test::MakeTempDir()});
  Game& g = *game;
  g.rng.Seed(1);
  g.seeded = true;
  BindHandlers(g);
  std::string error;
  CHECK_OR_FAIL(FormCreate(g, &error));
  CHECK_OR_FAIL(host.Open(&error));
  Gamepad pad(g, [&host](const InputEvent& e) { host.Deliver(e); });
  host.SetPadHandler([&pad](const InputEvent& e) { pad.Take(e); });
  host.SetBeforeTick([&pad](int) { pad.BeforeTick(); });

  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  CHECK_OR_FAIL(device >= 0);
  CHECK_OR_FAIL(PumpUntil(host, [&] { return g.pad_connected; }));
  SDL_Joystick* stick = SDL_JoystickOpen(device);
  CHECK_OR_FAIL(stick != nullptr);
  auto tap = [&](SDL_GameControllerButton b) {
    SDL_JoystickSetVirtualButton(stick, b, 1);
    SDL_JoystickUpdate();
    host.ProcessMessages();
    SDL_JoystickSetVirtualButton(stick, b, 0);
  };
  tap(SDL_CONTROLLER_BUTTON_A);
  CHECK_OR_FAIL(PumpUntil(host, [&] { return g.ScreenMode == kDifficultyScreen; }));
  // The volume keys are the window's: the difficulty screen, which answers
  // any other key with a click, hears nothing of them.
  const int sounds_before = sound.count;
  for (SDL_Keycode key : {SDLK_MINUS, SDLK_MINUS, SDLK_EQUALS, SDLK_MINUS}) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event press{};
      press.type = type;
      press.key.keysym.sym = key;
      SDL_PushEvent(&press);
    }
  }
  CHECK_OR_FAIL(PumpUntil(host, [&] { return host.Volume() == 80; }));
  CHECK_OR_FAIL(sound.count == sounds_before);
  tap(SDL_CONTROLLER_BUTTON_START);
  CHECK_OR_FAIL(PumpUntil(host, [&] { return g.InMission; }));
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  CHECK_OR_FAIL(PumpUntil(host, [&] { return g.MouseX > 200; }));
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 0);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  CHECK_OR_FAIL(PumpUntil(host, [&] { return g.FireHeld == 1; }));

  // The window loses the focus with the trigger held: the trigger lets go
  // and the mission pauses.
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&focus);
  CHECK_OR_FAIL(PumpUntil(host, [&] { return g.Paused == 1; }));
  CHECK_OR_FAIL(g.FireHeld == 0);
  CHECK_OR_FAIL(form.caption == "Quorvatle(c) - paused");
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(device);
  CHECK_OR_FAIL(PumpUntil(host, [&] { return !g.pad_connected; }));
  FormDestroy(g);
  return 0;
}

TEST(PadWindow, AVirtualPadPlaysInARealWindowAndAFocusLossPauses) {
  test::VirtualDisplay x;
  ASSERT_FALSE(x.name().empty()) << "Xvfb could not start";
  // In a child process: the X libraries leave allocations behind that the
  // leak checker cannot name, and _exit skips it.
  EXPECT_EXIT(_exit(PlayWithAVirtualPad(x.name())), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kv
