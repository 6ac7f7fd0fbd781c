#include "platform/host/hosts.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "platform/host/letterbox.h"
#include "platform/host/sdl_keys.h"
#include "platform/draw/pixels.h"
#include "platform/audio/sdl_audio.h"
#include "platform/host/sdl_pads.h"
#include "platform/host/stop_signals.h"
#include "platform/files/text.h"
#include "platform/audio/volume.h"
#include "platform/host/window_icon.h"

namespace kv {

namespace {

// Room left for the window's title bar when choosing the largest scale.
constexpr int kTitleBarAllowance = 48;

// How long the window's title shows a new volume.
constexpr Uint64 kVolumeNoteMs = 1500;

// A graphics card's render node. Without one, SDL's accelerated renderers
// are a software OpenGL stack that costs more memory and start-up time than
// the whole game, only to scale a 600 x 400 picture.
bool HardwareRendererPresent() {
  std::error_code ignored;
  for (const auto& node : std::filesystem::directory_iterator("/dev/dri", ignored))
    if (node.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
}

bool EnvironmentNames(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// "DISPLAY=:0 or WAYLAND_DISPLAY=wayland-0", as the environment names them.
std::string NamedDisplays() {
  std::string names;
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    if (!EnvironmentNames(variable)) continue;
    if (!names.empty()) names += " or ";
    names += std::string(variable) + "=" + std::getenv(variable);
  }
  return names;
}

// SDL's drivers for the displays the environment names, so that SDL does
// not probe the others (and print their complaints on standard error).
std::string NamedDisplayDrivers() {
  std::string drivers;
  if (EnvironmentNames("DISPLAY")) drivers = "x11";
  if (EnvironmentNames("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
  return drivers;
}

// SDL's video drivers that show nothing, chosen in the environment.
bool DriverShowsNothing(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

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
  int windowed_scale = 1;  // the whole scale of the window when not fullscreen
  int ticks_run = 0;
  Uint64 next_tick = 0;
  Uint64 opened_at = 0;
  std::FILE* record = nullptr;
  MusicSynth music;
  SdlAudio audio{music};
  SdlPads pads;
  PadHandler pad_handler;
  int volume = kFullVolume;
  Uint64 volume_note_until = 0;
  std::string shown_title;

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
    e.tick = ticks_run + 1;
    std::fprintf(record, "%s\n", FormatInputEvent(e).c_str());
    std::fflush(record);
  }

  void Deliver(Form& form, const SDL_Event& event);

  Letterbox Layout() const {
    int w = Form::kClientWidth, h = Form::kClientHeight;
    if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
    return Letterbox::Fit(w, h, Form::kClientWidth, Form::kClientHeight);
  }

  void NoteWindowSize() {
    if (fullscreen || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN)) return;
    int w, h;
    SDL_GetWindowSize(window, &w, &h);
    windowed_scale = Letterbox::Fit(w, h, Form::kClientWidth, Form::kClientHeight).scale;
  }

  // A finished sound buffer: the mixer refills at once, whatever loop runs.
  bool TakeAudioNotice(const SDL_Event& event) {
    if (event.type != audio.NoticeEvent() || event.type == 0) return false;
    audio.DeliverNotices();
    return true;
  }

  bool Shown() const { return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN); }

  void ChangeVolume(int step) {
    volume = std::clamp(volume + step, 0, kFullVolume);
    audio.SetVolume(volume);
    volume_note_until = SDL_GetTicks64() + kVolumeNoteMs;
  }

  // The window's title: the game's caption, and for a moment a new volume.
  void ShowTitle(const std::string& caption) {
    std::string title = caption;
    if (SDL_GetTicks64() < volume_note_until) title += " - volume " + std::to_string(volume) + "%";
    if (title == shown_title) return;
    shown_title = title;
    SDL_SetWindowTitle(window, title.c_str());
  }

  // With the setting on, losing the focus pauses a running mission as Space
  // does, the held buttons released first as a dialog releases them; both
  // are recorded, so a replay pauses alike.
  void PauseOnFocusLoss(Form& form) {
    if (!options.pause_on_focus_loss || form.dialog.open || !form.Pausable || !form.Pausable()) return;
    for (MouseButton b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
      if (!form.Held(b)) continue;
      InputEvent up;
      up.type = InputEvent::Type::Up;
      up.button = b;
      up.x = form.PointerX();
      up.y = form.PointerY();
      Record(up);
      DeliverInputEvent(form, up);
    }
    InputEvent space;
    space.type = InputEvent::Type::Key;
    space.vk = vk::kSpace;
    Record(space);
    DeliverInputEvent(form, space);
  }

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
  // The desktop matches the window to the game's menu entry by this name.
  // SDL reads it from the environment; a name set by the player wins.
  setenv("SDL_VIDEO_X11_WMCLASS", m.options.app_id.c_str(), 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", m.options.app_id.c_str(), 0);
  const std::string drivers = NamedDisplayDrivers();
  if (drivers.empty()) {
    *error = "no display found: DISPLAY and WAYLAND_DISPLAY are not set; use --headless to run without a window";
    return false;
  }
  if (!EnvironmentNames("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = "no display found: cannot open " + NamedDisplays() + "; use --headless to run without a window";
    return false;
  }
  m.video_started = true;
  m.opened_at = SDL_GetTicks64();
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || DriverShowsNothing(driver)) {
    *error = std::string("no display found: SDL's video driver \"") + (driver ? driver : "none") +
             "\" shows nothing; use --headless to run without a window";
    return false;
  }
  int scale = m.options.scale;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    const int fits = std::max(1, std::min(usable.w / Form::kClientWidth,
                                          (usable.h - kTitleBarAllowance) / Form::kClientHeight));
    if (scale > fits && m.options.scale_given) {
      std::fprintf(stderr, "kv: warning: --scale %d does not fit the desktop (%d x %d); using %d\n", scale,
                   usable.w, usable.h, fits);
    }
    // A remembered scale too large for this desktop is lowered quietly.
    if (scale <= 0 || scale > fits) scale = fits;
  }
  scale = std::max(scale, 1);
  m.windowed_scale = scale;
  m.fullscreen = m.options.fullscreen;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (!HardwareRendererPresent()) {
    // SDL_RENDER_DRIVER in the environment still wins over these.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  // Switching away from the fullscreen game should not minimise it.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Hidden until its first picture: a game that cannot start says why in a
  // message box of its own, without an empty window behind it.
  m.window = SDL_CreateWindow(form_.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              Form::kClientWidth * scale, Form::kClientHeight * scale,
                              SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE |
                                  (m.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (m.window) {
    SetWindowIcon(m.window, m.options.icon_path);
    SDL_SetWindowMinimumSize(m.window, Form::kClientWidth, Form::kClientHeight);
    m.renderer = SDL_CreateRenderer(m.window, -1, 0);
  }
  if (m.renderer) {
    m.texture = SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                  Form::kClientWidth, Form::kClientHeight);
  }
  if (!m.texture) {
    *error = std::string("cannot open the window: ") + SDL_GetError();
    return false;
  }
  if (!m.options.record_path.empty()) {
    m.record = std::fopen(m.options.record_path.c_str(), "w");
    if (!m.record) {
      *error = "cannot write " + m.options.record_path + ": " + std::strerror(errno);
      return false;
    }
  }
  m.music.SetSoundfont(m.options.soundfont);
  m.volume = std::clamp(m.options.volume, 0, kFullVolume);
  m.audio.SetVolume(m.volume);
  m.music.SetVolume(std::clamp(m.options.music_volume, 0, kFullVolume));
  if (!m.options.mute) m.audio.Start();
  m.pads.Start();
  return true;
}

void SdlHost::Present() {
  Impl& m = *impl_;
  if (!m.texture) return;
  m.ShowTitle(form_.caption);
  form_.Compose(m.screen);
  const BitmapPixels& p = m.screen.pixels();
  SDL_UpdateTexture(m.texture, nullptr, p.data, p.stride);
  SDL_SetRenderDrawColor(m.renderer, 0, 0, 0, 255);
  SDL_RenderClear(m.renderer);
  const Letterbox box = m.Layout();
  const SDL_Rect picture = {box.left, box.top, Form::kClientWidth * box.scale,
                            Form::kClientHeight * box.scale};
  SDL_RenderCopy(m.renderer, m.texture, nullptr, &picture);
  SDL_RenderPresent(m.renderer);
  if (!m.Shown()) SDL_ShowWindow(m.window);
}

void SdlHost::RunTick() {
  Impl& m = *impl_;
  const int tick = m.ticks_run + 1;
  run_.DeliverDue(form_, tick, [this](const InputEvent& e) { Deliver(e); });
  if (form_.Closed()) return;
  if (before_tick_) before_tick_(tick);
  m.ticks_run = tick;
  run_.stats().TickStarts();
  if (form_.Timer1.Enabled && form_.Timer1.OnTimer) form_.Timer1.OnTimer();
  run_.stats().TickRan(tick);
  std::string error;
  if (!run_.ShootAfter(form_, tick, &error)) {
    std::fprintf(stderr, "kv: %s\n", error.c_str());
    ++shot_failures_;
  }
  run_.stats().TickEnds();
  if (run_.LimitReached(tick)) form_.Close();
}

int SdlHost::TicksRun() const { return impl_->ticks_run; }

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
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) NoteWindowSize();
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) PauseOnFocusLoss(form);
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
      if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
        if (event.type == SDL_KEYDOWN && !event.key.repeat) ToggleFullscreen();
        return;
      }
      if (const int step = VolumeStepOf(key)) {
        if (event.type == SDL_KEYDOWN) ChangeVolume(step);
        return;
      }
      e.vk = VirtualKey(key);
      e.type = event.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (!MouseButtonOf(event.button.button, &e.button)) return;
      e.x = Layout().PictureX(event.button.x);
      e.y = Layout().PictureY(event.button.y);
      e.type = event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::Down : InputEvent::Type::Up;
      // A press on the letterbox bars around the picture is not on the window.
      if (e.type == InputEvent::Type::Down && !InsideWindow(e.x, e.y)) return;
      break;
    case SDL_MOUSEMOTION:
      e.type = InputEvent::Type::Move;
      e.x = Layout().PictureX(event.motion.x);
      e.y = Layout().PictureY(event.motion.y);
      break;
    default:
      if (pads.Translate(event, &e) && pad_handler) pad_handler(e);
      return;
  }
  if (to_game) Record(e);
  DeliverInputEvent(form, e);
}

