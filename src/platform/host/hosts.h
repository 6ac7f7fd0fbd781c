#pragma once
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/form.h"
#include "platform/host/host.h"
#include "platform/host/input_script.h"
#include "platform/audio/music_synth.h"
#include "platform/host/scripted_run.h"
#include "platform/audio/virtual_audio.h"

namespace kv {

// Called just before each tick with the number of the tick about to run; a
// built-in player delivers its input events here.
using BeforeTick = std::function<void(int tick)>;
// Takes the gamepad's buttons, axes and plugging, from the device or the script.
using PadHandler = std::function<void(const InputEvent& pad_event)>;

// Runs the window without a display on a virtual clock that advances by the
// timer interval per tick, so runs are reproducible.
class HeadlessHost : public Host {
 public:
  explicit HeadlessHost(Form& form);
  ~HeadlessHost() override;

  // 0: no limit (the run ends when the window closes).
  void SetTickLimit(int ticks) { run_.SetTickLimit(ticks); }
  void SetScript(std::vector<InputEvent> events) { run_.SetScript(std::move(events)); }
  void SetShots(std::vector<int> ticks, std::string dir) { run_.SetShots(std::move(ticks), std::move(dir)); }
  void SetTickStats(std::string path) { run_.SetTickStats(std::move(path)); }
  void SetBeforeTick(BeforeTick hook) { before_tick_ = std::move(hook); }
  void SetPadHandler(PadHandler handler) { pad_handler_ = std::move(handler); }
  // --mute, --soundfont and --audio-out; false with *error when the audio
  // file cannot be made.
  bool SetAudio(bool mute, const std::string& soundfont, const std::string& audio_out,
                std::string* error);
  // The effects' and the music's volume, 0..100.
  void SetVolumes(int effects, int music);
  // Answers for the next dialogs, ahead of any script (used by tests).
  void QueueAnswer(bool yes) { run_.KeepAnswer(yes); }
  // --record: writes every event the game receives (scripted or from the
  // built-in player) and every dialog answer as a script.
  bool RecordTo(const std::string& path, std::string* error);
  // Input from the built-in player, the gamepad or the script, routed and
  // recorded like real input (a close event closes the window); pad events
  // go to the pad handler and are not recorded, what they become is.
  void Deliver(const InputEvent& event);

  // Runs ticks until the limit or until the window closes; reaching the
  // limit closes the window as a player would. Returns 0, or 1 if a shot or
  // the audio file could not be written.
  int Run();
  // One tick as Run() runs it: the input due, the clock and the audio
  // device moved on, then the form's timer.
  void RunOneTick();
  int TicksRun() const override { return ticks_run_; }

  bool AskYesNo(const std::string& sjis_text) override;
  void ShowMessage(const std::string& sjis_text) override;
  void ProcessMessages() override;  // runs one tick with its input
  double Now() override { return clock_days_; }
  bool Headless() const override { return true; }
  void ReportError(const std::string& utf8_text) override;
  std::int64_t ClockMs() override { return elapsed_ms_; }
  WaveOut& AudioDevice() override { return audio_; }
  MusicSynth& Music() override { return music_; }

 private:
  bool LimitReached() const { return run_.LimitReached(ticks_run_); }
  int RunDialog(const std::string& sjis_text, bool yes_no, bool take_kept);
  void Record(InputEvent event);

  Form& form_;
  ScriptedRun run_;
  int ticks_run_ = 0;
  double clock_days_;
  long long elapsed_ms_ = 0;
  int shot_failures_ = 0;
  BeforeTick before_tick_;
  PadHandler pad_handler_;
  std::FILE* record_ = nullptr;
  MusicSynth music_;
  VirtualAudio audio_{music_};
};

struct WindowOptions {
  int scale = 0;            // 0: the largest whole scale that fits the desktop
  bool scale_given = false;  // --scale: warn when the desktop has no room for it
  bool fullscreen = false;
  std::string record_path;  // --record: write the player's input as a script
  std::string icon_path;    // PNG shown as the window's icon
  std::string app_id;       // the name the desktop knows the game by
  bool mute = false;
  std::string soundfont;
  int volume = 100;        // the effects, 0..100
  int music_volume = 100;  // the music, 0..100
  bool pause_on_focus_loss = false;
};

// The real window through SDL2.
class SdlHost : public Host {
 public:
  SdlHost(Form& form, WindowOptions options);
  ~SdlHost() override;

  // Opens the window; false with *error when there is no display.
  bool Open(std::string* error);
  void SetBeforeTick(BeforeTick hook) { before_tick_ = std::move(hook); }
  void SetPadHandler(PadHandler handler);
  // A script plays on top of the player's own input; reaching the tick
  // limit closes the window as a player would.
  void SetTickLimit(int ticks) { run_.SetTickLimit(ticks); }
  void SetScript(std::vector<InputEvent> events) { run_.SetScript(std::move(events)); }
  void SetShots(std::vector<int> ticks, std::string dir) { run_.SetShots(std::move(ticks), std::move(dir)); }
  void SetTickStats(std::string path) { run_.SetTickStats(std::move(path)); }
  // Input from the built-in player, the gamepad or the script, routed and
  // recorded like real input (a close event closes the window); pad events
  // go to the pad handler.
  void Deliver(const InputEvent& event);
  // Runs until the window closes. Returns 0, or 1 if a shot could not be
  // written.
  int Run();
  // How the player left the window: its whole scale when not fullscreen, and fullscreen or not.
  int WindowedScale() const;
  bool Fullscreen() const;
  // The effects' volume as the player left it with the volume keys.
  int Volume() const;
  int TicksRun() const override;

  bool AskYesNo(const std::string& sjis_text) override;
  void ShowMessage(const std::string& sjis_text) override;
  void ProcessMessages() override;
  double Now() override;
  bool Headless() const override { return false; }
  void ReportError(const std::string& utf8_text) override;
  std::int64_t ClockMs() override;
  WaveOut& AudioDevice() override;
  MusicSynth& Music() override;

 private:
  struct Impl;
  void Pump();
  void RunTick();
  void Present();
  int RunDialog(const std::string& sjis_text, bool yes_no);

  std::unique_ptr<Impl> impl_;
  Form& form_;
  ScriptedRun run_;
  int shot_failures_ = 0;
  BeforeTick before_tick_;
};

// A failure before the game's window is up, shown on the desktop: a message
// box of its own when a display is there, which returns once the player has
// closed it; nothing otherwise (standard error has it already).
void ShowErrorBox(const std::string& utf8_text);

// Days since 1899-12-30 for the wall clock (the game's date-time).
double WallClockDays();

}  // namespace kv
