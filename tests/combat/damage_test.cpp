/*
 * Checks how hit point, resource and money changes are applied, shown and clamped. It also checks
 * how the death check ends the game or spends the revival item, and how MovePlayer scrolls the
 * view and ticks status counters. The fixture loads the kind and item tables, starts a mission,
 * and gives the player 40 of 40 hp and a 10 sp maximum. TextSlot finds a live text effect by kind
 * and text, which is how each test reads the number a change pops up; in these tests kind 16
 * carries losses and kind 17 gains. LiveEffects counts live slots to prove that nothing was shown.
 */
#include "combat/damage.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "base/data_tables.h"
#include "combat/actors.h"
#include "platform/files/text.h"
#include "support/test_game.h"

namespace kv {
namespace {

class DamageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitKindTable(g);
    InitItemTable(g);
    // The death check only runs during a mission, as NoDeathCheckOutsideARunningMission shows.
    g.InMission = true;
    tman& me = g.actors[0];
    me.hp_max = 40;
    me.hp = 40;
    me.sp_max = 10;
    me.y = -50;
    // 255 makes the first Spawn take id 1.
    g.SpawnCursor = 255;
  }

  // The live text effect of `kind`, or -1.
  int TextSlot(int kind, const std::string& text) const {
    // Only live slots (Active of 1 or more) count, and the text must match exactly, so an empty
    // text matches only an effect with empty text.
    for (int s = 0; s < kEffectSlots; ++s) {
      if (g.effects.Active[s] >= 1 && g.effects.Kind[s] == kind && g.effects.Text[s] == text) {
        return s;
      }
    }
    return -1;
  }
  int LiveEffects() const {
    int n = 0;
    for (int a : g.effects.Active) n += a >= 1;
    return n;
  }

  test::TestGame tg{false};
  Game& g = tg.g();
};

TEST_F(DamageTest, HitPointsStayWithinRangeButTheFullAmountIsShown) {
  Spawn(g, 50, 300, 1);  // a soldier with 5 hit points
  // 12 damage against 5 hp stops at 0, yet the pop-up shows the full 12 as a loss.
  Damage(g, 1, 12);
  EXPECT_EQ(g.actors[1].hp, 0);
  EXPECT_GE(TextSlot(16, "12"), 0);
  EXPECT_TRUE(g.sound.Requested("damage.wav"));
  // Negative damage heals, capped at the soldier's hp_max of 5, and shows 20 as a gain.
  Damage(g, 1, -20);
  EXPECT_EQ(g.actors[1].hp, 5);
  EXPECT_GE(TextSlot(17, "20"), 0);

  // A loss on the player shakes the screen by 5 and requests damage2.wav rather than damage.wav.
  ChangeHp(g, 0, -7);
  EXPECT_EQ(g.actors[0].hp, 33);
  EXPECT_EQ(g.ScreenShake, 5);
  EXPECT_TRUE(g.sound.Requested("damage2.wav"));
  const int loss = TextSlot(16, "7");
  ASSERT_GE(loss, 0);
  // The player's own numbers pop up at a fixed point, (527, 30), rather than over an actor.
  EXPECT_EQ(g.effects.TargetX[loss], 527);
  EXPECT_EQ(g.effects.TargetY[loss], 30);
  ChangeHp(g, 0, 100);
  EXPECT_EQ(g.actors[0].hp, 40);
  EXPECT_GE(TextSlot(17, "100"), 0);

  // A save may put the maximum at the top of the range: a heal still tops out.
  g.actors[0].hp_max = 2147483647;
  g.actors[0].hp = 2147483640;
  // 2147483640 + 20 would pass the int range, so hp stops at hp_max.
  ChangeHp(g, 0, 20);
  EXPECT_EQ(g.actors[0].hp, 2147483647);
}

TEST_F(DamageTest, PlayerHitFlashesTheView) {
  Damage(g, 0, 5);
  EXPECT_EQ(g.actors[0].hp, 35);
  // A hit on the player adds an effect of kind 32 with empty text next to the number.
  EXPECT_GE(TextSlot(32, ""), 0);
  EXPECT_GE(TextSlot(16, "5"), 0);
  EXPECT_EQ(g.ScreenShake, 5);
}

