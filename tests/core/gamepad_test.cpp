#include "core/gamepad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "base/game.h"
#include "core/input.h"
#include "core/screen_flow.h"
#include "support/test_game.h"

namespace kv {
namespace {

using test::TestGame;
using Type = InputEvent::Type;

// A pad on a headless game: what it sends goes to the window as the host
// hands it real input, and is kept as script lines to check.
class PadPlay : public ::testing::Test {
 protected:
  TestGame t;
  std::vector<std::string> sent;
  Gamepad pad{t.g(), [this](const InputEvent& e) {
                sent.push_back(FormatInputEvent(e).substr(2));  // without the tick
                t.host().Deliver(e);
              }};

  void Button(PadButton b, bool down = true) {
    InputEvent e;
    e.type = Type::PadButton;
    e.pad_button = b;
    e.yes = down;
    pad.Take(e);
  }
  void Tap(PadButton b) {
    Button(b, true);
    Button(b, false);
  }
  void Axis(PadAxis a, int value) {
    InputEvent e;
    e.type = Type::PadAxis;
    e.pad_axis = a;
    e.value = value;
    pad.Take(e);
  }
  void Plug(bool connected) {
    InputEvent e;
    e.type = Type::PadPlug;
    e.yes = connected;
    pad.Take(e);
  }
  void StartAMission() {
    StartFirstMission(t.g());
    sent.clear();
  }
  Game& g() { return t.g(); }
};

TEST(PadSticks, DeadZoneThenFineThenQuickerTheLongerHeld) {
  EXPECT_EQ(StickSpeed(0, 0, 0), 0);
  EXPECT_EQ(StickSpeed(7000, -3000, 1000), 0);  // a worn stick resting off centre
  const double fine = StickSpeed(11000, 0, 0), half = StickSpeed(20000, 0, 0), full = StickSpeed(32767, 0, 0);
  EXPECT_GT(fine, 0);
  EXPECT_LT(fine, 15);  // a pixel a tick or so: room to aim at a far soldier
  EXPECT_LT(fine, half);
  EXPECT_LT(half, full);
  EXPECT_EQ(StickSpeed(0, -32768, 0), full);  // every way alike
  EXPECT_GT(StickSpeed(32767, 0, 300), full);
  EXPECT_GT(StickSpeed(32767, 0, 600), 2 * full);  // a held push sweeps the window in about half a second
  EXPECT_EQ(StickSpeed(32767, 0, 5000), StickSpeed(32767, 0, 600));
  EXPECT_EQ(FineStickSpeed(3000, 3000), 0);
  EXPECT_LT(FineStickSpeed(32767, 0), full);
}

TEST_F(PadPlay, ATakesTheTitleAndTheDifficultyScreenAsEnterDoes) {
  Plug(true);
  EXPECT_TRUE(g().pad_connected);
  Tap(PadButton::A);
  EXPECT_EQ(g().ScreenMode, kDifficultyScreen);
  Tap(PadButton::DpadDown);
  EXPECT_EQ(g().my.Difficulty, 1);
  Tap(PadButton::DpadUp);
  Tap(PadButton::DpadUp);
  EXPECT_EQ(g().my.Difficulty, 0);
  Tap(PadButton::Start);
  EXPECT_TRUE(g().InMission);
  EXPECT_EQ(sent, (std::vector<std::string>{"key 13", "key 40", "key 38", "key 38", "key 13"}));
  Plug(false);
  EXPECT_FALSE(g().pad_connected);
}

TEST_F(PadPlay, TheLeftStickAimsAndTheTriggerFiresUntilLetGo) {
  StartAMission();
  g().MouseX = 300;
  g().MouseY = 200;
  Axis(PadAxis::LeftX, 7000);  // inside the dead zone
  pad.BeforeTick();
  EXPECT_TRUE(sent.empty());
  Axis(PadAxis::LeftX, 32767);
  pad.BeforeTick();
  const int first = g().MouseX - 300;
  pad.BeforeTick();
  const int second = g().MouseX - 300 - first;
  EXPECT_GT(first, 10);
  EXPECT_GT(second, first);  // held, it gathers speed
  EXPECT_EQ(g().MouseY, 200);
  for (int i = 0; i < 20; ++i) pad.BeforeTick();
  EXPECT_EQ(g().MouseX, 599);  // kept inside the window
  Axis(PadAxis::LeftX, 0);
  Axis(PadAxis::RightY, 32767);  // the right stick nudges
  const int y = g().MouseY;
  pad.BeforeTick();
  EXPECT_GT(g().MouseY, y);
  EXPECT_LE(g().MouseY, y + 12);
  Axis(PadAxis::RightY, 0);
  sent.clear();
  Axis(PadAxis::RightTrigger, 20000);
  EXPECT_EQ(g().FireHeld, 1);
  Axis(PadAxis::RightTrigger, 12000);  // half let go still holds
  EXPECT_EQ(g().FireHeld, 1);
  Axis(PadAxis::RightTrigger, 0);
  EXPECT_EQ(g().FireHeld, 0);
  const std::string at = std::to_string(g().MouseX) + " " + std::to_string(g().MouseY);
  EXPECT_EQ(sent, (std::vector<std::string>{"down " + at + " left", "up " + at + " left"}));
}

TEST_F(PadPlay, ShouldersHoldTheRightButtonOnTheirHalf) {
  StartAMission();
  g().MouseX = 450;
  g().MouseY = 200;
  Button(PadButton::LeftShoulder);
  EXPECT_EQ(g().my.MoveDir, 1);
  EXPECT_EQ(g().MouseX, 300);  // the pointer went over to the left half
  Axis(PadAxis::LeftX, 32767);
  for (int i = 0; i < 5; ++i) pad.BeforeTick();
  EXPECT_EQ(g().my.MoveDir, 1);  // aiming right does not turn the scroll
  Button(PadButton::RightShoulder);  // the other one waits its turn
  Button(PadButton::LeftShoulder, false);
  EXPECT_EQ(g().my.MoveDir, 0);
  Axis(PadAxis::LeftX, 0);
  Button(PadButton::RightShoulder, false);
  Button(PadButton::RightShoulder);
  EXPECT_EQ(g().my.MoveDir, 3);
  Button(PadButton::RightShoulder, false);
  EXPECT_EQ(g().my.MoveDir, 0);
}

TEST_F(PadPlay, FaceButtonsAreTheMenuKeysAndStartPauses) {
  StartAMission();
  for (PadButton b : {PadButton::A, PadButton::B, PadButton::X, PadButton::Y}) Tap(b);
  Tap(PadButton::Start);
  EXPECT_EQ(sent, (std::vector<std::string>{"key 90", "key 88", "key 67", "key 86", "key 32"}));
  EXPECT_EQ(g().Paused, 1);
  EXPECT_EQ(g().form.caption, "Quorvatle(c) - paused");
  Tap(PadButton::Start);
  EXPECT_EQ(g().Paused, 0);
  EXPECT_EQ(g().form.caption, "Quorvatle(c)");
  t.host().QueueAnswer(false);
  Tap(PadButton::Back);  // F5 asks before it reloads
  EXPECT_EQ(sent.back(), "key 116");
  EXPECT_TRUE(g().InMission);
}

TEST_F(PadPlay, ADialogTakesAForYesAndBForNo) {
  StartAMission();
  for (const auto& [button, answer] : {std::pair{PadButton::A, 1}, std::pair{PadButton::B, 2}}) {
    g().form.OpenDialog("?", true);
    Tap(button);
    EXPECT_EQ(g().form.dialog.answer, answer);
  }
  EXPECT_EQ(g().my.Mission, 0);  // no key reached the game beneath
}

TEST_F(PadPlay, TheShopIsWalkedByTheDpadAndClickedByA) {
  g().ScreenMode = kAfterResultScreen;
  g().my.Mission = 1;
  g().my.Money = 5000;
  FormKeyDown(g(), vk::kReturn);
  ASSERT_TRUE(g().form.item_box.visible);
  Tap(PadButton::DpadDown);
  Tap(PadButton::DpadDown);
  EXPECT_EQ(g().form.item_list.item_index, 1);
  Tap(PadButton::DpadLeft);  // from nowhere, the last button: on to the mission
  Tap(PadButton::DpadRight);  // round to the first: buy
  const Label& buy = g().form.l_btn10;
  EXPECT_EQ(sent.back(), "move " + std::to_string(buy.left + buy.width / 2) + " " +
                             std::to_string(buy.top + buy.height / 2));
  Tap(PadButton::DpadLeft);
  Tap(PadButton::A);
  EXPECT_FALSE(g().form.item_box.visible);
  EXPECT_TRUE(g().InMission);
  EXPECT_EQ(g().my.Mission, 2);
}

// Thumbs on a pad: a player who watches the screen and moves nothing but
// the pad. Each tick's pad events are kept as a script, which replays the
// same play (tests/replays/pad_first_mission.script was written by it, with
// KV_PAD_SCRIPT naming the file).
class Thumbs {
 public:
  Thumbs(Game& g, HeadlessHost& host) : g_(g), host_(host) {}

