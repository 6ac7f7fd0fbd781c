/*
 * Tests for firing, reloading, the battle menu, aid and grenades, run on one fixture game. SetUp
 * loads the kind and item tables, puts the game in a mission, gives actor 0 40 hp, fills the
 * magazines and aims at (300, 300). Hold stands in for the frame loop: it calls FireTick while the
 * trigger stays held and returns the rounds spent. Requests counts remembered sound requests by
 * file, and ShotSlot finds a live effect of one kind. Tests that reuse the fixture in a loop reset
 * the cooldown, sound memory, effect slots or counters between cases, so one case does not leak
 * into the next.
 */
#include "combat/weapons.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "base/data_tables.h"
#include "platform/files/text.h"
#include "support/test_game.h"

namespace kv {
namespace {

class WeaponTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitKindTable(g);
    InitItemTable(g);
    g.InMission = true;
    g.actors[0].hp_max = 40;
    g.actors[0].hp = 40;
    // Magazines are indexed by weapon constant; index kM700 holds 10, the count the reload test
    // expects to stay untouched.
    const int rounds[5] = {30, 10, 2, 9, 100};
    std::memcpy(g.my.Magazine, rounds, sizeof rounds);
    g.my.AimX = 300;
    g.my.AimY = 300;
  }

  // Holds the button for `ticks` ticks as the frame loop does; returns the
  // rounds that left the magazine.
  int Hold(int weapon, int ticks) {
    g.my.CurrentWeapon = weapon;
    g.FireHeld = 1;
    const int before = g.my.Magazine[weapon];
    for (int t = 0; t < ticks; ++t) {
      g.FrameCounter += 1;
      // FireHeld is read again each tick because a shot can release it, as the RPG-7 does, leaving
      // the later ticks idle.
      if (g.FireHeld == 1) FireTick(g);
    }
    return before - g.my.Magazine[weapon];
  }

  int Requests(const char* file) const {
    int n = 0;
    // The loop is bounded by both the request count and the number remembered, so a count above
    // kRemembered cannot index past the array. Entries with no file are skipped.
    for (int i = 0; i < g.sound.count && i < SoundSystem::kRemembered; ++i) {
      if (g.sound.recent[i].file && std::strcmp(g.sound.recent[i].file, file) == 0) ++n;
    }
    return n;
  }

  // The live shot of `kind`, or -1.
  int ShotSlot(int kind) const {
    for (int s = 0; s < kEffectSlots; ++s) {
      // An effect counts as live while Active is 1 or more.
      if (g.effects.Active[s] >= 1 && g.effects.Kind[s] == kind) return s;
    }
    return -1;
  }

  void ExpectLabels(const std::string& a, const std::string& b, const std::string& c) {
    EXPECT_EQ(ToUtf8(g.ChoiceText[1]), a);
    EXPECT_EQ(ToUtf8(g.ChoiceText[2]), b);
    EXPECT_EQ(ToUtf8(g.ChoiceText[3]), c);
  }

  // tg is declared before g because members are initialised in declaration order, and g is taken
  // from tg.
  test::TestGame tg{false};
  Game& g = tg.g();
};

TEST_F(WeaponTest, EachFirearmFiresAtItsRateWithItsSoundAndShot) {
  struct Case {
    int weapon, rounds_in_eight_ticks;
    const char* sound;
    int channel, sounds_in_eight_ticks, shot_kind;
    int held_after;  // the RPG-7 needs a new press
  };
  // Over eight ticks the AK-47 spends 2 rounds and plays 2 sounds. The PK spends 8 rounds but
  // plays 4 sounds, one on each even tick. The RPG-7 spends 1 round and leaves the trigger
  // released.
  const Case cases[] = {
      {kAk47, 2, "gun.wav", 2, 2, 259, 1}, {kM700, 2, "m700.wav", 2, 2, 259, 1},
      {kRpg7, 1, "rpg.wav", 3, 1, 258, 0},  {kP220, 2, "p220.wav", 2, 2, 259, 1},
      {kPk, 8, "gun2.wav", 1, 4, 259, 1},  // the PK sounds on even ticks only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WeaponName(c.weapon));
    g.sound.Forget();
    // The cooldown and frame counter are zeroed so each weapon starts its eight ticks fresh.
    // Without this, the cooldown left by the previous case would shift when this weapon first
    // fires.
    g.FireCooldown = 0;
    g.FrameCounter = 0;
    EXPECT_EQ(Hold(c.weapon, 8), c.rounds_in_eight_ticks);
    EXPECT_EQ(Requests(c.sound), c.sounds_in_eight_ticks);
    EXPECT_EQ(g.sound.recent[0].channel, c.channel);
    EXPECT_EQ(g.my.ShotsFired, c.rounds_in_eight_ticks);
    EXPECT_GE(ShotSlot(c.shot_kind), 0);
    EXPECT_EQ(g.FireHeld, c.held_after);
    g.my.ShotsFired = 0;
    // Old shots are cleared so ShotSlot in the next case cannot find this weapon's shot.
    for (int& a : g.effects.Active) a = 0;
  }
}

