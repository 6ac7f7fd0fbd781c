/*
 * Reads integer settings from INI text and turns them into mixer settings, where a section named
 * after the device's product name overrides the "default" section. Values are clamped or mapped
 * into ranges the mixer can use.
 */
#include "sound/mixer_settings.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace kv {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Leading sign and digits as the profile service reads them; anything else
// gives 0, and a number too long stops at the int range.
int LeadingInt(std::string_view s) {
  // E.g. "+12abc" gives 12, "x5" gives 0, and "-7" gives -7.
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  long long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    // Capping at INT_MAX keeps the sum from overflowing on long digit runs.
    v = std::min<long long>(v * 10 + (c - '0'), INT_MAX);
  }
  return int(negative ? -v : v);
}

}  // namespace

int IniFile::ReadInt(std::string_view section, std::string_view key, int fallback) const {
  // Line by line: the first matching key inside a matching section wins, and section and key names
  // compare without regard to case.
  std::string_view rest = text_;
  bool in_section = false;
  while (!rest.empty()) {
    const std::size_t eol = rest.find('\n');
    std::string_view line = Trim(rest.substr(0, eol));
    rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
    // Blank lines and lines starting with ';' are skipped.
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      // A header without ']' matches no section, so the keys below it are ignored until the next
      // header.
      in_section = close != std::string_view::npos && SameName(Trim(line.substr(1, close - 1)), section);
      continue;
    }
    const std::size_t eq = line.find('=');
    if (in_section && eq != std::string_view::npos && SameName(Trim(line.substr(0, eq)), key)) {
      return LeadingInt(Trim(line.substr(eq + 1)));
    }
  }
  return fallback;
}

int SettingsDevice(const IniFile& ini, int device_count) {
  const int device = ini.ReadInt("general", "WaveOutDevice", 0);
  // Out of range, including negative, becomes -1.
  return device >= 0 && device < device_count ? device : -1;
}

bool DeviceRefused(const IniFile& ini, const std::string& product_name) {
  // Any nonzero value for the product name under "not compatible" refuses the device.
  return ini.ReadInt("not compatible", product_name, 0) != 0;
}

MixerSettings ReadMixerSettings(const IniFile& ini, const std::string& product_name) {
  const int remix = ini.ReadInt("default", "Remix", 1);
  const int good_pos = ini.ReadInt("default", "GoodWavePos", 0);
  const int blocks = ini.ReadInt("default", "WaveBlocks", 3);
  const int default_len = ini.ReadInt("default", "WaveBlockLen", 0);
  const int rate = ini.ReadInt("default", "SamplesPerSec", 11);
  const std::string& dev = product_name;
  MixerSettings s;
  // Each device value falls back to the "default" section, then to the built-in value.
  s.remix = ini.ReadInt(dev, "Remix", remix);
  s.good_wave_pos = ini.ReadInt(dev, "GoodWavePos", good_pos);
  s.block_count = std::clamp(ini.ReadInt(dev, "WaveBlocks", blocks), 2, 6);
  switch (ini.ReadInt(dev, "SamplesPerSec", rate)) {
    case 22: s.samples_per_sec = 22050; break;
    case 44: s.samples_per_sec = 44100; break;
    // Only 22 and 44 are recognised; any other value gives 11025.
    default: s.samples_per_sec = 11025; break;
  }
  // Reduces modulo 65536 and rounds down to a multiple of 4; e.g. -1 gives 65532, later clamped to
  // 4096.
  auto block_len = [](int v) { return int(unsigned(v) % 65536u) & ~3; };
  int len = block_len(ini.ReadInt(dev, "WaveBlockLen", 0));
  if (len == 0) len = block_len(default_len);
  // Without either setting: 2048 at 11025, 4096 at 22050, 8192 at 44100, and the clamp then caps
  // that at 4096.
  if (len == 0) len = 2048 * (s.samples_per_sec / 11025);
  s.block_len = std::clamp(len, 512, 4096);
  return s;
}

}  // namespace kv