// One round of the loop: hands over the pending input first (input goes
// before the timer, as on Windows, so slow ticks cannot starve it), then
// runs the tick if its deadline has come, or else waits for input until it.
void SdlHost::Pump() {
  Impl& m = *impl_;
  if (StopAsked()) {
    // A stop from the system closes the window as a player would.
    InputEvent close;
    close.type = InputEvent::Type::Close;
    Deliver(close);
    return;
  }
  SDL_Event event;
  bool delivered = false;
  while (!form_.Closed() && SDL_PollEvent(&event)) {
    if (m.TakeAudioNotice(event)) continue;
    m.Deliver(form_, event);
    delivered = true;
  }
  if (form_.Closed()) return;
  const Uint64 interval = Uint64(std::max(1, form_.Timer1.Interval));
  const Uint64 now = SDL_GetTicks64();
  if (m.next_tick == 0) m.next_tick = now;  // the first tick at once: a picture without delay
  if (form_.Timer1.Enabled && now >= m.next_tick) {
    // After a stall, count again from now rather than catch up in a burst.
    m.next_tick = (now - m.next_tick >= interval) ? now + interval : m.next_tick + interval;
    RunTick();
    // The sound buffers played out meanwhile are refilled before the
    // picture goes up, so a slow frame does not leave the device dry.
    m.audio.DeliverNotices();
    Present();
    return;
  }
  if (delivered) {
    Present();
    return;
  }
  const Uint64 wait = form_.Timer1.Enabled ? m.next_tick - now : 100;
  if (SDL_WaitEventTimeout(&event, int(std::min<Uint64>(wait, 1000))) && !m.TakeAudioNotice(event)) {
    m.Deliver(form_, event);
    Present();
  }
}

