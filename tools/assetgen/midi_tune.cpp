#include "midi_tune.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace assetgen {

namespace {

constexpr int kTicksPerBeat = 480;
constexpr int kBeatsPerBar = 4;

// Where a note falls: bar (from 1) and beat within it (from 0).
constexpr uint32_t At(int bar, double beat) {
  return static_cast<uint32_t>(((bar - 1) * kBeatsPerBar + beat) * kTicksPerBeat);
}
constexpr uint32_t Beats(double beats) { return static_cast<uint32_t>(beats * kTicksPerBeat); }

// One track of events; written sorted by time, note ends before anything
// else at the same moment so repeated notes restrike cleanly.
class Track {
 public:
  void Name(const std::string& name) { Meta(0, 0x03, name); }
  void Meta(uint32_t tick, uint8_t type, const std::string& data) {
    std::string bytes = {'\xFF', static_cast<char>(type)};
    bytes += Length(data.size()) + data;
    events_.push_back({tick, 1, bytes});
  }
  void Tempo(uint32_t tick, double bpm) {
    const uint32_t us = static_cast<uint32_t>(60000000.0 / bpm);
    Meta(tick, 0x51, {static_cast<char>(us >> 16), static_cast<char>(us >> 8), static_cast<char>(us)});
  }
  void Program(int channel, int program) { Channel(0, 1, 0xC0 | channel, {program}); }
  void Control(uint32_t tick, int channel, int control, int value) {
    Channel(tick, 1, 0xB0 | channel, {control, value});
  }
  void Note(uint32_t tick, uint32_t length, int channel, int key, int velocity) {
    Channel(tick, 2, 0x90 | channel, {key, velocity});
    Channel(tick + length, 0, 0x80 | channel, {key, 0});
  }
  std::string Chunk(uint32_t end) {
    Meta(end, 0x2F, "");
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
      return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::string body;
    uint32_t now = 0;
    for (const Event& e : events_) {
      body += Length(e.tick - now) + e.bytes;
      now = e.tick;
    }
    return "MTrk" + Word(body.size()) + body;
  }

  static std::string Word(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
  }

 private:
  struct Event {
    uint32_t tick;
    int order;  // 0 note end, 1 settings, 2 note start
    std::string bytes;
  };

  void Channel(uint32_t tick, int order, int status, std::initializer_list<int> data) {
    std::string bytes(1, static_cast<char>(status));
    for (int d : data) bytes += static_cast<char>(d & 0x7F);
    events_.push_back({tick, order, bytes});
  }
  // A variable-length quantity: seven bits a byte, high bit = more follows.
  static std::string Length(uint32_t v) {
    std::string out(1, static_cast<char>(v & 0x7F));
    while (v >>= 7) out.insert(out.begin(), static_cast<char>(0x80 | (v & 0x7F)));
    return out;
  }

