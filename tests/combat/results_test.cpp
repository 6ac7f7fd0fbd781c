// Kills, chain pay, the mission clear, the result screen's grades and the ranking.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/data_tables.h"
#include "base/game.h"
#include "combat/damage.h"
#include "combat/results.h"
#include "core/screen_flow.h"
#include "platform/draw/canvas.h"
#include "platform/files/text.h"
#include "support/test_game.h"

namespace kv {
namespace {

// A battlefield with the kind table and no start-up, a mission running.
class KillTickTest : public ::testing::Test {
 protected:
  KillTickTest() {
    InitKindTable(g);
    g.InMission = true;
    g.ScreenMode = 0;
  }

  // An actor made from its kind as spawning does, with the given hit points.
  tman& Place(int id, int kind, int x, int y, int hp) {
    tman& a = g.actors[id];
    // Copy the kind's template as spawning does, so stats and change rules match, then set
    // position and hp.
    a = g.kinds[kind];
    a.kind = kind;
    a.active = 1;
    a.destroyed = 0;
    a.x = x;
    a.y = y;
    a.hp = hp;
    // The base size is the kind's own size, the size that depth scaling starts from.
    a.base_width = a.width;
    a.base_height = a.height;
    return a;
  }

  // One soldier far off keeps the mission from clearing.
  void KeepOneEnemyAlive() { Place(200, 1, 2000, 300, 5); }

  bool BannerShown(const std::string& text) {
    // Any slot's text counts, whether the slot is live or not.
    for (const std::string& t : g.effects.Text) {
      if (t == text) return true;
    }
    return false;
  }

  test::TestGame game{false};
  Game& g = game.g();
};

TEST_F(KillTickTest, FourSoldiersInOneChainPayAndScoreByChain) {
  struct Case {
    int weapon;
    int pay[4];
  };
  // Pay per kill follows the chain bracket, and kM700 pays 30 more per kill than kAk47.
  const Case cases[] = {
      {kAk47, {50, 50, 50, 100}},
      {kM700, {80, 80, 80, 130}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weapon);
    // Fresh player state for each weapon, so money, chain and score start at zero.
    g.my = tmy{};
    g.my.CurrentWeapon = c.weapon;
    g.ResultDelay = 0;
    KeepOneEnemyAlive();
    for (int i = 0; i < 4; ++i) Place(1 + i, 1, 100, 300, 5);
    for (int i = 0; i < 4; ++i) {
      // hp below zero marks the soldier dead for the next KillTick.
      g.actors[1 + i].hp = -3;
      const int before = g.my.Money;
      KillTick(g);
      EXPECT_EQ(g.my.Money - before, c.pay[i]) << "kill " << i + 1;
    }
    // The score is 50 times the chain reached at each kill: 50 + 100 + 150 + 200.
    EXPECT_EQ(g.my.TotalScore, 50 + 100 + 150 + 200);
    EXPECT_EQ(g.my.Chain, 4);
    EXPECT_EQ(g.my.BestChain, 4);
    // The far soldier is still alive, so the mission does not clear.
    EXPECT_EQ(g.ResultDelay, 0);
  }
}

TEST_F(KillTickTest, SoldierPayGrowsWithTheChain) {
  struct Case {
    int chain_after;
    int pay;
  };
  // Pay rises by 50 every three links: chains 1-3 pay 50, 4-6 pay 100, 7-9 pay 150, 10-12 pay 200,
  // and from 13 on it stays at 250.
  const Case cases[] = {{1, 50},  {3, 50},   {4, 100},  {6, 100},  {7, 150},
                        {9, 150}, {10, 200}, {12, 200}, {13, 250}, {40, 250}};
  KeepOneEnemyAlive();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chain_after);
    g.my.Money = 0;
    g.my.Chain = c.chain_after - 1;
    // hp 0 already counts as a kill.
    Place(1, 1, 100, 300, 0);
    KillTick(g);
    EXPECT_EQ(g.my.Chain, c.chain_after);
    EXPECT_EQ(g.my.Money, c.pay);
  }
}

