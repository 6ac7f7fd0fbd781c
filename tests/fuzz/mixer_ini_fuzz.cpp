// MIXER.INI: whatever the file holds, the settings stay inside their clamps.
#include "fuzz_target.h"
#include "sound/mixer_settings.h"

// Whatever bytes arrive, reading the settings and the device choice must neither crash nor give
// values outside the clamps checked below.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kv;
  const IniFile ini(fuzz::Bytes(data, size));
  const MixerSettings s = ReadMixerSettings(ini, "Fuzz Device");
  fuzz::Require(s.block_count >= 2 && s.block_count <= 6);
  fuzz::Require(s.block_len >= 512 && s.block_len <= 4096 && s.block_len % 4 == 0);
  fuzz::Require(s.samples_per_sec == 11025 || s.samples_per_sec == 22050 ||
                s.samples_per_sec == 44100);
  // With two devices, the index read from the file may only come out as -1, 0 or 1.
  const int device = SettingsDevice(ini, 2);
  fuzz::Require(device >= -1 && device < 2);
  // Run for crashes only; its answer is not checked.
  DeviceRefused(ini, "Fuzz Device");
  return 0;
}
