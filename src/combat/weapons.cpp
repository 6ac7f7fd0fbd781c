// The trigger, the five firearms with their magazines and reloads, and the
// in-mission weapon menu on the three choice labels.
#include "combat/weapons.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "base/data_tables.h"
#include "base/game.h"
#include "base/game_texts.h"
#include "combat/damage.h"
#include "platform/files/text.h"
#include "scene/effect_table.h"
#include "sound/sound.h"

namespace kv {

namespace {

struct Firearm {
  const char* name;
  int spare_item;  // the spare magazine that a reload uses up
  int rounds;      // rounds per reload
  const char* sound;
  int channel;
  int shot_kind;
};

// Indexed by weapon number: FireTick, TryReload and WeaponName read kFirearms[w] directly. Each
// row must therefore sit at the index of its weapon constant (the M700 row at kM700, and so on),
// or a weapon would use another's magazine, sound and shot.
constexpr Firearm kFirearms[] = {
    {"AK-47", kAk47Magazine, 30, "gun.wav", 2, kBullet},
    {"M700", kM700Magazine, 10, "m700.wav", 2, kBullet},
    {"RPG-7", kRpg7Rocket, 1, "rpg.wav", 3, kRocket},
    {"P220", kP220Magazine, 9, "p220.wav", 2, kBullet},
    {"PK", kPkLink, 100, "gun2.wav", 1, kBullet},
};
// Sets the range IsFirearm accepts, so a new row becomes a valid weapon index at once.
constexpr int kFirearmCount = int(std::size(kFirearms));
constexpr int kReloadTicks = 20;
// FireTick fires at 0, then spends three ticks counting this down 3, 2, 1 before the next shot.
constexpr int kHeldCooldown = 3;  // a shot every 4th tick while held

bool IsFirearm(int w) { return w >= 0 && w < kFirearmCount; }

bool Owns(const Game& g, int item) { return g.my.items_owned[item] >= 1; }

// Compares only the first head.size() characters: a text shorter than head gives false, and an
// empty head matches any text.
bool StartsWith(const std::string& text, const std::string& head) {
  return text.compare(0, head.size(), head) == 0;
}

// The scope entry of the root menu, e.g. 倍率(x2) at zoom 0.
std::string ZoomText(const Game& g) {
  // ChooseMenu recognises the zoom entry by rebuilding this text and comparing it. The label
  // therefore matches only while ScopeZoom is unchanged since the menu was shown.
  return Filled(GameText(Tx::kMenuZoom), {std::to_string(g.my.ScopeZoom + 2)});
}

// The pull that found the magazine empty: a spare magazine starts a reload.
void TryReload(Game& g, int w) {
  const Firearm& f = kFirearms[w];
  // Without a spare, nothing happens: the magazine stays empty and each later pull only counts a
  // shot.
  if (g.my.items_owned[f.spare_item] < 1) return;
  PlayWave(g, 2, "reload.wav");
  g.my.items_owned[f.spare_item] -= 1;
  // ReloadTick reads these three. It counts ReloadTimer down and, at zero, adds ReloadAmount to
  // ReloadWeapon's magazine; meanwhile FireTick returns at once.
  g.ReloadWeapon = w;
  g.ReloadAmount = f.rounds;
  g.ReloadTimer = kReloadTicks;
}

void Equip(Game& g, int w) {
  // The root menu is rebuilt after the switch, so its zoom entry shows only for the M700, and the
  // AK-47 shortcut hides while the AK-47 is held.
  PlayWave(g, 0, "soubi.wav");
  g.my.CurrentWeapon = w;
  ShowRootMenu(g);
}

void UseAid(Game& g) {
  // Each kit adds 20 through ChangeHp on actor 0, and the ETC menu is redrawn either way so its
  // count is current.
  if (g.my.items_owned[kAidItem] > 0) {
    g.my.items_owned[kAidItem] -= 1;
    PlayWave(g, 1, "kaifuku.wav");
    ChangeHp(g, 0, 20);
  } else {
    PlayWave(g, 1, "no.wav");
  }
  ShowEtcMenu(g);
}

// A grenade aimed at the sky still lands on the ground just below the horizon.
void ThrowGrenade(Game& g) {
  // my.Chain is reset on every attempt, with or without a grenade.
  g.my.Chain = 0;
  if (g.my.items_owned[kGrenadeItem] > 0) {
    g.my.items_owned[kGrenadeItem] -= 1;
    int y = g.my.AimY;
    if (y < 220) y = 220 + g.Random(10);
    SpawnShot(g, 300, 200, g.WorldX(g.my.AimX), y, kGrenade);
  } else {
    PlayWave(g, 1, "no.wav");
  }
  ShowEtcMenu(g);
}

}  // namespace

// The counts and the shake come before the magazine check. An empty pull, or one that starts a
// reload, therefore still counts as a shot and shakes the screen.
void FireTick(Game& g) {
  if (g.ReloadTimer >= 1) return;
  const int w = g.my.CurrentWeapon;
  // The PK's cooldown is cleared on every call, so it fires on each held tick instead of every
  // fourth.
  if (w == kPk) g.FireCooldown = 0;
  if (g.FireCooldown >= 1) {
    g.FireCooldown -= 1;
    return;
  }
  g.ScreenShake = 1;
  g.my.ShotsFired += 1;
  // A weapon number from a damaged save has no magazine: the pull only counts.
  if (!IsFirearm(w)) return;
  if (g.my.Magazine[w] <= 0) {
    TryReload(g, w);
    return;
  }
  const Firearm& f = kFirearms[w];
  g.my.Magazine[w] -= 1;
  // The PK plays its sound only on even frames, so half of its shots are silent.
  if (w != kPk || g.FrameCounter % 2 == 0) PlayWave(g, f.channel, f.sound);
  // Shots start from view point (300, 400); an aim with y below 199 is taken as 199.
  SpawnShot(g, 300, 400, g.WorldX(g.my.AimX), std::max(g.my.AimY, 199), f.shot_kind);
  // A rocket clears FireHeld, so one press fires one rocket; the autoplay reads FireHeld 0 as its
  // cue to release the button.
  if (w == kRpg7) {
    g.FireHeld = 0;
    g.FireCooldown = 0;
  } else {
    g.FireCooldown = kHeldCooldown;
  }
}

// The magazine filled is ReloadWeapon, fixed when the reload began, so switching weapons
// mid-reload still fills the one that ran dry.
void ReloadTick(Game& g) {
  if (g.ReloadTimer < 1) return;
  g.ReloadTimer -= 1;
  if (g.ReloadTimer <= 0 && IsFirearm(g.ReloadWeapon)) {
    g.my.Magazine[g.ReloadWeapon] += g.ReloadAmount;
  }
}

// Only labels 1 to 3 are written; index 0 stays unused. The autoplay acts on the menu only while
// ChoiceOpen is 1.
void SetChoices(Game& g, const std::string& t1, const std::string& t2, const std::string& t3) {
  g.ChoiceText[1] = t1;
  g.ChoiceText[2] = t2;
  g.ChoiceText[3] = t3;
  g.ChoiceOpen = 1;
}

void ShowRootMenu(Game& g) {
  PlayWave(g, 0, "menu.wav");
  g.MenuAtRoot = true;
  SetChoices(g, "MENU", g.my.CurrentWeapon == kM700 ? ZoomText(g) : "",
             g.my.CurrentWeapon != kAk47 ? "AK-47" : "");
}

void ShowEtcMenu(Game& g) {
  SetChoices(g, "AID(" + std::to_string(g.my.items_owned[kAidItem]) + ")",
             Filled(GameText(Tx::kMenuGrenade), {std::to_string(g.my.items_owned[kGrenadeItem])}), "BACK");
}

void ChooseMenu(Game& g, const std::string& text) {
  if (!text.empty()) g.MenuAtRoot = false;
  if (text == "MENU") {
    SetChoices(g, "WEAPON", "ETC", Owns(g, kP220Item) || Owns(g, kPkItem) ? "WEAPON 2" : "");
  } else if (text == ZoomText(g)) {
    // Cycles 0, 1, 2, 0, shown as x2, x3, x4; a value outside 0..2 is left as it is.
    if (g.my.ScopeZoom >= 0 && g.my.ScopeZoom <= 2) g.my.ScopeZoom = (g.my.ScopeZoom + 1) % 3;
    ShowRootMenu(g);
  } else if (text == "WEAPON") {
    SetChoices(g, "AK-47", Owns(g, kM700Item) ? "M700" : "", Owns(g, kRpg7Item) ? "RPG-7" : "");
  } else if (text == "AK-47") {
    Equip(g, kAk47);
  } else if (text == "M700") {
    Equip(g, kM700);
  } else if (text == "RPG-7") {
    Equip(g, kRpg7);
  } else if (text == "WEAPON 2") {
    SetChoices(g, Owns(g, kP220Item) ? "P220" : "", Owns(g, kPkItem) ? "PK" : "", "BACK");
  } else if (text == "P220") {
    Equip(g, kP220);
  } else if (text == "PK") {
    Equip(g, kPk);
  } else if (text == "ETC") {
    ShowEtcMenu(g);
  } else if (StartsWith(text, "AID")) {
    UseAid(g);
  } else if (StartsWith(text, Sjis("手榴弾"))) {
    ThrowGrenade(g);
  } else if (text == "BACK") {
    ShowRootMenu(g);
  }
}

const char* WeaponName(int weapon) { return IsFirearm(weapon) ? kFirearms[weapon].name : ""; }

}  // namespace kv