TEST_F(WeaponTest, ShotsLeaveTheBottomCentreAndNeverAimAboveTheHorizon) {
  // With actor x 24 and aim (350, 150), the shot starts at (300, 400). Its target x is 350 minus
  // 24, or 326, and its y is held at 199 although the aim is at 150.
  g.actors[0].x = 24;
  g.my.AimX = 350;
  g.my.AimY = 150;
  Hold(kAk47, 1);
  const int s = ShotSlot(259);
  ASSERT_GE(s, 0);
  EXPECT_EQ(g.effects.OriginX[s], 300);
  EXPECT_EQ(g.effects.OriginY[s], 400);
  EXPECT_EQ(g.effects.TargetX[s], 326);
  EXPECT_EQ(g.effects.TargetY[s], 199);
}

TEST_F(WeaponTest, EmptyPullStartsATwentyTickReloadForTheWeaponThatStartedIt) {
  g.my.Magazine[kAk47] = 0;
  // Item 4 is the spare magazine this test uses. The empty pull uses one, taking the count from 2
  // to 1.
  g.my.items_owned[4] = 2;
  Hold(kAk47, 1);
  EXPECT_EQ(g.my.ShotsFired, 1);
  EXPECT_EQ(g.ReloadTimer, 20);
  EXPECT_EQ(g.my.items_owned[4], 1);
  EXPECT_EQ(Requests("reload.wav"), 1);
  EXPECT_EQ(ShotSlot(259), -1);

  g.my.CurrentWeapon = kM700;  // switching does not cancel the reload
  FireTick(g);
  EXPECT_EQ(g.my.Magazine[kM700], 10) << "nothing fires during a reload";
  // 19 reload ticks leave the AK-47 empty, and the 20th fills it to 30. The M700 stays at 10
  // although it was the current weapon, and one more tick changes nothing.
  for (int t = 0; t < 19; ++t) ReloadTick(g);
  EXPECT_EQ(g.my.Magazine[kAk47], 0);
  ReloadTick(g);
  EXPECT_EQ(g.my.Magazine[kAk47], 30);
  EXPECT_EQ(g.my.Magazine[kM700], 10);
  ReloadTick(g);
  EXPECT_EQ(g.my.Magazine[kAk47], 30);
}

TEST_F(WeaponTest, EmptyGunWithoutSpareMagazineOnlyCountsThePullAndShakes) {
  g.my.Magazine[kPk] = 0;
  Hold(kPk, 3);
  EXPECT_EQ(g.my.ShotsFired, 3);
  // Three empty pulls count three shots but leave ScreenShake at 1.
  EXPECT_EQ(g.ScreenShake, 1);
  EXPECT_EQ(g.ReloadTimer, 0);
  EXPECT_EQ(g.sound.count, 0);
  EXPECT_EQ(ShotSlot(259), -1);
}

