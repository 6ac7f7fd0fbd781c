#pragma once
#include <string>

#include "platform/draw/colour.h"

namespace kv {

// Ranges of the game's tables (ids index directly).
constexpr int kKindCount = 256;
constexpr int kActorCount = 256;
constexpr int kItemCount = 1000;
constexpr int kSyllableCount = 226;
constexpr int kLogLines = 21;
constexpr int kEffectSlots = 100;
constexpr int kEffectWork = 120;
constexpr int kDifficulties = 4;
constexpr int kRankEntries = 11;

enum Difficulty { kEasy = 0, kNomal = 1, kHard = 2, kExtream = 3 };
enum Weapon { kAk47 = 0, kM700 = 1, kRpg7 = 2, kP220 = 3, kPk = 4 };
// The top-level screen. Both game screens count as the battlefield's: the
// first mission of a run shows on the first, every later one (and the shop
// and clear screen between) on the one a result screen leaves.
enum ScreenModes : int {
  kTitleScreen = -2,
  kDifficultyScreen = -1,
  kFirstMissionScreen = 0,
  kAfterResultScreen = 1,
};
enum ActorType { kSoldier = 1, kFallenSoldier = 2, kObject = 3, kTruck = 4, kArmoured = 5 };

// An actor kind or a live actor (one layout for both).
struct tman {
  std::string spare_text, name, given_name;
  int status_points = 0, gauge = 0, level = 0, experience = 0;
  int hp_max = 0, hp = 0, sp = 0, sp_max = 0, tp = 0;
  int saved_extra[14] = {};
  int base_width = 0, base_height = 0, width = 0, height = 0;
  int active = 0, kind = 0, x = 0, y = 0;
  int target_x = 0, target_y = 0, spawn_x = 0, spawn_y = 0;
  int frame = 0, type = 0, move_period = 0;
  int VIT = 0, MND = 0, STR = 0, INT = 0, DEX = 0, AGI = 0;
  int change_kinds[4] = {};
  // The player's status counters (actor 0).
  int extra_ticks = 0, hp_regen_ticks = 0, sp_regen_ticks = 0, tp_regen_ticks = 0;
  int attack_up_ticks = 0, defence_up_ticks = 0, magic_attack_up_ticks = 0;
  int magic_defence_up_ticks = 0, reflect_ticks = 0, hero_ticks = 0;
  int stomachache_ticks = 0, poison_ticks = 0, paralysis_ticks = 0;
  int faint_ticks = 0, power_ticks = 0;
  int wreck = 0, immune_small_arms = 0, immune_rifle = 0, immune_rocket_shot = 0;
  int hurt_by_blast = 0, hurt_by_rocket = 0, destroyed = 0, random_name = 0;
  int handled = 0, facing = 0;  // rubble shows its damage stage as its frame
  int anim_mode = 0, death_kind = 0, change_odds = 0, enemy = 0;
};

struct titem {
  std::string spare_text, name, description;
  int price = 0, use_effect = 0, use_value = 0;
};

struct tmoji_efe {
  std::string text;
  int color = 0;
};

// The player's persistent record.
struct tmy {
  std::string name;
  int MoveDir = 0, SpareA = 0, BestChain = 0, Difficulty = 0, RetryFlag = 0;
  int Money = 0, Level = 0, LoadCount = 0;
  int items_owned[kItemCount] = {};
  int SecondTable[kItemCount] = {};
  int CurrentWeapon = 0, ScopeZoom = 0, DamageBonus = 0, ShotsFired = 0;
  // The weapon block of 28: its named members, and the rest kept as they are.
  int Magazine[5] = {};
  int Days = 0, Hits = 0, RunsStarted = 0;
  int WeaponSpare[20] = {};  // members 5..15, 17..23, 26, 27 in that order
  // The block of 120: members 105, 108 and 110 live under their own names.
  int Extra[120] = {};
  int PanelCounter = 0, Mission = 0, GroundShift = 0;
  int ExtraTable[100] = {};
  int PairTable[44] = {};  // member 43 lives as GameSpeed
  int GameSpeed = 0;
  int AimX = 0, AimY = 0, HomeX = 0, HomeY = 0;
  int TotalScore = 0, Chain = 0;
  int Scores[kDifficulties][kRankEntries] = {};
  int ClearCount[kDifficulties] = {};
};

// Weapon-block members that ClampPlayerStats holds, as WeaponSpare indexes.
constexpr int kWeaponMember11 = 6;
constexpr int kWeaponMember19 = 13, kWeaponMember20 = 14, kWeaponMember21 = 15;

// The pool of short-lived battlefield effects, as parallel arrays.
struct EffectTable {
  int Active[kEffectSlots] = {};
  int Kind[kEffectSlots] = {};
  int TargetX[kEffectSlots] = {}, TargetY[kEffectSlots] = {};
  int PosX[kEffectSlots] = {}, PosY[kEffectSlots] = {};
  int OriginX[kEffectSlots] = {}, OriginY[kEffectSlots] = {};
  std::string Text[kEffectSlots];
  int Work[kEffectSlots][kEffectWork] = {};
};

// What the last result screen of the run graded (shown by --dump-state).
struct ResultRecord {
  bool shown = false;
  std::string time_grade, chain_grade, hit_grade;  // Shift-JIS, empty = none
  int rank_in = 0;                                 // place 1..10, 0 = not ranked
};

// All game state: one plain record, zero-filled at start.
struct GameState {
  tmy my;
  tman kinds[kKindCount];
  std::string name_syllables[kSyllableCount];
  titem items[kItemCount];
  tman actors[kActorCount];
  int SpawnCursor = 0;
  std::string ChoiceText[5];
  int FireCooldown = 0, ScreenShake = 0;
  int MouseX = 0, MouseY = 0, FireHeld = 0;
  int FrameCounter = 0, TicksThisSecond = 0;
  double NextRetuneTime = 0;
  tmoji_efe message_log[kLogLines];
  Colour GroundColour = kBlack;
  EffectTable effects;
  int EffectCursor = 0;
  int ChoiceOpen = 0;
  int click_wait = 0;
  bool ClearShown = false, MenuAtRoot = false, InMission = false, GameOver = false;
  int HoverLabel = 0;
  int ScreenMode = kFirstMissionScreen;
  int ReloadWeapon = 0, ReloadAmount = 0, ReloadTimer = 0;
  int ResultDelay = 0, MissionSeconds = 0;
  double MissionStartTime = 0;
  int Paused = 0;
  // HUD
  int HudSlideA = 0, HudSlideB = 0, HpShown = 0, LastTarget = 0;
  int TargetOffScreen = 0;
  // Shop
  int ShopSelection = 0;
  ResultRecord last_result;

  // The player actor's x is the horizontal view offset: a world point x
  // shows at view x + ViewOffset().
  int ViewOffset() const { return actors[0].x; }
  int ViewX(int world_x) const { return world_x + ViewOffset(); }
  int WorldX(int view_x) const { return view_x - ViewOffset(); }
  bool OnGameScreens() const { return ScreenMode >= kFirstMissionScreen; }
};

}  // namespace kv