TEST_F(DamageTest, EnemyNumbersPopUpByTheWidthOfTheActorsOwnKind) {
  Spawn(g, 0, 300, 6);  // actor 1 is a wall, 130 wide; kind 1 is 15 wide
  for (int i = 0; i < 20; ++i) {
    // Effects are cleared each round, so TextSlot finds only this hit's number.
    for (int& a : g.effects.Active) a = 0;
    Damage(g, 1, 1);
    const int s = TextSlot(16, "1");
    ASSERT_GE(s, 0);
    // Over twenty rounds of random spread, the number stays within x 290..310 and y 11..40.
    EXPECT_GE(g.effects.TargetX[s], 290);
    EXPECT_LE(g.effects.TargetX[s], 310);
    EXPECT_GE(g.effects.TargetY[s], 300 - 260 - 29);
    EXPECT_LE(g.effects.TargetY[s], 300 - 260);
    // Restore hp so the wall never dies between rounds.
    g.actors[1].hp = 30;
  }
}

TEST_F(DamageTest, HeroTicksBlockDamageAndNothingIsShown) {
  g.actors[0].hero_ticks = 1;
  g.actors[0].hp = 0;  // not even the death check runs
  // While hero ticks last, neither damage nor healing changes hp, and no effect or sound is made.
  Damage(g, 0, 5);
  Damage(g, 0, -5);
  EXPECT_EQ(g.actors[0].hp, 0);
  EXPECT_FALSE(g.GameOver);
  EXPECT_EQ(LiveEffects(), 0);
  EXPECT_EQ(g.sound.count, 0);

  // Poison under the hero status still shows 0 on the left and shakes.
  g.actors[0].hp = 20;
  QuietDamage(g, 0, 3);
  EXPECT_EQ(g.actors[0].hp, 20);
  const int s = TextSlot(16, "0");
  ASSERT_GE(s, 0);
  // QuietDamage leaves hp alone but still pops a 0 at x 227, left of the 527 used for the player's
  // ChangeHp numbers, and still shakes the screen.
  EXPECT_EQ(g.effects.TargetX[s], 227);
  EXPECT_EQ(g.ScreenShake, 5);
}

TEST_F(DamageTest, DeathWithoutRevivalEndsTheGame) {
  // Weapon, held fire, move direction, shown HP and the off-screen hint are all set so the death
  // can be seen to clear them.
  g.my.CurrentWeapon = kPk;
  g.FireHeld = 1;
  g.my.MoveDir = 3;
  g.HpShown = 12;
  g.TargetOffScreen = 1;
  g.actors[0].hp = 3;
  Damage(g, 0, 5);
  EXPECT_TRUE(g.GameOver);
  EXPECT_EQ(g.actors[0].hp, 0);
  EXPECT_EQ(g.HpShown, 0);
  EXPECT_EQ(g.FireHeld, 0);
  EXPECT_EQ(g.my.MoveDir, 0);
  EXPECT_EQ(g.my.CurrentWeapon, 0);
  EXPECT_EQ(g.TargetOffScreen, 0);
  EXPECT_TRUE(g.sound.Requested("gameover.wav"));
  EXPECT_TRUE(g.sound.Requested("gameover.mid"));
  const int over = TextSlot(4, "GAME OVER");
  ASSERT_GE(over, 0);
  // The two banners sit at y 190 and y 210, one above the other.
  EXPECT_EQ(g.effects.TargetY[over], 190);
  const int prompt = TextSlot(4, "countinue > HIT RETURN KEY");
  ASSERT_GE(prompt, 0);
  EXPECT_EQ(g.effects.TargetY[prompt], 210);
  EXPECT_EQ(ToUtf8(g.message_log[0].text), "あなたは死んでしまった....");

  EXPECT_FALSE(CheckDeath(g)) << "a second death check finds the game already over";
}

TEST_F(DamageTest, RevivalItemBringsThePlayerBackOnce) {
  g.click_wait = -1;  // the log's click waits return at once
  // Item 48 is the revival item; owning one turns a fatal hit into a revival.
  g.my.items_owned[48] = 1;
  g.actors[0].sp = 0;
  Damage(g, 0, 50);
  EXPECT_FALSE(g.GameOver);
  // Revival restores a tenth of each maximum plus one: 40 / 10 + 1 = 5 hp and 10 / 10 + 1 = 2 sp.
  // The item count drops to 0.
  EXPECT_EQ(g.actors[0].hp, 40 / 10 + 1);
  EXPECT_EQ(g.actors[0].sp, 10 / 10 + 1);
  EXPECT_EQ(g.my.items_owned[48], 0);
  EXPECT_TRUE(g.sound.Requested("kaifuku.wav"));

  // With the item used up, the next fatal hit ends the game.
  Damage(g, 0, 50);
  EXPECT_TRUE(g.GameOver);
}