TEST_F(KillTickTest, FallenSoldierTakesTheDeadKindAndCriesByDepth) {
  struct Case {
    int y;
    const char* sound;  // nullptr: none
  };
  // The cry depends on depth: down.wav at y 220 or less, die.wav at y 300 or more, and none in
  // between.
  const Case cases[] = {{220, "down.wav"}, {221, nullptr}, {299, nullptr}, {300, "die.wav"}};
  KeepOneEnemyAlive();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    g.sound.Forget();
    tman& a = Place(1, 5, 100, c.y, -4);
    a.sp = 3;
    a.frame = 4;
    KillTick(g);
    // The fallen soldier turns into kind 2 and stays active. It is marked destroyed, and its hp,
    // sp and frame are reset to 0.
    EXPECT_EQ(a.kind, 2);
    EXPECT_EQ(a.name, Sjis("兵士死亡"));
    EXPECT_EQ(a.type, kFallenSoldier);
    EXPECT_EQ(a.anim_mode, 1);
    EXPECT_EQ(a.destroyed, 1);
    EXPECT_EQ(a.active, 1);
    EXPECT_EQ(a.hp, 0);
    EXPECT_EQ(a.sp, 0);
    EXPECT_EQ(a.frame, 0);
    EXPECT_EQ(g.sound.Requested("down.wav"), c.sound && std::string(c.sound) == "down.wav");
    EXPECT_EQ(g.sound.Requested("die.wav"), c.sound && std::string(c.sound) == "die.wav");
  }
}

TEST_F(KillTickTest, RubbleInsideAChainScoresByTheChainWithoutRaisingIt) {
  KeepOneEnemyAlive();
  g.my.Chain = 3;
  g.my.BestChain = 3;
  Place(1, 3, 100, 300, 0);
  KillTick(g);
  EXPECT_EQ(g.actors[1].kind, 4);
  EXPECT_EQ(g.my.Chain, 3);
  // Rubble becomes kind 4 and pays 5. It scores 5 times the chain without adding to it: 5 * 3 =
  // 15.
  EXPECT_EQ(g.my.TotalScore, 5 * 3);
  EXPECT_EQ(g.my.Money, 5);

  // Outside a chain the rubble pays but scores nothing.
  g.my.Chain = 0;
  Place(2, 3, 100, 300, 0);
  KillTick(g);
  EXPECT_EQ(g.my.TotalScore, 15);
  EXPECT_EQ(g.my.Money, 10);
}

TEST_F(KillTickTest, VehiclesBurnOutIntoWrecksThatDoNotDieAgain) {
  struct Case {
    int kind, wreck_kind, money, score;
  };
  // Each vehicle turns into the following kind as a wreck. It pays 1000 or 2000 and scores 100 or
  // 200 times the chain.
  const Case cases[] = {{7, 8, 1000, 100}, {9, 10, 2000, 200}};
  KeepOneEnemyAlive();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    g.my.Money = 0;
    g.my.TotalScore = 0;
    g.my.Chain = 1;
    g.sound.Forget();
    tman& a = Place(1, c.kind, 2000, 250, -10);
    KillTick(g);
    EXPECT_EQ(a.kind, c.wreck_kind);
    EXPECT_EQ(a.wreck, 1);
    EXPECT_TRUE(g.sound.Requested("track.wav"));
    EXPECT_EQ(g.my.Money, c.money);
    // The chain goes from 1 to 2 with this kill, so the score doubles.
    EXPECT_EQ(g.my.TotalScore, c.score * 2);

    // Bring the wreck back to a killable state; its wreck flag alone must keep it from being paid
    // again.
    a.hp = -5;
    a.destroyed = 0;
    KillTick(g);
    EXPECT_EQ(g.my.Money, c.money) << "a wreck is never rewarded again";
  }
}

TEST_F(KillTickTest, LastEnemyDownClearsTheMission) {
  Place(1, 3, 100, 300, 30);  // rubble is no enemy
  Place(2, 1, 100, 300, 0);
  KillTick(g);
  // With no enemy left, ResultDelay starts at 1, the clear sound plays, the banner appears and the
  // scroll hint is dropped.
  EXPECT_EQ(g.ResultDelay, 1);
  EXPECT_TRUE(g.sound.Requested("clear.wav"));
  EXPECT_TRUE(BannerShown(">>> MISSION CLEAR !! <<<"));
  EXPECT_EQ(g.TargetOffScreen, 0);

  // During the result delay kills are no longer processed.
  Place(3, 1, 100, 300, 0);
  KillTick(g);
  EXPECT_EQ(g.actors[3].destroyed, 0);
}

TEST_F(KillTickTest, ScrollHintWhileEveryLiveEnemyIsOutOfView) {
  struct Case {
    int view_offset, enemy_x, off_screen;
  };
  // An enemy is in view when its x plus the view offset lies in 0..600. With offset -300, x 300
  // gives 0 and x 299 gives -1, which sets the hint.
  const Case cases[] = {
      {0, 0, 0}, {0, 600, 0}, {0, 601, 1}, {0, -1, 1}, {-300, 300, 0}, {-300, 299, 1}, {300, -300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.view_offset << " " << c.enemy_x);
    g.actors[0].x = c.view_offset;
    Place(1, 1, c.enemy_x, 300, 5);
    KillTick(g);
    EXPECT_EQ(g.TargetOffScreen, c.off_screen);
    // The enemy is alive, so the mission does not clear.
    EXPECT_EQ(g.ResultDelay, 0);
  }
}

