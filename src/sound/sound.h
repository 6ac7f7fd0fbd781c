#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "sound/mixer.h"

namespace kv {

struct Game;

// The window's sound: the mixer `Mixer1`, the five sound slots and the
// sounds loaded so far, with a record of the latest requests (for tests and
// the state dump).
struct SoundSystem {
  static constexpr int kSlots = 5;
  static constexpr int kRemembered = 64;
  static constexpr int kLoadable = 48;  // more than the game's sound files
  struct Request {
    int channel = 0;  // -1: music
    const char* file = nullptr;
    std::int64_t clock_ms = 0;
  };
  Request recent[kRemembered];
  int count = 0;  // requests made so far
  bool muted = false;

  // Each file is loaded once and kept until shutdown; a slot holds the sound
  // its channel played last.
  struct Loaded {
    std::string file;
    std::unique_ptr<Wave> wave;  // null: the file could not be loaded
  };
  Loaded loaded[kLoadable];
  const Wave* slots[kSlots] = {};

  // --sound-log: a line for every request, in the order asked for, written
  // once its sound has played out (or could not play). Times are on the
  // game clock (`clock_ms`).
  struct Logged {
    int tick = 0, channel = 0;
    const char* file = nullptr;
    std::int64_t request_ms = 0;
    std::int64_t now = 0, start = 0, end = 0;  // mixer positions as it was placed
    int rate = 0;                              // bytes a second; 0: never placed
    bool settled = false;
  };
  static constexpr int kLogged = 128;  // more than the mixer's requests at once
  std::FILE* log = nullptr;
  Logged logged[kLogged];   // a ring: request n in logged[n % kLogged]
  std::int64_t log_next = 0;  // the number of the next request
  int log_count = 0;          // requests not yet written
  std::string music_file;  // the current music, "" when none
  TSoundMixer Mixer1;

  void Remember(int channel, const char* file, std::int64_t clock_ms);
  // True if `file` was asked for among the remembered requests.
  bool Requested(const char* file) const;
  void Forget() { count = 0; }
};

// The names of every sound file the game plays, each once.
std::span<const char* const> GameSoundFiles();

// Plays dat/<file> on channel 0..4, queued behind that channel's sound.
// Never fails visibly.
void PlayWave(Game& g, int channel, const char* file);
// Starts music dat/<file>; "" or "not" stops it.
void PlayMusic(Game& g, const char* file);

// Writes every request still waiting to the sound log, as far as it was
// mixed; for the end of a run.
void FinishSoundLog(Game& g);

// Start-up: the mixer, active with channels 0..4 open, and "1.wav" in each
// slot. Shutdown: every loaded sound released, slot 4 first, then the mixer.
void OpenSoundSlots(Game& g);
void CloseSoundSlots(Game& g);

// The music player's five operations.
void MidiSetDevice(Game& g, int device, int flags);
bool MidiLoadFile(Game& g, const std::string& path, int flags);
void MidiPlay(Game& g, int mode, int from, int to);
void MidiStop(Game& g);
void MidiFree(Game& g);

}  // namespace kv
