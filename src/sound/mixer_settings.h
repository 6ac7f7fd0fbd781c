#pragma once
#include <string>
#include <string_view>

namespace kv {

// The settings file MIXER.INI as the profile-string service reads it:
// sections and keys without regard to case, whole numbers with a default.
class IniFile {
 public:
  IniFile() = default;
  explicit IniFile(std::string text) : text_(std::move(text)) {}
  int ReadInt(std::string_view section, std::string_view key, int fallback) const;

 private:
  std::string text_;
};

// The mixer's settings after the per-device overrides and the clamps.
struct MixerSettings {
  int device = -1;  // -1: the default device
  int remix = 1;    // 2: never remix
  int good_wave_pos = 0;
  int block_count = 3;
  int block_len = 2048;
  int samples_per_sec = 11025;
};

// The device number from the "general" section (-1 for the default device).
int SettingsDevice(const IniFile& ini, int device_count);
// Whether the "not compatible" section refuses the device of this name.
bool DeviceRefused(const IniFile& ini, const std::string& product_name);
// The "default" values with the device section's overrides, clamped.
MixerSettings ReadMixerSettings(const IniFile& ini, const std::string& product_name);

}  // namespace kv