// A truck wreck's blast kills a soldier with a lower id that was already
// passed over this tick; the clear test then finds no enemy standing, so
// that soldier is never processed: no pay, no chain.
TEST_F(KillTickTest, EnemyKilledByAWreckBlastOnTheClearTickIsNeverRewarded) {
  tman& soldier = Place(1, 1, 100, 300, 1);
  // A truck, kind 7, with hp 0 burns out on this tick, and its blast reaches the soldier.
  Place(2, 7, 100, 300, 0);
  KillTick(g);
  ASSERT_LE(soldier.hp, 0) << "the blast reaches the soldier";
  EXPECT_EQ(g.ResultDelay, 1);
  EXPECT_EQ(g.my.Money, 1000);
  EXPECT_EQ(g.my.Chain, 1);
  // The second tick finds the result delay running and skips the soldier.
  KillTick(g);
  EXPECT_EQ(soldier.destroyed, 0);
  EXPECT_EQ(g.my.Money, 1000);
  EXPECT_EQ(g.my.BestChain, 1);
}

TEST_F(KillTickTest, NothingHappensOutsideAMission) {
  g.InMission = false;
  Place(1, 1, 100, 300, 0);
  KillTick(g);
  EXPECT_EQ(g.actors[1].destroyed, 0);
  EXPECT_EQ(g.ResultDelay, 0);
}

// The result screen, written over a bare full-screen picture.
class ResultsTest : public ::testing::Test {
 protected:
  ResultsTest() {
    // The result screen is drawn on the full picture, sized like the screen.
    g.FullPicture().SetSize(600, 400);
    g.InMission = true;
    g.ScreenMode = 0;
    g.my.Difficulty = kNomal;
    g.my.RetryFlag = 0;
    g.my.Money = 5000;
    g.my.TotalScore = 0;
    g.my.Mission = 0;
    g.MissionSeconds = 100;
    g.my.BestChain = 0;
    g.my.Hits = 0;
    g.my.ShotsFired = 0;
    // Zero the ten ranking entries for normal difficulty.
    for (int i = 0; i < 10; ++i) g.my.Scores[kNomal][i] = 0;
  }

  // Pixels of the rank line's band on the result picture.
  std::vector<Colour> RankBand() {
    std::vector<Colour> band;
    // Rows 360..379 and x 0..199 hold the rank line on the result picture.
    for (int y = 360; y < 380; ++y) {
      for (int x = 0; x < 200; ++x) band.push_back(g.FullPicture().Pixel(x, y) & 0xFFFFFF);
    }
    return band;
  }

  test::TestGame game{false};
  Game& g = game.g();
};

