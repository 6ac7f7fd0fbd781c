#pragma once
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/host.h"
#include "platform/input_script.h"

namespace kv {

// Called just before each tick with the number of the tick about to run; a
// built-in player delivers its input events here.
using BeforeTick = std::function<void(int tick)>;

// Runs the window without a display on a virtual clock that advances by the
// timer interval per tick, so runs are reproducible.
class HeadlessHost : public Host {
 public:
  explicit HeadlessHost(Form& form);
  ~HeadlessHost() override;

  // 0: no limit (the run ends when the window closes).
  void SetTickLimit(int ticks) { tick_limit_ = ticks; }
  void SetScript(std::vector<InputEvent> events);
  void SetShots(std::vector<int> ticks, std::string dir);
  void SetBeforeTick(BeforeTick hook) { before_tick_ = std::move(hook); }
  // Answers for the next dialogs, ahead of any script (used by tests).
  void QueueAnswer(bool yes) { queued_answers_.push_back(yes); }
  // --record: writes every event the game receives (scripted or from the
  // built-in player) and every dialog answer as a script.
  bool RecordTo(const std::string& path, std::string* error);
  // Input from the built-in player, routed and recorded like scripted input.
  void Deliver(const InputEvent& event);

  // Runs ticks until the limit or until the window closes; reaching the
  // limit closes the window as a player would. Returns 0, or 1 if a shot
  // could not be written.
  int Run();
  int TicksRun() const { return ticks_run_; }

  bool AskYesNo(const std::string& sjis_text) override;
  void ShowMessage(const std::string& sjis_text) override;
  void ProcessMessages() override;  // runs one tick with its input
  double Now() override { return clock_days_; }
  bool Headless() const override { return true; }
  void ReportError(const std::string& utf8_text) override;

 private:
  void RunOneTick();
  bool NextEventIsAnswer(bool* yes);
  bool LimitReached() const;
  void DeliverDueEvents(int tick);
  void WriteShot(int tick);
  int RunDialog(const std::string& sjis_text, bool yes_no, bool take_queued);
  void Record(InputEvent event);

  Form& form_;
  int tick_limit_ = 0;
  int ticks_run_ = 0;
  double clock_days_;
  long long elapsed_ms_ = 0;
  std::vector<InputEvent> script_;
  size_t next_event_ = 0;
  std::vector<int> shot_ticks_;
  std::string shot_dir_;
  int shot_failures_ = 0;
  BeforeTick before_tick_;
  std::vector<bool> queued_answers_;
  std::FILE* record_ = nullptr;
};

struct WindowOptions {
  int scale = 0;            // 0: the largest whole scale that fits the desktop
  std::string record_path;  // --record: write the player's input as a script
};

// The real window through SDL2.
class SdlHost : public Host {
 public:
  SdlHost(Form& form, WindowOptions options);
  ~SdlHost() override;

  // Opens the window; false with *error when there is no display.
  bool Open(std::string* error);
  void SetBeforeTick(BeforeTick hook) { before_tick_ = std::move(hook); }
  // Input from the built-in player, routed and recorded like real input.
  void Deliver(const InputEvent& event);
  // Runs until the window closes. Returns the exit status.
  int Run();

  bool AskYesNo(const std::string& sjis_text) override;
  void ShowMessage(const std::string& sjis_text) override;
  void ProcessMessages() override;
  double Now() override;
  bool Headless() const override { return false; }
  void ReportError(const std::string& utf8_text) override;

 private:
  struct Impl;
  void Pump();
  void RunTick();
  void Present();
  int RunDialog(const std::string& sjis_text, bool yes_no);

  std::unique_ptr<Impl> impl_;
  Form& form_;
  BeforeTick before_tick_;
};

// Days since 1899-12-30 for the wall clock (the game's date-time).
double WallClockDays();

}  // namespace kv
