#include <gtest/gtest.h>

#include "platform/input_script.h"

namespace kv {
namespace {

using Type = InputEvent::Type;

TEST(InputScript, ReadsEveryEvent) {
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
  EXPECT_EQ(events[4].x, -5);
  EXPECT_EQ(events[5].type, Type::Move);
  EXPECT_TRUE(events[6].yes);
  EXPECT_FALSE(events[7].yes);
  EXPECT_EQ(events[8].type, Type::Close);
  // Every event written back reads the same.
  std::string again;
  for (const InputEvent& e : events) again += FormatInputEvent(e) + "\n";
  std::vector<InputEvent> reread;
  ASSERT_TRUE(ParseInputScript(again, &reread, &error)) << error;
  for (size_t i = 0; i < events.size(); ++i) EXPECT_EQ(FormatInputEvent(reread[i]), FormatInputEvent(events[i]));
  EXPECT_EQ(FormatInputEvent(events[3]), "4 down 120 380 left");
}

TEST(InputScript, BadLinesNameTheirLine) {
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
  };
  for (const Case& k : cases) {
    std::vector<InputEvent> events;
    std::string error;
    EXPECT_FALSE(ParseInputScript(k.text, &events, &error)) << k.text;
    EXPECT_EQ(error.rfind(k.error, 0), 0u) << "got: " << error;
    EXPECT_TRUE(events.empty());
  }
}

// A bad word is echoed in the message: control bytes, a NUL and bytes that
// are not UTF-8 come out escaped, UTF-8 text as it is.
TEST(InputScript, EchoedWordsAreEscaped) {
  using namespace std::string_literals;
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
