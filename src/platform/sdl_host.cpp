#include "platform/hosts.h"
namespace kv {
struct SdlHost::Impl {};
SdlHost::SdlHost(Form& form, WindowOptions) : impl_(new Impl), form_(form) { form_.SetHost(this); }
SdlHost::~SdlHost() = default;
bool SdlHost::Open(std::string* error) { if (error) *error = "no display"; return false; }
int SdlHost::Run() { return 0; }
bool SdlHost::AskYesNo(const std::string&) { return false; }
void SdlHost::ShowMessage(const std::string&) {}
void SdlHost::ProcessMessages() {}
double SdlHost::Now() { return WallClockDays(); }
void SdlHost::ReportError(const std::string&) {}
double WallClockDays() { return 46023.0; }
}  // namespace kv
