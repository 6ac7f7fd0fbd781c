#pragma once
#include <string>
#include <vector>

#include "platform/form.h"

namespace kv {

// One line of an input script: `TICK EVENT ARGS`, delivered just before tick
// TICK runs (ticks count from 1).
struct InputEvent {
  enum class Type { Key, KeyDown, KeyUp, Down, Up, Move, Answer, Close };
  int tick = 1;
  Type type = Type::Key;
  int vk = 0;
  int x = 0, y = 0;
  MouseButton button = MouseButton::Left;
  bool yes = false;  // Answer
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