  void BeforeTick(int tick) {
    tick_ = tick;
    if (tick == 1) Plug();
    if (wait_ > 0) {
      --wait_;
    } else if (g_.form.item_box.visible) {
      in_shop = true;
    } else if (g_.ScreenMode == kTitleScreen || g_.ScreenMode == kDifficultyScreen) {
      Tap(PadButton::A);
      wait_ = 3;
    } else if (g_.GameOver) {
      lost = true;
    } else if (g_.InMission) {
      InMission();
    } else {
      LetGo();
      Tap(PadButton::A);  // the result screen, read: on to the shop
      wait_ = 5;
    }
  }

  std::string script;
  bool paused = false, scrolled = false, used_menu = false, in_shop = false, lost = false;

 private:
  void InMission() {
    ++mission_ticks_;
    if (g_.ResultDelay >= 1) {
      LetGo();
      return;
    }
    if (mission_ticks_ == 20 || mission_ticks_ == 23) {  // a look at the pause
      Tap(PadButton::Start);
      paused = paused || g_.Paused == 1;
      return;
    }
    if (!used_menu && g_.ChoiceOpen == 1 && mission_ticks_ > 30) {
      Tap(PadButton::A);  // a page of the menu, then back to its first
      Tap(PadButton::Y);
      used_menu = true;
      return;
    }
    const int target = Target();
    if (target == 0) return LetGo();
    const int vx = g_.ViewX(g_.actors[target].x);
    if (vx < 30 || vx > 570) {
      Trigger(false);
      Stick(0, 0);
      Shoulder(vx < 300 ? -1 : 1);
      scrolled = scrolled || g_.my.MoveDir != 0;
      return;
    }
    Shoulder(0);
    const int vy = std::min(g_.actors[target].y, 376);  // off the choice boxes
    const double dx = vx - g_.MouseX, dy = vy - g_.MouseY, far = std::hypot(dx, dy);
    if (far <= 3) {
      Stick(0, 0);
      // Single shots need a new pull; an empty magazine reloads on one.
      Trigger(!(pulled_ && g_.FireHeld == 0));
      return;
    }
    if (far > 12) Trigger(false);
    // Push past the dead zone by as much as the way left asks, gently enough
    // that a held push's gathering speed does not overshoot.
    const double push = 0.25 + 0.75 * std::sqrt(std::min(1.0, far / 160.0));
    Stick(int(32767 * push * dx / far), int(32767 * push * dy / far));
  }