TEST_F(ResultsTest, GradesPayBonusesAndTakePenalties) {
  struct Case {
    int mission, seconds, best_chain, hits, shots;
    const char *time_word, *chain_word, *hit_word;
    int bonus;
  };
  // Time grades come from the seconds, with limits that differ by mission. In mission 0 they run
  // from EXERENT!! through PERFECT at 31, GREAT at 50 and GOOD at 60 to nothing at 61, then BAD at
  // 130, SO BAD at 149 and TOO BAD at 999, with nothing at 1000 or -1000. The three grades'
  // bonuses add up and go into both money and score: 130 s gives BAD, -500, and a best chain of 99
  // gives FANTASTIC, +2500, for a net +2000.
  const Case cases[] = {
      {2, 70, 0, 0, 0, "EXERENT!!", "", "", 2000},
      {0, -999, 0, 0, 0, "EXERENT!!", "", "", 2000},
      {0, -1000, 0, 0, 0, "", "", "", 0},
      {0, 31, 3, 0, 0, "PERFECT", "", "", 1500},
      {0, 50, 4, 0, 0, "GREAT", "NOT BAD", "", 1000 + 700},
      {0, 60, 9, 0, 0, "GOOD", "VERY GOOD", "", 500 + 1200},
      {0, 61, 13, 0, 0, "", "WONDERFUL", "", 1800},
      {3, 189, 14, 0, 0, "", "FANTASTIC", "", 2500},
      {0, 130, 99, 0, 0, "BAD", "FANTASTIC", "", -500 + 2500},
      {0, 149, 100, 0, 0, "SO BAD", "", "", -1000},
      {1, 170, 0, 59, 100, "TOO BAD", "", "", -2000},
      {0, 999, 0, 60, 100, "TOO BAD", "", "NOT BAD", -2000 + 300},
      {0, 1000, 0, 7, 10, "", "", "VERY GOOD", 500},
      {0, 100, 0, 8, 10, "", "", "WONDERFUL", 1000},
      {0, 100, 0, 9, 10, "", "", "FANTASTIC", 1500},
      {0, 100, 0, 150, 100, "", "", "FANTASTIC", 1500},
      {0, 100, 0, 5, 0, "", "", "FANTASTIC", 1500},  // no shots counts as one
  };
  // Hit grades use hits per shot: 59% gives nothing, 60% NOT BAD +300, 70% VERY GOOD +500, 80%
  // WONDERFUL +1000, and 90% and over FANTASTIC +1500. Chain grades give nothing at 3 or 100 and
  // climb from NOT BAD at 4 to FANTASTIC from 14 to 99.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mission " << c.mission << " seconds " << c.seconds);
    g.InMission = true;
    g.my.Mission = c.mission;
    g.MissionSeconds = c.seconds;
    g.my.BestChain = c.best_chain;
    g.my.Hits = c.hits;
    g.my.ShotsFired = c.shots;
    // Money and score are reset in each case, so the change equals the bonus.
    g.my.Money = 5000;
    g.my.TotalScore = 10000;
    ShowResultScreen(g);
    EXPECT_TRUE(g.last_result.shown);
    EXPECT_EQ(g.last_result.time_grade, c.time_word);
    EXPECT_EQ(g.last_result.chain_grade, c.chain_word);
    EXPECT_EQ(g.last_result.hit_grade, c.hit_word);
    EXPECT_EQ(g.my.Money, 5000 + c.bonus);
    EXPECT_EQ(g.my.TotalScore, 10000 + c.bonus);
  }
}

TEST_F(ResultsTest, PenaltyNeverLeavesMoneyBelowZero) {
  g.my.Money = 100;
  g.my.TotalScore = 300;
  g.MissionSeconds = 200;
  ShowResultScreen(g);
  EXPECT_EQ(g.last_result.time_grade, "TOO BAD");
  EXPECT_EQ(g.my.Money, 0);
  // Money floors at 0, but the score may go negative: 300 - 2000 = -1700.
  EXPECT_EQ(g.my.TotalScore, 300 - 2000);
}

// A save may hold any sum: a penalty at the bottom of the range and pay at
// the top stop there instead of wrapping.
TEST_F(ResultsTest, MoneyFromASaveAtTheEndsOfTheRangeDoesNotWrap) {
  g.my.Money = INT_MIN;
  g.MissionSeconds = 200;
  ShowResultScreen(g);
  EXPECT_EQ(g.last_result.time_grade, "TOO BAD");
  EXPECT_EQ(g.my.Money, 0);
  g.my.Money = INT_MAX;
  // GainMoney stops at INT_MAX and INT_MIN rather than wrapping.
  GainMoney(g, 300, 300, 100);
  EXPECT_EQ(g.my.Money, INT_MAX);
  g.my.Money = INT_MIN;
  GainMoney(g, 300, 300, -100);
  EXPECT_EQ(g.my.Money, INT_MIN);
}

TEST_F(ResultsTest, ResultScreenEndsTheMission) {
  g.actors[0].hp_max = 35;
  g.actors[0].hp = 4;
  // Every other slot is loaded with state that ending the mission must clear, plus a name it must
  // keep.
  for (int id = 1; id < kActorCount; ++id) {
    g.actors[id].active = 1;
    g.actors[id].hp = 7;
    g.actors[id].enemy = 1;
    g.actors[id].change_kinds[2] = 5;
    g.actors[id].name = "keep";
  }
  ShowResultScreen(g);
  // The result screen switches ScreenMode to 1, ends the mission and refills the player to hp_max.
  EXPECT_EQ(g.ScreenMode, 1);
  EXPECT_FALSE(g.InMission);
  EXPECT_EQ(g.actors[0].hp, 35);
  for (int id = 1; id < kActorCount; ++id) {
    EXPECT_EQ(g.actors[id].active, 0);
    EXPECT_EQ(g.actors[id].hp, 0);
    EXPECT_EQ(g.actors[id].enemy, 0);
    EXPECT_EQ(g.actors[id].change_kinds[2], 0);
    EXPECT_EQ(g.actors[id].name, "keep");
  }
  EXPECT_TRUE(g.sound.Requested("mid.wav"));
  EXPECT_EQ(g.form.retry_l.caption,
            Sjis("リトライすると、以降スコアランキングには反映されません"));
}

