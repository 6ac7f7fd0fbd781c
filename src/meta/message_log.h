#pragma once
#include <string>

#include "platform/draw/colour.h"

namespace kv {

struct Game;

void AddLogLine(Game& g, const std::string& text);
void AddColorLogLine(Game& g, const std::string& text, const std::string& colour_word);
void AddLogLineAndWait(Game& g, const std::string& text);
// Re-enters the host's event loop until a click releases the wait.
void WaitForClick(Game& g);
void ClearLog(Game& g);
// True when a wait was pending (the click is used up by it).
bool ReleaseClickWait(Game& g);
// The colour code stored for a colour word (case-sensitive; others 4).
int ColourCode(const std::string& word);
// The colour of a line of code `code` at cycle step `step`; false when the
// code leaves the font colour as it was.
bool LogLineColour(int code, int step, Colour* colour);

}  // namespace kv
