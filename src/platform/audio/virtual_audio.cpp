/*
 * A headless WaveOut that plays queued mixer buffers against a frame clock moved only by
 * AdvanceTo. Each unsigned 8-bit mono byte is held for frames_per_byte_ output frames. Emit widens
 * the bytes to 16-bit stereo, scales them by the volume, adds the music, and writes them to the
 * WAV file when WriteTo has opened one. Finish rewrites the header with the final frame count, and
 * the destructor calls it too.
 */
#include "platform/audio/virtual_audio.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/audio/volume.h"

namespace kv {

namespace {

constexpr int kChunkFrames = 1024;

void PutLe(std::uint8_t* p, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

// The 44-byte header of a 44100 Hz 16-bit stereo WAV file with `frames` frames.
void WavHeader(std::uint8_t* h, std::int64_t frames) {
  // Four bytes a frame, capped so that 36 + data still fits in 32 bits: one second of 44100 frames
  // gives 176400.
  const std::uint32_t data = std::uint32_t(std::min<std::int64_t>(frames * 4, 0x7FFFFFF0));
  std::memcpy(h, "RIFF", 4);
  PutLe(h + 4, 36 + data, 4);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  PutLe(h + 16, 16, 4);
  PutLe(h + 20, 1, 2);
  PutLe(h + 22, 2, 2);
  PutLe(h + 24, VirtualAudio::kRate, 4);
  PutLe(h + 28, VirtualAudio::kRate * 4, 4);
  PutLe(h + 32, 4, 2);
  PutLe(h + 34, 16, 2);
  std::memcpy(h + 36, "data", 4);
  PutLe(h + 40, data, 4);
}

}  // namespace

VirtualAudio::~VirtualAudio() { Finish(); }

bool VirtualAudio::WriteTo(const std::string& path, std::string* error) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  std::uint8_t header[44];
  // A placeholder with no frames, rewritten by Finish. A failed write is recorded, not returned.
  WavHeader(header, 0);
  write_failed_ = std::fwrite(header, 1, sizeof header, file_) != sizeof header;
  return true;
}

bool VirtualAudio::Finish() {
  // A second call, such as the destructor's after an explicit Finish, returns the status already
  // saved.
  if (!file_) return !write_failed_;
  std::uint8_t header[44];
  WavHeader(header, frames_written_);
  if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(header, 1, sizeof header, file_) != sizeof header) {
    write_failed_ = true;
  }
  if (std::fclose(file_) != 0) write_failed_ = true;
  file_ = nullptr;
  return !write_failed_;
}

bool VirtualAudio::ProductName(int, std::string* name) {
  *name = "Virtual Device";
  return true;
}

bool VirtualAudio::Supports(int, const WaveFormat& f) {
  // The rate must divide 44100: 11025 gives four frames a byte, 22050 gives two.
  return f.channels == 1 && f.bits_per_sample == 8 && kRate % f.samples_per_sec == 0;
}

int VirtualAudio::Open(int device, const WaveFormat& format, std::function<void()> buffer_done) {
  if (!Supports(device, format)) return 32;  // a format the device cannot play
  open_ = true;
  paused_ = false;
  frames_per_byte_ = kRate / format.samples_per_sec;
  buffer_done_ = std::move(buffer_done);
  // Only the byte count restarts; frames_ keeps running, so Milliseconds goes on across
  // reopenings.
  played_ = 0;
  return 0;
}

void VirtualAudio::Close() {
  Reset();
  open_ = false;
  buffer_done_ = nullptr;
}

bool VirtualAudio::Submit(WaveBlock* block) {
  if (!open_) return false;
  if (!queue_.Push(block)) return false;
  block->done = false;
  return true;
}

// Blocks are handed back as done without buffer_done_, and the next head starts at its first byte.
void VirtualAudio::Reset() {
  while (WaveBlock* b = queue_.Pop()) b->done = true;
  offset_ = 0;
}

// The mixer's bytes, each held for `frames_each` output frames, with the music.
void VirtualAudio::Emit(const std::uint8_t* bytes, int count, int frames_each) {
  // The clock advances whether or not a file is being written.
  frames_ += std::int64_t(count) * frames_each;
  if (!file_) return;
  std::int16_t out[kChunkFrames * 2];
  int n = 0;
  auto flush = [&] {
    ScaleByVolume(out, 2 * n, volume_);
    music_.RenderAdd(out, n);
    if (std::fwrite(out, 4, n, file_) != std::size_t(n)) write_failed_ = true;
    frames_written_ += n;
    n = 0;
  };
  for (int i = 0; i < count; ++i) {
    // A null pointer means silence. A byte of 128 gives 0, 255 gives 32512, and 0 gives -32768.
    const std::int16_t s = std::int16_t((bytes ? bytes[i] - 128 : 0) * 256);
    for (int k = 0; k < frames_each; ++k) {
      out[2 * n] = out[2 * n + 1] = s;
      if (++n == kChunkFrames) flush();
    }
  }
  if (n > 0) flush();
}

void VirtualAudio::EmitSilence(std::int64_t frames) {
  while (frames > 0) {
    const int n = int(std::min<std::int64_t>(frames, kChunkFrames));
    Emit(nullptr, n, 1);
    frames -= n;
  }
}

void VirtualAudio::AdvanceTo(std::int64_t ms) {
  // 1000 ms is 44100 frames, 10 ms is 441.
  const std::int64_t target = ms * kRate / 1000;
  while (frames_ < target) {
    if (!open_ || paused_ || queue_.Empty()) {
      EmitSilence(target - frames_);
      return;
    }
    WaveBlock* head = queue_.Front();
    // Rounds up so the byte covering the target is played whole. With four frames a byte and 10
    // frames wanted, 3 bytes give 12 frames, so the clock may run up to frames_per_byte_ - 1
    // frames past the target.
    const std::int64_t wanted = (target - frames_ + frames_per_byte_ - 1) / frames_per_byte_;
    const int n = int(std::min<std::int64_t>(head->length - offset_, wanted));
    Emit(head->data + offset_, n, frames_per_byte_);
    offset_ += n;
    played_ += n;
    // A partly played head leaves frames_ at or past the target, so the loop ends.
    if (offset_ < head->length) continue;
    queue_.Pop();
    offset_ = 0;
    // done is set before the callback, so buffers submitted from it are played in this same call
    // if time remains.
    head->done = true;
    if (buffer_done_) buffer_done_();
  }
}

}  // namespace kv