TEST_F(ResultsTest, RetriedRunIsNeverRanked) {
  g.my.RetryFlag = 1;
  g.my.TotalScore = 99999;
  ShowResultScreen(g);
  // A retried run leaves the ranking untouched and reports no rank.
  EXPECT_EQ(g.my.Scores[kNomal][0], 0);
  EXPECT_EQ(g.last_result.rank_in, 0);
  EXPECT_EQ(g.form.retry_l.caption, Sjis("(リトライ済み)"));
}

TEST_F(ResultsTest, NothingWhileTheGameIsOver) {
  g.GameOver = true;
  // With the game over the call does nothing: no mode change, no bonus and no record.
  ShowResultScreen(g);
  EXPECT_EQ(g.ScreenMode, 0);
  EXPECT_TRUE(g.InMission);
  EXPECT_EQ(g.my.Money, 5000);
  EXPECT_FALSE(g.last_result.shown);
}

// A save may carry values outside the game's tables; the result screen must
// neither read nor write past them.
TEST_F(ResultsTest, OutOfRangeDifficultyAndMissionFromASaveAreHarmless) {
  g.my.Difficulty = 4;
  g.my.Mission = 2000000000;
  g.my.TotalScore = 500;
  g.my.Hits = 2000000000;
  g.my.ShotsFired = 3;
  ShowResultScreen(g);
  // Difficulty 4 and a huge mission number give no time grade and no ranking, while 2000000000
  // hits over 3 shots still grades FANTASTIC.
  EXPECT_EQ(g.last_result.rank_in, 0);
  EXPECT_EQ(g.last_result.time_grade, "");
  EXPECT_EQ(g.last_result.hit_grade, "FANTASTIC");
  EXPECT_EQ(g.ScreenMode, 1);
}

TEST_F(ResultsTest, RankingInsertsBelowEqualScoresAndDropsTheTenth) {
  const int table[10] = {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100};
  struct Case {
    int score, place;
    int after[10];
  };
  // A score goes below existing equal entries, so 900 lands third, after the old 900. 101 takes
  // tenth place and pushes 100 out, while 100 itself, equal to the tenth, does not rank.
  const Case cases[] = {
      {1001, 1, {1001, 1000, 900, 800, 700, 600, 500, 400, 300, 200}},
      {950, 2, {1000, 950, 900, 800, 700, 600, 500, 400, 300, 200}},
      {900, 3, {1000, 900, 900, 800, 700, 600, 500, 400, 300, 200}},
      {101, 10, {1000, 900, 800, 700, 600, 500, 400, 300, 200, 101}},
      {100, 0, {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}},
      {-5, 0, {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    for (int i = 0; i < 10; ++i) g.my.Scores[kNomal][i] = table[i];
    // Entry 10 of this difficulty and the kHard table must stay as set, showing that only entries
    // 0..9 of kNomal are written.
    g.my.Scores[kNomal][10] = 77;
    g.my.Scores[kHard][0] = 5;
    g.last_result = ResultRecord{};
    // Black out the picture in each case, so any magenta in the band comes only from this case's
    // rank line.
    Canvas& picture = g.FullPicture().canvas();
    picture.SetBrushStyle(BrushStyle::Solid);
    picture.SetBrushColour(kBlack);
    picture.SetPenColour(kBlack);
    picture.Rectangle(-1, -1, 601, 401);
    EnterRanking(g, c.score);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(g.my.Scores[kNomal][i], c.after[i]) << "entry " << i;
    EXPECT_EQ(g.my.Scores[kNomal][10], 77);
    EXPECT_EQ(g.my.Scores[kHard][0], 5);
    EXPECT_EQ(g.last_result.rank_in, c.place);
    int magenta = 0;
    for (Colour p : RankBand()) magenta += p == 0xFF00FF;
    EXPECT_EQ(magenta > 0, c.place > 0) << "the rank line is drawn in magenta only on a rank-in";
  }
}

TEST_F(ResultsTest, EleventhBestScoreDrawsNothing) {
  for (int i = 0; i < 10; ++i) g.my.Scores[kNomal][i] = 1000;
  const std::vector<Colour> before = RankBand();
  EnterRanking(g, 1000);
  // Ten equal scores of 1000 leave no room, so the band is unchanged.
  EXPECT_EQ(RankBand(), before);
}

}  // namespace
}  // namespace kv
