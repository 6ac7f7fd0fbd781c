#pragma once
#include <cstdint>
#include <memory>

#include "platform/audio/music_synth.h"
#include "platform/audio/wave_out.h"

namespace kv {

// The real audio output: one SDL audio device at 44100 Hz, 16-bit stereo,
// with a small buffer. The mixer's 8-bit stream is converted into it and the
// music rendered on top, in the audio thread. That thread only reads the
// buffers handed over and posts an event once one has been played out: the
// callback after the one that took its last byte, when the device has played
// that period. The window's loop then calls DeliverNotices, so the mixer is
// only touched on the game thread. The byte position and the millisecond
// clock count what has been played out, as a wave-out device counts what it
// has played, so the mixer's time base keeps step with the sound whether the
// device runs a little fast or slow. Without an audio device the game stays
// silent.
class SdlAudio : public WaveOut {
 public:
  explicit SdlAudio(MusicSynth& music);
  ~SdlAudio() override;

  // Opens the device; false (and silence) when there is none.
  bool Start();
  // The SDL event type of the buffer-done notice (0 before Start).
  std::uint32_t NoticeEvent() const;
  void DeliverNotices();
  // The effects' volume, 0..100, heard from the next samples played.
  void SetVolume(int volume);

  int DeviceCount() override;
  bool ProductName(int, std::string* name) override;
  bool Synchronous(int) override { return false; }
  bool Supports(int, const WaveFormat& f) override;
  int Open(int, const WaveFormat& format, std::function<void()> buffer_done) override;
  void Close() override;
  bool Submit(WaveBlock* block) override;
  void Pause() override;
  void Restart() override;
  void Reset() override;
  std::int64_t BytePosition() override;
  std::uint32_t Milliseconds() override;
  int Underruns() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kv
