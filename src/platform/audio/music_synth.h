#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace kv {

// The MIDI music player: a General MIDI synthesiser rendering 44100 Hz
// stereo, its file player driven by the samples rendered. Without a
// soundfont, or for a file that is not MIDI, it stays silent and says why
// on standard error, once a file. Safe to call
// from the game thread while the audio thread renders.
class MusicSynth {
 public:
  static constexpr int kRate = 44100;

  MusicSynth();
  ~MusicSynth();
  MusicSynth(const MusicSynth&) = delete;
  MusicSynth& operator=(const MusicSynth&) = delete;

  // --soundfont; without one, the system's General MIDI soundfont.
  void SetSoundfont(std::string path);
  void SetDevice();
  // Returns once the soundfont set loading by SetDevice has loaded (or failed).
  void WaitUntilLoaded();
  // Makes the file the current music; false when it cannot be played.
  bool LoadFile(const std::string& path);
  void Play();
  void Stop();
  void Free();
  bool Playing();
  // Whether anything was ever loaded (a host need not render before that).
  bool Started();
  // The music's volume, 0..100, heard from the next frames rendered.
  void SetVolume(int volume);
  // Adds `frames` stereo frames of music to `out`, clipped.
  void RenderAdd(std::int16_t* out, int frames);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A Standard MIDI File whose header and every track the file announces are
// whole. The player would take a cut or empty file and fail while playing.
bool WholeMidiFile(const std::string& bytes);

}  // namespace kv
