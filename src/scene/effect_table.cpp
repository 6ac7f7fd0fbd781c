/*
 * Runs a fixed ring of effect slots. Spawners claim the next slot in turn. Each tick's pass ages
 * every live slot and hands it to the step for its kind, which draws it and may end it. Before the
 * slots, the pass draws the newest log lines as plates at the bottom left; when translation is on,
 * a message the log had split is rejoined and rewrapped. A slot counts as live while Active is 1
 * or more: steps end it by setting -1, and ClearEffects sets every slot to 0.
 */
#include "scene/effect_table.h"

#include <algorithm>
#include <string_view>

#include "base/game.h"
#include "meta/message_log.h"
#include "platform/draw/canvas.h"
#include "scene/effect_kinds.h"

namespace kv {

namespace {

// The slot after the last one handed out; the table is a ring.
int NextEffectSlot(Game& g) {
  g.EffectCursor += 1;
  // Wraps after the last slot: with the cursor at kEffectSlots - 1, the next call hands out 0.
  if (g.EffectCursor > kEffectSlots - 1) g.EffectCursor = 0;
  return g.EffectCursor;
}

constexpr int kStripLines = 6;
constexpr std::string_view kContinued = "\x81\x40";  // the log's full-width space

// Where a line of `text` no wider than `width` ends: after the last word that
// fits, or mid-word when not even one does.
size_t LineBreak(Canvas& c, const std::string& text, int width, std::string& measured) {
  size_t fit = 0, word_end = 0;
  while (fit < text.size()) {
    // A byte from 0x80 up starts a two-byte character, so a candidate never ends inside one; the
    // min below keeps a trailing lead byte from running past the end.
    const size_t next = fit + (static_cast<unsigned char>(text[fit]) >= 0x80 ? 2 : 1);
    measured.assign(text, 0, next);
    if (c.TextWidth(measured) > width) break;
    fit = std::min(next, text.size());
    // Remembers the space right after the text that fits so far as the last place a line may end
    // between words.
    if (fit < text.size() && text[fit] == ' ') word_end = fit;
  }
  if (fit == text.size()) return fit;
  // With no such space it keeps what fits, but at least one byte, so the remainder always shrinks.
  return word_end > 0 ? word_end : std::max<size_t>(fit, 1);
}

}  // namespace

void ShownLogStrip(const Game& g, Canvas& c, const std::string* shown[kStripLines]) {
  // Static buffers are reused on every call, so the pointers left in shown stay valid only until
  // the next call.
  static std::string whole, measured, parts[kStripLines + 1];
  for (int i = 0; i < kStripLines; ++i) shown[i] = &Shown(g, g.message_log[i].text);
  for (int i = 0; i < kStripLines; ++i) {
    const std::string& rest = g.message_log[i].text;
    const std::string& head = g.message_log[i + 1].text;
    // Only a continuation line, marked by the full-width space, whose older neighbour at i + 1
    // holds text is rejoined.
    if (!rest.starts_with(kContinued) || head.empty()) continue;
    whole.assign(head);
    whole.append(rest, kContinued.size());
    while (!whole.empty() && whole.back() == ' ') whole.pop_back();
    const std::string& text = Shown(g, whole);
    // The rejoined translation is cut to the width of the older part as measured in the canvas
    // font.
    const size_t cut = LineBreak(c, text, c.TextWidth(head), measured);
    parts[i + 1].assign(text, 0, cut);
    size_t from = cut;
    while (from < text.size() && text[from] == ' ') ++from;
    // The remainder, with its leading spaces skipped, goes to the newer line i.
    parts[i].assign(text, from);
    shown[i] = &parts[i];
    if (i + 1 < kStripLines) shown[i + 1] = &parts[i + 1];
    // Skips the head line, which is already filled, so it is not taken as the continuation of a
    // pair of its own.
    ++i;
  }
}

namespace {

// The six newest log lines as plates stacked up from the bottom left.
void MessageStrip(Game& g) {
  Canvas& c = g.cg().canvas();
  const std::string* shown[kStripLines];
  for (int i = 0; i < kStripLines; ++i) shown[i] = &g.message_log[i].text;
  if (g.shown.translating()) {
    c.SetFontSize(9);
    c.SetFontStyle(true);
    ShownLogStrip(g, c, shown);
  }
  for (int i = 0; i < kStripLines; ++i) {
    const tmoji_efe& line = g.message_log[i];
    const std::string& text = *shown[i];
    if (line.text.empty() || text.empty()) continue;
    c.SetBrushStyle(BrushStyle::Solid);
    c.SetBrushColour(Rgb(136, 68, 85));
    c.SetPenColour(Rgb(136, 68, 85));
    c.SetFontSize(9);
    c.SetFontStyle(true);
    const int x = 2;
    const int y = 367 - 13 * i;
    const int w = c.TextWidth(text);
    // A round cap after the measured text width and a block before x form the plate, and the text
    // is drawn over it.
    c.Ellipse(x + w - 10, y, x + w + 9, y + 12);
    c.Rectangle(x - 10, y, x, y + 12);
    Colour colour;
    // When LogLineColour gives no colour, the font colour set earlier stays.
    if (LogLineColour(line.color, g.FrameCounter + i, &colour)) c.SetFontColour(colour);
    c.TextOut(x, y, text);
    c.SetFontSize(10);
  }
}

void RunStep(Game& g, EffectStep& s) {
  switch (g.effects.Kind[s.slot]) {
    case kBanner: StepBanner(g, s); break;
    case kMusicTitle: StepMusicTitle(g, s); break;
    case kLossPopup:
    case kGainPopup:
    case kGaugePopup: StepPopup(g, s); break;
    case kHurtFlash: StepHurtFlash(g, s); break;
    case kSwirl: StepSwirl(g, s); break;
    case kSmoke: StepSmoke(g, s); break;
    case kFireball: StepFireball(g, s); break;
    case kDebris: StepDebris(g, s); break;
    case kBlood: StepBlood(g, s); break;
    case kDirectHitRing:
    case kBlastRing: StepShockRing(g, s); break;
    case kBrightSparks:
    case kSparks: StepSparks(g, s); break;
    case kEnemyShot: StepEnemyShot(g, s); break;
    case kShell: StepShell(g, s); break;
    case kShellFlash: StepShellFlash(g, s); break;
    case kRocket: StepRocket(g, s); break;
    case kBullet: StepBullet(g, s); break;
    case kGrenade: StepGrenade(g, s); break;
    default: break;  // no step: the slot only ages
  }
}

}  // namespace

void SpawnText(Game& g, int x, int y, int kind, const std::string& text) {
  EffectTable& e = g.effects;
  const int i = NextEffectSlot(g);
  // A banner on screen is never overwritten by a text; the text is lost.
  if (e.Active[i] >= 1 && e.Kind[i] == kBanner) return;
  e.Active[i] = 1;
  // A text starts at rest, with its position and target on the same point.
  e.TargetX[i] = e.PosX[i] = x;
  e.TargetY[i] = e.PosY[i] = y;
  e.OriginX[i] = e.OriginY[i] = 0;
  e.Kind[i] = kind;
  e.Text[i] = text;
  // A Work[0] of 0 tells the particle kinds that their first pass must fill the slot.
  e.Work[i][0] = 0;
}

void SpawnShot(Game& g, int origin_x, int origin_y, int target_x, int target_y, int kind) {
  EffectTable& e = g.effects;
  const int i = NextEffectSlot(g);
  // Unlike SpawnText, there is no banner check, so a shot replaces even a live banner.
  e.Active[i] = 1;
  e.TargetX[i] = target_x;
  e.TargetY[i] = target_y;
  e.PosX[i] = e.OriginX[i] = origin_x;
  e.PosY[i] = e.OriginY[i] = origin_y;
  e.Kind[i] = kind;
  e.Work[i][0] = 0;
}

void ClearEffects(Game& g) {
  for (int& active : g.effects.Active) active = 0;
}

void EndEffect(Game& g, int slot) { g.effects.Active[slot] = -1; }

// Ages 0 to 9 give jumps that add up to -25; ages 10 to 99 add 1 per pass; any other age adds
// nothing.
int BounceOffset(int active) {
  static constexpr int kBounce[10] = {-12, -12, -10, 6, 4, -3, -2, 3, 2, -1};
  if (active >= 0 && active <= 9) return kBounce[active];
  if (active >= 10 && active <= 99) return 1;
  return 0;
}

void DrawEffects(Game& g) {
  MessageStrip(g);
  EffectTable& e = g.effects;
  for (int i = 0; i < kEffectSlots; ++i) {
    if (e.Active[i] < 1) continue;
    // Banners age only on odd ticks, so they stay twice as long.
    e.Active[i] += e.Kind[i] == kBanner ? g.FrameCounter % 2 : 1;
    // The drawing point is a copy of the target, so a step may shift it without moving the slot.
    EffectStep step{i, e.TargetX[i], e.TargetY[i], BounceOffset(e.Active[i])};
    RunStep(g, step);
    // Puts the back canvas's brush back to solid after each step, whatever the step left.
    g.bak().canvas().SetBrushStyle(BrushStyle::Solid);
  }
}

}  // namespace kv
