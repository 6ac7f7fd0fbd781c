// Kills and chain scoring, the mission clear, the result screen and the ranking.
#include "combat/results.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "base/data_tables.h"
#include "base/game.h"
#include "base/game_texts.h"
#include "base/saturating.h"
#include "combat/damage.h"
#include "meta/message_log.h"
#include "platform/draw/canvas.h"
#include "platform/files/text.h"
#include "scene/effect_table.h"
#include "combat/shot_hits.h"
#include "sound/sound.h"

namespace kv {
namespace {

enum class Blast { None, BeforeMoney, AfterMoney };

// What a kill pays, by the kind the actor fell into. A fallen soldier's pay
// grows with the chain and its cry depends on how far off it fell.
struct KillReward {
  // Matched against the actor's kind after Fall has replaced it with its death_kind, so each row
  // names a dead kind, not a living one.
  int kind;
  // Null where no fixed wave plays; the fallen soldier's cry comes from PlayFallCry instead.
  const char* sound;
  int channel;
  // Ignored for the fallen soldier, whose pay comes from SoldierPay.
  int money;
  // Multiplied by the current chain in AddScore, so a kill scores nothing at a chain of 0.
  int score;
  Blast blast;
};
// RewardFor takes the first row whose kind matches; a dead kind with no row gives no sound, money
// or score.
constexpr KillReward kKillRewards[] = {
    {kFallenSoldierKind, nullptr, 0, 0, 50, Blast::None},
    {kBrokenRubbleKind, nullptr, 0, 5, 5, Blast::None},
    {kTruckWreckKind, "track.wav", 3, 1000, 100, Blast::BeforeMoney},
    {kBmpWreckKind, "track.wav", 3, 2000, 200, Blast::AfterMoney},
};

struct ChainPay {
  int from_chain, dollars;
};
// Scanned from the highest threshold down, and the first match wins: a chain of 8 passes 13 and
// 10, matches 7 and pays 150; chains under 4 keep the base 50.
constexpr ChainPay kSoldierPay[] = {{13, 250}, {10, 200}, {7, 150}, {4, 100}};
// The M700 adds its bonus on top of whichever tier applies, so a chain of 10 pays 230.
constexpr int kSoldierBasePay = 50, kRifleBonusPay = 30;

// Low and high are inclusive, and FindGrade takes the first row holding the value; a value in no
// row, such as 61 to 129 seconds over, pays and writes nothing.
struct Grade {
  int low, high;
  const char* word;
  int bonus;  // negative: a penalty
};
// Seconds over the mission's allowance (20 more for each later mission).
constexpr Grade kTimeGrades[] = {
    {-999, 30, "EXERENT!!", 2000}, {31, 40, "PERFECT", 1500},  {41, 50, "GREAT", 1000},
    {51, 60, "GOOD", 500},         {130, 139, "BAD", -500},    {140, 149, "SO BAD", -1000},
    {150, 999, "TOO BAD", -2000},
};
// Compared with the best chain of the mission, so chains of 3 or less earn no bonus.
constexpr Grade kChainGrades[] = {
    {4, 6, "NOT BAD", 700},
    {7, 9, "VERY GOOD", 1200},
    {10, 13, "WONDERFUL", 1800},
    {14, 99, "FANTASTIC", 2500},
};
// Compared with the percentage from HitRate, which never exceeds 100.
constexpr Grade kHitGrades[] = {
    {60, 69, "NOT BAD", 300},
    {70, 79, "VERY GOOD", 500},
    {80, 89, "WONDERFUL", 1000},
    {90, 100, "FANTASTIC", 1500},
};

// Where a grade's lines go on the result picture, and how a bonus is named.
struct GradeBlock {
  int y;
  Tx bonus_caption;
  Colour bonus_colour;
};
constexpr GradeBlock kTimeBlock = {40, Tx::kTimeBonus, kYellow};
constexpr GradeBlock kChainBlock = {110, Tx::kChainBonus, kAqua};
constexpr GradeBlock kHitBlock = {180, Tx::kHitBonus, kAqua};

const KillReward* RewardFor(int kind) {
  for (const KillReward& r : kKillRewards) {
    if (r.kind == kind) return &r;
  }
  return nullptr;
}

int SoldierPay(const Game& g) {
  int pay = kSoldierBasePay;
  for (const ChainPay& step : kSoldierPay) {
    if (g.my.Chain >= step.from_chain) {
      pay = step.dollars;
      break;
    }
  }
  return g.my.CurrentWeapon == kM700 ? pay + kRifleBonusPay : pay;
}

// A soldier falling near the horizon gives a short cry, one close by a scream.
void PlayFallCry(Game& g, int y) {
  // Falls between 221 and 299 play no cry.
  if (y <= 220) {
    PlayWave(g, 0, "down.wav");
  } else if (y >= 300) {
    PlayWave(g, 3, "die.wav");
  }
}

// Runs after Fall, so a.kind is already the dead kind that RewardFor looks up.
void Reward(Game& g, const tman& a) {
  const KillReward* r = RewardFor(a.kind);
  if (!r) return;
  const bool soldier = r->kind == kFallenSoldierKind;
  if (soldier) {
    PlayFallCry(g, a.y);
  } else if (r->sound) {
    PlayWave(g, r->channel, r->sound);
  }
  if (r->blast == Blast::BeforeMoney) Explode(g, a.x, a.y, 0);
  // The money appears 10 pixels above the top of the actor's box, at its view x.
  GainMoney(g, g.ViewX(a.x), a.y - a.height - 10, soldier ? SoldierPay(g) : r->money);
  if (r->blast == Blast::AfterMoney) Explode(g, a.x, a.y, 0);
  AddScore(g, r->score);
}

// The actor takes the form of its dead kind.
void Fall(Game& g, tman& a) {
  // Setting destroyed stops Dying from matching this actor on later ticks, so each death is paid
  // once; active stays set so the dead form remains on the field.
  a.destroyed = 1;
  a.active = 1;
  a.hp = 0;
  a.sp = 0;
  a.kind = a.death_kind;
  // A death_kind outside the table still becomes the kind, but the other fields keep their living
  // values.
  if (a.kind >= 0 && a.kind < kKindCount) {
    const tman& k = g.kinds[a.kind];
    a.name = k.name;
    a.anim_mode = k.anim_mode;
    a.change_odds = k.change_odds;
    a.move_period = k.move_period;
    a.type = k.type;
    a.wreck = k.wreck;
  }
  a.frame = 0;
}

bool Dying(const tman& a) {
  return a.hp <= 0 && a.wreck == 0 && a.active >= 1 && a.destroyed == 0;
}

bool LiveEnemy(const tman& a) { return a.enemy >= 1 && a.hp >= 1 && a.active >= 1; }

// Scans actors from 1 up, skipping the player at slot 0.
void CheckClear(Game& g) {
  bool enemy_left = false, enemy_in_view = false;
  const int view = g.ViewOffset();
  for (int id = 1; id < kActorCount; ++id) {
    const tman& a = g.actors[id];
    if (!LiveEnemy(a)) continue;
    enemy_left = true;
    // An enemy is in view when its x plus the view offset lies within the 600-pixel view.
    if (a.x >= -view && a.x <= 600 - view) enemy_in_view = true;
  }
  if (enemy_left) {
    // When every live enemy is outside the view, DrawPrompts shows the right-click scroll prompt.
    g.TargetOffScreen = enemy_in_view ? 0 : 1;
    return;
  }
  g.TargetOffScreen = 0;
  PlayWave(g, 3, "clear.wav");
  SpawnText(g, 300, 200, kBanner, ">>> MISSION CLEAR !! <<<");
  // A set ResultDelay makes KillTick return early, so the clear is announced only once.
  g.ResultDelay = 1;
}

void WriteLine(Canvas& c, int x, int y, int size, Colour colour, const std::string& text) {
  c.SetFontSize(size);
  c.SetFontColour(colour);
  c.TextOut(x, y, text);
}

const Grade* FindGrade(std::span<const Grade> grades, std::int64_t value) {
  for (const Grade& grade : grades) {
    if (value >= grade.low && value <= grade.high) return &grade;
  }
  return nullptr;
}

// Pays a grade's bonus or takes its penalty and writes it under its heading;
// returns the grade word for the record of the result.
std::string PayGrade(Game& g, Canvas& c, std::span<const Grade> grades, std::int64_t value,
                     const GradeBlock& block) {
  const Grade* grade = FindGrade(grades, value);
  // No matching grade, or a zero bonus, writes nothing and yields an empty word for the record.
  if (!grade || grade->bonus == 0) return std::string();
  const int n = grade->bonus;
  g.my.Money = SaturatedSum(g.my.Money, n);  // a save may hold any sum
  g.my.TotalScore += n;
  const std::string amount = std::to_string(n);
  if (n > 0) {
    WriteLine(c, 25, block.y, 8, block.bonus_colour, grade->word);
    c.TextOut(25, block.y + 15, ShownText(g, block.bonus_caption, {amount}));
    c.TextOut(25, block.y + 25, "SCORE BONUS > +" + amount + " Pt.");
    // Bonuses up to 1000 get the first medal picture, larger ones the second.
    c.Draw(0, block.y - 2, g.pictures[n <= 1000 ? kMedalSlot : kMedal2Slot]);
  } else {
    WriteLine(c, 25, block.y, 8, kRed, grade->word);
    c.TextOut(25, block.y + 15, ShownText(g, Tx::kPenalty, {amount}));
    c.TextOut(25, block.y + 25, "SCORE PENALTY > " + amount + " Pt.");
  }
  return grade->word;
}

int HitRate(const Game& g) {
  // With no shots fired the divisor is 1, giving 0; a rocket can count a hit on several vehicles
  // at once, so the rate is capped at 100.
  const std::int64_t r = std::int64_t(g.my.Hits) * 100 / std::max(g.my.ShotsFired, 1);
  return int(std::min<std::int64_t>(r, 100));
}

}  // namespace

void AddScore(Game& g, int n) { g.my.TotalScore += n * g.my.Chain; }

void KillTick(Game& g) {
  // Nothing happens outside a mission or once the clear is pending.
  if (g.ResultDelay >= 1 || !g.InMission) return;
  for (int id = 1; id < kActorCount; ++id) {
    tman& a = g.actors[id];
    if (!Dying(a)) continue;
    // Only enemies raise the chain, and it rises before Reward, so the kill itself is scored at
    // the new chain.
    if (a.enemy >= 1) ++g.my.Chain;
    if (g.my.Chain >= g.my.BestChain) g.my.BestChain = g.my.Chain;
    Fall(g, a);
    Reward(g, a);
  }
  // Runs on every tick, even with no deaths, so the off-screen flag stays current.
  CheckClear(g);
}

void GradeMission(Game& g) {
  g.last_result = ResultRecord{};
  g.last_result.shown = true;

  Canvas& c = g.FullPicture().canvas();
  c.SetFontStyle(true);
  c.SetBrushStyle(BrushStyle::Solid);
  c.SetBrushColour(kBlack);
  WriteLine(c, 5, 5, 10, kWhite, ShownText(g, Tx::kResultScore, {std::to_string(g.my.TotalScore)}));
  c.TextOut(5, 20, ShownText(g, Tx::kResultClearTime, {std::to_string(g.MissionSeconds)}));
  // In 64 bits: a mission number from a save may be far past the four.
  const std::int64_t over = g.MissionSeconds - 20 * std::int64_t(g.my.Mission);
  // For example, mission 2 cleared in 75 seconds is 35 over: PERFECT, paying 1500.
  g.last_result.time_grade = PayGrade(g, c, kTimeGrades, over, kTimeBlock);

  WriteLine(c, 5, 90, 10, kWhite, ShownText(g, Tx::kResultBestChain, {std::to_string(g.my.BestChain)}));
  g.last_result.chain_grade = PayGrade(g, c, kChainGrades, g.my.BestChain, kChainBlock);

  const int rate = HitRate(g);
  WriteLine(c, 5, 160, 10, kWhite, ShownText(g, Tx::kResultHitRate, {std::to_string(rate)}));
  g.last_result.hit_grade = PayGrade(g, c, kHitGrades, rate, kHitBlock);

  WriteLine(c, 5, 340, 10, kWhite, ShownText(g, Tx::kResultTotal, {std::to_string(g.my.TotalScore)}));

  // Penalties can take the money below zero; it is raised back to 0 once all three grades are
  // paid.
  if (g.my.Money < 0) g.my.Money = 0;
  // The ranked score already includes every bonus and penalty above.
  EnterRanking(g, g.my.TotalScore);
  PlayWave(g, 3, "mid.wav");
}

void EnterRanking(Game& g, int score) {
  // A retried mission enters no ranking.
  if (g.my.RetryFlag != 0) return;
  const int d = g.my.Difficulty;
  if (d < 0 || d >= kDifficulties) return;
  int* table = g.my.Scores[d];
  int place = -1;
  // Walking up from the bottom, place ends at the highest slot whose score is beaten; an equal
  // score is not beaten, so a tie ranks below it. With 900, 800, 700 on top, a score of 750 takes
  // place 2.
  for (int i = 9; i >= 0; --i) {
    if (score > table[i]) place = i;
  }
  if (place < 0) return;
  // Entries from place down move one slot lower, and the tenth drops off.
  for (int i = 9; i > place; --i) table[i] = table[i - 1];
  table[place] = score;
  g.last_result.rank_in = place + 1;

  Canvas& c = g.FullPicture().canvas();
  c.SetFontStyle(true);
  WriteLine(c, 5, 360, 9, kFuchsia, ShownText(g, Tx::kRankIn, {std::to_string(place + 1)}));
}

}  // namespace kv
