// Placeholder until this part is built.
#include "meta/message_log.h"
#include "core/game.h"

namespace kv {

void AddLogLine(Game&, const std::string&) {}
void AddColorLogLine(Game&, const std::string&, const std::string&) {}
void AddLogLineAndWait(Game&, const std::string&) {}
void WaitForClick(Game&) {}
void ClearLog(Game&) {}
bool ReleaseClickWait(Game&) { return false; }
int ColourCode(const std::string&) { return 0; }
bool LogLineColour(int, int, Colour*) { return false; }

}  // namespace kv
