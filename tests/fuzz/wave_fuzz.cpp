// Sound files, loaded as PlayWave loads them from dat/: a file is either
// refused with the mixer's error or becomes a sound within the size limit
// and within what is left of the budget of all sounds.
#include "fuzz_target.h"
#include "sound/mixer_error.h"
#include "sound/wave_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kv;
  // The first byte picks the mixer's output rate, so every conversion
  // runs, and the second what is left of the budget.
  if (size < 2) return 0;
  static constexpr int kRates[] = {11025, 22050, 44100};
  const WaveFormat output{1, kRates[data[0] % 3], 8};
  const std::size_t left = data[1] == 0xFF ? kMaxWaveBytes : std::size_t(data[1]) * 4096;
  try {
    const auto wave = ParseWave(fuzz::Bytes(data + 2, size - 2), "fuzz-sound-file.wav", output, left);
    fuzz::Require(wave != nullptr && !wave->data.empty());
    fuzz::Require(wave->data.size() <= left);
    fuzz::Require(wave->name.size() <= 15);
  } catch (const EMixerError& e) {
    fuzz::Require(e.what()[0] != '\0');
  }
  return 0;
}
