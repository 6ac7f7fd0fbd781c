/*
 * Plays the game by making up input. Before each tick, BeforeTick reads the game state, picks one
 * step for the current screen and sends pointer, button and key events through deliver_. Steps
 * that need the game to react set wait_, so the next ticks pass idle. left_held_, right_held_ and
 * the pointer position mirror what has been sent: Release sends an Up only for a held button, and
 * Press moves the pointer first when it is elsewhere. In a mission the order is heal, choose a
 * target, switch weapon, scroll, then aim and fire, one menu key per tick.
 */
#include "core/autoplay.h"

#include <cstdlib>
#include <string>

#include "base/data_tables.h"
#include "base/game.h"
#include "combat/weapons.h"
#include "platform/files/text.h"

namespace kv {

namespace {

// Choice label n is chosen with kLabelKeys[n]. Slot 0 is never sent, because choice 0 means
// nothing matched, and V is sent instead.
constexpr int kLabelKeys[4] = {0, vk::kZ, vk::kX, vk::kC};
constexpr int kReadingTicks = 36;

bool LiveEnemy(const tman& a) { return a.active >= 1 && a.hp >= 1 && a.enemy >= 1; }

// What the player buys between missions, in order of need: rockets once the
// armoured vehicles come, magazines, first-aid kits, then the machine gun.
struct Purchase {
  const char* entry;  // the shop's entry text
  int item;
  int want;           // buy until this many are owned
  int from_mission;   // offered from this mission number on
};
// Scanned from the top on each shop tick, so the order is the priority. The AK-47 magazines appear
// twice: first bought up to 6 and, once the entries between are stocked, up to 9.
constexpr Purchase kShoppingList[] = {
    {"RPG-7", kRpg7Item, 1, 1},        {"RPG-7用擲弾", kRpg7Rocket, 4, 1}, {"AK-47用弾倉", kAk47Magazine, 6, 0},
    {"AID", kAidItem, 3, 0},           {"PK", kPkItem, 1, 1},              {"PK用弾薬リンク", kPkLink, 2, 1},
    {"AK-47用弾倉", kAk47Magazine, 9, 0}, {"手榴弾", kGrenadeItem, 2, 0},
};

}  // namespace

Autoplay::Autoplay(Game& g, int difficulty, Deliver deliver)
    : g_(g), deliver_(std::move(deliver)), difficulty_(difficulty) {
  if (difficulty_ == kExtream && g_.my.ClearCount[kHard] == 0) {
    g_.host().Note("--autoplay 3: EXTREAM opens once HARD has been cleared on this save; playing HARD instead");
  }
}

// Order matters: the clear screen ends play for good, an open dialog and wait_ pause it, and a
// pending click (click_wait 0) is answered before any screen logic runs.
void Autoplay::BeforeTick(int) {
  if (done_) return;
  if (g_.ClearShown) {
    ReleaseAll();
    done_ = true;
    return;
  }
  if (g_.form.dialog.open) return;
  if (wait_ > 0) {
    --wait_;
    return;
  }
  if (g_.click_wait == 0) {
    Press(MouseButton::Left, 300, 200);
    Release(MouseButton::Left);
    return;
  }
  if (g_.form.item_box.visible) {
    InShop();
  } else if (g_.ScreenMode == kTitleScreen) {
    OnTitle();
  } else if (g_.ScreenMode == kDifficultyScreen) {
    OnDifficultyScreen();
  } else if (g_.GameOver) {
    ReleaseAll();
    Key(vk::kReturn);
    wait_ = 10;
  } else if (g_.InMission) {
    InMission();
  } else {
    BetweenMissions();
  }
}

void Autoplay::OnTitle() {
  Key(vk::kReturn);
  wait_ = 5;
}

void Autoplay::OnDifficultyScreen() {
  // EXTREAM is chosen only after a HARD clear; a higher request falls back to the highest open
  // difficulty. One arrow key is sent per call, with two idle ticks between.
  const int highest = g_.my.ClearCount[kHard] > 0 ? kExtream : kHard;
  const int wanted = difficulty_ < highest ? difficulty_ : highest;
  if (g_.my.Difficulty < wanted) {
    Key(vk::kDown);
  } else if (g_.my.Difficulty > wanted) {
    Key(vk::kUp);
  } else {
    Key(vk::kReturn);
    ReleaseAll();  // Enter also holds the trigger for a moment
  }
  wait_ = 2;
}

// Reads the result screen for a few seconds, then goes on to the shop or the
// game-clear screen.
void Autoplay::BetweenMissions() {
  ReleaseAll();
  // Waits 36 ticks on the result screen before pressing Enter.
  if (++reading_ticks_ < kReadingTicks) return;
  reading_ticks_ = 0;
  Key(vk::kReturn);
  wait_ = 10;
}

void Autoplay::InShop() {
  const ListBox& list = g_.form.item_list;
  for (const Purchase& p : kShoppingList) {
    if (g_.my.Mission + 1 < p.from_mission || g_.my.items_owned[p.item] >= p.want) continue;
    if (g_.items[p.item].price > g_.my.Money) continue;
    const std::string entry = Sjis(p.entry);
    for (int row = 0; row < int(list.items.size()); ++row) {
      if (list.items[row] != entry) continue;
      // A row not yet selected is clicked; once it is selected, l_btn10 is pressed. The next tick
      // rescans, so an entry is bought again until want is reached or the money runs short.
      if (list.item_index != row) {
        const Panel& box = g_.form.item_box;
        // Aims at the centre of the row as shown, since rows above top_index are scrolled away.
        // E.g. row 5, top_index 2, item_height 16: 3*16 + 8 = 56 below the list's top.
        const int y = box.top + list.top + (row - list.top_index) * list.item_height + list.item_height / 2;
        Press(MouseButton::Left, box.left + list.left + 20, y);
        Release(MouseButton::Left);
      } else {
        PressButton(g_.form.l_btn10);
      }
      wait_ = 1;
      return;
    }
  }
  // Reached when nothing is left to buy or afford: presses l_btn9, then waits 5 ticks.
  PressButton(g_.form.l_btn9);
  wait_ = 5;
}

void Autoplay::InMission() {
  if (g_.ResultDelay >= 1) {
    ReleaseAll();
    return;
  }
  if (UseFirstAid()) return;
  const int target = ChooseTarget();
  if (target == 0) {
    ReleaseAll();
    return;
  }
  if (ChangeWeapon(target)) return;
  const int vx = g_.ViewX(g_.actors[target].x);
  // Outside view x 30..570, the target is scrolled to rather than aimed at.
  if (vx < 30 || vx > 570) {
    Scroll(vx);
    return;
  }
  if (right_held_) Release(MouseButton::Right);
  AimAndFire(target);
}

// Near enemies on the view first (they hit hardest and are easiest to hit);
// otherwise the one closest to the view.
int Autoplay::ChooseTarget() const {
  int best = 0, best_score = 0;
  for (int a = 1; a < kActorCount; ++a) {
    const tman& t = g_.actors[a];
    if (!LiveEnemy(t)) continue;
    const int vx = g_.ViewX(t.x);
    const bool on_view = vx >= 30 && vx <= 570;
    // On-view scores start near 100000, far above off-view ones, which are minus the distance from
    // the view centre. E.g. y 300, 100 px from the aim: 100000 + 3000 - 10 = 102990; off view at x
    // 700: -400. Ties keep the lower actor number.
    const int score = on_view ? 100000 + t.y * 10 - std::abs(vx - g_.my.AimX) / 10 : -std::abs(vx - 300);
    if (best == 0 || score > best_score) {
      best = a;
      best_score = score;
    }
  }
  return best;
}

int Autoplay::WantedWeapon(int target) const {
  const tmy& my = g_.my;
  // A weapon counts as loaded with a round in the magazine or a spare, since an empty pull starts
  // a reload. The RPG-7 is chosen only for kBmpKind targets, and the AK-47 is the fallback even
  // when empty.
  auto loaded = [&](int weapon, int spare_item) {
    return my.Magazine[weapon] > 0 || my.items_owned[spare_item] > 0;
  };
  if (g_.actors[target].kind == kBmpKind && my.items_owned[kRpg7Item] >= 1 && loaded(kRpg7, kRpg7Rocket)) {
    return kRpg7;
  }
  if (my.items_owned[kPkItem] >= 1 && loaded(kPk, kPkLink)) return kPk;
  if (loaded(kAk47, kAk47Magazine)) return kAk47;
  if (my.items_owned[kP220Item] >= 1 && loaded(kP220, kP220Magazine)) return kP220;
  if (my.items_owned[kM700Item] >= 1 && loaded(kM700, kM700Magazine)) return kM700;
  return kAk47;
}

// One menu key per tick toward an entry: the entry itself, else its page,
// else the menu's first page.
bool Autoplay::PressMenuToward(const char* entry_utf8, const char* submenu_utf8) {
  if (g_.ChoiceOpen != 1) return false;
  const std::string entry = Sjis(entry_utf8);
  const std::string submenu = Sjis(submenu_utf8);
  int choose = 0;
  // Tries the entry (by prefix, so AID matches AID(2)), then its page, then MENU; V goes back when
  // none shows. E.g. M700 from the root: MENU by Z, WEAPON by Z, then M700 by X.
  for (const std::string& wanted : {entry, submenu, std::string("MENU")}) {
    for (int n = 1; n <= 3 && choose == 0; ++n) {
      const std::string& text = g_.ChoiceText[n];
      if (text == wanted || (wanted == entry && text.compare(0, entry.size(), entry) == 0)) choose = n;
    }
    if (choose != 0) break;
  }
  Key(choose != 0 ? kLabelKeys[choose] : vk::kV);
  return true;
}

bool Autoplay::UseFirstAid() {
  const tman& p = g_.actors[0];
  // Heals at a third of hp_max or below, by integer division: with hp_max 100, it heals at 33.
  if (g_.my.items_owned[kAidItem] < 1 || p.hp > p.hp_max / 3) return false;
  return PressMenuToward("AID", "ETC");
}

bool Autoplay::ChangeWeapon(int target) {
  const int wanted = WantedWeapon(target);
  if (wanted == g_.my.CurrentWeapon) return false;
  const char* page = (wanted == kP220 || wanted == kPk) ? "WEAPON 2" : "WEAPON";
  return PressMenuToward(WeaponName(wanted), page);
}

void Autoplay::Scroll(int target_view_x) {
  if (left_held_) Release(MouseButton::Left);
  const int x = target_view_x < 300 ? 100 : 500;  // the left half scrolls toward the left
  // Switching sides releases the right button, so the press below starts again on the new side.
  if (right_held_ && (pointer_x_ <= 300) != (x <= 300)) Release(MouseButton::Right);
  Move(x, 200);
  if (!right_held_) Press(MouseButton::Right, x, 200);
}

void Autoplay::AimAndFire(int target) {
  const tman& t = g_.actors[target];
  const int vx = g_.ViewX(t.x);
  // Keep the press off the choice boxes at the bottom left.
  const int vy = (vx < 270 && t.y > 376) ? 376 : t.y;
  Move(vx, vy);
  // Fires only once the game's aim is within 2 px of the pointer on both axes; moving off target
  // releases the button.
  const bool on_target = std::abs(g_.my.AimX - vx) <= 2 && std::abs(g_.my.AimY - vy) <= 2;
  if (left_held_ && g_.FireHeld == 0) {
    Release(MouseButton::Left);  // single shots and rockets need a new press
  } else if (!left_held_ && on_target) {
    Press(MouseButton::Left, vx, vy);
  } else if (left_held_ && !on_target) {
    Release(MouseButton::Left);
  }
}

void Autoplay::PressButton(const Label& button) {
  const Panel& box = g_.form.item_box;
  Press(MouseButton::Left, box.left + button.left + button.width / 2, box.top + button.top + button.height / 2);
  Release(MouseButton::Left);
}

void Autoplay::Send(InputEvent::Type type, int x, int y, MouseButton button, int key) {
  InputEvent e;
  e.type = type;
  e.x = x;
  e.y = y;
  e.button = button;
  e.vk = key;
  deliver_(e);
}

void Autoplay::Key(int key) { Send(InputEvent::Type::Key, 0, 0, MouseButton::Left, key); }

void Autoplay::Move(int x, int y) {
  pointer_x_ = x;
  pointer_y_ = y;
  Send(InputEvent::Type::Move, x, y);
}

void Autoplay::Press(MouseButton button, int x, int y) {
  // The pointer is moved first, so the game sees it at the press position.
  if (x != pointer_x_ || y != pointer_y_) Move(x, y);
  Send(InputEvent::Type::Down, x, y, button);
  (button == MouseButton::Right ? right_held_ : left_held_) = true;
}

void Autoplay::Release(MouseButton button) {
  bool& held = button == MouseButton::Right ? right_held_ : left_held_;
  // An Up is sent only for a held button, so ReleaseAll sends nothing when both buttons are up.
  if (!held) return;
  Send(InputEvent::Type::Up, pointer_x_, pointer_y_, button);
  held = false;
}

void Autoplay::ReleaseAll() {
  Release(MouseButton::Left);
  Release(MouseButton::Right);
}

}  // namespace kv
