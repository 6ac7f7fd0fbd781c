/*
 * Turns the form's mouse and key events into game actions. Mouse handlers record the pointer, hold
 * fire with the left button and set MoveDir for the right button's scroll. Clicks go through
 * ClickAction, which leaves the shop, ends a click wait or leaves the title and difficulty
 * screens. Keys load (F5), pause (Space), advance past the game-over, clear and result screens
 * (Enter), move the difficulty, choose labels (Z, X, C) and wipe the record (F1 on the title).
 * Most handlers do nothing while paused.
 */
#include "core/input.h"

#include "base/data_tables.h"
#include "base/game.h"
#include "base/game_texts.h"
#include "combat/weapons.h"
#include "core/main_window.h"
#include "core/mission_start.h"
#include "core/save_guard.h"
#include "core/screen_flow.h"
#include "meta/message_log.h"
#include "meta/save_file.h"
#include "meta/shop.h"
#include "platform/draw/canvas.h"
#include "platform/files/text.h"
#include "sound/sound.h"

namespace kv {

namespace {


bool ShopOpen(const Game& g) { return g.form.item_box.visible; }

// The labels offer a choice only while a mission runs: on the result and
// game-clear screens they still lie under "HIT RETURN KEY".
bool ChoosingOpen(const Game& g) { return g.InMission && g.ChoiceOpen == 1; }

// Choosing a label by key or left click.
void ChooseLabel(Game& g, int n) {
  PlayWave(g, 4, "key3.wav");
  g.ChoiceOpen = 0;
  const std::string text = g.ChoiceText[n];
  ChooseMenu(g, text);
}

void LoadKey(Game& g) {
  PlayWave(g, 0, "1.wav");
  if (!g.host().AskYesNo(GameText(Tx::kAskLoad))) return;
  if (ReloadSave(g)) StartMission(g);
}

void WipeKey(Game& g) {
  PlayWave(g, 0, "1.wav");
  if (!g.host().AskYesNo(GameText(Tx::kAskWipe))) return;
  if (!g.host().AskYesNo(GameText(Tx::kAskWipeAgain))) return;
  // The last question wipes only when it is answered no; a yes keeps the record.
  if (g.host().AskYesNo(GameText(Tx::kAskWipeLast))) return;
  InitialiseRecord(g);
  SaveOrReport(g);
  g.host().ShowMessage(GameText(Tx::kWiped));
}

void ChooseDifficulty(Game& g, int key) {
  PlayWave(g, 0, "c.wav");
  int& d = g.my.Difficulty;
  if (key == vk::kUp) --d;
  if (key == vk::kDown) ++d;
  if (d < 0) d = 0;
  // Until Hard has been cleared, moving down past Hard stays on Hard.
  const int highest = g.my.ClearCount[kHard] == 0 ? kHard : kExtream;
  if (d > highest) d = highest;
}

void MenuKey(Game& g, int key) {
  if (!(g.OnGameScreens() && !g.GameOver && ChoosingOpen(g))) return;
  // Z, X and C name labels 1 to 3, and V names none. X or C on an empty label, or V, returns to
  // the root menu unless it is already shown, while Z on an empty label does nothing.
  const int n = key == vk::kZ ? 1 : key == vk::kX ? 2 : key == vk::kC ? 3 : 0;
  if (n >= 1 && !g.ChoiceText[n].empty()) {
    ChooseLabel(g, n);
  } else if (n != 1 && !g.MenuAtRoot) {
    ShowRootMenu(g);
  }
}

}  // namespace

void ClickAction(Game& g, int x, int y, bool right) {
  if (g.Paused == 1) return;
  if (ShopOpen(g)) {
    GoOnFromShop(g);
    return;
  }
  // A click that ends a click wait is used up and does nothing else.
  if (ReleaseClickWait(g)) return;
  // A right click on the left half (x ≤ 300) scrolls with MoveDir 1, and one on the right half
  // with 3.
  if (right && g.InMission) g.my.MoveDir = x <= 300 ? 1 : 3;
  if (!right) {
    g.MouseX = x;
    g.MouseY = y;
    g.FireHeld = 1;
  }
  if (g.ScreenMode == kTitleScreen) {
    LeaveTitle(g);
  } else if (g.ScreenMode == kDifficultyScreen) {
    StartFirstMission(g);
  }
}

void cgMouseDown(Game& g, MouseButton button, int x, int y) {
  // After a game over, clicks on the battlefield are ignored; Enter continues.
  if (g.Paused != 1 && !g.GameOver) ClickAction(g, x, y, button == MouseButton::Right);
}

void cgMouseUp(Game& g, MouseButton button, int, int) {
  // The middle button fires like the left (the press is a click that is not
  // the right's), so its release must end the fire too.
  if (button == MouseButton::Left || button == MouseButton::Middle) {
    g.FireHeld = 0;
    g.FireCooldown = 0;
  } else if (button == MouseButton::Right) {
    g.my.MoveDir = 0;
  }
}

void cgMouseMove(Game& g, int x, int y) {
  // The pointer is over cg, not a label, so no label is hovered. While scrolling, a pointer in the
  // top 50 rows sets direction 2 and one below row 350 sets 4, and these override left and right:
  // (100, 380) gives 4.
  g.HoverLabel = 0;
  g.MouseX = x;
  g.MouseY = y;
  if (g.my.MoveDir > 0) {
    g.my.MoveDir = x <= 300 ? 1 : 3;
    if (y > 350) g.my.MoveDir = 4;
    if (y < 50) g.my.MoveDir = 2;
  }
}

void selMouseDown(Game& g, int n, MouseButton button, int x, int y) {
  if (g.Paused == 1 || g.GameOver) return;
  if (button == MouseButton::Right) {
    ClickAction(g, x, y, true);
    return;
  }
  // A left click on a label with text chooses it while a choice is open. When no choice is open,
  // the click only ends a click wait.
  if (button != MouseButton::Left || !g.OnGameScreens()) return;
  if (ChoosingOpen(g) && !g.ChoiceText[n].empty()) {
    ChooseLabel(g, n);
  } else if (g.ChoiceOpen == 0) {
    ReleaseClickWait(g);
  }
}

void selMouseMove(Game& g, int n, int x, int y) {
  if (g.Paused == 1) return;
  const Image& label = g.form.sel(n);
  // Coordinates inside the label become window coordinates by adding the label's position.
  g.MouseX = x + label.left;
  g.MouseY = y + label.top;
  if (g.OnGameScreens() && g.InMission && g.ChoiceOpen != 0) {
    // The hover sound plays once, on entering a different label that has text.
    if (g.HoverLabel != n && !g.ChoiceText[n].empty()) PlayWave(g, 0, "key.wav");
    g.HoverLabel = n;
  }
}

void FormKeyDown(Game& g, int key) {
  // While the shop is open, the item list's own handlers take the keys.
  if (ShopOpen(g)) return;
  if (key == vk::kF5 && g.OnGameScreens() && !g.GameOver) {
    LoadKey(g);
    return;
  }
  if (key == vk::kSpace && g.InMission && !g.GameOver) {
    PlayWave(g, 2, "1.wav");
    // Space toggles the pause and then goes on through the checks below, which only act when not
    // paused.
    g.Paused = 1 - g.Paused;
  }
  if (g.Paused == 1) return;
  const bool enter = key == vk::kReturn;
  // The order decides what Enter does: game over first, then the clear screen, then the result
  // screen, then the screens outside the game, where Enter works as a left click.
  if (g.GameOver && enter) {
    ContinueAfterGameOver(g);
  } else if (!g.InMission && enter && g.ClearShown) {
    BackToTitle(g);
  } else if (!g.InMission && enter && g.OnGameScreens()) {
    LeaveResultScreen(g);
  } else if (!g.OnGameScreens() && enter) {
    ClickAction(g, 0, 0, false);
  } else if (g.ScreenMode == kDifficultyScreen) {
    ChooseDifficulty(g, key);
  } else if (key == vk::kZ || key == vk::kX || key == vk::kC || key == vk::kV) {
    MenuKey(g, key);
  } else if (key == vk::kF1 && g.ScreenMode == kTitleScreen) {
    WipeKey(g);
  }
}

}  // namespace kv
