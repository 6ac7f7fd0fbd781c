// MIDI files, checked as the music player checks gameover.mid before the
// synthesiser sees it: a file passes only when its header and every track
// it announces lie whole inside it.
#include "fuzz_target.h"
#include "platform/audio/music_synth.h"

namespace {

std::uint32_t Be32(const std::string& b, std::size_t at) {
  return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
         std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint8_t(b[at + 3]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes = kv::fuzz::Bytes(data, size);
  if (!kv::WholeMidiFile(bytes)) return 0;
  // Walked again here: every track's header and body are inside the file.
  const int tracks = std::uint8_t(bytes[10]) << 8 | std::uint8_t(bytes[11]);
  std::uint64_t at = 8 + std::uint64_t(Be32(bytes, 4));
  for (int t = 0; t < tracks; ++t) {
    kv::fuzz::Require(at + 8 <= bytes.size() && bytes.compare(at, 4, "MTrk") == 0);
    at += 8 + std::uint64_t(Be32(bytes, at + 4));
    kv::fuzz::Require(at <= bytes.size());
  }
  return 0;
}
