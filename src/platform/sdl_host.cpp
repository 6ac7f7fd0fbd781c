/*
 * Runs the game's Form in an SDL window. The form is composed into a bitmap and shown through a
 * streaming texture at a whole-number scale. Each Pump hands pending input to the form before
 * running the timer tick when its deadline has come. Modal dialogs run nested Pumps until they are
 * answered. With --record, every input the game receives is written as a script line tagged with
 * the tick it precedes.
 */
#include "platform/hosts.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/pixels.h"
#include "platform/text.h"

namespace kv {

namespace {

// Room left for the window's title bar when choosing the largest scale.
constexpr int kTitleBarAllowance = 48;

// SDL key codes to the Windows virtual-key codes the game's handlers read;
// 0 for keys the game never sees.
int VirtualKey(SDL_Keycode key) {
  // SDL letter keycodes are lowercase ASCII; the Windows codes are uppercase, so SDLK_c gives 'C'.
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + int(key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + int(key - SDLK_0);
  // F1 to F12 are counted from vk::kF1 by the same offset as from SDLK_F1.
  if (key >= SDLK_F1 && key <= SDLK_F12) return vk::kF1 + int(key - SDLK_F1);
  switch (key) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return vk::kReturn;
    case SDLK_ESCAPE: return vk::kEscape;
    case SDLK_SPACE: return vk::kSpace;
    case SDLK_LEFT: return vk::kLeft;
    case SDLK_UP: return vk::kUp;
    case SDLK_RIGHT: return vk::kRight;
    case SDLK_DOWN: return vk::kDown;
    case SDLK_HOME: return vk::kHome;
    case SDLK_END: return vk::kEnd;
    default: return 0;
  }
}

// Other buttons return false and their events are dropped.
bool MouseButtonOf(Uint8 sdl_button, MouseButton* button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT: *button = MouseButton::Left; return true;
    case SDL_BUTTON_RIGHT: *button = MouseButton::Right; return true;
    case SDL_BUTTON_MIDDLE: *button = MouseButton::Middle; return true;
    default: return false;
  }
}

// Mouse positions arrive in logical client pixels (the renderer has a logical size), so a point on
// the letterbox bars falls outside this range.
bool InsideWindow(int x, int y) {
  return x >= 0 && y >= 0 && x < Form::kClientWidth && y < Form::kClientHeight;
}

}  // namespace

struct SdlHost::Impl {
  WindowOptions options;
  bool video_started = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  Bitmap screen;
  bool fullscreen = false;
  // Ticks run so far; Record tags events with the next one.
  int ticks_run = 0;
  // The next tick's deadline in SDL milliseconds; 0 until the first Pump sets it.
  Uint64 next_tick = 0;
  std::FILE* record = nullptr;

