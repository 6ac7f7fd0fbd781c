#pragma once
#include <string>
#include <string_view>

namespace kv {

// Game text is Shift-JIS (CP932) bytes, as the game stores and measures it.
// Literals are written in UTF-8 in the source and converted once here.
std::string Sjis(std::string_view utf8);

// CP932 bytes back to UTF-8, for the font engine, JSON dumps and messages.
// Bytes that do not decode become U+FFFD rather than failing.
std::string ToUtf8(std::string_view sjis);
// The same into a buffer the caller keeps, so its room is reused.
void ToUtf8(std::string_view sjis, std::string& out);

}  // namespace kv
