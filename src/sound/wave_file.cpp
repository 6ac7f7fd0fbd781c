#include "sound/wave_file.h"

#include <cstring>

#include "sound/mixer_error.h"

namespace kv {

namespace {

constexpr char kOutOfMemory[] =
    "Unable to allocate memory for waveform data.  Try making more memory available by "
    "closing other applications.";

std::uint32_t Le32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
         std::uint32_t(b[3]) << 24;
}

int Le16(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return b[0] | b[1] << 8;
}

// A chunk inside a RIFF file: its bytes as far as the file holds them, and
// the size its header claims.
struct Chunk {
  std::string_view body;
  std::uint64_t size = 0;
};

// Walks the chunks of `parent` (word aligned) for the one named `id`; a
// header cut short by the end of the parent ends the search.
bool FindChunk(std::string_view parent, const char* id, Chunk* found) {
  std::size_t at = 0;
  while (parent.size() - at >= 8) {
    const std::uint64_t size = Le32(parent.data() + at + 4);
    const std::size_t body = at + 8;
    const std::size_t held = std::size_t(std::min<std::uint64_t>(size, parent.size() - body));
    if (std::memcmp(parent.data() + at, id, 4) == 0) {
      *found = Chunk{parent.substr(body, held), size};
      return true;
    }
    const std::uint64_t next = body + size + (size & 1);
    if (next > parent.size()) return false;
    at = std::size_t(next);
  }
  return false;
}

// 16-bit samples to 8 bits: the high byte, moved to unsigned.
std::vector<std::uint8_t> To8Bits(std::string_view data, int bits) {
  if (bits == 8) return std::vector<std::uint8_t>(data.begin(), data.end());
  std::vector<std::uint8_t> out(data.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const unsigned sample = unsigned(Le16(data.data() + 2 * i));
    out[i] = std::uint8_t(sample / 256 + 128);
  }
  return out;
}

void ToMono(std::vector<std::uint8_t>* samples) {
  std::vector<std::uint8_t>& s = *samples;
  const std::size_t frames = s.size() / 2;
  for (std::size_t i = 0; i < frames; ++i) s[i] = std::uint8_t((s[2 * i] + s[2 * i + 1]) / 2);
  s.resize(frames);
}

// A lower rate: each frame becomes k frames stepping linearly towards the
// next one; the last frame is repeated.
std::vector<std::uint8_t> RateUp(const std::vector<std::uint8_t>& s, int k) {
  std::vector<std::uint8_t> out(s.size() * std::size_t(k));
  for (std::size_t i = 0; i < s.size(); ++i) {
    const int here = s[i];
    const int step = i + 1 < s.size() ? (s[i + 1] - here) / k : 0;
    for (int j = 0; j < k; ++j) out[i * k + j] = std::uint8_t(here + j * step);
  }
  return out;
}

// A higher rate: each group of k frames becomes its average; the last
// output frame is the first frame of its group.
std::vector<std::uint8_t> RateDown(const std::vector<std::uint8_t>& s, int k) {
  std::vector<std::uint8_t> out(s.size() / std::size_t(k));
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::uint8_t* group = s.data() + i * k;
    if (i + 1 == out.size()) {
      out[i] = group[0];
      break;
    }
    int sum = 0;
    for (int j = 0; j < k; ++j) sum += group[j] - 128;
    out[i] = std::uint8_t(sum / k + 128);
  }
  return out;
}

constexpr int kPcm = 1;
constexpr int kExtensible = 0xFFFE;
// The sub-format of an extensible format chunk that means plain PCM
// (KSDATAFORMAT_SUBTYPE_PCM), after its first two bytes, the format tag.
constexpr char kPcmSubFormatTail[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";

// The format tag of the chunk: an extensible chunk whose sub-format is PCM
// counts as PCM.
int FormatTag(const Chunk& fmt) {
  const int tag = Le16(fmt.body.data());
  constexpr std::size_t kSubFormat = 24, kExtensibleSize = 40;
  if (tag != kExtensible || fmt.body.size() < kExtensibleSize) return tag;
  const char* sub = fmt.body.data() + kSubFormat;
  if (Le16(sub) == kPcm && std::memcmp(sub + 2, kPcmSubFormatTail, sizeof kPcmSubFormatTail - 1) == 0) {
    return kPcm;
  }
  return tag;
}

bool Convertible(const WaveFormat& from) {
  return (from.bits_per_sample == 8 || from.bits_per_sample == 16) && from.channels >= 1 &&
         from.channels <= 2 && from.samples_per_sec > 0;
}

}  // namespace

