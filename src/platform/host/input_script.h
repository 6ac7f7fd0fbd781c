#pragma once
#include <string>
#include <vector>

#include "platform/host/form.h"

namespace kv {

// The buttons and axes of a gamepad in the game controller layout (its
// names are the script's words for them).
enum class PadButton { A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight };
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
constexpr int kPadButtons = 12, kPadAxes = 6;

// One line of an input script: `TICK EVENT ARGS`, delivered just before tick
// TICK runs (ticks count from 1). Pad events do not reach the window: the
// game turns them into mouse and key events of its own.
struct InputEvent {
  enum class Type { Key, KeyDown, KeyUp, Down, Up, Move, Answer, Close, PadButton, PadAxis, PadPlug };
  int tick = 1;
  Type type = Type::Key;
  int vk = 0;
  int x = 0, y = 0;
  MouseButton button = MouseButton::Left;
  bool yes = false;  // Answer; PadButton: pressed; PadPlug: connected
  PadButton pad_button = PadButton::A;
  PadAxis pad_axis = PadAxis::LeftX;
  int value = 0;  // PadAxis: -32768..32767 (the triggers 0..32767)
  bool IsPad() const { return type == Type::PadButton || type == Type::PadAxis || type == Type::PadPlug; }
};

// Parses a whole script; on a bad line returns false with
// *error = "line N: what is wrong".
bool ParseInputScript(const std::string& text, std::vector<InputEvent>* events,
                      std::string* error);
// One event as a script line (without the line end), for --record.
std::string FormatInputEvent(const InputEvent& event);
// Routes an event into the window as real input would arrive (not Answer or
// Close, which the hosts handle).
void DeliverInputEvent(Form& form, const InputEvent& event);

}  // namespace kv
