#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace kv {

// The synthesiser holds a whole soundfont in memory; one larger than this
// (the common General MIDI ones are 6 to 150 MB) is refused.
constexpr std::uint64_t kMaxSoundfontBytes = std::uint64_t(192) << 20;

// Reads `n` bytes at `at`; false when they are not all there.
using ReadAt = std::function<bool(std::uint64_t at, void* out, std::size_t n)>;

// Whether a file of `size` bytes read through `read` is laid out as a
// soundfont: a RIFF "sfbk" form within the file holding the lists INFO,
// sdta and pdta whole, and in pdta the nine tables of presets,
// instruments and samples, each a whole number of its records. Only chunk
// headers are read, so a file declaring huge chunks costs nothing. False
// with *why otherwise.
bool SoundfontLayout(std::uint64_t size, const ReadAt& read, std::string* why);

// The same for the file at `path`, with its size bounded by
// kMaxSoundfontBytes; *why names the file.
bool CheckSoundfontFile(const std::string& path, std::string* why);

}  // namespace kv
