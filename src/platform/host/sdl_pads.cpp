/*
 * Keeps the open SDL game controllers and turns SDL controller events into the game's pad events.
 * Translate sends plug and unplug events to Plug, which opens or closes the pad and edits the
 * list. It matches buttons and axes by their position in two tables ordered as PadButton and
 * PadAxis. The destructor closes the pads still listed.
 */
#include "platform/host/sdl_pads.h"

#include <SDL.h>

#include <algorithm>

namespace kv {

namespace {

// The game controller layer's buttons and axes in the order of PadButton
// and PadAxis.
constexpr SDL_GameControllerButton kSdlPadButtons[kPadButtons] = {
    SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,         SDL_CONTROLLER_BUTTON_BACK,       SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
constexpr SDL_GameControllerAxis kSdlPadAxes[kPadAxes] = {
    SDL_CONTROLLER_AXIS_LEFTX,  SDL_CONTROLLER_AXIS_LEFTY,       SDL_CONTROLLER_AXIS_RIGHTX,
    SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT};

// Returns the index of sdl_value in the table as T, so the table's order must match T's
// enumerators; a value not in the table leaves *out unchanged and returns false.
template <typename T, typename Sdl, int N>
bool PadPartOf(const Sdl (&table)[N], int sdl_value, T* out) {
  for (int i = 0; i < N; ++i) {
    if (table[i] == sdl_value) {
      *out = T(i);
      return true;
    }
  }
  return false;
}

}  // namespace

SdlPads::~SdlPads() {
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlPads::Start() {
  // A failed start leaves started_ false, so a later call tries again.
  if (!started_) started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  return started_;
}

bool SdlPads::Plug(const SDL_Event& event, InputEvent* e) {
  e->type = InputEvent::Type::PadPlug;
  if (event.type == SDL_CONTROLLERDEVICEADDED) {
    SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which);
    if (!pad) return false;
    if (std::find(pads_.begin(), pads_.end(), pad) != pads_.end()) {
      SDL_GameControllerClose(pad);  // opened twice: SDL counts the openings
      return false;
    }
    pads_.push_back(pad);
    e->yes = true;
    // True only for the first pad, so the game hears of pads arriving once however many are
    // plugged in.
    return pads_.size() == 1;
  }
  // For a removal, which holds the instance id, not the device index that opening used.
  SDL_GameController* pad = SDL_GameControllerFromInstanceID(event.cdevice.which);
  const auto at = std::find(pads_.begin(), pads_.end(), pad);
  if (!pad || at == pads_.end()) return false;
  SDL_GameControllerClose(pad);
  pads_.erase(at);
  e->yes = false;
  // True only when the last pad leaves.
  return pads_.empty();
}

bool SdlPads::Translate(const SDL_Event& event, InputEvent* e) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      return Plug(event, e);
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      e->type = InputEvent::Type::PadButton;
      e->yes = event.type == SDL_CONTROLLERBUTTONDOWN;
      // A button missing from the table, such as the guide button, gives false and no event.
      return PadPartOf(kSdlPadButtons, event.cbutton.button, &e->pad_button);
    case SDL_CONTROLLERAXISMOTION:
      e->type = InputEvent::Type::PadAxis;
      e->value = event.caxis.value;
      return PadPartOf(kSdlPadAxes, event.caxis.axis, &e->pad_axis);
    default:
      return false;
  }
}

}  // namespace kv
