// Every sound effect of the game: which file, in which format, made how.
#pragma once
#include <span>
#include <string>

#include "wav_files.h"

namespace assetgen {

// Every sound is made and written at the mixer's full rate, 16 bits.
constexpr int kSoundRate = 44100, kSoundBits = 16;

struct Effect {
  const char* file;
  int channel;     // the mixer channel the game plays it on
  // Seconds: the quickest the game asks for it again on that channel (or
  // for what follows it there); a sound that outlasts it makes the next
  // one wait. Its tail is faded out to end within it.
  double budget;
  double peak_db;  // how far the loudest sample stays below full scale
  Sound (*make)(int rate);
};

// Guns, hits, cries, explosions and vehicles.
std::span<const Effect> BattleSounds();
// Menu blips, shop sounds and the jingles between missions.
std::span<const Effect> MenuSounds();

// Writes every sound effect into the game's dat folder.
void WriteSoundEffects(const std::string& dat);

}  // namespace assetgen
