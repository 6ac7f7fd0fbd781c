#include "platform/hosts.h"
namespace kv {
HeadlessHost::HeadlessHost(Form& form) : form_(form), clock_days_(46023.0) { form_.SetHost(this); }
HeadlessHost::~HeadlessHost() = default;
void HeadlessHost::SetScript(std::vector<InputEvent> events) { script_ = std::move(events); }
void HeadlessHost::SetShots(std::vector<int> ticks, std::string dir) { shot_ticks_ = std::move(ticks); shot_dir_ = std::move(dir); }
int HeadlessHost::Run() { while (ticks_run_ < tick_limit_ && !form_.Closed()) RunOneTick(); form_.Close(); return 0; }
bool HeadlessHost::AskYesNo(const std::string&) { return false; }
void HeadlessHost::ShowMessage(const std::string&) {}
void HeadlessHost::ProcessMessages() { RunOneTick(); }
void HeadlessHost::ReportError(const std::string&) {}
void HeadlessHost::RunOneTick() { ++ticks_run_; if (form_.Timer1.Enabled && form_.Timer1.OnTimer) form_.Timer1.OnTimer(); }
bool HeadlessHost::NextEventIsAnswer(bool*) { return false; }
}  // namespace kv
