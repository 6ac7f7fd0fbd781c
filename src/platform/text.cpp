#include "platform/text.h"
namespace kv {
std::string Sjis(std::string_view utf8) { return std::string(utf8); }
std::string ToUtf8(std::string_view sjis) { return std::string(sjis); }
}  // namespace kv