  // A soldier on the view, nearest first; else the one nearest the view.
  int Target() const {
    int best = 0, best_score = 0;
    for (int a = 1; a < kActorCount; ++a) {
      const tman& t = g_.actors[a];
      if (t.active < 1 || t.hp < 1 || t.enemy < 1) continue;
      const int vx = g_.ViewX(t.x);
      const int score = vx >= 30 && vx <= 570 ? 100000 + t.y : -std::abs(vx - 300);
      if (best == 0 || score > best_score) {
        best = a;
        best_score = score;
      }
    }
    return best;
  }

  void LetGo() {
    Trigger(false);
    Shoulder(0);
    Stick(0, 0);
  }
  void Trigger(bool pull) {
    if (pull == pulled_) return;
    pulled_ = pull;
    Send(AxisEvent(PadAxis::RightTrigger, pull ? 32767 : 0));
  }
  void Shoulder(int side) {
    if (side == shoulder_) return;
    if (shoulder_ != 0) Send(ButtonEvent(shoulder_ < 0 ? PadButton::LeftShoulder : PadButton::RightShoulder, false));
    shoulder_ = side;
    if (side != 0) Send(ButtonEvent(side < 0 ? PadButton::LeftShoulder : PadButton::RightShoulder, true));
  }
  void Stick(int x, int y) {
    if (x != stick_x_) Send(AxisEvent(PadAxis::LeftX, stick_x_ = x));
    if (y != stick_y_) Send(AxisEvent(PadAxis::LeftY, stick_y_ = y));
  }
  void Tap(PadButton b) {
    Send(ButtonEvent(b, true));
    Send(ButtonEvent(b, false));
  }
  void Plug() {
    InputEvent e;
    e.type = InputEvent::Type::PadPlug;
    e.yes = true;
    Send(e);
  }
  static InputEvent ButtonEvent(PadButton b, bool down) {
    InputEvent e;
    e.type = InputEvent::Type::PadButton;
    e.pad_button = b;
    e.yes = down;
    return e;
  }
  static InputEvent AxisEvent(PadAxis a, int value) {
    InputEvent e;
    e.type = InputEvent::Type::PadAxis;
    e.pad_axis = a;
    e.value = value;
    return e;
  }
  void Send(InputEvent e) {
    e.tick = tick_;
    script += FormatInputEvent(e) + "\n";
    host_.Deliver(e);
  }

