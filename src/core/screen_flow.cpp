/*
 * Carries the game from one screen to the next. Each function sets g.ScreenMode, clears or starts
 * what the new screen needs and loads its full-size picture. The mission number chooses the result
 * picture. After mission kLastMission the result screen leads to the game-clear picture instead of
 * the shop.
 */
#include "core/screen_flow.h"

#include <iterator>
#include <string>

#include "base/data_tables.h"
#include "base/game.h"
#include "base/game_texts.h"
#include "base/saturating.h"
#include "combat/results.h"
#include "core/main_window.h"
#include "core/mission_start.h"
#include "meta/message_log.h"
#include "meta/shop.h"
#include "platform/draw/canvas.h"
#include "platform/files/text.h"
#include "scene/effect_table.h"
#include "sound/sound.h"

namespace kv {

namespace {

// Indexed by my.Mission; for a mission outside 0..3 the result screen keeps the picture already
// loaded.
constexpr const char* kResultPictures[] = {"01.jpg", "02.jpg", "03.jpg", "04.jpg"};
constexpr int kLastMission = 3;

void ShowGameClear(Game& g) {
  const int d = g.my.Difficulty;
  // Only a valid difficulty is counted, with a saturating add.
  if (d >= 0 && d < kDifficulties) g.my.ClearCount[d] = SaturatedSum(g.my.ClearCount[d], 1);
  LoadFullPicture(g, "ed.jpg");
  PlayWave(g, 3, "clear.wav");
  Canvas& c = g.FullPicture().canvas();
  // A clear brush draws the text without a background box; the brush goes back to solid once the
  // text is written.
  c.SetBrushStyle(BrushStyle::Clear);
  c.SetFontColour(kWhite);
  c.SetFontStyle(true);
  c.SetFontSize(10);
  c.TextOut(5, 5, Shown(g, GameText(Tx::kMissionComplete)));
  c.TextOut(5, 20, ShownText(g, Tx::kGameClear, {DifficultyName(d)}));
  c.TextOut(5, 35, ShownText(g, Tx::kResultTotal, {std::to_string(g.my.TotalScore)}));
  c.TextOut(5, 65, "See you.... ");
  c.SetBrushStyle(BrushStyle::Solid);
  g.ClearShown = true;
}

}  // namespace

void LeaveTitle(Game& g) {
  PlayWave(g, 0, "start.wav");
  g.ScreenMode = kDifficultyScreen;
  LoadFullPicture(g, "op.jpg");
}

void StartFirstMission(Game& g) {
  g.ScreenMode = kFirstMissionScreen;
  g.GameOver = false;
  ResetMissionFlags(g);
  StartMission(g);
}

void ShowResultScreen(Game& g) {
  if (g.GameOver) return;
  g.ScreenMode = kAfterResultScreen;
  // A pause left on from the last seconds of the mission would lock every
  // key and click out of the result screen, where Space no longer toggles.
  g.Paused = 0;
  EmptyActors(g);
  g.actors[0].hp = g.actors[0].hp_max;
  g.InMission = false;
  ClearEffects(g);
  ClearLog(g);
  // Guards the array index against an out-of-range mission number.
  if (g.my.Mission >= 0 && g.my.Mission < int(std::size(kResultPictures))) {
    LoadFullPicture(g, kResultPictures[g.my.Mission]);
  }
  GradeMission(g);
  // The note about retrying is shown only while the run has not been retried.
  g.form.retry_l.caption = GameText(g.my.RetryFlag == 0 ? Tx::kRetryNote : Tx::kRetried);
}

void LeaveResultScreen(Game& g) {
  PlayWave(g, 0, "start.wav");
  if (g.my.Mission == kLastMission) {
    ShowGameClear(g);
  } else {
    OpenShop(g);
  }
}

void BackToTitle(Game& g) {
  // Copies the current 600x400 picture onto the cg canvas before the title picture replaces it.
  g.cg().canvas().BitBlt(0, 0, 600, 400, g.FullPicture(), 0, 0, RasterOp::Copy);
  LoadFullPicture(g, TitlePictureName(g));
  PlayWave(g, 0, "1.wav");
  g.ClearShown = false;
  ResetMissionFlags(g);
  g.ScreenMode = kTitleScreen;
}

void GoOnFromShop(Game& g) {
  CloseShop(g);
  // Advanced only after the shop closes, so StartMission sees the next mission's number.
  g.my.Mission += 1;
  StartMission(g);
}

void RetryFromShop(Game& g) {
  CloseShop(g);
  // A retried run no longer enters the ranking.
  g.my.RetryFlag = 1;
  // A retry also zeroes the run's total score before the mission restarts.
  g.my.TotalScore = 0;
  StartMission(g);
}

void ContinueAfterGameOver(Game& g) {
  ResetMissionFlags(g);
  g.my.Mission = 0;
  StartMission(g);
}

}  // namespace kv
