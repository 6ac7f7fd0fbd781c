// Input scripts: whatever parses, prints as lines that parse to the same events
// (parse -> print -> parse).
#include "fuzz_target.h"
#include "platform/host/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kv;
  std::vector<InputEvent> events;
  std::string error;
  if (!ParseInputScript(fuzz::Bytes(data, size), &events, &error)) {
    fuzz::Require(error.rfind("line ", 0) == 0);
    return 0;
  }
  std::string printed;
  for (const InputEvent& e : events) printed += FormatInputEvent(e) + "\n";
  std::vector<InputEvent> again;
  fuzz::Require(ParseInputScript(printed, &again, &error));
  fuzz::Require(again.size() == events.size());
  for (size_t i = 0; i < events.size(); ++i) {
    fuzz::Require(FormatInputEvent(again[i]) == FormatInputEvent(events[i]));
  }
  return 0;
}
