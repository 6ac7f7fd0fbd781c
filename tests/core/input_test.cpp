/*
 * Drives the game's input handlers on a headless TestGame and checks the state they leave behind:
 * the title and difficulty screens, pause, right-button scrolling, the load and wipe keys with
 * their confirmations, the game-over and game-clear screens, and the result screen. Most tests
 * first call EnterMission, which reaches mission 0 by pressing Enter twice. Tests that depend on
 * timing advance the host's tick loop through ProcessMessages. Each confirmation takes the next
 * answer from the host's queue, so tests queue their answers before pressing the key.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "combat/weapons.h"
#include "core/input.h"
#include "core/mission_start.h"
#include "meta/save_file.h"
#include "platform/files/text.h"
#include "support/test_game.h"

namespace kv {
namespace {

using test::TestGame;

// Enter on the title sets ScreenMode to -1, the difficulty screen; a second Enter starts mission
// 0.
void EnterMission(Game& g) {
  FormKeyDown(g, vk::kReturn);  // title → difficulty
  FormKeyDown(g, vk::kReturn);  // difficulty → mission 0
}

TEST(Input, EnterOnTheTitleIsALeftClickAtTheOrigin) {
  TestGame t;
  Game& g = t.g();
  // The pointer starts at 77 so the test can see that Enter moves it to (0, 0) before the click
  // holds fire.
  g.MouseX = g.MouseY = 77;
  FormKeyDown(g, vk::kReturn);
  EXPECT_EQ(g.ScreenMode, -1);
  EXPECT_EQ(g.MouseX, 0);
  EXPECT_EQ(g.MouseY, 0);
  EXPECT_EQ(g.FireHeld, 1);
  EXPECT_TRUE(g.sound.Requested("start.wav"));
}

TEST(Input, DifficultyKeysClampAndEveryKeyClicks) {
  TestGame t;
  Game& g = t.g();
  g.ScreenMode = -1;
  // Each row is a key, the starting difficulty and the expected difficulty: Up stops at 0, Down
  // stops at 2 while hard is uncleared, and 65 and kNone leave it alone, yet every key still asks
  // for c.wav.
  const struct {
    int key, from, to;
  } cases[] = {{vk::kUp, 0, 0}, {vk::kDown, 0, 1}, {vk::kDown, 2, 2}, {vk::kUp, 2, 1}, {65, 1, 1}, {vk::kNone, 1, 1}};
  for (const auto& c : cases) {
    // Forget clears the sounds asked for so far, so each case checks only its own c.wav request.
    g.sound.Forget();
    g.my.Difficulty = c.from;
    FormKeyDown(g, c.key);
    EXPECT_EQ(g.my.Difficulty, c.to) << c.key << " from " << c.from;
    EXPECT_TRUE(g.sound.Requested("c.wav"));
  }
  // Once hard has been cleared, Down may go one step further, from 2 to 3, and 3 then becomes the
  // limit.
  g.my.ClearCount[kHard] = 1;
  g.my.Difficulty = 2;
  FormKeyDown(g, vk::kDown);
  EXPECT_EQ(g.my.Difficulty, 3);
  FormKeyDown(g, vk::kDown);
  EXPECT_EQ(g.my.Difficulty, 3);
}

TEST(Input, ClickOnTheDifficultyScreenStartsTheFirstMission) {
  TestGame t;
  Game& g = t.g();
  const int runs = g.my.RunsStarted;
  EnterMission(g);
  EXPECT_EQ(g.ScreenMode, 0);
  EXPECT_TRUE(g.InMission);
  EXPECT_EQ(g.my.RunsStarted, runs + 1);
}

TEST(Input, PauseIgnoresOtherKeysAndBattlefieldClicks) {
  TestGame t;
  Game& g = t.g();
  EnterMission(g);
  // The second Enter of EnterMission left the trigger held, so it is released here before testing
  // clicks under pause.
  g.FireHeld = 0;
  FormKeyDown(g, vk::kSpace);
  EXPECT_EQ(g.Paused, 1);
  g.form.MouseDown(MouseButton::Left, 300, 200);
  EXPECT_EQ(g.FireHeld, 0);
  FormKeyDown(g, 90);  // Z would open the menu
  // ChoiceOpen 1 with the label MENU is the state that mission start leaves, so Z was dropped
  // while paused.
  EXPECT_EQ(g.ChoiceOpen, 1);
  EXPECT_EQ(ToUtf8(g.ChoiceText[1]), "MENU");
  FormKeyDown(g, vk::kSpace);
  EXPECT_EQ(g.Paused, 0);
  g.form.MouseDown(MouseButton::Left, 300, 200);
  EXPECT_EQ(g.FireHeld, 1);
}

TEST(Input, RightButtonDragChoosesTheScrollDirection) {
  TestGame t;
  Game& g = t.g();
  EnterMission(g);
  // The right press at (100, 200) already picks direction 1. Each later move picks again from the
  // pointer: (400, 200) gives 3, (100, 360) gives 4, and (100, 40) and (500, 40) both give 2.
  g.form.MouseDown(MouseButton::Right, 100, 200);
  EXPECT_EQ(g.my.MoveDir, 1);
  const struct {
    int x, y, dir;
  } moves[] = {{400, 200, 3}, {100, 360, 4}, {100, 40, 2}, {500, 40, 2}, {200, 200, 1}};
  for (const auto& m : moves) {
    g.form.MouseMove(m.x, m.y);
    EXPECT_EQ(g.my.MoveDir, m.dir) << m.x << "," << m.y;
  }
  // Releasing the right button stops the scroll, leaving MoveDir at 0.
  g.form.MouseUp(MouseButton::Right, 200, 200);
  EXPECT_EQ(g.my.MoveDir, 0);
}

TEST(Input, LoadKeyAsksFirst) {
  TestGame t;
  Game& g = t.g();
  EnterMission(g);
  const int loads = g.my.LoadCount;
  g.my.Money = 123;
  // Money is set to 123 so a load would show. The first answer, no, leaves LoadCount and Money as
  // they were; the second, yes, loads, raising LoadCount by one while the mission keeps running.
  t.host().QueueAnswer(false);
  FormKeyDown(g, vk::kF5);
  EXPECT_EQ(g.my.LoadCount, loads);
  EXPECT_EQ(g.my.Money, 123);
  t.host().QueueAnswer(true);
  FormKeyDown(g, vk::kF5);
  EXPECT_EQ(g.my.LoadCount, loads + 1);
  EXPECT_TRUE(g.InMission);
}

TEST(Input, LoadKeyDoesNothingOnTheTitleOrAfterGameOver) {
  TestGame t;
  Game& g = t.g();
  const int loads = g.my.LoadCount;
  // A yes is queued so that the only thing that can stop the load is being on the title, and later
  // the game-over state.
  t.host().QueueAnswer(true);
  FormKeyDown(g, vk::kF5);
  EXPECT_EQ(g.my.LoadCount, loads);
  EnterMission(g);
  g.GameOver = true;
  FormKeyDown(g, vk::kF5);
  EXPECT_EQ(g.my.LoadCount, loads);
}

// The answers are consumed in order. Any refusal in the first two, or a third yes, leaves the 777
// in Money; only yes, yes, no wipes, and Money 0 marks the wipe.
TEST(Input, WipeNeedsTwoYesesAndThenANo) {
  const struct {
    std::vector<bool> answers;
    bool wiped;
  } cases[] = {
      {{false}, false},
      {{true, false}, false},
      {{true, true, true}, false},
      {{true, true, false}, true},
  };
  for (const auto& c : cases) {
    TestGame t;
    Game& g = t.g();
    g.my.Money = 777;
    for (bool a : c.answers) t.host().QueueAnswer(a);
    FormKeyDown(g, vk::kF1);
    EXPECT_EQ(g.my.Money == 0, c.wiped) << c.answers.size() << " answers";
  }
}

TEST(Input, WipeOnlyOnTheTitle) {
  TestGame t;
  Game& g = t.g();
  // ScreenMode -1 is the difficulty screen, so the yes, yes, no that would wipe on the title does
  // nothing here.
  g.ScreenMode = -1;
  g.my.Money = 777;
  for (int i = 0; i < 3; ++i) t.host().QueueAnswer(i < 2);
  FormKeyDown(g, vk::kF1);
  EXPECT_EQ(g.my.Money, 777);
}

TEST(Input, EnterAfterGameOverStartsANewRun) {
  TestGame t;
  Game& g = t.g();
  EnterMission(g);
  const int runs = g.my.RunsStarted;
  g.GameOver = true;
  // Mission is set to 2 so the test can show that the new run starts again from mission 0 and
  // counts one more run.
  g.my.Mission = 2;
  FormKeyDown(g, vk::kReturn);
  EXPECT_FALSE(g.GameOver);
  EXPECT_EQ(g.my.Mission, 0);
  EXPECT_EQ(g.my.RunsStarted, runs + 1);
}

TEST(Input, GameClearScreenCountsTheClearAndReturnsToTheTitle) {
  TestGame t;
  Game& g = t.g();
  // ScreenMode 1 with no mission running and Mission 3 is the result screen after the last
  // mission. The first Enter shows the clear and counts it for the current difficulty; the second
  // leaves for ScreenMode -2.
  g.ScreenMode = 1;
  g.InMission = false;
  g.my.Mission = 3;
  g.my.Difficulty = kHard;
  FormKeyDown(g, vk::kReturn);
  EXPECT_TRUE(g.ClearShown);
  EXPECT_EQ(g.my.ClearCount[kHard], 1);
  FormKeyDown(g, vk::kReturn);
  EXPECT_FALSE(g.ClearShown);
  EXPECT_EQ(g.ScreenMode, -2);
}

// The last enemy falls with nobody left on the field: the mission is cleared.
// Returns the number of the tick that cleared it.
int ClearTheMission(TestGame& t) {
  Game& g = t.g();
  // Every actor except 0 is made inactive, then ticks run until ResultDelay is set. The cap of 100
  // ticks keeps a mission that never clears from hanging the test.
  for (int a = 1; a < kActorCount; ++a) g.actors[a].active = 0;
  while (g.ResultDelay == 0 && t.host().TicksRun() < 100) t.host().ProcessMessages();
  return t.host().TicksRun();
}

TEST(Input, PauseAfterTheClearEndsWhenTheResultScreenOpens) {
  TestGame t;
  Game& g = t.g();
  EnterMission(g);
  const int cleared = ClearTheMission(t);
  ASSERT_GE(g.ResultDelay, 1);
  InputEvent space;
  // The space press is scripted for three ticks after the clear, while the result delay is still
  // running. Thirty ticks later the result screen is up and the pause has been lifted.
  space.tick = cleared + 3;
  space.vk = vk::kSpace;
  t.host().SetScript({space});
  for (int i = 0; i < 30; ++i) t.host().ProcessMessages();
  EXPECT_EQ(g.ScreenMode, 1);
  EXPECT_FALSE(g.InMission);
  EXPECT_EQ(g.Paused, 0);
  g.form.KeyDown(vk::kReturn);
  EXPECT_TRUE(g.form.item_box.visible);  // Enter opens the shop
}

// The choice labels stay where they were, under "HIT RETURN KEY", but
// offer nothing once the mission is over.
TEST(Input, ChoiceLabelsAreDeadOnTheResultScreen) {
  TestGame t;
  Game& g = t.g();
  EnterMission(g);
  g.my.items_owned[8] = 1;  // an AID on the ETC page's first label
  ShowEtcMenu(g);
  ClearTheMission(t);
  // Ticks run until the mission ends, for at most 25 ticks; the assert stops the test if it never
  // ends.
  for (int i = 0; i < 25 && g.InMission; ++i) t.host().ProcessMessages();
  ASSERT_FALSE(g.InMission);
  const std::string first = g.ChoiceText[1];
  g.sound.Forget();
  const Image& sel1 = g.form.sel1;
  // The pointer first moves onto sel1, 20 right and 8 down from its corner, so the hover and the
  // click both land on the first label. The item count, the label text and both key sounds must
  // stay unchanged.
  g.form.MouseMove(sel1.left + 20, sel1.top + 8);
  g.form.MouseDown(MouseButton::Left, sel1.left + 20, sel1.top + 8);
  g.form.MouseUp(MouseButton::Left, sel1.left + 20, sel1.top + 8);
  EXPECT_EQ(g.my.items_owned[8], 1);
  EXPECT_EQ(g.ChoiceText[1], first);
  EXPECT_FALSE(g.sound.Requested("key.wav"));
  EXPECT_FALSE(g.sound.Requested("key3.wav"));
}

TEST(Input, MiddleButtonReleaseEndsTheFire) {
  TestGame t;
  Game& g = t.g();
  EnterMission(g);
  g.form.MouseUp(MouseButton::Left, 0, 0);  // Enter held the trigger at (0, 0)
  g.form.MouseDown(MouseButton::Middle, 300, 250);
  EXPECT_EQ(g.FireHeld, 1);
  // Releasing the middle button ends the fire and also sets FireCooldown to zero.
  g.form.MouseUp(MouseButton::Middle, 300, 250);
  EXPECT_EQ(g.FireHeld, 0);
  EXPECT_EQ(g.FireCooldown, 0);
}

}  // namespace
}  // namespace kv
