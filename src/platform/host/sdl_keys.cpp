/*
 * Turns SDL input codes into the codes the game's handlers read: keyboard keys into Windows
 * virtual-key codes through a table of runs, a few keys into steps of the effects' volume, and SDL
 * mouse buttons into the game's MouseButton. Each function is a lookup with no state, so they can
 * be called in any order for every event. Keys and buttons with no entry come back as vk::kNone, 0
 * or false.
 */
#include "platform/host/sdl_keys.h"

#include <SDL.h>

namespace kv {

namespace {

// SDL key codes to the Windows virtual-key codes the game's handlers read.
// A row covers the run of keys from `first` to `last`, numbered on from `vk`.
struct KeyRun {
  // Both ends are inclusive. A run gives the right codes only where SDL numbers every key from
  // first to last one after another; vk is the code of first, and each later key counts up from
  // it.
  SDL_Keycode first, last;
  int vk;
};
// VirtualKey stops at the first row that holds a key, so a key listed in two rows would get the
// earlier row's code. Several keys may share one code, as both Shift keys do.
constexpr KeyRun kVirtualKeys[] = {
    {SDLK_a, SDLK_z, 'A'},
    {SDLK_0, SDLK_9, '0'},
    {SDLK_F1, SDLK_F12, 0x70},
    {SDLK_F13, SDLK_F24, 0x7C},
    {SDLK_KP_1, SDLK_KP_9, 0x61},
    {SDLK_KP_0, SDLK_KP_0, 0x60},
    {SDLK_BACKSPACE, SDLK_BACKSPACE, 0x08},
    {SDLK_TAB, SDLK_TAB, 0x09},
    {SDLK_CLEAR, SDLK_CLEAR, 0x0C},
    {SDLK_RETURN, SDLK_RETURN, vk::kReturn},
    {SDLK_KP_ENTER, SDLK_KP_ENTER, vk::kReturn},
    {SDLK_LSHIFT, SDLK_LSHIFT, 0x10},
    {SDLK_RSHIFT, SDLK_RSHIFT, 0x10},
    {SDLK_LCTRL, SDLK_LCTRL, 0x11},
    {SDLK_RCTRL, SDLK_RCTRL, 0x11},
    {SDLK_LALT, SDLK_LALT, 0x12},
    {SDLK_RALT, SDLK_RALT, 0x12},
    {SDLK_PAUSE, SDLK_PAUSE, 0x13},
    {SDLK_CAPSLOCK, SDLK_CAPSLOCK, 0x14},
    {SDLK_ESCAPE, SDLK_ESCAPE, vk::kEscape},
    {SDLK_SPACE, SDLK_SPACE, vk::kSpace},
    {SDLK_PAGEUP, SDLK_PAGEUP, 0x21},
    {SDLK_PAGEDOWN, SDLK_PAGEDOWN, 0x22},
    {SDLK_END, SDLK_END, vk::kEnd},
    {SDLK_HOME, SDLK_HOME, vk::kHome},
    {SDLK_LEFT, SDLK_LEFT, vk::kLeft},
    {SDLK_UP, SDLK_UP, vk::kUp},
    {SDLK_RIGHT, SDLK_RIGHT, vk::kRight},
    {SDLK_DOWN, SDLK_DOWN, vk::kDown},
    {SDLK_SELECT, SDLK_SELECT, 0x29},
    {SDLK_EXECUTE, SDLK_EXECUTE, 0x2B},
    {SDLK_PRINTSCREEN, SDLK_PRINTSCREEN, 0x2C},
    {SDLK_INSERT, SDLK_INSERT, 0x2D},
    {SDLK_DELETE, SDLK_DELETE, 0x2E},
    {SDLK_HELP, SDLK_HELP, 0x2F},
    {SDLK_LGUI, SDLK_LGUI, 0x5B},
    {SDLK_RGUI, SDLK_RGUI, 0x5C},
    {SDLK_APPLICATION, SDLK_APPLICATION, 0x5D},
    {SDLK_MENU, SDLK_MENU, 0x5D},
    {SDLK_SLEEP, SDLK_SLEEP, 0x5F},
    {SDLK_KP_MULTIPLY, SDLK_KP_MULTIPLY, 0x6A},
    {SDLK_KP_PLUS, SDLK_KP_PLUS, 0x6B},
    {SDLK_KP_COMMA, SDLK_KP_COMMA, 0x6C},
    {SDLK_KP_MINUS, SDLK_KP_MINUS, 0x6D},
    {SDLK_KP_PERIOD, SDLK_KP_PERIOD, 0x6E},
    {SDLK_KP_DIVIDE, SDLK_KP_DIVIDE, 0x6F},
    {SDLK_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, 0x90},
    {SDLK_SCROLLLOCK, SDLK_SCROLLLOCK, 0x91},
    {SDLK_AC_BACK, SDLK_AC_BACK, 0xA6},
    {SDLK_AC_FORWARD, SDLK_AC_FORWARD, 0xA7},
    {SDLK_AC_REFRESH, SDLK_AC_REFRESH, 0xA8},
    {SDLK_AC_STOP, SDLK_AC_STOP, 0xA9},
    {SDLK_AC_SEARCH, SDLK_AC_SEARCH, 0xAA},
    {SDLK_AC_BOOKMARKS, SDLK_AC_BOOKMARKS, 0xAB},
    {SDLK_AC_HOME, SDLK_AC_HOME, 0xAC},
    {SDLK_MUTE, SDLK_MUTE, 0xAD},
    {SDLK_AUDIOMUTE, SDLK_AUDIOMUTE, 0xAD},
    {SDLK_VOLUMEDOWN, SDLK_VOLUMEDOWN, 0xAE},
    {SDLK_VOLUMEUP, SDLK_VOLUMEUP, 0xAF},
    {SDLK_AUDIONEXT, SDLK_AUDIONEXT, 0xB0},
    {SDLK_AUDIOPREV, SDLK_AUDIOPREV, 0xB1},
    {SDLK_AUDIOSTOP, SDLK_AUDIOSTOP, 0xB2},
    {SDLK_AUDIOPLAY, SDLK_AUDIOPLAY, 0xB3},
    {SDLK_MAIL, SDLK_MAIL, 0xB4},
    {SDLK_MEDIASELECT, SDLK_MEDIASELECT, 0xB5},
    // Punctuation by the key that carries it on US and Japanese boards.
    {SDLK_SEMICOLON, SDLK_SEMICOLON, 0xBA},
    {SDLK_COLON, SDLK_COLON, 0xBA},
    {SDLK_EQUALS, SDLK_EQUALS, 0xBB},
    {SDLK_PLUS, SDLK_PLUS, 0xBB},
    {SDLK_COMMA, SDLK_COMMA, 0xBC},
    {SDLK_MINUS, SDLK_MINUS, 0xBD},
    {SDLK_PERIOD, SDLK_PERIOD, 0xBE},
    {SDLK_SLASH, SDLK_SLASH, 0xBF},
    {SDLK_BACKQUOTE, SDLK_BACKQUOTE, 0xC0},
    {SDLK_AT, SDLK_AT, 0xC0},
    {SDLK_LEFTBRACKET, SDLK_LEFTBRACKET, 0xDB},
    {SDLK_BACKSLASH, SDLK_BACKSLASH, 0xDC},
    {SDLK_RIGHTBRACKET, SDLK_RIGHTBRACKET, 0xDD},
    {SDLK_QUOTE, SDLK_QUOTE, 0xDE},
    {SDLK_CARET, SDLK_CARET, 0xDE},
    {SDLK_UNDERSCORE, SDLK_UNDERSCORE, 0xE2},
    {SDLK_LESS, SDLK_LESS, 0xE2},
};

}  // namespace

int VirtualKey(int sdl_key) {
  for (const KeyRun& run : kVirtualKeys) {
    // Example: SDLK_c is two past SDLK_a, so it gets 'A' + 2, which is 'C'; a single-key row
    // always adds 0.
    if (sdl_key >= run.first && sdl_key <= run.last) return run.vk + int(sdl_key - run.first);
  }
  // A key that no row holds ends here, including a key that falls in a gap between runs.
  return vk::kNone;
}

// The keys the window keeps for itself to turn the effects down and up:
// the step they move the volume by, or 0 for any other key.
constexpr int kVolumeStep = 10;
// Minus, equals and the keypad signs also have rows in the table, so VirtualKey still gives them
// codes; this lookup does not take them away from the game.
int VolumeStepOf(int sdl_key) {
  const SDL_Keycode key = sdl_key;
  switch (key) {
    case SDLK_MINUS: case SDLK_KP_MINUS: return -kVolumeStep;
    case SDLK_EQUALS: case SDLK_PLUS: case SDLK_KP_PLUS: return kVolumeStep;
    default: return 0;
  }
}

// Writes *button only when it returns true; on false the caller's value is left as it was.
bool MouseButtonOf(std::uint8_t sdl_button, MouseButton* button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT: *button = MouseButton::Left; return true;
    case SDL_BUTTON_RIGHT: *button = MouseButton::Right; return true;
    case SDL_BUTTON_MIDDLE: *button = MouseButton::Middle; return true;
    default: return false;
  }
}

}  // namespace kv
