#include "platform/text.h"

#include <iconv.h>

#include <cerrno>

namespace kv {

namespace {

// One converter per direction for the life of the process: game text is
// converted on every drawn string, so opening iconv each time would cost.
iconv_t Converter(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  return cd;
}

iconv_t ToCp932() {
  static iconv_t cd = Converter("CP932", "UTF-8");
  return cd;
}

iconv_t FromCp932() {
  static iconv_t cd = Converter("UTF-8", "CP932");
  return cd;
}

// Converts as far as it can; a byte that does not decode becomes
// `replacement` and the conversion goes on after it.
std::string Convert(iconv_t cd, std::string_view in, std::string_view replacement) {
  std::string out;
  if (cd == iconv_t(-1)) return std::string(in);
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
    ++src;
    --src_left;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  char* dst = buffer;
  size_t dst_left = sizeof buffer;
  iconv(cd, nullptr, nullptr, &dst, &dst_left);
  out.append(buffer, size_t(dst - buffer));
  return out;
}

}  // namespace

std::string Sjis(std::string_view utf8) { return Convert(ToCp932(), utf8, "?"); }

std::string ToUtf8(std::string_view sjis) { return Convert(FromCp932(), sjis, "\xEF\xBF\xBD"); }

}  // namespace kv
