#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/wave_out.h"
#include "sound/mixer_settings.h"
#include "sound/wave_file.h"

namespace kv {

// The software wave mixer `Mixer1`: up to eight channels, each playing one
// sound at a time from its queue, summed into a small ring of 8-bit mono
// buffers that the wave-out device plays in turn. Every failure throws
// EMixerError and leaves the mixer as it was.
class TSoundMixer {
 public:
  static constexpr int kChannels = 8;
  static constexpr int kPoolSize = 100;
  static constexpr int kBuffers = 6, kBufferBytes = 4096;
  static constexpr int kForever = 65535;  // loop count: play until stopped
  // Play flags.
  static constexpr int kClear = 1, kLeastRecent = 2, kHighPriority = 4, kWait = 8;
  // Channel opening: one channel, or the first n channels at once.
  static constexpr int kOpenOne = 0, kOpenFirst = 1;
  static constexpr std::int64_t kNever = INT64_MAX;

  TSoundMixer();
  ~TSoundMixer();
  TSoundMixer(const TSoundMixer&) = delete;
  TSoundMixer& operator=(const TSoundMixer&) = delete;

  // create: a mixer context on `device` with the settings of `ini`.
  void Create(WaveOut& device, const IniFile& ini);
  // destroy: channels closed, deactivated, context released. Safe to repeat.
  void Destroy();
  bool Created() const { return context_ != nullptr; }

  bool Activated() const;
  void SetActivated(bool on);
  std::uint8_t Channels() const;
  void SetChannels(std::uint8_t mask);

  // A file larger than kMaxWaveBytes is refused from its size, unread; a
  // sound whose conversion would pass `max_converted` is refused before it
  // is converted (both as out of memory).
  std::unique_ptr<Wave> OpenWave(const std::string& path, std::size_t max_converted = kMaxWaveBytes);
  // Removes every request of the wave, then releases it.
  void FreeWave(std::unique_ptr<Wave> wave);
  // `notify` is called with the channel and wave when the request finishes.
  using Notify = std::function<void(int channel, const Wave* wave)>;
  void Play(int channel, const Wave* wave, int loops, int flags, Notify notify = nullptr);

  // Channel operations behind `Channels`.
  void OpenChannel(int channel, int flags);
  void CloseChannel(int channel);
  void CloseAllChannels();

  // The device's notice that buffers have finished.
  void BufferDone();

  // Read-only views for the state dump and tests.
  struct View {
    bool active = false;
    int channels_open = 0;  // mask
    int queued[kChannels] = {};
    int pool_free = 0;
    int rate = 0, block_len = 0, block_count = 0;
    std::int64_t mix_position = 0;
    int in_flight = 0;
    int underruns = 0;  // the device's gaps while sound was due
    // Where the request placed last lies on the time line: its first and
    // last byte.
    std::int64_t last_start = 0, last_end = 0;
  };
  View Look() const;
  std::int64_t PlayPosition() const;
  // True while any request of `wave` is queued.
  bool Queued(const Wave* wave) const;

 private:
  struct Context;
  struct Request;
  Context& Checked() const;
  std::int64_t Now() const;
  void ResetTimeBase(std::int64_t p);
  void Place(Request* r, std::int64_t now, bool* remix);
  void Refill();
  bool FillOne(int buffer);
  void MixInto(std::uint8_t* out, std::int64_t from, int length);
  void Remix(std::int64_t p);
  void TakeBackAll();
  bool Idle() const;
  void Deactivate();
  void Release(Request* r, int channel);
  void DropChannel(int channel, bool* dropped);

  std::unique_ptr<Context> context_;
};

}  // namespace kv
