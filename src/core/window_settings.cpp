/*
 * Reads and writes the window settings file as key=value lines. Parsing starts from the defaults
 * of WindowSettings, and each known key has its own checker. A value that fails its check leaves
 * the default in place. Formatting writes the fields back, leaving out scale and lang while they
 * are unset, so an unset value is still unset when the file is read again.
 */
#include "core/window_settings.h"

#include <sstream>

#include "platform/files/files.h"

namespace kv {

namespace {

constexpr int kLargestScale = 16;

bool ReadScale(const std::string& value, int* scale) {
  // The length limit keeps std::stoi far from overflow.
  if (value.empty() || value.size() > 2 || value.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const int n = std::stoi(value);
  // For example, "16" is accepted, while "0" and "17" are refused.
  if (n < 1 || n > kLargestScale) return false;
  *scale = n;
  return true;
}

bool ReadVolume(const std::string& value, int* volume) {
  if (value.empty() || value.size() > 3 || value.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const int n = std::stoi(value);
  // Up to three digits, 0 to 100; "100" is accepted and "101" refused.
  if (n > 100) return false;
  *volume = n;
  return true;
}

bool ReadSwitch(const std::string& value, bool* on) {
  // Only the exact strings "0" and "1" count.
  if (value != "0" && value != "1") return false;
  *on = value == "1";
  return true;
}

}  // namespace

WindowSettings ParseWindowSettings(const std::string& text) {
  WindowSettings s;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Strips the carriage return of files with CRLF line endings.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // The line is split at the first '=', so a value may itself contain '='. A key that appears
    // twice takes its later value.
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "scale") {
      ReadScale(value, &s.scale);
    } else if (key == "fullscreen") {
      ReadSwitch(value, &s.fullscreen);
    } else if (key == "volume") {
      ReadVolume(value, &s.volume);
    } else if (key == "music_volume") {
      ReadVolume(value, &s.music_volume);
    } else if (key == "pause_on_focus_loss") {
      ReadSwitch(value, &s.pause_on_focus_loss);
    } else if (key == "lang" && (value == "ja" || value == "en")) {
      s.lang = value;
    }
  }
  return s;
}

std::string FormatWindowSettings(const WindowSettings& settings) {
  std::string text;
  // Left out while scale is 0, so the file goes on saying "not chosen".
  if (settings.scale > 0) text += "scale=" + std::to_string(settings.scale) + "\n";
  text += std::string("fullscreen=") + (settings.fullscreen ? "1" : "0") + "\n";
  if (!settings.lang.empty()) text += "lang=" + settings.lang + "\n";
  text += "volume=" + std::to_string(settings.volume) + "\n";
  text += "music_volume=" + std::to_string(settings.music_volume) + "\n";
  text += std::string("pause_on_focus_loss=") + (settings.pause_on_focus_loss ? "1" : "0") + "\n";
  return text;
}

WindowSettings LoadWindowSettings(const std::string& path, std::string* refused) {
  std::string text, why;
  // Cleared first, so a missing file or a good read reports nothing.
  refused->clear();
  switch (ReadFileIfThere(path, kMaxSettingsBytes, &text, &why)) {
    case FileRead::kRead: return ParseWindowSettings(text);
    case FileRead::kMissing: return {};
    case FileRead::kUnreadable:
    case FileRead::kTooLarge: break;
  }
  *refused = why + " (the window starts with its defaults)";
  return {};
}

bool SaveWindowSettings(const std::string& path, const WindowSettings& settings, std::string* error) {
  return WriteFileAtomically(path, FormatWindowSettings(settings), error);
}

}  // namespace kv
