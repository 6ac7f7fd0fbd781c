#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/audio/music_synth.h"
#include "platform/audio/wave_out.h"

namespace kv {

// The headless audio device: plays the submitted buffers on the virtual
// clock (silence between them) so a run repeats exactly, and can write what
// a player would hear, the mixer's stream with the music, as a 44100 Hz
// 16-bit stereo WAV file.
class VirtualAudio : public WaveOut {
 public:
  static constexpr int kRate = MusicSynth::kRate;

  explicit VirtualAudio(MusicSynth& music) : music_(music) {}
  ~VirtualAudio() override;

  // No device at all (--mute).
  void SetMuted(bool muted) { muted_ = muted; }
  // The effects' volume, 0..100.
  void SetVolume(int volume) { volume_ = volume; }
  // --audio-out: false with *error when the file cannot be made.
  bool WriteTo(const std::string& path, std::string* error);
  // Plays on up to `ms` of the virtual clock, sending the buffer-done
  // notices as buffers end.
  void AdvanceTo(std::int64_t ms);
  // Completes the WAV file; false if writing failed.
  bool Finish();

  int DeviceCount() override { return muted_ ? 0 : 1; }
  bool ProductName(int, std::string* name) override;
  bool Synchronous(int) override { return false; }
  bool Supports(int, const WaveFormat& f) override;
  int Open(int, const WaveFormat& format, std::function<void()> buffer_done) override;
  void Close() override;
  bool Submit(WaveBlock* block) override;
  void Pause() override { paused_ = true; }
  void Restart() override { paused_ = false; }
  void Reset() override;
  std::int64_t BytePosition() override { return played_; }
  std::uint32_t Milliseconds() override { return std::uint32_t(frames_ * 1000 / kRate); }
  // Notices are answered as the clock moves, before the next byte is due.
  int Underruns() override { return 0; }

 private:
  void Emit(const std::uint8_t* bytes, int count, int frames_each);
  void EmitSilence(std::int64_t frames);

  MusicSynth& music_;
  bool muted_ = false;
  int volume_ = 100;
  bool open_ = false, paused_ = false;
  int frames_per_byte_ = 4;
  std::function<void()> buffer_done_;
  BlockQueue queue_;
  int offset_ = 0;              // bytes of the head buffer already played
  std::int64_t frames_ = 0;     // output frames since start: the clock
  std::int64_t played_ = 0;     // buffer bytes played since opening
  std::FILE* file_ = nullptr;
  std::int64_t frames_written_ = 0;
  bool write_failed_ = false;
};

}  // namespace kv