  ~Impl() {
    if (record) std::fclose(record);
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (video_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // --record: one script line per delivered event, tagged with the tick it
  // precedes; flushed at once so a crash keeps the play so far.
  void Record(InputEvent e) {
    if (!record) return;
    // The tick field is overwritten with the tick about to run, matching the script rule that
    // events come just before their tick.
    e.tick = ticks_run + 1;
    std::fprintf(record, "%s\n", FormatInputEvent(e).c_str());
    std::fflush(record);
  }

  void Deliver(Form& form, const SDL_Event& event);

  void ToggleFullscreen() {
    fullscreen = !fullscreen;
    SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }
};

SdlHost::SdlHost(Form& form, WindowOptions options) : impl_(std::make_unique<Impl>()), form_(form) {
  impl_->options = std::move(options);
  form_.SetHost(this);
}

SdlHost::~SdlHost() = default;

bool SdlHost::Open(std::string* error) {
  Impl& m = *impl_;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = std::string("no display: ") + SDL_GetError() + " (use --headless to run without a window)";
    return false;
  }
  m.video_started = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  // These drivers initialise but show nothing, so they count as having no display.
  if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
    *error = std::string("no display: SDL video driver \"") + (driver ? driver : "none") +
             "\" shows nothing (use --headless to run without a window)";
    return false;
  }
  int scale = m.options.scale;
  // A scale of 0 or less picks the largest whole scale that fits the usable area less the title
  // bar. For a 640×480 client on a 1920×1040 area: min(1920/640 = 3, (1040 − 48)/480 = 2) = 2.
  if (scale <= 0) {
    SDL_Rect usable;
    scale = 1;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
      scale = std::max(1, std::min(usable.w / Form::kClientWidth,
                                   (usable.h - kTitleBarAllowance) / Form::kClientHeight));
  }
  // Nearest-neighbour scaling keeps the enlarged pixels sharp.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // Switching away from the fullscreen game should not minimise it.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  m.window = SDL_CreateWindow(form_.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              Form::kClientWidth * scale, Form::kClientHeight * scale, 0);
  if (m.window) m.renderer = SDL_CreateRenderer(m.window, -1, 0);
  if (m.renderer) {
    SDL_RenderSetLogicalSize(m.renderer, Form::kClientWidth, Form::kClientHeight);
    SDL_RenderSetIntegerScale(m.renderer, SDL_TRUE);  // whole pixels, letterboxed in fullscreen
    m.texture = SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                  Form::kClientWidth, Form::kClientHeight);
  }
  if (!m.texture) {
    *error = std::string("cannot open the window: ") + SDL_GetError();
    return false;
  }
  // The record file is opened only after the window; on a failure, whatever was made is freed by
  // the destructor.
  if (!m.options.record_path.empty()) {
    m.record = std::fopen(m.options.record_path.c_str(), "w");
    if (!m.record) {
      *error = "cannot write " + m.options.record_path + ": " + std::strerror(errno);
      return false;
    }
  }
  Present();
  return true;
}

void SdlHost::Present() {
  Impl& m = *impl_;
  if (!m.texture) return;
  form_.Compose(m.screen);
  const BitmapPixels& p = m.screen.pixels();
  // BeginDirect flushes Cairo's drawing before the bytes are copied out.
  p.BeginDirect();
  SDL_UpdateTexture(m.texture, nullptr, p.data, p.stride);
  SDL_SetRenderDrawColor(m.renderer, 0, 0, 0, 255);
  SDL_RenderClear(m.renderer);
  SDL_RenderCopy(m.renderer, m.texture, nullptr, nullptr);
  SDL_RenderPresent(m.renderer);
}

void SdlHost::RunTick() {
  Impl& m = *impl_;
  const int tick = m.ticks_run + 1;
  // before_tick_ runs while ticks_run still names the previous tick, so events it delivers are
  // recorded under the tick about to run.
  if (before_tick_) before_tick_(tick);
  m.ticks_run = tick;
  // The tick is counted even when the timer is disabled or has no handler.
  if (form_.Timer1.Enabled && form_.Timer1.OnTimer) form_.Timer1.OnTimer();
}

// Hands one SDL event to the window, recording what the game receives.
void SdlHost::Impl::Deliver(Form& form, const SDL_Event& event) {
    // Input that the open dialog takes is not recorded: its answer is.
  const bool to_game = !form.dialog.open;
  InputEvent e;
  switch (event.type) {
    case SDL_QUIT:
      e.type = InputEvent::Type::Close;
      Record(e);
      form.Close();
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        e.type = InputEvent::Type::Close;
        Record(e);
        form.Close();
      }
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Keycode key = event.key.keysym.sym;
      const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
      // F11 and Alt+Enter toggle fullscreen on the first press only. Repeats and releases are
      // swallowed, and none of them reaches the game or the record.
      if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
        if (event.type == SDL_KEYDOWN && !event.key.repeat) ToggleFullscreen();
        return;
      }
      e.vk = VirtualKey(key);
      if (e.vk == 0) return;
      e.type = event.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (!MouseButtonOf(event.button.button, &e.button)) return;
      e.x = event.button.x;
      e.y = event.button.y;
      e.type = event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::Down : InputEvent::Type::Up;
      // A press on the letterbox bars around the picture is not on the window.
      if (e.type == InputEvent::Type::Down && !InsideWindow(e.x, e.y)) return;
      break;
    case SDL_MOUSEMOTION:
      e.type = InputEvent::Type::Move;
      e.x = event.motion.x;
      e.y = event.motion.y;
      break;
    default:
      return;
  }
  // Close is recorded above even under a dialog; other input is recorded only when the game gets
  // it.
  if (to_game) Record(e);
  DeliverInputEvent(form, e);
}

