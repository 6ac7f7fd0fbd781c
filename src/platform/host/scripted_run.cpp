/*
 * Keeps a run's script cursor, tick limit, shot ticks and the answers saved for dialogs.
 * DeliverDue passes due events to the host before each tick and sends each answer to an open
 * dialog or into kept_answers_. TakeAnswer gives a dialog a kept answer first, then the script's
 * next answer.
 */
#include "platform/host/scripted_run.h"

#include <algorithm>

namespace kv {

void ScriptedRun::SetScript(std::vector<InputEvent> events) {
  script_ = std::move(events);
  next_event_ = 0;
}

void ScriptedRun::SetShots(std::vector<int> ticks, std::string dir) {
  shot_ticks_ = std::move(ticks);
  shot_dir_ = std::move(dir);
}

void ScriptedRun::DeliverDue(Form& form, int tick, const std::function<void(const InputEvent&)>& deliver) {
  // Delivering may open a dialog whose loop runs further ticks and comes
  // back here: the cursor moves on before each event is handed over.
  while (next_event_ < script_.size() && script_[next_event_].tick <= tick && !form.Closed()) {
    const InputEvent e = script_[next_event_++];
    if (e.type != InputEvent::Type::Answer) {
      deliver(e);
    } else if (form.dialog.open && form.dialog.answer == 0) {
      form.dialog.answer = e.yes ? 1 : 2;
    } else {
      // An answer with no dialog waiting is saved for the next one.
      kept_answers_.push_back(e.yes);
    }
  }
}

bool ScriptedRun::ShootAfter(Form& form, int tick, std::string* error) {
  // A tick that is not listed counts as success.
  if (std::find(shot_ticks_.begin(), shot_ticks_.end(), tick) == shot_ticks_.end()) return true;
  Bitmap screen;
  form.Compose(screen);
  return screen.SavePng(shot_dir_ + "/frame-" + std::to_string(tick) + ".png", error);
}

bool ScriptedRun::TakeAnswer(int tick, bool kept, bool* yes) {
  if (kept && !kept_answers_.empty()) {
    *yes = kept_answers_.front();
    kept_answers_.erase(kept_answers_.begin());
    return true;
  }
  // An answer due at a later tick stays in the script for now.
  if (!AnswerComing() || script_[next_event_].tick > tick) return false;
  *yes = script_[next_event_++].yes;
  return true;
}

bool ScriptedRun::AnswerComing() const {
  return next_event_ < script_.size() && script_[next_event_].type == InputEvent::Type::Answer;
}

}  // namespace kv
