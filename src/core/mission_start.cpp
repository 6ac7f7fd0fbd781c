/*
 * Sets up the battlefield each time a mission begins. StartMission resets the per-mission
 * counters, effects and log, and empties every actor slot but the player's. When mission 0 starts
 * without a retry it also hands out a new run's money, items and hit points from a table chosen by
 * difficulty. It then spawns the actors listed for the mission's number. Spawn positions come from
 * g.Random, so under a fixed seed the order of the draws decides where everything lands.
 */
#include "core/mission_start.h"

#include "base/data_tables.h"
#include "base/game.h"
#include "base/saturating.h"
#include "combat/actors.h"
#include "combat/damage.h"
#include "combat/weapons.h"
#include "core/main_window.h"
#include "meta/message_log.h"
#include "platform/draw/canvas.h"
#include "scene/effect_table.h"
#include "sound/sound.h"

namespace kv {

namespace {

// What a new run hands the player, by difficulty.
struct NewRunRow {
  // One value per thing a new run sets; armoured_hp goes to the hp_max of the whole kBmpKind kind,
  // not to any one actor.
  int money, magazines, aid_kits, hp_max, damage_bonus, armoured_hp;
};
// Indexed by my.Difficulty; for example, the HARD row gives 1000 money, 4 AK47 magazines, 1 aid
// kit, a player hp_max of 30, damage bonus 1 and 400 hp for kBmpKind.
constexpr NewRunRow kNewRun[kDifficulties] = {
    {3000, 10, 3, 40, 3, 300},  // EASY
    {2000, 6, 2, 35, 2, 350},   // NOMAL
    {1000, 4, 1, 30, 1, 400},   // HARD
    {500, 3, 0, 20, 0, 450},    // EXTREAM
};
// Copied slot by slot into my.Magazine[0..4] at the start of every new run.
constexpr int kStartMagazine[5] = {30, 10, 2, 9, 100};

void StartNewRun(Game& g) {
  tmy& my = g.my;
  // A saturating add, so the counter stops at its top instead of wrapping.
  my.RunsStarted = SaturatedSum(my.RunsStarted, 1);
  PlayWave(g, 3, "start3.wav");
  my.CurrentWeapon = kAk47;
  my.ShotsFired = my.Hits = my.Chain = my.TotalScore = 0;
  for (int w = 0; w < 5; ++w) my.Magazine[w] = kStartMagazine[w];
  // Every owned item is cleared before the AK47 is handed back, so nothing carries over from an
  // earlier run.
  for (int& n : my.items_owned) n = 0;
  my.items_owned[kAk47Item] = 1;
  if (my.Difficulty == kEasy) my.items_owned[kP220Item] = 1;
  const int d = my.Difficulty;
  // With an out-of-range difficulty the table is skipped, and money, magazines, aid kits, bonus
  // and hp_max keep their old values.
  if (d >= 0 && d < kDifficulties) {
    const NewRunRow& row = kNewRun[d];
    my.Money = row.money;
    my.items_owned[kAk47Magazine] = row.magazines;
    my.items_owned[kAidItem] = row.aid_kits;
    g.actors[0].hp_max = row.hp_max;
    my.DamageBonus = row.damage_bonus;
    g.kinds[kBmpKind].hp_max = row.armoured_hp;
  }
  // Set after hp_max so the player starts the run at full health.
  g.actors[0].hp = g.actors[0].hp_max;
}

// Each spawn draws its y first, then its x.
void SpawnMany(Game& g, int count, int kind, int y_range, int y_base) {
  // Swapping the two Random calls would move every spawn of a seeded run.
  for (int i = 0; i < count; ++i) {
    const int y = g.Random(y_range) + y_base;
    const int x = g.Random(1200) - 300;
    Spawn(g, x, y, kind);
  }
}

void SpawnArmouredPair(Game& g) {
  // Each of the two kBmpKind actors gets its own y draw, offset by 250.
  for (int x : {-150, 750}) Spawn(g, x, g.Random(50) + 250, kBmpKind);
}

// Only mission 0 loads a sky and sets the ground colour; any other number keeps the ones already
// there, and a number outside 0..3 spawns nothing.
void PlaceMissionActors(Game& g) {
  switch (g.my.Mission) {
    case 0:
      LoadSkyPicture(g, "sky.jpg");
      g.GroundColour = Rgb(136, 119, 68);
      SpawnMany(g, 10, kSoldierKind, 90, 220);
      SpawnMany(g, 60, kRubbleKind, 100, 199);
      break;
    case 1:
      SpawnMany(g, 10, kSoldierKind, 100, 199);
      SpawnMany(g, 60, kRubbleKind, 100, 199);
      SpawnMany(g, 3, kTruckKind, 50, 250);
      break;
    case 2:
      SpawnMany(g, 10, kSoldierKind, 100, 199);
      SpawnMany(g, 60, kRubbleKind, 100, 199);
      SpawnArmouredPair(g);
      break;
    case 3:
      SpawnMany(g, 10, kSoldierKind, 100, 199);
      SpawnMany(g, 60, kRubbleKind, 100, 199);
      SpawnArmouredPair(g);
      SpawnMany(g, 3, kTruckKind, 50, 250);
      break;
    default:
      break;
  }
}

}  // namespace

// Names and the other fields are overwritten by spawning.
void EmptyActors(Game& g) {
  // Starts at 1 so that slot 0, the player, keeps its position and hit points.
  for (int a = 1; a < kActorCount; ++a) {
    tman& t = g.actors[a];
    t.destroyed = t.active = t.x = t.y = t.target_x = t.target_y = t.hp = 0;
    t.base_width = t.base_height = t.width = t.height = t.hp_max = t.kind = t.enemy = 0;
    t.type = t.move_period = t.change_odds = t.wreck = t.hurt_by_rocket = t.hurt_by_blast = 0;
    t.immune_small_arms = t.immune_rocket_shot = t.immune_rifle = 0;
    for (int& k : t.change_kinds) k = 0;
    t.death_kind = t.spawn_x = t.spawn_y = t.anim_mode = t.frame = 0;
  }
}

void StartMission(Game& g) {
  g.form.sel1.visible = g.form.sel2.visible = g.form.sel3.visible = true;
  g.SpawnCursor = 255;
  g.EffectCursor = 0;
  EmptyActors(g);
  tman& player = g.actors[0];
  player.hp = player.hp_max;
  g.GameOver = false;
  g.ResultDelay = 0;
  g.my.Chain = 0;
  g.my.BestChain = 0;
  g.FireHeld = 0;
  g.my.MoveDir = 0;
  g.FireCooldown = 0;
  ClearEffects(g);
  g.my.GroundShift = 0;
  g.MissionSeconds = 0;
  g.MissionStartTime = g.Now();
  ClearLog(g);
  player.x = 0;
  player.y = -50;
  // Only an unretried mission 0 starts a new run; a retried mission 0 keeps the record as it
  // stands.
  if (g.my.Mission == 0 && g.my.RetryFlag == 0) StartNewRun(g);
  if (g.my.Mission > 0) PlayWave(g, 3, "start2.wav");
  // Runs after EmptyActors, so the spawns fill cleared slots.
  PlaceMissionActors(g);
  g.InMission = true;
  MovePlayer(g, 0);
  SpawnText(g, 300, 200, kBanner, ">>> MISSION " + std::to_string(g.my.Mission) + " <<<");
  g.my.CurrentWeapon = kAk47;
  SetChoices(g, "MENU", "", "");
}

void LoadSkyPicture(Game& g, const std::string& name) {
  // A missing or bad picture leaves the current sky untouched.
  if (!LoadOptionalPicture(g, name)) return;
  // The width is forced to 720 and the height is kept; then the loader image is drawn at the
  // origin.
  g.SkyPicture().SetSize(720, g.SkyPicture().Height());
  g.SkyPicture().canvas().Draw(0, 0, g.form.haikei.picture);
}

}  // namespace kv
