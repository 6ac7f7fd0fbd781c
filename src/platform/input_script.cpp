/*
 * Input-script entry points: parsing clears the event list and succeeds, formatting yields an
 * empty string, and delivery does nothing.
 */
#include "platform/input_script.h"
namespace kv {
bool ParseInputScript(const std::string&, std::vector<InputEvent>* events, std::string*) { events->clear(); return true; }
std::string FormatInputEvent(const InputEvent&) { return ""; }
void DeliverInputEvent(Form&, const InputEvent&) {}
}  // namespace kv
