/*
 * Runs a Form under HeadlessHost, which advances ticks on a virtual clock up to a set limit, feeds
 * it scripted input events, answers yes/no questions and writes PNG shots of chosen ticks. The
 * Headless fixture counts Timer1 ticks and, on tick ask_at, asks a question and records 'y' or
 * 'n'. Each test sets a script, a limit or shots and checks what the run produced.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/draw/bitmap.h"
#include "platform/host/hosts.h"
#include "platform/draw/png_files.h"
#include "platform/files/text.h"
#include "support/test_game.h"

namespace kv {
namespace {

// The pixel at the centre of a written shot, 0xRRGGBB.
std::uint32_t CentrePixel(const std::string& png) {
  PngPicture picture;
  // 0xFFFFFFFF, which no masked pixel can equal, marks an unreadable file or one too small to have
  // a centre at 300,200 in a 600-wide picture.
  if (!ReadPng(png, &picture, nullptr) || picture.width != 600 || picture.height < 201) return 0xFFFFFFFF;
  return picture.argb[200 * 600 + 300] & 0xFFFFFF;
}

// A window whose tick counts itself and, on chosen ticks, asks a question.
class Headless : public ::testing::Test {
 protected:
  Headless() {
    form.Timer1.OnTimer = [this] {
      ++ticks;
      if (ticks == ask_at) answers.push_back(host.AskYesNo(Sjis("ロードしますか？")) ? 'y' : 'n');
    };
  }
  void Script(const std::string& text) {
    std::vector<InputEvent> events;
    std::string error;
    ASSERT_TRUE(ParseInputScript(text, &events, &error)) << error;
    host.SetScript(events);
  }
  Form form;
  HeadlessHost host{form};
  int ticks = 0;
  int ask_at = 0;
  std::string answers;
};

TEST_F(Headless, RunsToTheLimitThenClosesOnAVirtualClock) {
  int closes = 0;
  form.OnClose = [&] { ++closes; };
  form.Timer1.Interval = 100;
  const double start = host.Now();
  host.SetTickLimit(36);
  EXPECT_EQ(host.Run(), 0);
  EXPECT_EQ(ticks, 36);
  EXPECT_EQ(closes, 1);
  // Now counts in days, so 36 ticks of 100 ms move it on by 3.6 seconds without waiting in real
  // time.
  EXPECT_NEAR((host.Now() - start) * 86400.0, 3.6, 1e-6);
}

TEST_F(Headless, ScriptedEventsArriveBeforeTheirTickAndCloseEndsTheRun) {
  std::string seen;
  form.OnKeyDown = [&](int vk) { seen += std::to_string(ticks) + ":" + std::to_string(vk) + ";"; };
  form.Timer1.Enabled = true;
  Script("1 key 13\n3 keydown 38\n5 close\n");
  host.SetTickLimit(100);
  host.Run();
  // Events for tick N arrive before tick N runs, so the key at 1 sees 0 ticks and the one at 3
  // sees 2; close at 5 ends the run after 4 ticks, well before the limit.
  EXPECT_EQ(seen, "0:13;2:38;");
  EXPECT_EQ(ticks, 4);
}

TEST_F(Headless, DialogAnswers) {
  // Queued answers come first.
  ask_at = 2;
  host.QueueAnswer(true);
  host.SetTickLimit(3);
  host.Run();
  EXPECT_EQ(answers, "y");
}

TEST_F(Headless, ScriptedAnswerRunsTheTicksBeforeIt) {
  std::string under;  // the ticks that ran beneath the open dialog
  form.Timer1.OnTimer = [this, &under] {
    ++ticks;
    if (form.dialog.open) under += std::to_string(ticks) + ";";
    if (ticks == 2) answers += host.AskYesNo(Sjis("ロードしますか？")) ? 'y' : 'n';
  };
  // The question comes on tick 2 and its answer waits for tick 6, so ticks 3 to 5 run beneath the
  // open dialog before AskYesNo returns.
  Script("6 answer yes\n");
  host.SetTickLimit(8);
  host.Run();
  EXPECT_EQ(answers, "y");
  EXPECT_EQ(under, "3;4;5;");
  EXPECT_EQ(ticks, 8);
  EXPECT_FALSE(form.dialog.open);
}

TEST_F(Headless, UnansweredDialogIsNoAtOnce) {
  ask_at = 2;
  Script("3 key 65\n8 answer yes\n");  // the next event is not an answer
  host.SetTickLimit(4);
  host.Run();
  EXPECT_EQ(answers, "n");
  EXPECT_EQ(ticks, 4);
}

TEST_F(Headless, ClickWaitEndsWhenTheLimitIsReached) {
  bool released = false;
  form.OnClose = [&] { released = true; };
  form.Timer1.OnTimer = [&] {
    ++ticks;
    if (ticks == 1)
      while (!released) host.ProcessMessages();  // the message log's wait
  };
  // Tick 1 loops on ProcessMessages until OnClose runs; the run must still reach its limit of 5
  // and close from inside that loop.
  host.SetTickLimit(5);
  host.Run();
  EXPECT_TRUE(released);
  EXPECT_EQ(ticks, 5);
}

TEST_F(Headless, ShotsShowTheComposedWindowWithItsDialog) {
  const std::string dir = test::MakeTempDir();
  form.cg.picture.SetSize(600, 400);
  ask_at = 2;
  Script("4 answer no\n");  // tick 3 runs beneath the open dialog
  host.SetShots({1, 3}, dir);
  host.SetTickLimit(4);
  EXPECT_EQ(host.Run(), 0);
  EXPECT_EQ(CentrePixel(dir + "/frame-1.png"), 0x000000u);
  // Tick 3 lies between the question on 2 and the answer on 4, so its shot shows the dialog; tick
  // 2 is not listed and writes no file.
  EXPECT_EQ(CentrePixel(dir + "/frame-3.png"), 0x242436u) << "the dialog box";
  EXPECT_FALSE(std::filesystem::exists(dir + "/frame-2.png"));
  std::filesystem::remove_all(dir);
}

TEST(HeadlessShots, UnwritableShotFailsTheRun) {
  Form form;
  HeadlessHost host(form);
  host.SetShots({1}, "/no/such/folder");
  host.SetTickLimit(2);
  // A shot that cannot be written makes Run return 1.
  EXPECT_EQ(host.Run(), 1);
}

}  // namespace
}  // namespace kv
