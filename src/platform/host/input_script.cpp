/*
 * Turns input scripts into lists of InputEvent and back, and routes parsed events into the form.
 * ParseInputScript splits each line into words after cutting off a '#' comment, checks the tick
 * and the event word against kEvents, then hands the words to ParseArguments, which checks and
 * fills the fields for that event type. FormatInputEvent writes the same words from the same
 * tables, so a recorded line can be read back by the parser. DeliverInputEvent maps key and mouse
 * events onto Form calls and drops the rest.
 */
#include "platform/host/input_script.h"

#include <charconv>
#include <sstream>

#include "platform/files/text.h"

namespace kv {

namespace {

using Type = InputEvent::Type;

struct EventName {
  const char* word;
  Type type;
};
// Each type appears once here, so FormatInputEvent's search finds exactly one word. Parsing
// compares whole words, so "pad" never matches "padbutton".
constexpr EventName kEvents[] = {
    {"key", Type::Key},   {"keydown", Type::KeyDown}, {"keyup", Type::KeyUp},
    {"down", Type::Down}, {"up", Type::Up},           {"move", Type::Move},
    {"answer", Type::Answer}, {"close", Type::Close},
    {"padbutton", Type::PadButton}, {"padaxis", Type::PadAxis}, {"pad", Type::PadPlug},
};

// The game controller layer's own names for the buttons and axes.
constexpr const char* kPadButtonNames[kPadButtons] = {
    "a", "b", "x", "y", "back", "start", "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright"};
constexpr const char* kPadAxisNames[kPadAxes] = {"leftx", "lefty", "rightx", "righty", "lefttrigger",
                                                  "righttrigger"};

// The table index becomes the enum value, so the name tables must keep the enum order: "dpup" sits
// at index 8 and gives PadButton::DpadUp.
template <typename T, int N>
bool FindName(const char* const (&names)[N], const std::string& word, T* out) {
  for (int i = 0; i < N; ++i) {
    if (word == names[i]) {
      *out = T(i);
      return true;
    }
  }
  return false;
}

struct ButtonName {
  const char* word;
  MouseButton button;
};
constexpr ButtonName kButtons[] = {
    {"left", MouseButton::Left}, {"right", MouseButton::Right}, {"middle", MouseButton::Middle}};

// The whole word must be a number: "12x" fails because ptr stops short of end, and an empty or
// out-of-range word fails through ec.
bool ParseInt(const std::string& word, int* value) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, *value);
  return ec == std::errc() && ptr == end;
}

// Reads the words after the event name; false with *why on a bad argument.
bool ParseArguments(const std::vector<std::string>& words, InputEvent* e, std::string* why) {
  // Counts the words after the tick and event word: "10 down 5 7 left" has 5 words, and 5 - 2 = 3
  // matches Down.
  const size_t want = [&] {
    switch (e->type) {
      case Type::Key: case Type::KeyDown: case Type::KeyUp: case Type::Answer: case Type::PadPlug: return 1;
      case Type::Down: case Type::Up: return 3;
      case Type::Move: case Type::PadButton: case Type::PadAxis: return 2;
      case Type::Close: return 0;
    }
    return 0;
  }();
  // The caller has already checked that there are at least 2 words, so this subtraction cannot
  // wrap.
  if (words.size() - 2 != want) {
    *why = "'" + words[1] + "' takes " + std::to_string(want) + " argument" + (want == 1 ? "" : "s");
    return false;
  }
  switch (e->type) {
    case Type::Key: case Type::KeyDown: case Type::KeyUp:
      // Key codes must lie within 1..vk::kNone; 0 and negative codes are refused.
      if (!ParseInt(words[2], &e->vk) || e->vk < 1 || e->vk > vk::kNone) {
        *why = "bad key code '" + words[2] + "'";
        return false;
      }
      return true;
    case Type::Down: case Type::Up: case Type::Move:
      if (!ParseInt(words[2], &e->x) || !ParseInt(words[3], &e->y)) {
        *why = "bad position '" + words[2] + " " + words[3] + "'";
        return false;
      }
      // Move takes only a position; Down and Up also need a button word in words[4].
      if (e->type == Type::Move) return true;
      for (const ButtonName& b : kButtons) {
        if (words[4] == b.word) {
          e->button = b.button;
          return true;
        }
      }
      *why = "bad button '" + words[4] + "' (left, right or middle)";
      return false;
    case Type::Answer:
      if (words[2] != "yes" && words[2] != "no") {
        *why = "bad answer '" + words[2] + "' (yes or no)";
        return false;
      }
      e->yes = words[2] == "yes";
      return true;
    case Type::Close:
      return true;
    case Type::PadButton:
      if (!FindName(kPadButtonNames, words[2], &e->pad_button)) {
        *why = "bad pad button '" + words[2] + "' (a, b, x, y, back, start, leftshoulder, rightshoulder, dpup, ...)";
        return false;
      }
      if (words[3] != "down" && words[3] != "up") {
        *why = "bad pad button state '" + words[3] + "' (down or up)";
        return false;
      }
      // For pad buttons, yes holds the pressed state.
      e->yes = words[3] == "down";
      return true;
    case Type::PadAxis:
      if (!FindName(kPadAxisNames, words[2], &e->pad_axis)) {
        *why = "bad pad axis '" + words[2] + "' (leftx, lefty, rightx, righty, lefttrigger, righttrigger)";
        return false;
      }
      // Every axis, triggers included, accepts the full signed 16-bit range here.
      if (!ParseInt(words[3], &e->value) || e->value < -32768 || e->value > 32767) {
        *why = "bad axis value '" + words[3] + "' (-32768 to 32767)";
        return false;
      }
      return true;
    case Type::PadPlug:
      if (words[2] != "connected" && words[2] != "disconnected") {
        *why = "bad pad state '" + words[2] + "' (connected or disconnected)";
        return false;
      }
      e->yes = words[2] == "connected";
      return true;
  }
  return true;
}

}  // namespace

