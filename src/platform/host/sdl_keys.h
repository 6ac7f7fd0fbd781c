#pragma once
#include <cstdint>

#include "platform/host/form.h"

namespace kv {

// The Windows virtual-key code of an SDL key code; vk::kNone for a key the
// game has no code for, so it still arrives and matches nothing.
int VirtualKey(int sdl_key);

// The step a key the window keeps for itself moves the effects' volume by
// (- down, = up), or 0 for any other key.
int VolumeStepOf(int sdl_key);

// The game's button for an SDL mouse button; false for a button it has none for.
bool MouseButtonOf(std::uint8_t sdl_button, MouseButton* button);

}  // namespace kv
