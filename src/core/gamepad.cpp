#include "core/gamepad.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "base/game.h"
#include "core/main_window.h"

namespace kv {

namespace {

constexpr double kAxisFull = 32767;
// A stick rests off centre by up to a fifth of its travel on worn pads.
constexpr double kDeadZone = 0.24;
// Pixels a second: a full push at first, and what holding it adds within
// kSweepRampMs; the right stick's full push.
constexpr double kAimSpeed = 420, kSweepExtra = 600, kFineSpeed = 120;
constexpr int kSweepRampMs = 600;
// The pointer moves a twelfth of a second's way each tick, the game's own
// pace, so a pad's play repeats tick for tick however the timer was retuned.
constexpr int kTickMs = 1000 / 12;
// The trigger pulls past half its travel and lets go below a quarter, so a
// trigger resting near the line does not chatter.
constexpr int kTriggerPull = 16384, kTriggerLetGo = 8192;
// The window's halves for the right button's scroll.
constexpr int kLeftHalfEnd = 300;

// How far past the dead zone a stick is pushed, 0..1, and its direction.
double Push(int x, int y, double* dx, double* dy) {
  const double fx = x / kAxisFull, fy = y / kAxisFull;
  const double length = std::hypot(fx, fy);
  if (length <= kDeadZone) return 0;
  *dx = fx / length;
  *dy = fy / length;
  return std::min(1.0, (length - kDeadZone) / (1 - kDeadZone));
}


}  // namespace

double StickSpeed(int x, int y, int held_ms) {
  double dx = 0, dy = 0;
  const double push = Push(x, y, &dx, &dy);
  const double ramp = std::min(1.0, double(held_ms) / kSweepRampMs);
  return push * push * (kAimSpeed + kSweepExtra * ramp);
}

double FineStickSpeed(int x, int y) {
  double dx = 0, dy = 0;
  return Push(x, y, &dx, &dy) * kFineSpeed;
}

Gamepad::Gamepad(Game& g, Deliver deliver) : g_(g), deliver_(std::move(deliver)) {}

Gamepad::Screen Gamepad::Showing() const {
  if (g_.form.dialog.open) return Screen::Dialog;
  if (g_.form.item_box.visible) return Screen::Shop;
  if (g_.InMission && !g_.GameOver) return Screen::Mission;
  return Screen::Menu;
}

void Gamepad::Take(const InputEvent& e) {
  switch (e.type) {
    case InputEvent::Type::PadPlug:
      PlugPad(g_, e.yes);
      if (!e.yes) {
        // A pad pulled out lets go of everything it held.
        std::fill(std::begin(axes_), std::end(axes_), 0);
        Trigger(0);
        ReleaseScroll(scrolling_);
      }
      break;
    case InputEvent::Type::PadButton:
      if (e.yes) Press(e.pad_button);
      else Release(e.pad_button);
      break;
    case InputEvent::Type::PadAxis:
      axes_[int(e.pad_axis)] = e.value;
      if (e.pad_axis == PadAxis::RightTrigger) Trigger(e.value);
      break;
    default:
      break;
  }
}

void Gamepad::Press(PadButton b) {
  switch (Showing()) {
    case Screen::Dialog:
      if (b == PadButton::A) Key(vk::kReturn);
      if (b == PadButton::B) Key(vk::kEscape);
      break;
    case Screen::Shop:
      if (b == PadButton::DpadUp) Key(vk::kUp);
      if (b == PadButton::DpadDown) Key(vk::kDown);
      if (b == PadButton::DpadLeft) NextShopButton(-1);
      if (b == PadButton::DpadRight) NextShopButton(1);
      if (b == PadButton::A) {
        Mouse(InputEvent::Type::Down, MouseButton::Left);
        Mouse(InputEvent::Type::Up, MouseButton::Left);
      }
      break;
    case Screen::Mission: {
      constexpr struct {
        PadButton button;
        int vk;
      } kMissionKeys[] = {{PadButton::A, vk::kZ}, {PadButton::B, vk::kX}, {PadButton::X, vk::kC},
                          {PadButton::Y, vk::kV}, {PadButton::Start, vk::kSpace},
                          {PadButton::Back, vk::kF5}};
      for (const auto& k : kMissionKeys)
        if (k.button == b) Key(k.vk);
      if (b == PadButton::LeftShoulder) HoldScroll(-1);
      if (b == PadButton::RightShoulder) HoldScroll(1);
      break;
    }
    case Screen::Menu:
      if (b == PadButton::DpadUp) Key(vk::kUp);
      if (b == PadButton::DpadDown) Key(vk::kDown);
      if (b == PadButton::A || b == PadButton::Start) Key(vk::kReturn);
      break;
  }
}

void Gamepad::Release(PadButton b) {
  if (b == PadButton::LeftShoulder) ReleaseScroll(-1);
  if (b == PadButton::RightShoulder) ReleaseScroll(1);
}

// The right trigger is the left button, pressed only on the battlefield.
void Gamepad::Trigger(int value) {
  if (!firing_ && value >= kTriggerPull && Showing() == Screen::Mission) {
    firing_ = true;
    MoveTo(x_, y_);
    Mouse(InputEvent::Type::Down, MouseButton::Left);
  } else if (firing_ && value < kTriggerLetGo) {
    firing_ = false;
    Mouse(InputEvent::Type::Up, MouseButton::Left);
  }
}

// The right button scrolls toward the half of the window the pointer is
// in, so while a shoulder holds it the pointer keeps to that half.
void Gamepad::HoldScroll(int side) {
  if (scrolling_ != 0) return;
  scrolling_ = side;
  MoveTo(x_, y_);
  Mouse(InputEvent::Type::Down, MouseButton::Right);
}

void Gamepad::ReleaseScroll(int side) {
  if (side == 0 || scrolling_ != side) return;
  scrolling_ = 0;
  Mouse(InputEvent::Type::Up, MouseButton::Right);
}

void Gamepad::NextShopButton(int step) {
  // The shop's buttons from left to right: buy, retry, on to the mission.
  const Label* buttons[3];
  int count = 0;
  for (const Label* b : {&g_.form.l_btn10, &g_.form.l_btn13, &g_.form.l_btn9})
    if (b->visible) buttons[count++] = b;
  if (count == 0) return;
  const int left = g_.form.item_box.left, top = g_.form.item_box.top;
  int at = -1;
  for (int i = 0; i < count; ++i) {
    const Label& b = *buttons[i];
    if (sent_x_ >= left + b.left && sent_x_ < left + b.left + b.width && sent_y_ >= top + b.top &&
        sent_y_ < top + b.top + b.height)
      at = i;
  }
  at = at < 0 ? (step > 0 ? 0 : count - 1) : (at + step + count) % count;
  const Label& b = *buttons[at];
  MoveTo(left + b.left + b.width / 2, top + b.top + b.height / 2);
}

void Gamepad::BeforeTick() {
  const int ms = kTickMs;
  // The mouse may have moved the sight since: the sticks go on from there.
  // (Paused, the choice boxes keep the pointer's place to themselves.)
  if (Showing() == Screen::Mission && g_.Paused == 0 && (g_.MouseX != sent_x_ || g_.MouseY != sent_y_)) {
    x_ = g_.MouseX;
    y_ = g_.MouseY;
  }
  const int lx = axes_[int(PadAxis::LeftX)], ly = axes_[int(PadAxis::LeftY)];
  const int rx = axes_[int(PadAxis::RightX)], ry = axes_[int(PadAxis::RightY)];
  double dx = 0, dy = 0, fdx = 0, fdy = 0;
  const bool sweeping = Push(lx, ly, &dx, &dy) > 0;
  sweep_ms_ = sweeping ? sweep_ms_ + ms : 0;
  const double speed = StickSpeed(lx, ly, sweep_ms_) * ms / 1000.0;
  const double fine = Push(rx, ry, &fdx, &fdy) > 0 ? FineStickSpeed(rx, ry) * ms / 1000.0 : 0;
  if (speed == 0 && fine == 0) return;
  MoveTo(x_ + dx * speed + fdx * fine, y_ + dy * speed + fdy * fine);
}

// Moves the pointer there, kept inside the window and, while a shoulder
// scrolls, inside its half; a move is sent only when it lands on another
// pixel.
void Gamepad::MoveTo(double x, double y) {
  double low = 0, high = Form::kClientWidth - 1;
  if (scrolling_ < 0) high = kLeftHalfEnd;
  if (scrolling_ > 0) low = kLeftHalfEnd + 1;
  x_ = std::clamp(x, low, high);
  y_ = std::clamp(y, 0.0, double(Form::kClientHeight - 1));
  const int px = int(std::lround(x_)), py = int(std::lround(y_));
  if (px == sent_x_ && py == sent_y_) return;
  sent_x_ = px;
  sent_y_ = py;
  InputEvent e;
  e.type = InputEvent::Type::Move;
  e.x = px;
  e.y = py;
  deliver_(e);
}

void Gamepad::Key(int key) {
  InputEvent e;
  e.type = InputEvent::Type::Key;
  e.vk = key;
  deliver_(e);
}

void Gamepad::Mouse(InputEvent::Type type, MouseButton button) {
  InputEvent e;
  e.type = type;
  e.button = button;
  e.x = int(std::lround(x_));
  e.y = int(std::lround(y_));
  deliver_(e);
}

}  // namespace kv