  Game& g_;
  HeadlessHost& host_;
  int tick_ = 0, wait_ = 0, mission_ticks_ = 0;
  bool pulled_ = false;
  int shoulder_ = 0, stick_x_ = 0, stick_y_ = 0;
};

// Title, difficulty, a mission aimed, fired, scrolled, paused and its menu
// used, the result screen and the shop, with nothing but the pad.
TEST(PadAlone, TakesTheFirstMissionFromTheTitleToTheShop) {
  TestGame t(true, 5);
  Game& g = t.g();
  Gamepad pad(g, [&t](const InputEvent& e) { t.host().Deliver(e); });
  Thumbs thumbs(g, t.host());
  t.host().SetPadHandler([&pad](const InputEvent& e) { pad.Take(e); });
  t.host().SetBeforeTick([&](int tick) {
    thumbs.BeforeTick(tick);
    pad.BeforeTick();
  });
  while (!thumbs.in_shop && !thumbs.lost && t.host().TicksRun() < 4000) t.host().RunOneTick();
  EXPECT_TRUE(thumbs.in_shop) << "tick " << t.host().TicksRun();
  EXPECT_FALSE(thumbs.lost);
  EXPECT_TRUE(thumbs.paused);
  EXPECT_TRUE(thumbs.scrolled);
  EXPECT_TRUE(thumbs.used_menu);
  EXPECT_GT(g.my.Hits, 5);
  EXPECT_EQ(g.my.Mission, 0);
  EXPECT_GT(g.my.Money, 0);
  if (const char* out = std::getenv("KV_PAD_SCRIPT")) {
    std::ofstream(out) << "# seed 5 ticks " << t.host().TicksRun() << "\n" << thumbs.script;
  }
  t.host().SetBeforeTick(nullptr);
  t.host().SetPadHandler(nullptr);
}

}  // namespace
}  // namespace kv
