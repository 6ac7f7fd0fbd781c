// The shot hit test, explosions and the enemy's rifle fire.

#include "combat/shot_hits.h"

#include <string>

#include "scene/effect_kinds.h"
#include "scene_fixture.h"
#include "sound/sound.h"

namespace kv::test {
namespace {

// Sets up a scrolled view and an AK-47 with damage bonus 2 and a chain of 5, so each test can tell
// whether a shot kept or broke the chain, and how many hits it counted.
class HitTest : public SceneTest {
 protected:
  HitTest() {
    g().actors[0].x = 40;  // the view is scrolled: world x + 40 = view x
    g().my.CurrentWeapon = kAk47;
    // With a bonus of 2, the damage checked below is a roll plus the weapon's base plus 2.
    g().my.DamageBonus = 2;
    g().my.Chain = 5;
    g().my.Hits = 0;
  }
  // A truck takes every bullet without a roll.
  tman& Truck(int id, int x, int y) { return PlaceActor(id, 7, x, y, 20, 15); }
  // The kind and text of the last effect spawned.
  int LastKind() { return fx().Kind[g().EffectCursor]; }
  const std::string& LastText() { return fx().Text[g().EffectCursor]; }
};

TEST_F(HitTest, NearestActorFirstAndTheLowerIdOnATie) {
  Truck(1, 100, 300);
  Truck(2, 100, 310);
  // Depth 305 lies within both boxes; the truck at 310 takes the bullet and the one at 300 stays
  // whole, so the greater depth counts as nearer.
  ShotHitTest(g(), 140, 305);
  EXPECT_EQ(g().actors[1].hp, 100);
  EXPECT_LT(g().actors[2].hp, 100);
  EXPECT_EQ(g().LastTarget, 2);
  EXPECT_EQ(g().my.Hits, 1);
  // A hit leaves the chain as it was.
  EXPECT_EQ(g().my.Chain, 5);

  Truck(3, 200, 250);
  Truck(4, 205, 250);
  // World x 203 lies inside both boxes at the same depth, so the lower id takes the bullet.
  ShotHitTest(g(), 243, 250);
  EXPECT_LT(g().actors[3].hp, 100);
  EXPECT_EQ(g().actors[4].hp, 100);
  EXPECT_EQ(g().LastTarget, 3);
}

TEST_F(HitTest, LargeBoxesShrinkAndOnlyDepthsOfTheFieldCount) {
  Truck(1, 100, 300);  // 20 x 15 half-size: view box 123..157 x 288..312 inside
  // The edge of the shrunk box is itself a miss: x 123 leaves the truck whole and resets the
  // chain, while (124,311), just inside, hits.
  ShotHitTest(g(), 123, 300);
  EXPECT_EQ(g().actors[1].hp, 100);
  EXPECT_EQ(g().my.Chain, 0);
  ShotHitTest(g(), 124, 311);
  EXPECT_LT(g().actors[1].hp, 100);

  g().my.Chain = 5;
  // Depths 198 and 401 lie outside the field, so trucks there are not hit even when the shot lands
  // on them.
  Truck(2, 300, 198);
  Truck(3, 300, 401);
  ShotHitTest(g(), 340, 198);
  ShotHitTest(g(), 340, 401);
  EXPECT_EQ(g().actors[2].hp, 100);
  EXPECT_EQ(g().actors[3].hp, 100);
  EXPECT_EQ(g().my.Chain, 0);
}

TEST_F(HitTest, ADodgingSoldierPassesTheBulletOn) {
  // At depth 350 an AK-47 bullet hits a soldier 95 times in 100.
  g().rng.Seed(SeedWhere([](Lcg& r) { return r.Next(100) >= 95; }));
  PlaceActor(1, 1, 100, 350);
  Truck(2, 100, 340);
  // The soldier at depth 350 is nearer and is tried first; his dodge lets the bullet reach the
  // truck behind him, and the chain holds.
  ShotHitTest(g(), 140, 345);
  EXPECT_EQ(g().actors[1].hp, 100);
  EXPECT_LT(g().actors[2].hp, 100);
  EXPECT_EQ(g().LastTarget, 2);
  EXPECT_EQ(g().my.Chain, 5);

  // With nothing behind him the bullet is a miss.
  g().actors[2].active = 0;
  // Reseeding repeats the same dodge roll for the second shot.
  g().rng.Seed(SeedWhere([](Lcg& r) { return r.Next(100) >= 95; }));
  ShotHitTest(g(), 140, 345);
  EXPECT_EQ(g().actors[1].hp, 100);
  EXPECT_EQ(g().my.Hits, 1);
  EXPECT_EQ(g().my.Chain, 0);
}

struct ChanceCase {
  int weapon;
  int y;
  int chance;
};

TEST_F(HitTest, SoldiersFarBackAreHarderToHitWithTheAk47) {
  // For the AK-47 the chance to hit steps through 50, 70, 85 and 95 as the depth passes 220, 240
  // and 260; the M700 and the PK use 90 at the depths shown.
  const ChanceCase cases[] = {
      {kAk47, 220, 50}, {kAk47, 221, 70}, {kAk47, 240, 70}, {kAk47, 241, 85},
      {kAk47, 260, 85}, {kAk47, 261, 95}, {kM700, 220, 90}, {kPk, 300, 90},
  };
  for (const ChanceCase& c : cases) {
    g().my.CurrentWeapon = c.weapon;
    for (bool hits : {true, false}) {
      // A roll below the chance hits, so chance − 1 must hit and the chance itself must miss.
      const int roll = hits ? c.chance - 1 : c.chance;
      g().rng.Seed(SeedWhere([roll](Lcg& r) { return r.Next(100) == roll; }));
      // PlaceActor resets hp to 100 each round, so hp below 100 means this shot hit.
      tman& soldier = PlaceActor(1, 1, 100, c.y);
      ShotHitTest(g(), 140, c.y);
      EXPECT_EQ(soldier.hp < 100, hits) << "weapon " << c.weapon << " y " << c.y;
    }
  }
}

TEST_F(HitTest, AWreckStopsTheBulletAndKeepsTheChain) {
  tman& wreck = PlaceActor(1, 8, 100, 350, 20, 15);
  wreck.wreck = 1;
  wreck.hp = 0;
  Truck(2, 100, 340);
  // The wreck at depth 350 is nearer and catches the bullet even at 0 hp, so the truck behind it
  // is spared.
  ShotHitTest(g(), 140, 345);
  EXPECT_EQ(wreck.hp, 0);
  EXPECT_EQ(g().actors[2].hp, 100);
  EXPECT_EQ(g().my.Hits, 0);
  EXPECT_EQ(g().my.Chain, 5);
  EXPECT_EQ(g().LastTarget, 1);
  EXPECT_EQ(LastKind(), 254);  // grey sparks
}

TEST_F(HitTest, TheM700CountsAHitOnTheArmouredVehicleButDoesNoDamage) {
  g().my.CurrentWeapon = kM700;
  // Holding fire and a set cooldown show that an M700 hit clears both.
  g().FireHeld = 1;
  g().FireCooldown = 3;
  tman& bmp = PlaceActor(1, 9, 100, 300, 25, 15);
  bmp.immune_rifle = 1;
  ShotHitTest(g(), 140, 300);
  EXPECT_EQ(bmp.hp, 100);
  EXPECT_EQ(g().my.Hits, 1);
  EXPECT_EQ(g().FireHeld, 0);  // the bolt needs a new click
  EXPECT_EQ(g().FireCooldown, 0);
  EXPECT_EQ(LastKind(), 254);
  // Grey sparks of size 8, the same as this vehicle kind shows in the impact table below.
  EXPECT_EQ(LastText(), "8");
}

struct RowCase {
  int weapon;
  int spread, base;
  int tman::*immune;
  bool holds_fire;  // automatic weapons keep firing while held
};

TEST_F(HitTest, EachFirearmHasItsDamageRow) {
  const RowCase cases[] = {
      {kAk47, 5, 1, &tman::immune_small_arms, true},
      {kM700, 5, 5, &tman::immune_rifle, false},
      {kRpg7, 5, 300, &tman::immune_rocket_shot, false},
      {kP220, 3, 1, &tman::immune_small_arms, false},
      {kPk, 5, 1, &tman::immune_small_arms, true},
  };
  for (const RowCase& c : cases) {
    g().my.CurrentWeapon = c.weapon;
    g().FireHeld = 1;
    tman& truck = Truck(1, 100, 300);
    // A copy of the generator predicts the damage roll: hp falls by a roll below the spread, plus
    // the base, plus the bonus of 2. For the RPG-7 that is 100 − (r + 300 + 2).
    Lcg copy = g().rng;
    ShotHitTest(g(), 140, 300);
    EXPECT_EQ(truck.hp, 100 - (copy.Next(c.spread) + c.base + 2)) << "weapon " << c.weapon;
    EXPECT_EQ(g().FireHeld == 1, c.holds_fire) << "weapon " << c.weapon;

    // Truck refills slot 1 with fresh fields, then the weapon's immunity flag is set through the
    // member pointer; the shot still counts as a hit but leaves hp at 100.
    tman& armoured = Truck(1, 100, 300);
    armoured.*c.immune = 1;
    const int hits = g().my.Hits;
    ShotHitTest(g(), 140, 300);
    EXPECT_EQ(armoured.hp, 100) << "weapon " << c.weapon;
    EXPECT_EQ(g().my.Hits, hits + 1);
  }
}

TEST_F(HitTest, SwitchingWeaponsWhileTheBulletFliesChangesItsDamage) {
  tman& truck = Truck(1, 100, 250);
  SpawnShot(g(), 300, 400, 100, 250, 259);  // world target: 6 passes
  Pass();
  // Switching weapons after the first pass still gives the RPG-7's damage, so damage is worked out
  // when the bullet lands, not when it is fired.
  g().my.CurrentWeapon = kRpg7;
  Lcg copy = g().rng;
  while (fx().Active[1] >= 1) {
    // Copying before each pass leaves the copy at its state before the last pass, the pass on
    // which the bullet lands and rolls.
    copy = g().rng;
    Pass();
  }
  EXPECT_EQ(truck.hp, 100 - (copy.Next(5) + 300 + 2));
}

struct ReactionCase {
  int kind;
  int width, height;
  int effect;  // 0: none
  const char* size;
};

TEST_F(HitTest, EachActorKindShowsItsImpact) {
  const ReactionCase cases[] = {
      {1, 15, 15, 161, "15"}, {5, 12, 13, 161, "12"}, {3, 14, 15, 252, "14"},
      {7, 20, 16, 252, "16"}, {8, 20, 15, 254, "8"},  {9, 25, 15, 254, "8"},
      {10, 25, 9, 254, "5"},  {6, 20, 20, 0, ""},
  };
  for (const ReactionCase& c : cases) {
    g().rng.Seed(SeedWhere([](Lcg& r) { return r.Next(100) < 50; }));  // soldiers are hit
    PlaceActor(1, c.kind, 100, 300, c.width, c.height);
    const int cursor = g().EffectCursor;
    // View point (141,301) is world x 101, inside every box. For kinds 1, 5, 3 and 7 the size text
    // is the actor's height; kinds 8 to 10 show grey sparks.
    ShotHitTest(g(), 141, 301);
    EXPECT_EQ(g().LastTarget, 1);
    if (c.effect == 0) {
      // Kind 6 spawns no effect, so the cursor stays put.
      EXPECT_EQ(g().EffectCursor, cursor) << "kind " << c.kind;
      continue;
    }
    EXPECT_EQ(LastKind(), c.effect) << "kind " << c.kind;
    EXPECT_EQ(LastText(), c.size) << "kind " << c.kind;
    EXPECT_EQ(fx().TargetX[g().EffectCursor], 141);
    EXPECT_EQ(fx().TargetY[g().EffectCursor], 301);
  }
}

TEST_F(HitTest, RubbleShowsUpToFiveDamageStages) {
  tman& rubble = PlaceActor(1, 3, 100, 300);
  rubble.hp = 1000;
  for (int shot = 1; shot <= 7; ++shot) {
    ShotHitTest(g(), 140, 300);
    // The frame rises by one with each hit and stops at 5.
    EXPECT_EQ(rubble.frame, std::min(shot, 5));
  }
}

// Enemy rifle fire: the damage for the first draw r = 0 and r = 1.
struct RifleCase {
  int difficulty, move_dir, view_offset, weapon;
  int origin_y, target_x;
  int if_r0, if_r1;
};

TEST_F(SceneTest, EnemyRifleDamageFollowsDepthAimDifficultyAndScope) {
  const RifleCase cases[] = {
      {kHard, 0, 0, kAk47, 320, 300, 8, 12},    // near shooter, dead centre: 4 x (r + 2)
      {kHard, 0, 0, kAk47, 320, 150, 0, 0},     // off to the side
      {kHard, 0, 0, kM700, 320, 150, 1, 1},     // the scope view is exposed
      {kEasy, 0, 0, kAk47, 320, 300, 6, 10},    // EASY takes off twice
      {kNomal, 0, 0, kAk47, 260, 260, 1, 3},    // 2 x (r + 1), less one
      {kHard, 0, 0, kAk47, 310, 210, 2, 3},     // a graze
      {kExtream, 0, 0, kAk47, 251, 326, 2, 4},  // 2 x (r + 1)
      {kHard, 0, 0, kAk47, 200, 500, 0, 1},     // the far edges keep it
      {kHard, 0, 0, kAk47, 200, 100, 0, 1},
      {kHard, 1, 0, kAk47, 200, 300, 0, 0},     // moving: r - 1, nothing in the centre
      {kHard, 1, 0, kAk47, 200, 50, -1, 0},
      {kHard, 3, 300, kAk47, 200, 50, 0, 1},    // pinned at the scroll's end
      {kHard, 1, -300, kAk47, 200, 50, 0, 1},
      {kEasy, 0, 0, kM700, 200, 280, 1, 3},
  };
  for (const RifleCase& c : cases) {
    g().my.Difficulty = c.difficulty;
    g().my.MoveDir = c.move_dir;
    // actors[0].x is the scroll offset, so the pinned cases set it to +300 or −300.
    g().actors[0].x = c.view_offset;
    g().my.CurrentWeapon = c.weapon;
    for (int r : {0, 1}) {
      // Seeds so that the first draw of Next(2) gives r; EnemyShotDamage is called directly, with
      // no shot in flight.
      g().rng.Seed(SeedWhere([r](Lcg& probe) { return probe.Next(2) == r; }));
      EXPECT_EQ(EnemyShotDamage(g(), c.origin_y, c.target_x), r == 0 ? c.if_r0 : c.if_r1)
          << "difficulty " << c.difficulty << " origin " << c.origin_y << " impact "
          << c.target_x << " r " << r;
    }
  }
}

TEST_F(SceneTest, EnemyRifleShotThatMissesMayWhizz) {
  g().my.Difficulty = kNomal;
  g().actors[0].hp = g().actors[0].hp_max = 100;
  // The damage draw, then the whizz: 0 plays "miss.wav".
  g().rng.Seed(SeedWhere([](Lcg& r) {
    r.Next(2);
    return r.Next(6) == 0;
  }));
  // Kind 255 from depth 320 lands at x 150, away from the centre, and this shot does no damage.
  SpawnShot(g(), 100, 320, 150, 380, 255);
  // The shot lands on the fifth pass, so no sound plays before it.
  for (int i = 0; i < 4; ++i) Pass();
  EXPECT_FALSE(g().sound.Requested("miss.wav"));
  Pass();
  EXPECT_TRUE(g().sound.Requested("miss.wav"));
  EXPECT_EQ(g().sound.recent[g().sound.count - 1].channel, 4);
  EXPECT_EQ(g().actors[0].hp, 100);
}

TEST_F(SceneTest, EnemyRifleShotOnTargetHurtsThePlayer) {
  g().my.Difficulty = kHard;
  g().actors[0].hp = g().actors[0].hp_max = 100;
  SpawnShot(g(), 100, 320, 300, 380, 255);
  for (int i = 0; i < 4; ++i) Pass();
  Lcg copy = g().rng;
  Pass();
  // Hard difficulty, a near shooter and dead centre give 4 × (r + 2), matching the first rifle
  // case.
  EXPECT_EQ(g().actors[0].hp, 100 - 4 * (copy.Next(2) + 2));
}

class ExplodeTest : public HitTest {
 protected:
  tman& Blastable(int id, int x, int y) {
    tman& a = PlaceActor(id, 1, x, y);
    // Sets hurt_by_blast on the soldier so the blast checks include it.
    a.hurt_by_blast = 1;
    return a;
  }
  // The first slot after `from` holding an effect of `kind`, or -1.
  int FindEffect(int kind, int from = 0) {
    for (int i = from; i < kEffectSlots; ++i) {
      if (fx().Active[i] >= 1 && fx().Kind[i] == kind) return i;
    }
    return -1;
  }
};

TEST_F(ExplodeTest, GrenadeBlastCoversABoxThreeTimesWiderThanDeep) {
  // Depth 300: size 15, reach 60 across and 20 in depth, in world x.
  Blastable(1, 259, 300);
  Blastable(2, 260, 300);
  Blastable(3, 141, 319);
  Blastable(4, 200, 320);
  Blastable(5, 200, 281);
  PlaceActor(6, 9, 200, 300);  // the armoured vehicle shrugs off blasts
  tman& dead = Blastable(7, 200, 300);
  dead.hp = 0;
  Lcg copy = g().rng;
  Explode(g(), 200, 300, 0);
  // Caught actors lie 59 across or 19 deep from the centre, while those at 60 or 20 are left out,
  // so the reach is strict. Each caught actor loses a roll below 10 plus 30, and the rolls are
  // drawn in id order.
  for (int id : {1, 3, 5}) EXPECT_EQ(g().actors[id].hp, 100 - (copy.Next(10) + 20 + 10)) << id;
  for (int id : {2, 4, 6}) EXPECT_EQ(g().actors[id].hp, 100) << id;
  // An actor already at 0 hp stays at 0.
  EXPECT_EQ(dead.hp, 0);

  // Fireball, smoke and debris at the view point, sized by depth.
  EXPECT_EQ(fx().Kind[1], 147);
  // The view point is world x 200 + 40.
  EXPECT_EQ(fx().TargetX[1], 240);
  EXPECT_EQ(fx().Text[1], "15");
  EXPECT_EQ(fx().Kind[2], 146);
  EXPECT_EQ(fx().Kind[3], 159);
  EXPECT_EQ(fx().TargetY[3], 307);
  // Then a burst on each actor caught.
  EXPECT_EQ(fx().Kind[4], 147);
  // Actor 1's burst sits at its world x 259 + 40 = 299.
  EXPECT_EQ(fx().TargetX[4], 299);
  EXPECT_EQ(fx().Text[4], "15");
  EXPECT_EQ(g().my.Chain, 5);
  EXPECT_FALSE(g().sound.Requested("bom.wav"));  // the grenade plays its own
}

TEST_F(ExplodeTest, RocketOnTheArmouredVehicleHitsItDirectly) {
  tman& bmp = PlaceActor(1, 9, 200, 300, 25, 15);
  bmp.hurt_by_rocket = 1;
  bmp.hp = 600;
  Blastable(2, 220, 300);
  Lcg copy = g().rng;
  Explode(g(), 210, 305, 1);
  // The soldier's roll is drawn before the vehicle's, so the copy gives them in that order; the
  // vehicle then loses 400 plus a roll below 100.
  const int soldier_loss = copy.Next(10) + 20 + 10;
  EXPECT_EQ(g().actors[2].hp, 100 - soldier_loss);
  const int loss = 600 - bmp.hp;
  EXPECT_EQ(loss, copy.Next(100) + 400);
  EXPECT_GE(loss, 400);
  EXPECT_LE(loss, 499);
  EXPECT_EQ(g().my.Hits, 1);
  EXPECT_EQ(g().my.Chain, 5);
  // The blast ring sits at the hit point in view x (210 + 40) and 5 below its depth (305 + 5); the
  // other ring sits on the vehicle at (240,300).
  EXPECT_EQ(fx().Kind[1], 190);
  EXPECT_EQ(fx().TargetX[1], 250);
  EXPECT_EQ(fx().TargetY[1], 310);
  const int ring = FindEffect(189);
  ASSERT_GE(ring, 0);
  EXPECT_EQ(fx().TargetX[ring], 240);
  EXPECT_EQ(fx().TargetY[ring], 300);
  EXPECT_TRUE(g().sound.Requested("bom.wav"));
  // The bang is requested on channel 4.
  EXPECT_EQ(g().sound.recent[g().sound.count - 1].channel, 4);
}

TEST_F(ExplodeTest, RocketThatHitsNoVehicleBreaksTheChain) {
  tman& bmp = PlaceActor(1, 9, 200, 300, 25, 15);
  bmp.hurt_by_rocket = 1;
  // World x 225 lies at the edge of a box of half-width 25 around 200, counts as outside, and so
  // the rocket hits nothing and breaks the chain.
  Explode(g(), 225, 300, 1);  // just outside its box
  EXPECT_EQ(bmp.hp, 100);
  EXPECT_EQ(g().my.Chain, 0);
  EXPECT_EQ(g().my.Hits, 0);
}

TEST_F(ExplodeTest, ShellOnThePlayerHurtsHimAndFlashesTheScreen) {
  g().actors[0].hp = g().actors[0].hp_max = 100;
  Blastable(1, 150, 300);  // 4 x 60 = 240 across reaches him
  Lcg copy = g().rng;
  Explode(g(), 10, 300, 2);
  // The player loses a roll below 10 plus 10, and that roll is drawn before the soldier's.
  EXPECT_EQ(g().actors[0].hp, 100 - (copy.Next(10) + 10));
  EXPECT_EQ(g().actors[1].hp, 100 - (copy.Next(10) + 20 + 10));
  const int flash = FindEffect(257);
  ASSERT_GE(flash, 0);
  const int near = FindEffect(147, flash);
  ASSERT_GE(near, 0);
  EXPECT_EQ(fx().TargetY[near], 290);
  // The shell's effects come out larger than a grenade's at the same depth: texts 30 and 60
  // against 15.
  EXPECT_EQ(fx().Text[near], "30");
  const int debris = FindEffect(159);
  ASSERT_GE(debris, 0);
  // The debris is placed at view x 10 + 40 = 50.
  EXPECT_EQ(fx().TargetX[debris], 50);
  EXPECT_EQ(fx().TargetY[debris], 330);
  EXPECT_EQ(fx().Text[debris], "60");
  EXPECT_FALSE(g().sound.Requested("bom.wav"));
}

TEST_F(ExplodeTest, GrenadeLandsWithABang) {
  Blastable(1, 100, 300);
  SpawnShot(g(), 300, 200, 100, 300, 260);  // 13 passes
  while (fx().Active[1] >= 1) Pass();
  // Unlike a direct Explode call with kind 0, the landing grenade shot plays bom.wav itself.
  EXPECT_TRUE(g().sound.Requested("bom.wav"));
  EXPECT_LT(g().actors[1].hp, 100);
  EXPECT_GE(FindEffect(159), 0);
}

}  // namespace
}  // namespace kv::test