void SdlHost::SetPadHandler(PadHandler handler) { impl_->pad_handler = std::move(handler); }

void SdlHost::Deliver(const InputEvent& event) {
  if (event.IsPad()) {
    if (impl_->pad_handler) impl_->pad_handler(event);
    return;
  }
  // Input that the open dialog takes is not recorded: its answer is.
  if (!form_.dialog.open || event.type == InputEvent::Type::Close) impl_->Record(event);
  if (event.type == InputEvent::Type::Close) form_.Close();
  else DeliverInputEvent(form_, event);
}

int SdlHost::Run() {
  while (!form_.Closed()) Pump();
  std::string error;
  if (!run_.stats().Write(&error)) {
    std::fprintf(stderr, "kv: %s\n", error.c_str());
    return 1;
  }
  return shot_failures_ > 0 ? 1 : 0;
}

int SdlHost::RunDialog(const std::string& sjis_text, bool yes_no) {
  const Dialog outer = form_.dialog;  // a tick under this dialog may open another
  form_.OpenDialog(sjis_text, yes_no);
  bool yes = false;
  if (run_.TakeAnswer(impl_->ticks_run + 1, yes_no, &yes)) form_.dialog.answer = yes ? 1 : 2;
  Present();
  while (form_.dialog.answer == 0 && !form_.Closed()) Pump();
  const int answer = form_.dialog.answer == 0 ? 2 : form_.dialog.answer;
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
  if (!form_.Closed()) Pump();
}

