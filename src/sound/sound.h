#pragma once

namespace kv {

struct Game;

// The sounds the game asked for, newest last (a fixed ring, for tests and
// the state dump); the mixer and music player arrive with the sound work.
struct SoundSystem {
  static constexpr int kRemembered = 64;
  struct Request {
    int channel = 0;  // -1: music
    const char* file = nullptr;
  };
  Request recent[kRemembered];
  int count = 0;  // requests made so far
  bool muted = false;

  void Remember(int channel, const char* file);
  // True if `file` was asked for among the remembered requests.
  bool Requested(const char* file) const;
  void Forget() { count = 0; }
};

// Plays dat/<file> on channel 0..4, queued behind that channel's sound.
// Never fails visibly.
void PlayWave(Game& g, int channel, const char* file);
// Starts music dat/<file>; "" or "not" stops it.
void PlayMusic(Game& g, const char* file);

}  // namespace kv
