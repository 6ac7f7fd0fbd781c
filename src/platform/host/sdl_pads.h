#pragma once
#include <vector>

#include "platform/host/input_script.h"

union SDL_Event;
struct _SDL_GameController;

namespace kv {

// The gamepads, through SDL's game controller layer, which maps hundreds of
// pads to one layout. Pads come and go while the game runs; every pad
// drives the game alike, and the game hears of the first one coming and the
// last one going.
class SdlPads {
 public:
  SdlPads() = default;
  SdlPads(const SdlPads&) = delete;
  SdlPads& operator=(const SdlPads&) = delete;
  ~SdlPads();

  // Pads already plugged in arrive as added devices with the next events;
  // false when SDL has no game controller layer here (no pads, no harm).
  bool Start();
  // The pad event an SDL event is, if it is one the game hears of.
  bool Translate(const SDL_Event& event, InputEvent* pad_event);
  int Count() const { return int(pads_.size()); }

 private:
  bool Plug(const SDL_Event& event, InputEvent* pad_event);

  bool started_ = false;
  std::vector<_SDL_GameController*> pads_;
};

}  // namespace kv