int SdlHost::WindowedScale() const { return impl_->windowed_scale; }

bool SdlHost::Fullscreen() const { return impl_->fullscreen; }

int SdlHost::Volume() const { return impl_->volume; }

double SdlHost::Now() { return WallClockDays(); }

std::int64_t SdlHost::ClockMs() { return std::int64_t(SDL_GetTicks64() - impl_->opened_at); }

WaveOut& SdlHost::AudioDevice() { return impl_->audio; }

MusicSynth& SdlHost::Music() { return impl_->music; }

void SdlHost::ReportError(const std::string& utf8_text) {
  std::fprintf(stderr, "kv: %s\n", utf8_text.c_str());
  // SDL shows the box from a process it forks; no other thread of ours may
  // be inside the allocator then, or the box's process can hang on its lock.
  impl_->music.WaitUntilLoaded();
  if (impl_->Shown()) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "K.V.", utf8_text.c_str(), impl_->window);
  else ShowErrorBox(utf8_text);
}

void ShowErrorBox(const std::string& utf8_text) {
  // No display, or one the environment tells SDL to show nothing on: there
  // is no one to see a box, and standard error has the message.
  if (NamedDisplayDrivers().empty() || DriverShowsNothing(std::getenv("SDL_VIDEODRIVER"))) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "K.V.", utf8_text.c_str(), nullptr);
}

double WallClockDays() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const double millis = double(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  // 25569 days lie between 1899-12-30 and 1970-01-01.
  const double local_seconds = double(seconds) + double(local.tm_gmtoff) + millis / 1000.0;
  return 25569.0 + local_seconds / 86400.0;
}

}  // namespace kv
