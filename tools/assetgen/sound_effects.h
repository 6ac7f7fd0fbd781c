// Every sound effect of the game: which file, in which format, made how.
#pragma once
#include <span>
#include <string>

#include "wav_files.h"

namespace assetgen {

struct Effect {
  const char* file;
  int rate;        // 11025, 22050 or 44100: the mixer converts by whole factors only
  int bits;        // 8 or 16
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