// Ticks may repeat but never go back; events on one tick keep their file order. On any bad line
// the list is emptied, so the caller never gets part of a script, and error may be null.
bool ParseInputScript(const std::string& text, std::vector<InputEvent>* events, std::string* error) {
  events->clear();
  std::istringstream in(text);
  std::string line;
  int number = 0, last_tick = 1;
  while (std::getline(in, line)) {
    ++number;
    // With no '#' on the line, find returns npos and the whole line is kept.
    line = line.substr(0, line.find('#'));
    std::istringstream words_in(line);
    std::vector<std::string> words;
    for (std::string w; words_in >> w;) words.push_back(w);
    if (words.empty()) continue;
    std::string why;
    InputEvent e;
    if (!ParseInt(words[0], &e.tick) || e.tick < 1) {
      why = "bad tick '" + words[0] + "' (a whole number from 1)";
    } else if (e.tick < last_tick) {
      why = "tick " + words[0] + " comes before tick " + std::to_string(last_tick);
    } else if (words.size() < 2) {
      why = "missing event";
    } else {
      const EventName* name = nullptr;
      // There is no break: a later match would win, but every word is unique.
      for (const EventName& n : kEvents)
        if (words[1] == n.word) name = &n;
      if (!name) {
        why = "unknown event '" + words[1] + "'";
      } else {
        e.type = name->type;
        // The result is read through why, because every false return from ParseArguments sets it.
        ParseArguments(words, &e, &why);
      }
    }
    if (!why.empty()) {
      if (error) *error = "line " + std::to_string(number) + ": " + Printable(why);
      events->clear();
      return false;
    }
    // Only accepted lines move last_tick on, so "5 key 13" then "3 key 13" fails on the second
    // line.
    last_tick = e.tick;
    events->push_back(e);
  }
  return true;
}

namespace {
void AppendNumber(std::string* line, int n) {
  *line += ' ';
  *line += std::to_string(n);
}
}  // namespace

// Writes, for example, "12 down 100 50 left"; the tick comes first, as the parser expects.
std::string FormatInputEvent(const InputEvent& e) {
  std::string line = std::to_string(e.tick) + " ";
  const char* word = "";
  for (const EventName& n : kEvents)
    if (n.type == e.type) word = n.word;
  line += word;
  switch (e.type) {
    case Type::Key: case Type::KeyDown: case Type::KeyUp:
      AppendNumber(&line, e.vk);
      break;
    case Type::Down: case Type::Up:
      AppendNumber(&line, e.x);
      AppendNumber(&line, e.y);
      for (const ButtonName& b : kButtons)
        if (b.button == e.button) line += std::string(" ") + b.word;
      break;
    case Type::Move:
      AppendNumber(&line, e.x);
      AppendNumber(&line, e.y);
      break;
    case Type::Answer:
      line += e.yes ? " yes" : " no";
      break;
    case Type::Close:
      break;
    case Type::PadButton:
      // Indexes the name tables by enum value, the reverse of FindName.
      line += std::string(" ") + kPadButtonNames[int(e.pad_button)] + (e.yes ? " down" : " up");
      break;
    case Type::PadAxis:
      line += std::string(" ") + kPadAxisNames[int(e.pad_axis)];
      AppendNumber(&line, e.value);
      break;
    case Type::PadPlug:
      line += e.yes ? " connected" : " disconnected";
      break;
  }
  return line;
}

// Key sends a press and a release in one call; Answer, Close and pad events reach the form another
// way and are dropped here.
void DeliverInputEvent(Form& form, const InputEvent& e) {
  switch (e.type) {
    case Type::Key:
      form.KeyDown(e.vk);
      form.KeyUp(e.vk);
      break;
    case Type::KeyDown: form.KeyDown(e.vk); break;
    case Type::KeyUp: form.KeyUp(e.vk); break;
    case Type::Down: form.MouseDown(e.button, e.x, e.y); break;
    case Type::Up: form.MouseUp(e.button, e.x, e.y); break;
    case Type::Move: form.MouseMove(e.x, e.y); break;
    case Type::Answer: case Type::Close: case Type::PadButton: case Type::PadAxis: case Type::PadPlug: break;
  }
}

}  // namespace kv
