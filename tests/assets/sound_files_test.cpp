// The sound effects and music the generator writes into the game folder.
#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sound/mixer_error.h"
#include "sound/sound.h"
#include "sound/wave_file.h"

namespace {

const std::string kDat = std::string(KV_GAME_DIR) + "/dat/";

// Every sound the game plays, and the longest it may last: the quickest the
// game asks for it again on its channel (or for what follows it there), so
// that in ordinary play no sound waits behind another. The AK-47 fires
// every 168 ms, the PK every tick with its sound every other tick and the
// player's hurt on the same channel, the RPG-7's two rounds two ticks
// apart, an enemy is hit every tick under the PK, a row of purchases clicks
// every 2 ticks and a choice label every tick. Some follow in the very
// tick: the weapon menu's key behind an explosion, the menu behind a
// weapon taken up, a first-aid kit behind a hurt, a miss behind a miss, the
// new run's call behind the game over; those leading sounds are over in a
// blink or two.
struct Expected {
  const char* file;
  double max_seconds;
};
constexpr Expected kSounds[] = {
    {"1.wav", 0.30},      {"start.wav", 0.6},    {"c.wav", 0.08},       {"key.wav", 0.08},
    {"menu.wav", 0.07},   {"soubi.wav", 0.04},   {"down.wav", 0.20},    {"no.wav", 0.25},
    {"key2.wav", 0.15},   {"buy.wav", 0.15},     {"back.wav", 0.22},    {"gun2.wav", 0.085},
    {"kaifuku.wav", 0.25}, {"damage2.wav", 0.045}, {"gun.wav", 0.16},    {"m700.wav", 0.16},
    {"p220.wav", 0.16},   {"reload.wav", 0.6},   {"gameover.wav", 0.45}, {"rpg.wav", 0.2},
    {"sensya.wav", 0.4},  {"die.wav", 0.2},      {"track.wav", 0.3},    {"clear.wav", 1.0},
    {"damage.wav", 0.075}, {"mid.wav", 1.2},     {"start3.wav", 1.0},   {"start2.wav", 1.0},
    {"broke.wav", 0.45},  {"key3.wav", 0.075},   {"bom.wav", 0.05},    {"miss.wav", 0.12},
    {"miss2.wav", 0.13},  {"miss3.wav", 0.13},
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

uint32_t Le(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b.at(at + i));
  return v;
}

// A PCM WAV file as the mixer reads it; samples scaled to -1..1.
struct Wav {
  int format = 0, channels = 0, rate = 0, bits = 0;
  std::string data;
  std::vector<double> samples;  // interleaved

