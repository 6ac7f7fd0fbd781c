// The gun sight, the status display and the prompts over the battlefield.
#include "combat/hud.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <initializer_list>
#include <string_view>

#include "base/data_tables.h"
#include "base/game.h"
#include "base/game_texts.h"
#include "combat/weapons.h"
#include "platform/draw/canvas.h"
#include "platform/files/text.h"

namespace kv {
namespace {

constexpr Colour kBarBack = 0x223355;
constexpr Colour kBarFill = 0x9977FF;
constexpr Colour kAilmentColour = 0x5555FF;
constexpr Colour kBoostColour = 0x88FF00;
constexpr Colour kHoverGrey = kGray;
constexpr Colour kChoiceBack = 0x010000;

struct LadderStep {
  int low, high;
  Colour colour;
};
// Hit points as a percentage of the maximum, dark red at death's door to cyan at full.
constexpr LadderStep kHpLadder[] = {
    {0, 10, 0x000080},  {11, 20, 0x0000FF}, {21, 30, 0x4477FF},  {31, 50, 0x55CCFF},
    {51, 65, 0xBBFFFF}, {66, 75, 0xDDFFFF}, {76, 99, 0xFFFFFF}, {100, 999, 0xFFFF00},
};

// The sight pulses through the greys, one step a tick.
constexpr Colour kSightPulse[8] = {0xDDDDDD, 0xCCCCCC, 0xBBBBBB, 0x999999,
                                   0x777777, 0x999999, 0xBBBBBB, 0xCCCCCC};


// Spare rounds of each firearm: the ammunition item and the rounds in one.
struct SpareRounds {
  int item, rounds;
};
constexpr SpareRounds kSpareRounds[] = {{4, 30}, {5, 10}, {6, 1}, {10, 9}, {12, 100}};

// A HUD line built into one buffer kept from tick to tick: each line is drawn
// before the next is built, and once the buffer has room for the longest,
// building them allocates nothing.
template <typename... Parts>
const std::string& HudLine(const Parts&... parts) {
  static std::string line;
  line.clear();
  (line.append(parts), ...);
  return line;
}

// A HUD line from a template of the text table as the player reads it, in
// the same kept buffer.
const std::string& HudText(const Game& g, Tx id, std::initializer_list<std::string_view> parts) {
  static std::string line;
  FillTemplate(line, Shown(g, GameText(id)), parts);
  return line;
}

struct StatusTag {
  int tman::*ticks;
  Tx text;
};
constexpr StatusTag kAilmentTags[] = {
    {&tman::paralysis_ticks, Tx::kTagParalysis},
    {&tman::poison_ticks, Tx::kTagPoison},
    {&tman::faint_ticks, Tx::kTagFaint},
    {&tman::stomachache_ticks, Tx::kTagStomachache},
};
constexpr StatusTag kBoostTags[] = {
    {&tman::reflect_ticks, Tx::kTagReflect},
    {&tman::hero_ticks, Tx::kTagHero},
    {&tman::attack_up_ticks, Tx::kTagAttackUp},
    {&tman::defence_up_ticks, Tx::kTagDefenceUp},
    {&tman::magic_defence_up_ticks, Tx::kTagMagicDefenceUp},
    {&tman::magic_attack_up_ticks, Tx::kTagMagicAttackUp},
    {&tman::hp_regen_ticks, Tx::kTagHpRegen},
    {&tman::sp_regen_ticks, Tx::kTagSpRegen},
    {&tman::tp_regen_ticks, Tx::kTagTpRegen},
    {&tman::extra_ticks, Tx::kTagExtra},
    {&tman::power_ticks, Tx::kTagPower},
};

// The three choice boxes sit over the labels sel1..sel3, with their keys.
constexpr int kChoiceWidth = 85;
constexpr const char* kChoiceKeys[3] = {"[Z]", "[X]", "[C]"};

void TextRight(Canvas& c, int right, int y, const std::string& text) {
  c.TextOut(right - c.TextWidth(text), y, text);
}

void TextCentredInChoice(Canvas& c, int left, int y, const std::string& text) {
  c.TextOut(left + (kChoiceWidth - c.TextWidth(text)) / 2, y, text);
}

// A bar of `full` pixels at `value` of `maximum`, worked out in 64 bits so
// that hit points from a save cannot overflow; a bar running past the view
// is cut at the view's width.
int BarLength(int value, int maximum, int full) {
  const std::int64_t length = std::int64_t(value) * full / std::max(maximum, 1);
  return int(std::clamp<std::int64_t>(length, -600, 600));
}

// The sight closes a third of the gap plus a pixel, and never passes the pointer.
void EaseAxis(int& aim, int mouse) {
  if (aim > mouse) aim -= std::abs(aim - mouse) / 3 + 1;
  if (aim < mouse) aim += std::abs(aim - mouse) / 3 + 1;
}

void DrawStatusTags(const Game& g, Canvas& c, const tman& player, std::span<const StatusTag> tags, int y,
                    Colour colour) {
  std::string line;
  for (const StatusTag& tag : tags) {
    if (player.*tag.ticks >= 1) line += Shown(g, GameText(tag.text));
  }
  if (line.empty()) return;
  c.SetFontColour(colour);
  TextRight(c, 600, y, line);
}

// The panel of the actor hit last: number and name, kind and hit points.
void DrawTargetPanel(Game& g, Canvas& c) {
  tman& t = g.actors[g.LastTarget];
  const int x = g.HudSlideB;
  c.SetFontSize(9);
  c.SetFontColour(kWhite);
  if (t.hp <= 0) {
    t.hp = 0;
    c.SetFontColour(kSilver);
  }
  c.TextOut(x, 53, HudLine("No.", std::to_string(g.LastTarget), " ",
                           t.random_name >= 1 ? std::string_view(t.given_name) : std::string_view()));
  if (t.kind >= 0 && t.kind < kKindCount) c.TextOut(x, 67, Shown(g, g.kinds[t.kind].name));
  c.SetFontSize(10);
  c.SetFontColour(HpLadderColour(t.hp, t.hp_max, c.FontColour()));
  c.TextOut(x, 84, HudLine("HP:", std::to_string(t.hp), "/", std::to_string(t.hp_max)));
}

void DrawTargetBar(Game& g, Canvas& c) {
  const tman& t = g.actors[g.LastTarget];
  const int x0 = g.HudSlideB;
  c.SetPenWidth(1);
  c.SetPenColour(kBarBack);
  c.Rectangle(x0, 98, x0 + 60, 100);
  c.SetPenColour(kBarFill);
  const int length = BarLength(t.hp, t.hp_max, 60);
  c.Rectangle(x0 - 2, 98, x0 + length - 1, 96);
}

bool TargetPanelShown(const Game& g) {
  return g.InMission && g.LastTarget >= 1 && g.LastTarget < kActorCount &&
         !g.actors[g.LastTarget].name.empty();
}

}  // namespace

Colour HpLadderColour(int shown, int hp_max, Colour unchanged) {
  const std::int64_t p = std::int64_t(shown) * 100 / std::max(hp_max, 1);
  for (const LadderStep& step : kHpLadder) {
    if (p >= step.low && p <= step.high) return step.colour;
  }
  return unchanged;
}

void AimTick(Game& g) {
  EaseAxis(g.my.AimX, g.MouseX);
  EaseAxis(g.my.AimY, g.MouseY);
}

void DrawCrosshair(Game& g) {
  Canvas& c = g.cg().canvas();
  const int x = g.my.AimX, y = g.my.AimY;
  c.SetPenWidth(2);
  c.SetPenColour(g.FireHeld >= 1 ? kRed : kSightPulse[g.FrameCounter % 8]);
  c.MoveTo(x - 20, y);
  c.LineTo(x - 15, y);
  c.MoveTo(x + 20, y);
  c.LineTo(x + 15, y);
  c.MoveTo(x, y - 20);
  c.LineTo(x, y - 15);
  c.MoveTo(x, y + 20);
  c.LineTo(x, y + 15);
}

void DrawHud(Game& g) {
  static const std::string kFace = Sjis("ＭＳ ゴシック");

  Canvas& c = g.cg().canvas();
  tman& player = g.actors[0];
  int right = 600 - g.HudSlideA;
  c.SetFontName(kFace);
  c.SetBrushStyle(BrushStyle::Clear);
  c.SetFontStyle(true);

  // Position readouts.
  c.SetFontSize(7);
  c.SetFontColour(kWhite);
  c.TextOut(g.HudSlideA + 1, 15,
            HudLine("MYSHOT X: ", std::to_string(g.my.AimX), " Y: ", std::to_string(g.my.AimY)));
  c.TextOut(g.HudSlideA + 1, 28, HudLine("X: ", std::to_string(player.x), " Y: ", std::to_string(player.y)));

  c.SetFontSize(9);
  const int d = g.my.Difficulty;
  TextRight(c, right, 2,
            HudLine("(", DifficultyName(d), " MODE)"));

  c.SetFontSize(12);
  c.SetFontStyle(true, true);
  TextRight(c, right, 15, HudText(g, Tx::kHudSeconds, {std::to_string(g.MissionSeconds)}));
  c.SetFontStyle(true);

  // HP, firearm, reload and money share the colour of the HP ladder.
  c.SetFontSize(10);
  c.SetFontColour(HpLadderColour(g.HpShown, player.hp_max, c.FontColour()));
  TextRight(c, right, 40, HudLine("HP:", std::to_string(g.HpShown), "/", std::to_string(player.hp_max)));

  const int w = g.my.CurrentWeapon;
  TextRight(c, right, 360, HudLine("[ ", WeaponName(w), " ]"));
  if (w >= 0 && w < 5) {
    // Spare rounds in 64 bits: a save may hold any count of magazines.
    const SpareRounds& spare = kSpareRounds[w];
    TextRight(c, right, 375,
              HudLine(std::to_string(g.my.Magazine[w]), "/",
                      std::to_string(std::int64_t(g.my.items_owned[spare.item]) * spare.rounds)));
  }
  if (g.ReloadTimer >= 1) TextRight(c, right, 385, std::string(g.ReloadTimer / 2, '.'));
  TextRight(c, right, 117, HudText(g, Tx::kHudMoney, {std::to_string(g.my.Money)}));

  c.SetFontSize(9);
  TextRight(c, right, 67, HudText(g, Tx::kHudScore, {std::to_string(g.my.TotalScore)}));

  const int chain = g.my.Chain;
  if (chain >= 2) {
    Colour colour = kWhite;
    if (chain >= 10 && g.FrameCounter % 2 == 0) colour = kSilver;
    if (chain >= 20 && g.FrameCounter % 2 == 1) colour = kAqua;
    c.SetFontSize(chain / 10 + 9);
    c.SetFontColour(colour);
    TextRight(c, right, 82, HudLine(std::to_string(chain), " Chain"));
  }

  const bool target_shown = TargetPanelShown(g);
  if (target_shown) DrawTargetPanel(g, c);

  DrawStatusTags(g, c, player, kAilmentTags, 215, kAilmentColour);
  DrawStatusTags(g, c, player, kBoostTags, 230, kBoostColour);

  // The blocks glide in from off-screen after start-up.
  if (g.HudSlideA < 0) g.HudSlideA += -g.HudSlideA / 4 + 1;
  if (g.HudSlideB < 0) g.HudSlideB += -g.HudSlideB / 2 + 1;
  right = 600 - g.HudSlideA;

  // The player's HP bar; its background blinks red at a quarter of the maximum.
  c.SetPenWidth(4);
  const bool low = player.hp <= player.hp_max / 4;
  c.SetPenColour(low && g.FrameCounter % 2 == 0 ? kRed : kBarBack);
  c.Rectangle(right - 80, 56, right, 58);
  c.SetPenColour(kBarFill);
  const int length = BarLength(g.HpShown, player.hp_max, 80);
  c.Rectangle(right - 83, 56, right - 83 + length, 54);

  if (target_shown) DrawTargetBar(g, c);

  // The shown HP rolls toward the real value.
  if (player.hp < g.HpShown) g.HpShown -= std::abs(g.HpShown - player.hp) / 10 + 1;
  if (player.hp > g.HpShown) g.HpShown += std::abs(g.HpShown - player.hp) / 10 + 1;
}

void DrawPrompts(Game& g) {
  if (!g.OnGameScreens()) return;
  Canvas& c = g.cg().canvas();
  for (int i = 1; i <= 3; ++i) {
    if (g.ChoiceText[i].empty()) continue;
    const std::string& text = Shown(g, g.ChoiceText[i]);
    const int left = g.form.sel(i).left, top = g.form.sel(i).top;
    c.SetBrushStyle(BrushStyle::Solid);
    c.SetPenColour(kWhite);
    c.SetPenWidth(1);
    c.SetFontSize(10);
    c.SetFontStyle(true);
    c.SetFontColour(kWhite);
    c.SetBrushColour(g.HoverLabel == i ? kHoverGrey : kChoiceBack);
    c.Rectangle(left, top + 3, left + kChoiceWidth, top + 27);
    TextCentredInChoice(c, left, top + c.TextHeight(text) / 2, text);
    c.SetFontSize(8);
    c.SetBrushStyle(BrushStyle::Clear);
    TextCentredInChoice(c, left, top - 7, kChoiceKeys[i - 1]);
  }

  // A message in the log waits for a click.
  if (g.click_wait == 0) {
    c.SetFontSize(8);
    TextRight(c, 600, 390, "CLICK");
    c.SetFontSize(10);
  }

  // Every enemy left is outside the view: scroll with the right button.
  if (g.TargetOffScreen == 1) {
    c.SetFontSize(8);
    c.SetFontStyle(true);
    c.SetBrushStyle(BrushStyle::Clear);
    c.SetFontColour(g.FrameCounter % 2 == 0 ? kRed : kWhite);
    c.TextOut(0, 180, "<< R CLICK");
    TextRight(c, 600, 180, "R CLICK >>");
  }
}

}  // namespace kv
