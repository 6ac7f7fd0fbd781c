#pragma once
#include <SDL.h>

#include <string>

namespace kv {

// Shows the PNG picture as the window's icon; without it the window keeps
// the desktop's default icon.
void SetWindowIcon(SDL_Window* window, const std::string& png_path);

}  // namespace kv
