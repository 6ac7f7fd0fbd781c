#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/host/form.h"
#include "platform/host/input_script.h"
#include "platform/host/tick_stats.h"

namespace kv {

// What a run is told from the command line, the same in a window and
// headless: input events delivered at their ticks, a last tick, and the
// ticks after which the window is saved as a picture.
class ScriptedRun {
 public:
  void SetScript(std::vector<InputEvent> events);
  // 0: no limit (the run ends when the window closes).
  void SetTickLimit(int ticks) { tick_limit_ = ticks; }
  void SetShots(std::vector<int> ticks, std::string dir);
  // --tick-stats: the hosts time each tick through stats().
  void SetTickStats(std::string path) { stats_.Start(std::move(path)); }
  TickStats& stats() { return stats_; }
  // An answer for the next dialogs, ahead of any script (used by tests).
  void KeepAnswer(bool yes) { kept_answers_.push_back(yes); }

  // Hands over the events due before tick `tick`: an answer goes to the
  // open dialog, or is kept for the next; every other event to `deliver`.
  void DeliverDue(Form& form, int tick, const std::function<void(const InputEvent&)>& deliver);
  // Writes the window after tick `tick` when it is listed; false with
  // *error when the picture cannot be written.
  bool ShootAfter(Form& form, int tick, std::string* error);
  bool LimitReached(int ticks_run) const { return tick_limit_ > 0 && ticks_run >= tick_limit_; }

  // For a dialog being opened: a kept answer, if `kept` allows one, or else
  // the script's next event when it is an answer due by `tick`.
  bool TakeAnswer(int tick, bool kept, bool* yes);
  // Whether the script's next event is an answer (a dialog waits for it).
  bool AnswerComing() const;

 private:
  std::vector<InputEvent> script_;
  size_t next_event_ = 0;
  int tick_limit_ = 0;
  std::vector<int> shot_ticks_;
  std::string shot_dir_;
  std::vector<bool> kept_answers_;
  TickStats stats_;
};

}  // namespace kv