TEST_F(WeaponTest, MenuChoicesLeadToTheirLabels) {
  struct Case {
    const char* chosen;
    int weapon_before;
    bool owns_extras;  // M700, RPG-7, P220 and PK
    const char* labels[3];
    int weapon_after;
    bool at_root;
  };
  const Case cases[] = {
      {"MENU", kAk47, false, {"WEAPON", "ETC", ""}, kAk47, false},
      {"MENU", kAk47, true, {"WEAPON", "ETC", "WEAPON 2"}, kAk47, false},
      {"WEAPON", kAk47, false, {"AK-47", "", ""}, kAk47, false},
      {"WEAPON", kAk47, true, {"AK-47", "M700", "RPG-7"}, kAk47, false},
      {"WEAPON 2", kAk47, true, {"P220", "PK", "BACK"}, kAk47, false},
      {"M700", kAk47, true, {"MENU", "倍率(x2)", "AK-47"}, kM700, true},
      {"PK", kAk47, true, {"MENU", "", "AK-47"}, kPk, true},
      {"AK-47", kRpg7, true, {"MENU", "", ""}, kAk47, true},
      {"ETC", kAk47, false, {"AID(3)", "手榴弾(2)", "BACK"}, kAk47, false},
      {"BACK", kP220, true, {"MENU", "", "AK-47"}, kP220, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    // Items 2, 3, 9 and 11 stand for the extra weapons. Items 8 and 7 are set to 3 and 2 so the
    // ETC page reads AID(3) and the grenade entry reads (2).
    for (int item : {2, 3, 9, 11}) g.my.items_owned[item] = c.owns_extras ? 1 : 0;
    g.my.items_owned[8] = 3;
    g.my.items_owned[7] = 2;
    g.my.CurrentWeapon = c.weapon_before;
    // ChoiceOpen and MenuAtRoot are reset so each case shows that its choice opened the choices
    // and set the root flag itself.
    g.ChoiceOpen = 0;
    g.MenuAtRoot = true;
    ChooseMenu(g, Sjis(c.chosen));
    ExpectLabels(c.labels[0], c.labels[1], c.labels[2]);
    EXPECT_EQ(g.my.CurrentWeapon, c.weapon_after);
    EXPECT_EQ(g.MenuAtRoot, c.at_root);
    EXPECT_EQ(g.ChoiceOpen, 1);
  }
}

TEST_F(WeaponTest, ZoomEntryCyclesThroughThreeZoomsAndAnUnknownTextDoesNothing) {
  g.my.CurrentWeapon = kM700;
  ShowRootMenu(g);
  for (const char* next : {"倍率(x3)", "倍率(x4)", "倍率(x2)"}) {
    // The label is passed back as stored, without Sjis, because ChoiceText already holds the
    // game's encoding.
    ChooseMenu(g, std::string(g.ChoiceText[2]));
    EXPECT_EQ(ToUtf8(g.ChoiceText[2]), next);
  }
  // After three choices the zoom has gone x3, x4, x2, and ScopeZoom is back at 0.
  EXPECT_EQ(g.my.ScopeZoom, 0);

  g.ChoiceOpen = 0;
  // Text matching no entry leaves the choices closed and the root labels as they were.
  ChooseMenu(g, "SOMETHING");
  EXPECT_EQ(g.ChoiceOpen, 0);
  EXPECT_EQ(ToUtf8(g.ChoiceText[1]), "MENU");
}

TEST_F(WeaponTest, AidHealsTwentyAndRefusesWhenNoneIsLeft) {
  g.actors[0].hp = 10;
  g.my.items_owned[8] = 1;
  // HP goes from 10 to 30, a heal of 20. The labels then show no aid and no grenades, as item 7
  // was never set.
  ChooseMenu(g, "AID(1)");
  EXPECT_EQ(g.actors[0].hp, 30);
  EXPECT_EQ(g.my.items_owned[8], 0);
  EXPECT_EQ(Requests("kaifuku.wav"), 1);
  ExpectLabels("AID(0)", "手榴弾(0)", "BACK");

  ChooseMenu(g, "AID(0)");
  EXPECT_EQ(g.actors[0].hp, 30);
  EXPECT_EQ(Requests("no.wav"), 1);
}

TEST_F(WeaponTest, GrenadeLandsBelowTheHorizonAndAlwaysBreaksTheChain) {
  struct Case {
    int aim_y, lowest_y, highest_y;
  };
  // From actor x -36 and aim x 100, the target x is 136. An aim y of 300 or 220 is kept as it is,
  // while 100 lands anywhere from 220 to 229.
  for (const Case& c : {Case{300, 300, 300}, Case{220, 220, 220}, Case{100, 220, 229}}) {
    SCOPED_TRACE(c.aim_y);
    // Effects are cleared each case so ShotSlot finds only this throw.
    for (int& a : g.effects.Active) a = 0;
    g.actors[0].x = -36;
    g.my.AimX = 100;
    g.my.AimY = c.aim_y;
    g.my.items_owned[7] = 1;
    g.my.Chain = 4;
    ChooseMenu(g, Sjis("手榴弾(1)"));
    const int s = ShotSlot(260);
    ASSERT_GE(s, 0);
    EXPECT_EQ(g.effects.OriginX[s], 300);
    EXPECT_EQ(g.effects.OriginY[s], 200);
    EXPECT_EQ(g.effects.TargetX[s], 136);
    EXPECT_GE(g.effects.TargetY[s], c.lowest_y);
    EXPECT_LE(g.effects.TargetY[s], c.highest_y);
    EXPECT_EQ(g.my.items_owned[7], 0);
    EXPECT_EQ(g.my.Chain, 0);
  }
  for (int& a : g.effects.Active) a = 0;
  g.my.Chain = 4;
  // With no grenade left the chain still drops from 4 to 0, but no grenade effect appears and
  // no.wav plays.
  ChooseMenu(g, Sjis("手榴弾(0)"));
  EXPECT_EQ(g.my.Chain, 0);
  EXPECT_EQ(ShotSlot(260), -1);
  EXPECT_EQ(Requests("no.wav"), 1);
}

}  // namespace
}  // namespace kv