  double Seconds() const { return double(samples.size()) / channels / rate; }
};

Wav ReadWav(const std::string& path) {
  const std::string b = Slurp(path);
  Wav w;
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return w;
  for (size_t at = 12; at + 8 <= b.size();) {
    const std::string id = b.substr(at, 4);
    const uint32_t size = Le(b, at + 4, 4);
    if (id == "fmt ") {
      w.format = Le(b, at + 8, 2);
      w.channels = Le(b, at + 10, 2);
      w.rate = Le(b, at + 12, 4);
      w.bits = Le(b, at + 22, 2);
    } else if (id == "data") {
      w.data = b.substr(at + 8, size);
    }
    at += 8 + size + size % 2;
  }
  const int step = w.bits / 8;
  for (size_t i = 0; step > 0 && i + step <= w.data.size(); i += step) {
    w.samples.push_back(w.bits == 8 ? (Le(w.data, i, 1) - 128.0) / 128.0
                                    : static_cast<int16_t>(Le(w.data, i, 2)) / 32768.0);
  }
  return w;
}

TEST(SoundFiles, EveryEffectIsACleanPcmWaveTheMixerCanConvert) {
  // Under full scale with room for the other channels; over the 8 bits' floor.
  const double most = std::pow(10.0, -3.0 / 20.0), least = std::pow(10.0, -20.0 / 20.0);
  std::map<std::string, std::string> seen;  // data -> file
  for (const Expected& e : kSounds) {
    SCOPED_TRACE(e.file);
    const Wav w = ReadWav(kDat + e.file);
    ASSERT_EQ(w.format, 1);
    ASSERT_TRUE(w.bits == 8 || w.bits == 16);
    ASSERT_TRUE(w.channels == 1 || w.channels == 2);
    ASSERT_EQ(w.rate, 44100) << "made at the mixer's full rate, so nothing folds back";
    ASSERT_GT(w.samples.size(), 0u);
    try {
      kv::ParseWave(Slurp(kDat + e.file), e.file, kv::WaveFormat{});
    } catch (const kv::EMixerError& error) {
      ADD_FAILURE() << "the mixer refuses it: " << error.what();
    }
    double peak = 0.0, sum = 0.0;
    for (double v : w.samples) {
      peak = std::max(peak, std::abs(v));
      sum += v;
    }
    EXPECT_LE(peak, most) << "clips or comes too close";
    EXPECT_GE(peak, least) << "too quiet to survive 8 bits";
    EXPECT_LT(std::abs(sum / w.samples.size()), 0.005) << "offset from silence";
    const double edge = 2.0 / 128.0;  // a step of 8 bits or two is no click
    for (int c = 0; c < w.channels; ++c) {
      EXPECT_LE(std::abs(w.samples[c]), edge) << "clicks at the start";
      EXPECT_LE(std::abs(w.samples[w.samples.size() - w.channels + c]), edge) << "clicks at the end";
    }
    // A tail dies away: the last 10 ms stay under -40 dBFS.
    const size_t tail = std::min(w.samples.size(), size_t(0.01 * w.rate) * w.channels);
    double tail_peak = 0.0;
    for (size_t i = w.samples.size() - tail; i < w.samples.size(); ++i) tail_peak = std::max(tail_peak, std::abs(w.samples[i]));
    EXPECT_LE(tail_peak, 0.01) << "stops short";
    EXPECT_LE(w.Seconds(), e.max_seconds);
    const auto [other, fresh] = seen.emplace(w.data, e.file);
    EXPECT_TRUE(fresh) << "the same sound as " << other->second;
  }
}

// The game loads by name the sounds it plays, so each one made for it must
// be on its list, and each on its list made.
// How loud a sound is on small speakers: the loudest 50 ms of it (RMS, in
// dB of full scale) after a second-order high-pass at 300 Hz, where laptop
// speakers begin.
double SmallSpeakerLoudness(const Wav& w) {
  const double k = std::tan(M_PI * 300.0 / w.rate), q = M_SQRT1_2;
  const double norm = 1.0 / (1.0 + k / q + k * k);
  const double b0 = norm, b1 = -2.0 * norm, b2 = norm;
  const double a1 = 2.0 * (k * k - 1.0) * norm, a2 = (1.0 - k / q + k * k) * norm;
  std::vector<double> high;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (size_t i = 0; i < w.samples.size(); i += w.channels) {
    const double x = w.samples[i];
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    high.push_back(y);
  }
  const size_t window = size_t(w.rate / 20);
  double loudest = 0.0, sum = 0.0;
  for (size_t i = 0; i < high.size(); ++i) {
    sum += high[i] * high[i];
    if (i >= window) sum -= high[i - window] * high[i - window];
    loudest = std::max(loudest, sum / double(window));
  }
  return 10.0 * std::log10(std::max(loudest, 1e-12));
}

// The mix a player hears on a laptop: the explosion above everything, then
// the rocket and the vehicles, then the guns, then the hits and cries, then
// the menu's sounds.
TEST(SoundFiles, TheExplosionLeadsTheMixAndTheMenuTrailsIt) {
  const std::vector<std::vector<std::string>> ranks = {
      {"bom.wav"},
      {"rpg.wav", "track.wav", "sensya.wav"},
      {"gun.wav", "gun2.wav", "m700.wav", "p220.wav"},
      {"damage.wav", "damage2.wav", "die.wav", "down.wav"},
      {"key.wav", "key2.wav", "key3.wav", "buy.wav", "back.wav", "menu.wav", "c.wav", "soubi.wav", "no.wav"},
  };
  std::vector<double> mean;
  double quietest_above = 1e9;
  for (const auto& rank : ranks) {
    double sum = 0.0, loudest = -1e9, quietest = 1e9;
    for (const std::string& file : rank) {
      const double l = SmallSpeakerLoudness(ReadWav(kDat + file));
      sum += l, loudest = std::max(loudest, l), quietest = std::min(quietest, l);
    }
    mean.push_back(sum / double(rank.size()));
    if (mean.size() <= 3) {
      // The explosion and the heavy weapons each stand clear of all below them.
      EXPECT_LT(loudest, quietest_above) << rank.front() << " and its rank";
      quietest_above = quietest;
    }
    if (mean.size() >= 2) {
      EXPECT_LT(mean.back(), mean[mean.size() - 2]) << rank.front() << " and its rank";
    }
  }
}

TEST(SoundFiles, TheGameLoadsEverySoundMadeForIt) {
  std::set<std::string> made, listed(kv::GameSoundFiles().begin(), kv::GameSoundFiles().end());
  for (const auto& f : std::filesystem::directory_iterator(kDat)) {
    if (f.path().extension() == ".wav") made.insert(f.path().filename().string());
  }
  EXPECT_EQ(made, listed);
  std::set<std::string> expected;
  for (const Expected& e : kSounds) expected.insert(e.file);
  EXPECT_EQ(expected, listed);
}

// The game-over music: a Standard MIDI File that FluidSynth plays through
// the General MIDI soundfont, a short piece that neither clips nor stays silent.
TEST(SoundFiles, GameOverMusicPlaysThroughTheSoundfont) {
  const std::string path = kDat + "gameover.mid";
  ASSERT_TRUE(fluid_is_midifile(path.c_str()));

  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setnum(settings, "synth.sample-rate", 44100.0);
  fluid_synth_t* synth = new_fluid_synth(settings);
  ASSERT_NE(fluid_synth_sfload(synth, "/usr/share/sounds/sf2/default-GM.sf2", 1), FLUID_FAILED);
  fluid_player_t* player = new_fluid_player(synth);
  ASSERT_EQ(fluid_player_add(player, path.c_str()), FLUID_OK);
  fluid_player_play(player);
  constexpr int kBlock = 4410;
  std::vector<float> left(kBlock), right(kBlock);
  double seconds = 0.0, heard_until = 0.0, peak = 0.0;
  while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING && seconds < 120.0) {
    fluid_synth_write_float(synth, kBlock, left.data(), 0, 1, right.data(), 0, 1);
    seconds += 0.1;
    double block = 0.0;
    for (int i = 0; i < kBlock; ++i) block = std::max({block, double(std::abs(left[i])), double(std::abs(right[i]))});
    if (block > 0.001) heard_until = seconds;
    peak = std::max(peak, block);
  }
  delete_fluid_player(player);
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);

  // A game-over theme of a few seconds that has ended before the next run.
  EXPECT_GE(heard_until, 8.0);
  EXPECT_LE(heard_until, 15.0);
  EXPECT_GT(peak, 0.05);
  EXPECT_LT(peak, 1.0);
}

}  // namespace
