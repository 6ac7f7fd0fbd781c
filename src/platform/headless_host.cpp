#include "platform/hosts.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/text.h"

namespace kv {

namespace {

// The virtual clock starts at 2026-01-01 00:00 (days since 1899-12-30).
constexpr double kStartDay = 46023.0;
constexpr double kMillisecondsPerDay = 86400000.0;

}  // namespace

HeadlessHost::HeadlessHost(Form& form) : form_(form), clock_days_(kStartDay) { form_.SetHost(this); }

HeadlessHost::~HeadlessHost() {
  if (record_) std::fclose(record_);
}

bool HeadlessHost::RecordTo(const std::string& path, std::string* error) {
  record_ = std::fopen(path.c_str(), "w");
  if (!record_) *error = "cannot write " + path + ": " + std::strerror(errno);
  return record_ != nullptr;
}

// One script line per event, tagged with the tick it precedes.
void HeadlessHost::Record(InputEvent event) {
  if (!record_) return;
  event.tick = ticks_run_ + 1;
  std::fprintf(record_, "%s\n", FormatInputEvent(event).c_str());
  std::fflush(record_);
}

void HeadlessHost::Deliver(const InputEvent& event) {
  Record(event);
  DeliverInputEvent(form_, event);
}

void HeadlessHost::SetScript(std::vector<InputEvent> events) {
  script_ = std::move(events);
  next_event_ = 0;
}

void HeadlessHost::SetShots(std::vector<int> ticks, std::string dir) {
  shot_ticks_ = std::move(ticks);
  shot_dir_ = std::move(dir);
}

int HeadlessHost::Run() {
  while (!form_.Closed() && !LimitReached()) RunOneTick();
  form_.Close();
  return shot_failures_ > 0 ? 1 : 0;
}

bool HeadlessHost::LimitReached() const { return tick_limit_ > 0 && ticks_run_ >= tick_limit_; }

void HeadlessHost::DeliverDueEvents(int tick) {
  while (next_event_ < script_.size() && script_[next_event_].tick <= tick && !form_.Closed()) {
    const InputEvent& e = script_[next_event_++];
    switch (e.type) {
      case InputEvent::Type::Close:
        Record(e);
        form_.Close();
        break;
      case InputEvent::Type::Answer:
        // An answer given before its dialog opens waits for the next one.
        if (form_.dialog.open && form_.dialog.answer == 0) form_.dialog.answer = e.yes ? 1 : 2;
        else queued_answers_.push_back(e.yes);
        break;
      default:
        Deliver(e);
    }
  }
}

void HeadlessHost::RunOneTick() {
  const int tick = ticks_run_ + 1;
  DeliverDueEvents(tick);
  if (form_.Closed()) return;
  if (before_tick_) before_tick_(tick);
  ticks_run_ = tick;
  elapsed_ms_ += form_.Timer1.Interval;
  clock_days_ = kStartDay + double(elapsed_ms_) / kMillisecondsPerDay;
  if (form_.Timer1.Enabled && form_.Timer1.OnTimer) form_.Timer1.OnTimer();
  if (std::find(shot_ticks_.begin(), shot_ticks_.end(), tick) != shot_ticks_.end()) WriteShot(tick);
}

void HeadlessHost::WriteShot(int tick) {
  Bitmap screen;
  form_.Compose(screen);
  std::string error;
  const std::string path = shot_dir_ + "/frame-" + std::to_string(tick) + ".png";
  if (!screen.SavePng(path, &error)) {
    ReportError(error);
    ++shot_failures_;
  }
}

bool HeadlessHost::NextEventIsAnswer(bool* yes) {
  if (next_event_ >= script_.size() || script_[next_event_].type != InputEvent::Type::Answer) return false;
  *yes = script_[next_event_].yes;
  return true;
}

// Holds the dialog open until it is answered: by a queued answer, by the
// script's next event when that is an answer (running the ticks before it),
// or by scripted keys and clicks on the dialog; otherwise No at once.
int HeadlessHost::RunDialog(const std::string& sjis_text, bool yes_no, bool take_queued) {
  Dialog& d = form_.dialog;
  const Dialog outer = d;  // a tick under this dialog may open another
  form_.OpenDialog(sjis_text, yes_no);
  if (take_queued && !queued_answers_.empty()) {
    d.answer = queued_answers_.front() ? 1 : 2;
    queued_answers_.erase(queued_answers_.begin());
  }
  bool yes = false;
  while (d.answer == 0 && NextEventIsAnswer(&yes)) {
    if (script_[next_event_].tick <= ticks_run_ + 1) {
      ++next_event_;
      d.answer = yes ? 1 : 2;
      break;
    }
    if (form_.Closed() || LimitReached()) break;
    RunOneTick();
  }
  const int answer = d.answer == 0 ? 2 : d.answer;
  if (!form_.Closed()) {
    InputEvent e;
    e.type = InputEvent::Type::Answer;
    e.yes = answer == 1;
    Record(e);
  }
  d = outer;
  return answer;
}

bool HeadlessHost::AskYesNo(const std::string& sjis_text) {
  return RunDialog(sjis_text, true, true) == 1;
}

void HeadlessHost::ShowMessage(const std::string& sjis_text) {
  std::string text = ToUtf8(sjis_text);
  for (char& c : text) {
    if (c == '\r') c = '\n';  // the dialog's line breaks
  }
  std::fprintf(stderr, "%s\n", text.c_str());
  RunDialog(sjis_text, false, false);
}

void HeadlessHost::ProcessMessages() {
  if (form_.Closed()) return;
  // The click wait loops here: at the tick limit the window closes, which
  // ends the wait.
  if (LimitReached()) {
    form_.Close();
    return;
  }
  RunOneTick();
}

void HeadlessHost::ReportError(const std::string& utf8_text) {
  std::fprintf(stderr, "kv: %s\n", utf8_text.c_str());
}

}  // namespace kv
