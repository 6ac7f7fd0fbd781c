#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/wave_out.h"

namespace kv {

// A loaded sound: the file's own format and its samples already converted
// to the mixer's output format.
struct Wave {
  static constexpr std::uint32_t kMark = 0x45564157;  // "WAVE"
  std::uint32_t mark = kMark;
  WaveFormat format;
  std::vector<std::uint8_t> data;
  std::string name;  // up to 15 characters of the file name
};

// Largest file or converted sound the mixer takes into memory.
constexpr std::size_t kMaxWaveBytes = 64u << 20;

// Reads a RIFF/WAVE file image and converts its samples to `output` (8-bit
// mono). PCM inside an extensible format chunk is taken as plain PCM. A
// sound whose conversion would pass `max_converted` bytes (or
// kMaxWaveBytes) is refused as out of memory before it is converted.
// Throws EMixerError with the loader's texts.
std::unique_ptr<Wave> ParseWave(std::string_view file, const std::string& name,
                                const WaveFormat& output, std::size_t max_converted = kMaxWaveBytes);

// The number of bytes ConvertToOutput makes of `data_bytes` in `from`; 0 for
// a format it cannot convert.
std::uint64_t ConvertedLength(std::uint64_t data_bytes, const WaveFormat& from, int output_rate);

// The whole-factor conversion to 8-bit mono at `output_rate`; empty if the
// data holds no whole frame. Throws EMixerError for an unsupported format.
std::vector<std::uint8_t> ConvertToOutput(std::string_view data, const WaveFormat& from,
                                          int output_rate);

}  // namespace kv
