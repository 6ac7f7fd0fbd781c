// The sounds around the fighting: menu and shop blips, the first-aid kit,
// and the jingles of the start, the missions, the results and the end.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <tuple>

#include "sound_effects.h"

namespace assetgen {

namespace {

// A short electronic blip.
Signal Blip(int rate, double length, const Curve& hz, Wave wave, double decay) {
  Signal x = Tone(rate, length, hz, wave);
  Shape(x, Hit(0.002, decay));
  return x;
}

// A brass note: a buzzing tone whose brightness swells with its breath.
Signal Brass(int rate, double key, double seconds) {
  const double hz = NoteHz(key);
  Signal x = Tone(rate, seconds + 0.12, [hz](double t) {
    return hz * (1.0 + (t > 0.18 ? 0.004 * std::sin(2 * 3.14159265 * 5.5 * t) : 0.0));
  }, Wave::kSaw);
  const Curve breath = Line({{0.0, 0.0}, {0.03, 1.0}, {0.09, 0.8}, {seconds, 0.7}, {seconds + 0.1, 0.0}});
  LowPass(x, [hz, breath](double t) { return hz * (1.2 + 5.0 * breath(t)); }, 1.0);
  Shape(x, breath);
  return x;
}

// A bell: inharmonic partials dying away, the high ones first.
Signal Bell(int rate, double key, double seconds) {
  const double hz = NoteHz(key);
  return Struck(rate, seconds, {{hz, 1.0, seconds * 0.4}, {hz * 2.0, 0.5, seconds * 0.25},
                                {hz * 2.76, 0.35, seconds * 0.15}, {hz * 5.4, 0.2, seconds * 0.08}});
}

Signal Snare(int rate, Rng& rng) {
  Signal x = Noise(rate, 0.2, rng);
  BandPass(x, Fixed(2500), 0.8);
  Shape(x, Hit(0.001, 0.045));
  Signal skin = Tone(rate, 0.1, Glide(240, 170, 0.03), Wave::kSine);
  Shape(skin, Hit(0.001, 0.025));
  Mix(x, skin, 0.0, 0.7);
  return x;
}

// A snare roll from `from` to `to` loudness.
Signal SnareRoll(int rate, double seconds, double from, double to, Rng& rng) {
  Signal x = Silence(rate, seconds + 0.2);
  for (double t = 0.0; t < seconds; t += 0.034) {
    Mix(x, Snare(rate, rng), t, (from + (to - from) * t / seconds) * rng.Uniform(0.7, 1.0));
  }
  return x;
}

Signal Timpani(int rate, double key, double seconds, Rng& rng) {
  const double hz = NoteHz(key);
  Signal x = Struck(rate, seconds, {{hz, 1.0, seconds * 0.35}, {hz * 1.5, 0.5, seconds * 0.25},
                                    {hz * 1.98, 0.3, seconds * 0.18}});
  Signal mallet = Noise(rate, 0.05, rng);
  LowPass(mallet, Fixed(600));
  Shape(mallet, Hit(0.001, 0.01));
  Mix(x, mallet, 0.0, 0.5);
  return x;
}

Signal Cymbal(int rate, double seconds, Rng& rng) {
  Signal x = Noise(rate, seconds, rng);
  HighPass(x, Fixed(0.25 * rate), 0.8);
  Shape(x, Hit(0.002, seconds * 0.3));
  return x;
}

// Notes of a tune: start beat, length in beats, MIDI key.
struct Note {
  double beat, beats, key;
};

void PlayBrass(Signal& into, double bpm, std::initializer_list<Note> notes, double gain) {
  const double beat = 60.0 / bpm;
  for (const Note& n : notes) Mix(into, Brass(into.rate, n.key, n.beats * beat * 0.92), n.beat * beat, gain);
}

void PlayBells(Signal& into, double bpm, std::initializer_list<Note> notes, double gain) {
  const double beat = 60.0 / bpm;
  for (const Note& n : notes) Mix(into, Bell(into.rate, n.key, n.beats * beat), n.beat * beat, gain);
}

// The pause and the prompts: a soft two-note chime.
Sound Chime(int rate) {
  Signal x = Silence(rate, 0.32);
  Mix(x, Bell(rate, 83, 0.3), 0.0, 0.7);
  Mix(x, Bell(rate, 88, 0.3), 0.09, 0.8);
  return Mono(x);
}

// The title is left: a rising rush into a bright chord, spread wide.
Sound GameStart(int rate) {
  Rng rng(1);
  Signal rush = Noise(rate, 0.2, rng);
  BandPass(rush, Glide(400, 4000, 0.18), 2.0);
  Shape(rush, Line({{0.0, 0.0}, {0.17, 1.0}, {0.2, 0.0}}));
  Signal left = Silence(rate, 1.0), right = Silence(rate, 1.0);
  Mix(left, rush, 0.0, 0.5);
  Mix(right, rush, 0.0, 0.5);
  for (double key : {60.0, 67.0}) Mix(left, Brass(rate, key, 0.55), 0.19, 0.5);
  for (double key : {64.0, 72.0}) Mix(right, Brass(rate, key, 0.55), 0.19, 0.5);
  const Signal snare = Snare(rate, rng);
  Mix(left, snare, 0.19, 0.6);
  Mix(right, snare, 0.19, 0.6);
  return Stereo(left, right);
}

// A key on the difficulty screen.
Sound DifficultyKey(int rate) { return Mono(Blip(rate, 0.07, Fixed(1050), Wave::kSquare, 0.018)); }

// The pointer touches a choice.
Sound Touch(int rate) { return Mono(Blip(rate, 0.045, Glide(2200, 2700, 0.03), Wave::kSine, 0.012)); }

// Another entry in the shop's list.
Sound ShopStep(int rate) {
  Signal x = Silence(rate, 0.1);
  Mix(x, Blip(rate, 0.035, Fixed(1480), Wave::kTriangle, 0.01), 0.0, 1.0);
  Mix(x, Blip(rate, 0.05, Fixed(1480), Wave::kTriangle, 0.012), 0.04, 0.8);
  return Mono(x);
}

// A choice is taken: two quick rising notes.
Sound Choose(int rate) {
  Signal x = Silence(rate, 0.16);
  Mix(x, Blip(rate, 0.05, Fixed(NoteHz(84)), Wave::kSquare, 0.03), 0.0, 0.8);
  Mix(x, Blip(rate, 0.1, Fixed(NoteHz(91)), Wave::kSquare, 0.035), 0.05, 0.8);
  LowPass(x, Fixed(3500));
  return Mono(x);
}

// The weapon menu opens: a quick upward swipe.
Sound MenuOpen(int rate) {
  Signal x = Blip(rate, 0.13, Glide(500, 1500, 0.1), Wave::kTriangle, 0.05);
  return Mono(x);
}

// A weapon is taken up: its working parts checked, click-clack. The weapon
// menu opens again in the same tick, right behind it.
Sound Equip(int rate) {
  Rng rng(11);
  Signal x = Silence(rate, 0.04);
  for (auto [at, hz, gain] : {std::tuple{0.0, 2300.0, 0.7}, std::tuple{0.016, 1350.0, 1.0}}) {
    Signal clack = Struck(rate, 0.03, {{hz, 1.0, 0.006}, {hz * 1.53, 0.6, 0.004}, {hz * 2.3, 0.4, 0.003}});
    Signal tick = Noise(rate, 0.004, rng);
    Shape(tick, Hit(0.0003, 0.001));
    Mix(clack, tick, 0.0, 0.8);
    Mix(x, clack, at + 0.001, gain);
  }
  return Mono(x);
}

// A refusal: a low two-step buzzer.
Sound Refuse(int rate) {
  Signal x = Silence(rate, 0.33);
  Signal first = Tone(rate, 0.12, Fixed(196), Wave::kSquare);
  Shape(first, Line({{0.0, 0.0}, {0.005, 1.0}, {0.11, 1.0}, {0.12, 0.0}}));
  Signal second = Tone(rate, 0.17, Fixed(147), Wave::kSquare);
  Shape(second, Line({{0.0, 0.0}, {0.005, 1.0}, {0.15, 0.8}, {0.17, 0.0}}));
  Mix(x, first, 0.0);
  Mix(x, second, 0.14);
  LowPass(x, Fixed(1400));
  return Mono(x);
}

// Buying: the till's drawer and its bell, and coins dropping in.
Sound Buy(int rate) {
  Rng rng(500);
  Signal x = Silence(rate, 0.75);
  Signal drawer = Struck(rate, 0.1, {{1800, 1.0, 0.01}, {2650, 0.6, 0.007}});
  Mix(x, drawer, 0.0, 0.6);
  Mix(x, Bell(rate, 91, 0.65), 0.05, 1.0);
  for (int i = 0; i < 4; ++i) {
    const double hz = rng.Uniform(3800, 5200);
    Signal coin = Struck(rate, 0.12, {{hz, 1.0, 0.03}, {hz * 1.41, 0.6, 0.02}});
    Mix(x, coin, 0.14 + 0.06 * i + rng.Uniform(0.0, 0.02), 0.25);
  }
  return Mono(x);
}

// Leaving the shop: two notes stepping down.
Sound Leave(int rate) {
  Signal x = Silence(rate, 0.22);
  Mix(x, Blip(rate, 0.07, Fixed(NoteHz(79)), Wave::kTriangle, 0.03), 0.0, 1.0);
  Mix(x, Blip(rate, 0.14, Fixed(NoteHz(72)), Wave::kTriangle, 0.05), 0.07, 1.0);
  return Mono(x);
}

// The first-aid kit: a rising shimmer of bells.
Sound Heal(int rate) {
  Signal x = Silence(rate, 0.8);
  int i = 0;
  for (double key : {72.0, 76.0, 79.0, 84.0, 88.0}) Mix(x, Bell(rate, key, 0.45), 0.065 * i++, 0.5);
  Signal glow = Tone(rate, 0.7, Glide(NoteHz(60), NoteHz(72), 0.4), Wave::kTriangle);
  Shape(glow, Line({{0.0, 0.0}, {0.15, 0.5}, {0.7, 0.0}}));
  Mix(x, glow, 0.0, 0.6);
  return Mono(x);
}

// An item used up: a crunch and a falling three-note blip.
Sound UsedUp(int rate) {
  Rng rng(9);
  Signal x = Silence(rate, 0.45);
  int i = 0;
  for (double key : {76.0, 72.0, 69.0}) {
    Mix(x, Blip(rate, 0.14, Fixed(NoteHz(key)), Wave::kSquare, 0.05), 0.09 * i++, 0.6);
  }
  Signal crunch = Noise(rate, 0.12, rng);
  BandPass(crunch, Fixed(1800), 1.2);
  Shape(crunch, Hit(0.001, 0.025));
  Mix(x, crunch, 0.0, 0.8);
  LowPass(x, Fixed(3800));
  return Mono(x);
}

// A new run: the call to arms on a bugle over a drum roll.
Sound NewRun(int rate) {
  Rng rng(3);
  Signal x = Silence(rate, 2.4);
  const double bpm = 138;
  PlayBrass(x, bpm, {{0.0, 0.33, 67}, {0.33, 0.33, 67}, {0.67, 0.33, 67}, {1.0, 1.0, 72},
                     {2.0, 0.5, 76}, {2.5, 0.5, 72}, {3.0, 0.5, 76}, {3.5, 1.5, 79}}, 0.55);
  PlayBrass(x, bpm, {{3.5, 1.5, 72}, {3.5, 1.5, 64}}, 0.35);
  Mix(x, SnareRoll(rate, 1.4, 0.15, 0.35, rng), 0.0, 1.0);
  Mix(x, Timpani(rate, 43, 1.0, rng), 3.5 * 60 / bpm, 0.8);
  Mix(x, Cymbal(rate, 1.0, rng), 3.5 * 60 / bpm, 0.25);
  Compress(x, 0.3, 3.0);
  return Mono(x);
}

// A later mission: a roll swelling into two horn calls.
Sound NextMission(int rate) {
  Rng rng(4);
  Signal x = Silence(rate, 1.8);
  Mix(x, SnareRoll(rate, 0.75, 0.1, 0.6, rng), 0.0, 1.0);
  PlayBrass(x, 120, {{1.5, 0.5, 74}, {2.0, 1.25, 79}}, 0.6);
  PlayBrass(x, 120, {{2.0, 1.25, 71}}, 0.4);
  Mix(x, Timpani(rate, 43, 0.8, rng), 0.75, 0.9);
  Mix(x, Snare(rate, rng), 0.75, 0.6);
  Compress(x, 0.3, 3.0);
  return Mono(x);
}

// The result screen: notes counted up like a tally, then a bell.
Sound Tally(int rate) {
  Rng rng(8);
  Signal x = Silence(rate, 1.4);
  int i = 0;
  for (double key : {60.0, 64.0, 67.0, 72.0, 76.0, 79.0}) {
    Mix(x, Pluck(rate, 0.5, NoteHz(key), 0.996, rng), 0.075 * i++, 0.6);
  }
  Mix(x, Bell(rate, 84, 0.9), 0.45, 0.6);
  Mix(x, Bell(rate, 79, 0.9), 0.45, 0.4);
  Compress(x, 0.35, 2.5);
  return Mono(x);
}

// Mission cleared: a fanfare over timpani and a cymbal, the harmony spread
// left and right.
Sound Victory(int rate) {
  Rng rng(6);
  const double bpm = 150;
  Signal tune = Silence(rate, 2.9), low = Silence(rate, 2.9), high = Silence(rate, 2.9);
  PlayBrass(tune, bpm, {{0.0, 0.5, 67}, {0.5, 0.5, 72}, {1.0, 0.5, 76}, {1.5, 1.0, 79},
                        {2.5, 0.5, 76}, {3.0, 3.0, 84}}, 0.5);
  PlayBrass(low, bpm, {{1.5, 1.0, 72}, {2.5, 0.5, 72}, {3.0, 3.0, 76}}, 0.35);
  PlayBrass(high, bpm, {{1.5, 1.0, 64}, {2.5, 0.5, 67}, {3.0, 3.0, 67}}, 0.35);
  PlayBells(high, bpm, {{3.0, 3.0, 96}}, 0.15);
  const double hit = 3.0 * 60 / bpm;
  Signal drums = Silence(rate, 2.9);
  Mix(drums, SnareRoll(rate, 0.6, 0.1, 0.3, rng), 0.0, 1.0);
  Mix(drums, Timpani(rate, 36, 1.4, rng), hit, 0.9);
  Mix(drums, Cymbal(rate, 1.5, rng), hit, 0.3);
  Signal left = tune, right = tune;
  Mix(left, low, 0.0, 1.0);
  Mix(left, drums, 0.0, 1.0);
  Mix(right, high, 0.0, 1.0);
  Mix(right, drums, 0.0, 1.0);
  Compress(left, 0.3, 3.0);
  Compress(right, 0.3, 3.0);
  return Stereo(left, right);
}

// Game over: one dark chord of low brass struck over a muffled drum; the
// game-over music carries on from it. A new run's call follows at once, so
// it is short.
Sound Defeat(int rate) {
  Rng rng(13);
  Signal left = Silence(rate, 0.45), right = Silence(rate, 0.45);
  for (Signal* side : {&left, &right}) {
    const double shade = side == &left ? 0.0 : 0.06;  // a hair apart, so the two sides breathe
    for (double key : {50.0 - shade, 57.0 + shade, 60.0 - shade, 64.0 + shade}) {
      Mix(*side, Brass(rate, key, 0.28), 0.0, key > 62 ? 0.5 : 0.35);
    }
  }
  LowPass(left, Fixed(3500));
  LowPass(right, Fixed(3500));
  const Signal drum = Timpani(rate, 38, 0.6, rng);
  Mix(left, drum, 0.0, 0.8);
  Mix(right, drum, 0.0, 0.8);
  Compress(left, 0.35, 2.5);
  Compress(right, 0.35, 2.5);
  return Stereo(left, right);
}

// Jingles under the battle sounds, menu blips under those. Budgets: a row
// of purchases clicks every 2 ticks, a choice label and the weapon menu's
// pages every tick, the weapon menu opens in the tick a weapon is taken up,
// the result screen opens 20 ticks after the clear, the first fight starts
// as the run's jingle plays, a first-aid kit sits between the PK's shots
// and a new run can start in the tick the last one was lost.
constexpr Effect kMenu[] = {
    {"1.wav", 0, 0.3, 11.0, Chime},
    {"start.wav", 0, 0.6, 7.0, GameStart},
    {"c.wav", 0, 0.08, 13.0, DifficultyKey},
    {"key.wav", 0, 0.08, 14.0, Touch},
    {"key2.wav", 0, 0.15, 12.0, ShopStep},
    {"key3.wav", 4, 0.075, 15.0, Choose},
    {"menu.wav", 0, 0.07, 14.0, MenuOpen},
    {"soubi.wav", 0, 0.04, 9.0, Equip},
    {"no.wav", 0, 0.25, 12.0, Refuse},
    {"buy.wav", 0, 0.15, 14.0, Buy},
    {"back.wav", 0, 0.22, 14.0, Leave},
    {"kaifuku.wav", 1, 0.25, 9.5, Heal},
    {"broke.wav", 3, 0.45, 9.0, UsedUp},
    {"start3.wav", 3, 1.0, 6.0, NewRun},
    {"start2.wav", 3, 1.0, 6.0, NextMission},
    {"mid.wav", 3, 1.2, 7.0, Tally},
    {"clear.wav", 3, 1.0, 8.5, Victory},
    {"gameover.wav", 2, 0.45, 9.0, Defeat},
};

}  // namespace

std::span<const Effect> MenuSounds() { return kMenu; }

}  // namespace assetgen
