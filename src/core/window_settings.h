#pragma once
#include <string>

namespace kv {

// The window as the player left it, kept in a small text file in the save
// folder: one "key=value" line per setting. Unknown keys and bad values are
// passed over, so a broken file means the defaults.
struct WindowSettings {
  int scale = 0;  // 0: not chosen yet
  bool fullscreen = false;
  int volume = 100;        // the sound effects, 0..100
  int music_volume = 100;  // the music, 0..100
  bool pause_on_focus_loss = false;  // a running mission pauses when the window loses the focus
  std::string lang = "";  // "ja" or "en"; empty: follow the locale
  bool operator==(const WindowSettings&) const = default;
};

WindowSettings ParseWindowSettings(const std::string& text);
std::string FormatWindowSettings(const WindowSettings& settings);
// A missing, unreadable or oversized file gives the defaults; for the last
// two *refused says why, naming the file (empty otherwise).
WindowSettings LoadWindowSettings(const std::string& path, std::string* refused);
bool SaveWindowSettings(const std::string& path, const WindowSettings& settings, std::string* error);

}  // namespace kv
