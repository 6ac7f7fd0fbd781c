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

// Bytes from outside (a script line, an option) made safe to echo in a
// message: UTF-8 text stays as it is; control bytes, C1 controls and bytes
// that are not UTF-8 become \xNN, so nothing can cut or garble the message.
std::string Printable(std::string_view bytes);

}  // namespace kv
