#include "meta/message_log.h"

#include <string_view>

#include "base/game.h"

namespace kv {

namespace {

// A line this long or longer is cut in two, the head at byte 58.
constexpr size_t kSplitAt = 50;
constexpr size_t kHeadBytes = 58;
constexpr const char* kFullWidthSpace = "\x81\x40";
// Codes that leave the font colour as it was (unknown colour words).
constexpr int kKeepColour = 4;
constexpr int kBlueCode = 303, kAquaCode = 306;

struct ColourWord {
  std::string_view word;
  int code;
};

constexpr ColourWord kColourWords[] = {
    {"green", 301},   {"yellow", 302}, {"blue", 303},  {"pink", 304},
    {"purple", 305},  {"aqua", 306},   {"red", 307},   {"yellow2", 308},
    {"orange", 309},  {"pink2", 310},  {"blue2", 312},
};

// The shimmer of each line code: a cycle of colours stepped once per frame.
struct ColourCycle {
  int code;
  int length;
  Colour steps[12];
};

constexpr ColourCycle kColourCycles[] = {
    {0, 1, {Rgb(255, 255, 255)}},
    {301, 10, {Rgb(0, 234, 18), Rgb(0, 219, 16), Rgb(0, 191, 15), Rgb(0, 181, 14),
               Rgb(0, 181, 13), Rgb(0, 181, 12), Rgb(0, 181, 13), Rgb(0, 181, 14),
               Rgb(0, 191, 15), Rgb(0, 219, 16)}},
    {302, 10, {Rgb(255, 232, 0), Rgb(232, 216, 0), Rgb(223, 196, 2), Rgb(223, 173, 2),
               Rgb(223, 157, 2), Rgb(223, 135, 2), Rgb(223, 157, 2), Rgb(223, 173, 2),
               Rgb(223, 196, 2), Rgb(232, 216, 0)}},
    {303, 10, {Rgb(126, 236, 248), Rgb(100, 232, 247), Rgb(78, 228, 245), Rgb(52, 224, 243),
               Rgb(31, 220, 241), Rgb(15, 210, 232), Rgb(31, 220, 241), Rgb(52, 224, 243),
               Rgb(78, 228, 245), Rgb(100, 232, 247)}},
    {304, 10, {Rgb(255, 90, 181), Rgb(255, 74, 165), Rgb(255, 55, 155), Rgb(255, 21, 138),
               Rgb(251, 0, 121), Rgb(227, 0, 102), Rgb(251, 0, 121), Rgb(255, 21, 138),
               Rgb(255, 55, 155), Rgb(255, 74, 165)}},
    {305, 10, {Rgb(157, 60, 255), Rgb(139, 23, 255), Rgb(123, 0, 247), Rgb(104, 2, 217),
               Rgb(88, 0, 191), Rgb(66, 31, 168), Rgb(88, 0, 191), Rgb(104, 2, 217),
               Rgb(123, 0, 247), Rgb(139, 23, 255)}},
    {307, 10, {Rgb(255, 70, 70), Rgb(255, 38, 38), Rgb(255, 6, 6), Rgb(217, 0, 0),
               Rgb(196, 0, 0), Rgb(181, 0, 0), Rgb(196, 0, 0), Rgb(217, 0, 0),
               Rgb(255, 6, 6), Rgb(255, 38, 38)}},
    {308, 10, {Rgb(221, 221, 136), Rgb(204, 204, 119), Rgb(187, 187, 102), Rgb(170, 170, 85),
               Rgb(153, 153, 85), Rgb(136, 136, 85), Rgb(153, 153, 85), Rgb(170, 170, 85),
               Rgb(187, 187, 102), Rgb(204, 204, 119)}},
    {309, 10, {Rgb(153, 70, 70), Rgb(136, 38, 38), Rgb(119, 6, 6), Rgb(102, 0, 0),
               Rgb(85, 0, 0), Rgb(68, 0, 0), Rgb(85, 0, 0), Rgb(102, 0, 0),
               Rgb(119, 6, 6), Rgb(136, 38, 38)}},
    {310, 8, {Rgb(255, 204, 221), Rgb(255, 187, 204), Rgb(238, 170, 187), Rgb(221, 153, 170),
              Rgb(204, 136, 153), Rgb(221, 153, 170), Rgb(238, 170, 187), Rgb(255, 187, 204)}},
    // The rainbow.
    {312, 12, {Rgb(255, 0, 0), Rgb(255, 153, 0), Rgb(255, 255, 0), Rgb(153, 255, 0),
               Rgb(0, 255, 0), Rgb(0, 255, 153), Rgb(0, 255, 255), Rgb(0, 153, 255),
               Rgb(0, 0, 255), Rgb(153, 0, 255), Rgb(255, 0, 255), Rgb(255, 0, 153)}},
};

bool Closing(const Game& g) { return g.click_wait == -1; }

// Every line moves one place older; the oldest falls out.
void PushLine(Game& g, const std::string& text, int code) {
  for (int i = kLogLines - 1; i > 0; --i) g.message_log[i] = g.message_log[i - 1];
  g.message_log[0].text = text;
  g.message_log[0].color = code;
}

// Long texts become a head line and a continuation led by a full-width
// space; the cut is by bytes, and an even length keeps double-byte
// characters whole.
void AddLine(Game& g, std::string text, int code) {
  if (Closing(g)) return;
  if (text.size() < kSplitAt) {
    PushLine(g, text, code);
    return;
  }
  if (text.size() % 2 == 1) text += ' ';
  const std::string head = text.substr(0, kHeadBytes);
  const std::string rest = text.size() > kHeadBytes ? text.substr(kHeadBytes) : std::string();
  PushLine(g, head, code);
  PushLine(g, kFullWidthSpace + rest, code);
}

}  // namespace

void AddLogLine(Game& g, const std::string& text) { AddLine(g, text, 0); }

void AddColorLogLine(Game& g, const std::string& text, const std::string& colour_word) {
  AddLine(g, text, ColourCode(colour_word));
}

void AddLogLineAndWait(Game& g, const std::string& text) {
  AddLogLine(g, text);
  WaitForClick(g);
}

void WaitForClick(Game& g) {
  if (Closing(g)) return;
  g.click_wait = 0;
  // Ticks and input keep running inside; a click (or the window closing)
  // ends the wait.
  while (g.click_wait == 0) g.host().ProcessMessages();
}

void ClearLog(Game& g) {
  if (Closing(g)) return;
  // Line 20 is never shown; the next addition pushes it out.
  for (int i = 0; i < kLogLines - 1; ++i) g.message_log[i] = tmoji_efe{};
}

bool ReleaseClickWait(Game& g) {
  if (g.click_wait != 0) return false;
  g.click_wait = 1;
  return true;
}

int ColourCode(const std::string& word) {
  for (const ColourWord& c : kColourWords) {
    if (c.word == word) return c.code;
  }
  return kKeepColour;
}

bool LogLineColour(int code, int step, Colour* colour) {
  if (code == kAquaCode) code = kBlueCode;  // aqua shares the blue shimmer
  for (const ColourCycle& c : kColourCycles) {
    if (c.code != code) continue;
    *colour = c.steps[((step % c.length) + c.length) % c.length];
    return true;
  }
  return false;
}

}  // namespace kv
