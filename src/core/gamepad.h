#pragma once

#include <functional>

#include "platform/host/form.h"
#include "platform/host/input_script.h"

namespace kv {

struct Game;

// A gamepad played as a mouse and keys: it reads the screen the game shows
// to know what a button means there, and acts only through the input events
// a mouse and a keyboard give, so a recorded play holds those and replays
// without a pad.
//
// In a mission the left stick moves the pointer (the right one finely), the
// right trigger is the left button, the shoulders hold the right button on
// their half of the window, A, B, X and Y are Z, X, C and V, Start is Space
// and Back is F5. On the title, difficulty, result, game-over and clear screens the
// D-pad is Up and Down and A or Start is Enter; in a dialog A is Enter (yes)
// and B Esc (no); in the shop the D-pad's up and down move through the list,
// its left and right go from button to button and A clicks.
class Gamepad {
 public:
  using Deliver = std::function<void(const InputEvent&)>;
  Gamepad(Game& g, Deliver deliver);

  // A pad's button, axis or plugging.
  void Take(const InputEvent& pad_event);
  // Moves the pointer by the sticks over the tick about to run.
  void BeforeTick();

 private:
  enum class Screen { Dialog, Shop, Mission, Menu };
  Screen Showing() const;
  void Press(PadButton b);
  void Release(PadButton b);
  void Trigger(int value);
  void HoldScroll(int side);
  void ReleaseScroll(int side);
  void NextShopButton(int step);

  void MoveTo(double x, double y);
  void Key(int vk);
  void Mouse(InputEvent::Type type, MouseButton button);

  Game& g_;
  Deliver deliver_;
  int axes_[kPadAxes] = {};
  bool firing_ = false;
  int scrolling_ = 0;  // -1 left, 1 right, 0 not
  double x_ = 300, y_ = 200;
  int sent_x_ = -1, sent_y_ = -1;  // where the pad last put the pointer
  int sweep_ms_ = 0;  // how long the left stick has been pushed
};

// The pointer's speed in pixels a second for a stick's deflection (-32768..
// 32767 each way): nothing inside the dead zone, then slow near it so a small
// push aims finely, and quicker the longer a push is held, for a sweep.
double StickSpeed(int x, int y, int held_ms);
double FineStickSpeed(int x, int y);

}  // namespace kv
