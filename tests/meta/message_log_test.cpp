/*
 * Tests the message log. AddLogLine and AddColorLogLine put the newest line at index 0 and push
 * older ones up. Text of 50 bytes or more gets a continuation line that starts with a full-width
 * space, and the split never cuts a double-byte character. The oldest line drops out once the log
 * is full. Colour words map to codes, and codes map to colours that change with the frame step.
 * click_wait decides the rest: each test that touches the log sets it to 1 first, and -1 makes
 * adding, clearing and waiting do nothing.
 */
#include "meta/message_log.h"

#include <string>

#include <gtest/gtest.h>

#include "support/test_game.h"

namespace kv {
namespace {

// The two-byte full-width space that every continuation line begins with.
const std::string kFullWidthSpace = "\x81\x40";

// Counts entries with non-empty text, because cleared or never-filled slots stay in message_log as
// empty strings.
int LinesShown(const Game& g) {
  int n = 0;
  for (const tmoji_efe& line : g.message_log) n += line.text.empty() ? 0 : 1;
  return n;
}

struct SplitCase {
  std::string text;
  std::string head;          // the older line (the whole text when not split)
  std::string continuation;  // the newest line; empty when not split
};

TEST(MessageLog, LongLinesSplitAtByte58) {
  // At 49 bytes nothing splits. At 50 and 51 bytes a continuation appears even though it holds
  // only the full-width space. At 70 bytes, 58 go on the older line and the remaining 12 follow
  // the full-width space.
  const SplitCase cases[] = {
      {std::string(49, 'a'), std::string(49, 'a'), ""},
      {std::string(50, 'b'), std::string(50, 'b'), kFullWidthSpace},
      {std::string(51, 'c'), std::string(51, 'c') + " ", kFullWidthSpace},
      {std::string(58, 'd') + std::string(12, 'e'), std::string(58, 'd'),
       kFullWidthSpace + std::string(12, 'e')},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.text.size());
    test::TestGame t(false);
    Game& g = t.g();
    g.click_wait = 1;
    AddColorLogLine(g, c.text, "red");
    if (c.continuation.empty()) {
      EXPECT_EQ(LinesShown(g), 1);
      EXPECT_EQ(g.message_log[0].text, c.head);
      // 307 is the code ColourCode gives for "red".
      EXPECT_EQ(g.message_log[0].color, 307);
      continue;
    }
    EXPECT_EQ(LinesShown(g), 2);
    EXPECT_EQ(g.message_log[0].text, c.continuation);
    EXPECT_EQ(g.message_log[1].text, c.head);
    EXPECT_EQ(g.message_log[0].color, 307);
    EXPECT_EQ(g.message_log[1].color, 307);
  }
}

TEST(MessageLog, DoubleByteTextSplitsBetweenCharacters) {
  test::TestGame t(false);
  Game& g = t.g();
  g.click_wait = 1;
  std::string text;
  for (int i = 0; i < 30; ++i) text += "\x83\x41";  // 60 bytes of katakana
  AddLogLine(g, text);
  // 58 bytes are exactly 29 two-byte characters, so the split falls between characters and the
  // 30th moves to the continuation.
  EXPECT_EQ(g.message_log[1].text, text.substr(0, 58));
  EXPECT_EQ(g.message_log[0].text, kFullWidthSpace + "\x83\x41");
  EXPECT_EQ(g.message_log[0].color, 0);
}

TEST(MessageLog, TwentySecondLineDropsTheOldest) {
  test::TestGame t(false);
  Game& g = t.g();
  g.click_wait = 1;
  for (int i = 1; i <= 22; ++i) AddLogLine(g, "line " + std::to_string(i));
  EXPECT_EQ(g.message_log[0].text, "line 22");
  EXPECT_EQ(g.message_log[20].text, "line 2");
  EXPECT_EQ(LinesShown(g), 21);
}

TEST(MessageLog, ColourWordsAreCaseSensitive) {
  EXPECT_EQ(ColourCode("green"), 301);
  EXPECT_EQ(ColourCode("aqua"), 306);
  EXPECT_EQ(ColourCode("red"), 307);
  EXPECT_EQ(ColourCode("blue2"), 312);
  // A word that does not match exactly, including one in a different case or the empty string,
  // maps to 4, the code that keeps the previous line's colour.
  EXPECT_EQ(ColourCode("Green"), 4);
  EXPECT_EQ(ColourCode(""), 4);

  test::TestGame t(false);
  t.g().click_wait = 1;
  AddColorLogLine(t.g(), "x", "Green");
  EXPECT_EQ(t.g().message_log[0].color, 4);
}

TEST(MessageLog, ColourCyclesStepPerFrame) {
  Colour c = 0;
  ASSERT_TRUE(LogLineColour(0, 7, &c));
  EXPECT_EQ(c, kWhite);
  ASSERT_TRUE(LogLineColour(307, 3, &c));
  EXPECT_EQ(c, Rgb(217, 0, 0));
  ASSERT_TRUE(LogLineColour(310, 9, &c));  // eight steps: step 9 is step 1
  EXPECT_EQ(c, Rgb(255, 187, 204));
  ASSERT_TRUE(LogLineColour(312, 24 + 4, &c));
  EXPECT_EQ(c, Rgb(0, 255, 0));
  Colour aqua = 0, blue = 0;
  ASSERT_TRUE(LogLineColour(306, 5, &aqua));
  ASSERT_TRUE(LogLineColour(303, 5, &blue));
  EXPECT_EQ(aqua, Rgb(15, 210, 232));
  // Codes 306 and 303 land on the same colour at step 5.
  EXPECT_EQ(aqua, blue);

  // Code 4 and unknown codes keep the colour of the line before.
  c = Rgb(1, 2, 3);
  EXPECT_FALSE(LogLineColour(4, 0, &c));
  EXPECT_FALSE(LogLineColour(311, 0, &c));
  EXPECT_EQ(c, Rgb(1, 2, 3));
}

TEST(MessageLog, ClearLogEmptiesTheShownLines) {
  test::TestGame t(false);
  Game& g = t.g();
  g.click_wait = 1;
  for (int i = 0; i < 21; ++i) AddColorLogLine(g, "old", "green");
  ClearLog(g);
  // ClearLog empties every slot but the last, which is out of view; the next added line pushes
  // that last slot out.
  for (int i = 0; i < kLogLines - 1; ++i) {
    EXPECT_EQ(g.message_log[i].text, "");
    EXPECT_EQ(g.message_log[i].color, 0);
  }
  AddLogLine(g, "new");
  EXPECT_EQ(g.message_log[0].text, "new");
  EXPECT_EQ(LinesShown(g), 1);  // the unshown line 20 was pushed out
}

TEST(MessageLog, ClosingWindowIgnoresTheLog) {
  test::TestGame t(false);
  Game& g = t.g();
  g.click_wait = 1;
  AddLogLine(g, "kept");
  // With -1 set, adding, clearing, waiting and releasing all leave the log and click_wait as they
  // were.
  g.click_wait = -1;
  AddLogLine(g, "ignored");
  ClearLog(g);
  WaitForClick(g);
  EXPECT_FALSE(ReleaseClickWait(g));
  EXPECT_EQ(g.message_log[0].text, "kept");
  EXPECT_EQ(g.click_wait, -1);
}

TEST(MessageLog, WaitForClickRunsTicksUntilAClickReleasesIt) {
  test::TestGame t(false);
  Game& g = t.g();
  g.click_wait = 1;
  int ticks = 0;
  bool waiting_every_tick = true;
  // Each Timer1 tick runs while AddLogLineAndWait waits; click_wait must read 0 on every tick
  // until the third tick releases the wait.
  t.form().Timer1.OnTimer = [&] {
    ++ticks;
    waiting_every_tick = waiting_every_tick && g.click_wait == 0;
    if (ticks == 3) {
      EXPECT_TRUE(ReleaseClickWait(g));
    }
    if (ticks > 100) g.click_wait = -1;  // never hang the suite
  };
  AddLogLineAndWait(g, "....!?");
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(waiting_every_tick);
  // Releasing the wait puts click_wait back to 1, its value before the wait.
  EXPECT_EQ(g.click_wait, 1);
  EXPECT_EQ(g.message_log[0].text, "....!?");
  // With no wait pending a click is not used up.
  EXPECT_FALSE(ReleaseClickWait(g));
}

}  // namespace
}  // namespace kv
