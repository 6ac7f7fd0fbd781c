#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace kv {

// A PCM format as a WAV file's "fmt " chunk describes it.
struct WaveFormat {
  int channels = 1;
  int samples_per_sec = 11025;
  int bits_per_sample = 8;
  int BlockAlign() const { return channels * bits_per_sample / 8; }
  int BytesPerSec() const { return samples_per_sec * BlockAlign(); }
  bool operator==(const WaveFormat&) const = default;
};

// One output buffer: the mixer owns the bytes; the device plays them in the
// order submitted and sets `done` (on the main thread) when they are played.
struct WaveBlock {
  std::uint8_t* data = nullptr;
  int length = 0;
  bool done = true;
};

// The buffers handed to a device, oldest first (the mixer has at most six),
// in a fixed ring so playing allocates nothing.
class BlockQueue {
 public:
  bool Push(WaveBlock* b) {
    if (count_ == kCapacity) return false;
    items_[(head_ + count_++) % kCapacity] = b;
    return true;
  }
  WaveBlock* Front() const { return count_ ? items_[head_] : nullptr; }
  WaveBlock* Pop() {
    if (count_ == 0) return nullptr;
    WaveBlock* b = items_[head_];
    head_ = (head_ + 1) % kCapacity;
    --count_;
    return b;
  }
  bool Empty() const { return count_ == 0; }

 private:
  static constexpr int kCapacity = 8;
  WaveBlock* items_[kCapacity] = {};
  int head_ = 0, count_ = 0;
};

// The wave-out device the mixer plays through. Every call, and every
// buffer-done notice, happens on the main thread.
class WaveOut {
 public:
  virtual ~WaveOut() = default;

  // The mixer context created on this device, and the one holding it open.
  const void* session = nullptr;
  const void* holder = nullptr;

  virtual int DeviceCount() = 0;
  // The product name, or false when the device cannot be asked.
  virtual bool ProductName(int device, std::string* name) = 0;
  // A device that blocks its caller while it plays.
  virtual bool Synchronous(int device) = 0;
  virtual bool Supports(int device, const WaveFormat& format) = 0;
  // 0, or the device's error number. `buffer_done` is called after
  // finished buffers have been marked done.
  virtual int Open(int device, const WaveFormat& format, std::function<void()> buffer_done) = 0;
  virtual void Close() = 0;
  virtual bool Submit(WaveBlock* block) = 0;
  virtual void Pause() = 0;
  virtual void Restart() = 0;
  // Stops playing and hands every buffer in flight back as done.
  virtual void Reset() = 0;
  // Bytes played since the device was opened.
  virtual std::int64_t BytePosition() = 0;
  // The millisecond clock the mixer's time base runs on.
  virtual std::uint32_t Milliseconds() = 0;
  // Times the device ran out of buffers while the mixer had more sound to
  // hand over: each is a gap the player hears.
  virtual int Underruns() = 0;
};

}  // namespace kv