std::uint64_t ConvertedLength(std::uint64_t data_bytes, const WaveFormat& from, int output_rate) {
  if (from == WaveFormat{1, output_rate, 8}) return data_bytes;
  if (!Convertible(from)) return 0;
  const std::uint64_t frames = data_bytes / std::uint64_t(from.BlockAlign());
  if (from.samples_per_sec < output_rate) return frames * std::uint64_t(output_rate / from.samples_per_sec);
  const long long k = (from.samples_per_sec + output_rate / 2LL) / output_rate;
  return k > 1 ? frames / std::uint64_t(k) : frames;
}

std::vector<std::uint8_t> ConvertToOutput(std::string_view data, const WaveFormat& from,
                                          int output_rate) {
  const WaveFormat output{1, output_rate, 8};
  if (from == output) return std::vector<std::uint8_t>(data.begin(), data.end());
  if (!Convertible(from)) throw EMixerError("File format not supported");
  data = data.substr(0, data.size() - data.size() % std::size_t(from.BlockAlign()));
  std::vector<std::uint8_t> s = To8Bits(data, from.bits_per_sample);
  if (from.channels == 2) ToMono(&s);
  if (from.samples_per_sec < output_rate) {
    const int k = output_rate / from.samples_per_sec;
    if (k > 1) s = RateUp(s, k);
  } else if (from.samples_per_sec > output_rate) {
    const long long k = (from.samples_per_sec + output_rate / 2LL) / output_rate;
    if (k > 1) s = RateDown(s, int(k));
  }
  return s;
}

std::unique_ptr<Wave> ParseWave(std::string_view file, const std::string& name,
                                const WaveFormat& output, std::size_t max_converted) {
  if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
      std::memcmp(file.data() + 8, "WAVE", 4) != 0) {
    throw EMixerError("This is not a WAVE file");
  }
  const std::string_view form =
      file.substr(12, std::size_t(std::min<std::uint64_t>(Le32(file.data() + 4) - 4ULL, file.size() - 12)));
  Chunk fmt, data;
  if (!FindChunk(form, "fmt ", &fmt)) throw EMixerError("WAVE file is corrupted");
  if (fmt.size < 16 || fmt.body.size() < 16) throw EMixerError("Failed to read format chunk");
  if (FormatTag(fmt) != kPcm) throw EMixerError("The file is not a PCM file");
  auto wave = std::make_unique<Wave>();
  wave->format.channels = Le16(fmt.body.data() + 2);
  wave->format.samples_per_sec = int(std::min<std::uint32_t>(Le32(fmt.body.data() + 4), 0x7fffffff));
  wave->format.bits_per_sample = Le16(fmt.body.data() + 14);
  if (!FindChunk(form, "data", &data)) throw EMixerError("WAVE file has no data chunk");
  if (data.size == 0) throw EMixerError("The data chunk has no data");
  if (data.body.size() < data.size) throw EMixerError("Failed to read data chunk");
  // The converted size is known from the format: a sound that would pass
  // the bound is refused before anything is converted.
  if (ConvertedLength(data.body.size(), wave->format, output.samples_per_sec) >
      std::min(max_converted, kMaxWaveBytes)) {
    throw EMixerError(kOutOfMemory);
  }
  wave->data = ConvertToOutput(data.body, wave->format, output.samples_per_sec);
  if (wave->data.empty()) throw EMixerError("Failed to convert wave format");
  const std::size_t slash = name.find_last_of('/');
  wave->name = name.substr(slash == std::string::npos ? 0 : slash + 1, 15);
  return wave;
}

}  // namespace kv
