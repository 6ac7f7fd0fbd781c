#include "platform/host/hosts.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host/stop_signals.h"
#include "platform/files/text.h"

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
  if (event.IsPad()) {
    if (pad_handler_) pad_handler_(event);
    return;
  }
  // Input that the open dialog takes is not recorded: its answer is.
  if (!form_.dialog.open || event.type == InputEvent::Type::Close) Record(event);
  if (event.type == InputEvent::Type::Close) form_.Close();
  else DeliverInputEvent(form_, event);
}

void HeadlessHost::SetVolumes(int effects, int music) {
  audio_.SetVolume(effects);
  music_.SetVolume(music);
}

bool HeadlessHost::SetAudio(bool mute, const std::string& soundfont, const std::string& audio_out,
                            std::string* error) {
  audio_.SetMuted(mute);
  music_.SetSoundfont(soundfont);
  return audio_out.empty() || audio_.WriteTo(audio_out, error);
}

int HeadlessHost::Run() {
  while (!form_.Closed() && !LimitReached()) RunOneTick();
  form_.Close();
  if (!audio_.Finish()) {
    ReportError("cannot write the audio file");
    return 1;
  }
  std::string error;
  if (!run_.stats().Write(&error)) {
    ReportError(error);
    return 1;
  }
  return shot_failures_ > 0 ? 1 : 0;
}

void HeadlessHost::RunOneTick() {
  if (StopAsked()) {
    // A stop from the system closes the window as a player would.
    InputEvent close;
    close.type = InputEvent::Type::Close;
    Deliver(close);
    return;
  }
  const int tick = ticks_run_ + 1;
  run_.DeliverDue(form_, tick, [this](const InputEvent& e) { Deliver(e); });
  if (form_.Closed()) return;
  if (before_tick_) before_tick_(tick);
  ticks_run_ = tick;
  elapsed_ms_ += form_.Timer1.Interval;
  clock_days_ = kStartDay + double(elapsed_ms_) / kMillisecondsPerDay;
  audio_.AdvanceTo(elapsed_ms_);
  run_.stats().TickStarts();
  if (form_.Timer1.Enabled && form_.Timer1.OnTimer) form_.Timer1.OnTimer();
  run_.stats().TickRan(tick);
  std::string error;
  if (!run_.ShootAfter(form_, tick, &error)) {
    ReportError(error);
    ++shot_failures_;
  }
  run_.stats().TickEnds();
}

// Holds the dialog open until it is answered: by a kept answer, by the
// script's next event when that is an answer (running the ticks before it),
// or by scripted keys and clicks on the dialog; otherwise No at once.
int HeadlessHost::RunDialog(const std::string& sjis_text, bool yes_no, bool take_kept) {
  Dialog& d = form_.dialog;
  const Dialog outer = d;  // a tick under this dialog may open another
  form_.OpenDialog(sjis_text, yes_no);
  bool yes = false;
  while (d.answer == 0) {
    if (run_.TakeAnswer(ticks_run_ + 1, take_kept, &yes)) {
      d.answer = yes ? 1 : 2;
      break;
    }
    if (!run_.AnswerComing() || form_.Closed() || LimitReached()) break;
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
