#include "platform/text.h"

#include <iconv.h>

#include <cerrno>

namespace kv {

namespace {

// One converter per direction for the life of the process: game text is
// converted on every drawn string, so opening iconv each time would cost.
iconv_t ToCp932() {
  static iconv_t cd = iconv_open("CP932", "UTF-8");
  return cd;
}

iconv_t FromCp932() {
  static iconv_t cd = iconv_open("UTF-8", "CP932");
  return cd;
}

// Converts as far as it can; a character that does not convert becomes
// `replacement` and the conversion goes on after it (after its one byte, or
// after its whole sequence when the input is UTF-8).
void Convert(iconv_t cd, std::string_view in, std::string_view replacement, bool utf8_in,
             std::string& out) {
  out.clear();
  if (cd == iconv_t(-1)) {
    out.assign(in);
    return;
  }
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  out.reserve(in.size() * 3 / 2 + 4);
  char buffer[256];
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  while (src_left > 0) {
    char* dst = buffer;
    size_t dst_left = sizeof buffer;
    size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    out.append(buffer, size_t(dst - buffer));
    if (r != size_t(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL (a cut-off sequence at the end): skip one byte.
    out.append(replacement);
    do {
      ++src;
      --src_left;
    } while (utf8_in && src_left > 0 && (static_cast<unsigned char>(*src) & 0xC0) == 0x80);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  char* dst = buffer;
  size_t dst_left = sizeof buffer;
  iconv(cd, nullptr, nullptr, &dst, &dst_left);
  out.append(buffer, size_t(dst - buffer));
}

}  // namespace

std::string Sjis(std::string_view utf8) {
  std::string out;
  Convert(ToCp932(), utf8, "?", true, out);
  return out;
}

std::string ToUtf8(std::string_view sjis) {
  std::string out;
  ToUtf8(sjis, out);
  return out;
}

void ToUtf8(std::string_view sjis, std::string& out) { Convert(FromCp932(), sjis, "\xEF\xBF\xBD", false, out); }

}  // namespace kv