  std::vector<Event> events_;
};

// General MIDI programs and channels of the piece.
enum Part { kHorn, kStrings, kBass, kTimpani, kChoir, kDrums = 9 };
constexpr int kProgram[] = {60, 48, 43, 47, 52};
// Channel volumes: the horn carries the tune, the choir only colours it.
constexpr int kVolume[] = {127, 112, 110, 110, 80};

struct Note {
  int bar;
  double beat, beats;
  int key, velocity;
};

// A lone horn over strings in D minor: one four-bar phrase over an opening
// roll, rising and falling back to a low D that dies away in the last bar.
// A game-over theme, not a piece: about twelve seconds.
constexpr Note kMelody[] = {
    {1, 0, 2, 69, 78},   {1, 2, 1, 74, 84},     {1, 3, 1, 72, 76},
    {2, 0, 1.5, 74, 86}, {2, 1.5, 0.5, 70, 74}, {2, 2, 2, 67, 76},
    {3, 0, 1, 64, 72},   {3, 1, 1, 67, 74},     {3, 2, 1, 65, 70}, {3, 3, 1, 64, 66},
    {4, 0, 3, 62, 70},
};

// Each bar's chord for the strings (and the choir after the first bar)
// and the bass's root.
struct Bar {
  int keys[4];
  int bass;
};
constexpr Bar kChords[] = {
    {{50, 57, 62, 65}, 38},  // 1 Dm
    {{55, 58, 62, 67}, 34},  // 2 Gm over Bb
    {{52, 55, 61, 64}, 33},  // 3 A7
    {{50, 57, 62, 65}, 38},  // 4 Dm, dying away
};
constexpr int kBars = 4;
// The last bar's notes end a beat before the music does, so it stops on
// their release rather than cutting them.
constexpr double kLastBeats = 3;

void Roll(Track& t, int channel, int key, uint32_t from, uint32_t length, int v0, int v1) {
  const uint32_t step = kTicksPerBeat / 6;
  for (uint32_t at = 0; at < length; at += step) {
    const int v = v0 + static_cast<int>((v1 - v0) * double(at) / length);
    t.Note(from + at, step - 10, channel, key, v);
  }
}

std::string Tune() {
  Track conductor, music;
  conductor.Name("Game over");
  conductor.Meta(0, 0x58, {4, 2, 24, 8});
  conductor.Tempo(0, 80);
  conductor.Tempo(At(kBars, 0), 72);

  for (int part = kHorn; part <= kChoir; ++part) {
    music.Program(part, kProgram[part]);
    music.Control(0, part, 7, kVolume[part]);
    music.Control(0, part, 10, part == kStrings ? 52 : part == kChoir ? 78 : 64);  // pan
    music.Control(0, part, 91, 70);  // reverb
  }
  music.Control(0, kDrums, 7, 90);
  music.Control(0, kDrums, 91, 60);

  for (const Note& n : kMelody) music.Note(At(n.bar, n.beat), Beats(n.beats), kHorn, n.key, n.velocity);

  for (int bar = 1; bar <= kBars; ++bar) {
    const Bar& b = kChords[bar - 1];
    const bool last = bar == kBars;
    const uint32_t length = last ? Beats(kLastBeats) : Beats(kBeatsPerBar) - 8;
    for (int key : b.keys) music.Note(At(bar, 0), length, kStrings, key, bar == 1 ? 50 : 64);
    if (bar >= 2) {
      for (int key : b.keys) music.Note(At(bar, 0), length, kChoir, key + 12, 56);
    }
    music.Note(At(bar, 0), length, kBass, b.bass, 80);
    if (bar % 2 == 0 && !last) music.Note(At(bar, 0), Beats(1), kTimpani, b.bass + 12 * (b.bass < 36), 74);
  }
  // The strings swell out of the opening roll; everything dies away in the last bar.
  for (int i = 0; i <= 12; ++i) {
    music.Control(At(1, i / 4.0), kStrings, 11, 76 + 4 * i);
    for (int part : {kHorn, kStrings, kChoir}) music.Control(At(kBars, i / 4.0), part, 11, 124 - 8 * i);
  }
  Roll(music, kTimpani, 38, At(1, 0), Beats(1.5), 40, 84);
  Roll(music, kDrums, 38, At(1, 0), Beats(1.5), 24, 56);
  Roll(music, kTimpani, 38, At(kBars, 0), Beats(2.5), 70, 25);

  const uint32_t end = At(kBars, kBeatsPerBar);
  std::string file = "MThd" + Track::Word(6);
  file += {0, 1, 0, 2, static_cast<char>(kTicksPerBeat >> 8), static_cast<char>(kTicksPerBeat & 0xFF)};
  file += conductor.Chunk(end);
  file += music.Chunk(end);
  return file;
}

}  // namespace

void WriteGameOverTune(const std::string& path) {
  const std::string file = Tune();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  if (std::fclose(f) != 0 || !written) throw std::runtime_error("cannot write " + path);
}

}  // namespace assetgen