// One round of the loop: hands over the pending input first (input goes
// before the timer, as on Windows, so slow ticks cannot starve it), then
// runs the tick if its deadline has come, or else waits for input until it.
void SdlHost::Pump() {
  Impl& m = *impl_;
  SDL_Event event;
  bool delivered = false;
  // Polling stops at a close, leaving later events unread.
  while (!form_.Closed() && SDL_PollEvent(&event)) {
    m.Deliver(form_, event);
    delivered = true;
  }
  if (form_.Closed()) return;
  const Uint64 interval = Uint64(std::max(1, form_.Timer1.Interval));
  const Uint64 now = SDL_GetTicks64();
  // The first Pump sets the deadline one interval ahead.
  if (m.next_tick == 0) m.next_tick = now + interval;
  if (form_.Timer1.Enabled && now >= m.next_tick) {
    // After a stall, count again from now rather than catch up in a burst.
    m.next_tick = (now - m.next_tick >= interval) ? now + interval : m.next_tick + interval;
    RunTick();
    Present();
    return;
  }
  // Input came but no tick is due: the frame is redrawn so the input's effect shows.
  if (delivered) {
    Present();
    return;
  }
  // The deadline is still ahead here, so the subtraction stays positive. With the timer off, the
  // wait is 100 ms; every wait is capped at one second.
  const Uint64 wait = form_.Timer1.Enabled ? m.next_tick - now : 100;
  // One event is handled here; any others wait for the next Pump.
  if (SDL_WaitEventTimeout(&event, int(std::min<Uint64>(wait, 1000)))) {
    m.Deliver(form_, event);
    Present();
  }
}

void SdlHost::Deliver(const InputEvent& event) {
  // Scripted events are recorded too, tagged by Record with the coming tick.
  impl_->Record(event);
  DeliverInputEvent(form_, event);
}

int SdlHost::Run() {
  while (!form_.Closed()) Pump();
  return 0;
}

int SdlHost::RunDialog(const std::string& sjis_text, bool yes_no) {
  const Dialog outer = form_.dialog;  // a tick under this dialog may open another
  form_.OpenDialog(sjis_text, yes_no);
  Present();
  while (form_.dialog.answer == 0 && !form_.Closed()) Pump();
  // A window closed without an answer counts as 2, so AskYesNo returns false.
  const int answer = form_.dialog.answer == 0 ? 2 : form_.dialog.answer;
  // The answer is recorded as an Answer event in place of the input that chose it.
  if (!form_.Closed()) {
    InputEvent e;
    e.type = InputEvent::Type::Answer;
    e.yes = answer == 1;
    impl_->Record(e);
  }
  form_.dialog = outer;
  Present();
  return answer;
}

bool SdlHost::AskYesNo(const std::string& sjis_text) { return RunDialog(sjis_text, true) == 1; }

void SdlHost::ShowMessage(const std::string& sjis_text) { RunDialog(sjis_text, false); }

void SdlHost::ProcessMessages() {
  // One round, which may run a tick and redraw.
  if (!form_.Closed()) Pump();
}

double SdlHost::Now() { return WallClockDays(); }

void SdlHost::ReportError(const std::string& utf8_text) {
  std::fprintf(stderr, "kv: %s\n", utf8_text.c_str());
  // The message always goes to stderr; the box appears only once a window exists.
  if (impl_->window)
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "K.V.", utf8_text.c_str(), impl_->window);
}

// Local time as days since 1899-12-30 with the time of day as the fraction: midnight local on
// 1970-01-01 gives 25569.0, and noon that day gives 25569.5.
double WallClockDays() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // The milliseconds that to_time_t leaves out of seconds.
  const double millis = double(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  // 25569 days lie between 1899-12-30 and 1970-01-01.
  const double local_seconds = double(seconds) + double(local.tm_gmtoff) + millis / 1000.0;
  return 25569.0 + local_seconds / 86400.0;
}

}  // namespace kv
