/*
 * Checks ParseInputScript and FormatInputEvent on the replay format: one event per line, made of a
 * positive tick, an event word and its arguments, with '#' comments, blank lines and CRLF endings
 * allowed. Parsed events are formatted and parsed again to show the format round-trips. A
 * malformed line must fail the parse with an error that names the line and echoes the bad word,
 * leaving the event list empty.
 */
#include <gtest/gtest.h>

#include "platform/host/input_script.h"

namespace kv {
namespace {

using Type = InputEvent::Type;

TEST(InputScript, ReadsEveryEvent) {
  // Eleven lines give nine events: the comment and blank lines give none, a trailing comment and
  // the carriage return are ignored, and repeated ticks such as 3 and 3 are accepted.
  const std::string text =
      "# a replay\n"
      "1 key 13\n"
      "\n"
      "3 keydown 90   # choose\r\n"
      "3 keyup 90\n"
      "4 down 120 380 left\n"
      "4 up -5 401 right\n"
      "6 move 300 10\n"
      "7 answer yes\n"
      "7 answer no\n"
      "9 close\n";
  std::vector<InputEvent> events;
  std::string error;
  ASSERT_TRUE(ParseInputScript(text, &events, &error)) << error;
  ASSERT_EQ(events.size(), 9u);
  EXPECT_EQ(events[0].type, Type::Key);
  EXPECT_EQ(events[0].vk, 13);
  EXPECT_EQ(events[1].type, Type::KeyDown);
  EXPECT_EQ(events[1].tick, 3);
  EXPECT_EQ(events[3].type, Type::Down);
  EXPECT_EQ(events[3].x, 120);
  EXPECT_EQ(events[3].y, 380);
  EXPECT_EQ(events[4].button, MouseButton::Right);
  // Positions may be negative.
  EXPECT_EQ(events[4].x, -5);
  EXPECT_EQ(events[5].type, Type::Move);
  EXPECT_TRUE(events[6].yes);
  EXPECT_FALSE(events[7].yes);
  EXPECT_EQ(events[8].type, Type::Close);
  // Every event written back reads the same.
  std::string again;
  // Only formatted text is compared, so the reread events must agree in every field the format
  // writes.
  for (const InputEvent& e : events) again += FormatInputEvent(e) + "\n";
  std::vector<InputEvent> reread;
  ASSERT_TRUE(ParseInputScript(again, &reread, &error)) << error;
  for (size_t i = 0; i < events.size(); ++i) EXPECT_EQ(FormatInputEvent(reread[i]), FormatInputEvent(events[i]));
  EXPECT_EQ(FormatInputEvent(events[3]), "4 down 120 380 left");
}

// A pad's buttons, axes and plugging, with the game controller layer's names.
TEST(InputScript, ReadsPadEvents) {
  const std::string text =
      "1 pad connected\n"
      "2 padbutton a down\n"
      "2 padbutton rightshoulder up\n"
      "3 padaxis lefty -32768\n"
      "3 padaxis righttrigger 32767\n"
      "4 padbutton dpright down\n"
      "5 pad disconnected\n";
  std::vector<InputEvent> events;
  std::string error;
  ASSERT_TRUE(ParseInputScript(text, &events, &error)) << error;
  ASSERT_EQ(events.size(), 7u);
  EXPECT_EQ(events[0].type, Type::PadPlug);
  EXPECT_TRUE(events[0].yes);
  EXPECT_EQ(events[1].type, Type::PadButton);
  EXPECT_EQ(events[1].pad_button, PadButton::A);
  EXPECT_TRUE(events[1].yes);
  EXPECT_EQ(events[2].pad_button, PadButton::RightShoulder);
  EXPECT_FALSE(events[2].yes);
  EXPECT_EQ(events[3].type, Type::PadAxis);
  EXPECT_EQ(events[3].pad_axis, PadAxis::LeftY);
  EXPECT_EQ(events[3].value, -32768);
  EXPECT_EQ(events[4].pad_axis, PadAxis::RightTrigger);
  EXPECT_EQ(events[5].pad_button, PadButton::DpadRight);
  EXPECT_FALSE(events[6].yes);
  for (const InputEvent& e : events) EXPECT_TRUE(e.IsPad());
  std::string again;
  for (const InputEvent& e : events) again += FormatInputEvent(e) + "\n";
  // Pad events format back to exactly the input text, word order and signed axis values included.
  EXPECT_EQ(again, text);
}

TEST(InputScript, BadLinesNameTheirLine) {
  // Ticks start at 1 and must not go backwards, axis values must lie in -32768..32767, and each
  // event word fixes how many arguments follow it.
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"1 key 13\n2 jump 5\n", "line 2: unknown event 'jump'"},
      {"0 key 13\n", "line 1: bad tick '0'"},
      {"x key 13\n", "line 1: bad tick 'x'"},
      {"5 key 13\n# note\n4 key 13\n", "line 3: tick 4 comes before tick 5"},
      {"1 key enter\n", "line 1: bad key code 'enter'"},
      {"1 down 10 20\n", "line 1: 'down' takes 3 arguments"},
      {"1 down 10 2x left\n", "line 1: bad position '10 2x'"},
      {"1 up 10 20 both\n", "line 1: bad button 'both'"},
      {"1 answer maybe\n", "line 1: bad answer 'maybe'"},
      {"1\n", "line 1: missing event"},
      {"1 padbutton z down\n", "line 1: bad pad button 'z'"},
      {"1 padbutton a pressed\n", "line 1: bad pad button state 'pressed'"},
      {"1 padbutton a\n", "line 1: 'padbutton' takes 2 arguments"},
      {"1 padaxis leftz 0\n", "line 1: bad pad axis 'leftz'"},
      {"1 padaxis leftx 32768\n", "line 1: bad axis value '32768'"},
      {"1 pad plugged\n", "line 1: bad pad state 'plugged'"},
  };
  for (const Case& k : cases) {
    std::vector<InputEvent> events;
    std::string error;
    EXPECT_FALSE(ParseInputScript(k.text, &events, &error)) << k.text;
    // rfind from position 0 checks that the error starts with the expected text, so longer
    // messages still pass.
    EXPECT_EQ(error.rfind(k.error, 0), 0u) << "got: " << error;
    // Even when earlier lines were valid, as in the first case, a failed parse leaves no events.
    EXPECT_TRUE(events.empty());
  }
}

// A bad word is echoed in the message: control bytes, a NUL and bytes that
// are not UTF-8 come out escaped, UTF-8 text as it is.
TEST(InputScript, EchoedWordsAreEscaped) {
  using namespace std::string_literals;
  // NUL, bytes below 0x20 and 0x7F come out as \xNN; bytes that do not form valid UTF-8, such as
  // 0xFF or 0xC3 before '(', are escaped one at a time; the valid sequence C2 9B encodes a control
  // character and is escaped too, while other UTF-8 text is kept.
  const struct {
    std::string text, error;
  } cases[] = {
      {"1 ju\0mp 5\n"s, "line 1: unknown event 'ju\\x00mp'"},
      {"1 key \x1b[2J\x7f\n", "line 1: bad key code '\\x1b[2J\\x7f'"},
      {"1 key \xff\xc3(\xc2\x9b\n", "line 1: bad key code '\\xff\\xc3(\\xc2\\x9b'"},
      {"1 key \xe3\x82\xad\xc3\xa9\n", "line 1: bad key code '\xe3\x82\xad\xc3\xa9'"},
  };
  for (const auto& c : cases) {
    std::vector<InputEvent> events;
    std::string error;
    EXPECT_FALSE(ParseInputScript(c.text, &events, &error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace kv