TEST_F(DamageTest, NoDeathCheckOutsideARunningMission) {
  struct Case {
    bool in_mission;
    int result_delay;
  };
  // Either case skips the check, even at 0 hp: no mission running, or a result delay already
  // counting.
  for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
    g.InMission = c.in_mission;
    g.ResultDelay = c.result_delay;
    g.actors[0].hp = 0;
    EXPECT_FALSE(CheckDeath(g));
    EXPECT_FALSE(g.GameOver);
  }
}

TEST_F(DamageTest, ResourcesAreClampedAndMoneyShowsItsGain) {
  // sp stays between 0 and its sp_max of 10, and tp tops out at 100.
  ChangeSp(g, 0, 50);
  EXPECT_EQ(g.actors[0].sp, 10);
  ChangeSp(g, 0, -50);
  EXPECT_EQ(g.actors[0].sp, 0);
  ChangeTp(g, 0, 250);
  EXPECT_EQ(g.actors[0].tp, 100);
  // The gauge floors at 0, but the loss of 5 is still shown.
  ChangeGauge(g, 0, -5);
  EXPECT_EQ(g.actors[0].gauge, 0);
  EXPECT_GE(TextSlot(16, "5"), 0);

  // A money gain pops up as $ and the amount at y 190; a loss shows nothing.
  GainMoney(g, 100, 200, 50);
  EXPECT_EQ(g.my.Money, 50);
  const int s = TextSlot(19, "$50");
  ASSERT_GE(s, 0);
  EXPECT_EQ(g.effects.TargetY[s], 190);
  GainMoney(g, 100, 200, -20);
  EXPECT_EQ(g.my.Money, 30);
  EXPECT_EQ(TextSlot(19, "$-20"), -1);
}

TEST_F(DamageTest, ScrollStopsAtTheEdgesAndTheWallSlidesTwiceAsFar) {
  Spawn(g, 100, 350, 6);  // the wall, drawn as a plain box
  Spawn(g, 100, 350, 3);  // rubble stays where it is
  struct Step {
    int direction, view_offset;
  };
  g.actors[0].x = 294;
  // Directions 1 and 3 scroll the view, clamped to -300..300. From 294, direction 1 stops at 300,
  // then direction 3 moves 12 to 288. Directions 2 and 4 leave the view as it is.
  for (const Step& s : {Step{1, 300}, Step{1, 300}, Step{2, 300}, Step{3, 288}, Step{4, 288}}) {
    MovePlayer(g, s.direction);
    EXPECT_EQ(g.ViewOffset(), s.view_offset);
    // The wall slides by twice the view offset, and its target is moved along with it.
    EXPECT_EQ(g.actors[1].x, 100 + 2 * s.view_offset);
    EXPECT_EQ(g.actors[1].target_x, g.actors[1].x);
  }
  // Rubble, kind 3, does not slide.
  EXPECT_EQ(g.actors[2].x, 100);
  g.actors[0].x = -295;
  MovePlayer(g, 3);
  EXPECT_EQ(g.ViewOffset(), -300);
}

TEST_F(DamageTest, MoveTicksAdvanceThePlayersStatusCounters) {
  tman& me = g.actors[0];
  me.hp_max = 100;
  me.hp = 50;
  me.poison_ticks = 2;
  me.hp_regen_ticks = 1;
  me.hero_ticks = 0;
  me.paralysis_ticks = 1;
  MovePlayer(g, 0);
  // Poison takes hp_max / 50 + 1 = 3 and regeneration gives back 1, so 50 becomes 48. Each counter
  // drops by one.
  EXPECT_EQ(me.hp, 50 - (100 / 50 + 1) + 1);
  EXPECT_EQ(me.poison_ticks, 1);
  EXPECT_EQ(me.hp_regen_ticks, 0);
  EXPECT_EQ(me.paralysis_ticks, 0);
}

}  // namespace
}  // namespace kv
