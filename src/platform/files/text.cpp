#include "platform/files/text.h"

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

// Length of the well-formed UTF-8 sequence of a printable character at the
// start of `bytes`, or 0.
size_t PrintableSequence(std::string_view bytes) {
  const auto at = [&](size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u; };
  const unsigned lead = at(0);
  if (lead >= 0x20 && lead < 0x7F) return 1;
  // The range the second byte must lie in, by lead byte; C2 80..9F are the C1 controls.
  struct Lead {
    unsigned first, last;
    size_t length;
    unsigned low, high;
  };
  constexpr Lead kLeads[] = {
      {0xC2, 0xC2, 2, 0xA0, 0xBF}, {0xC3, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF},
      {0xE1, 0xEC, 3, 0x80, 0xBF}, {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF},
      {0xF0, 0xF0, 4, 0x90, 0xBF}, {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
  };
  for (const Lead& l : kLeads) {
    if (lead < l.first || lead > l.last) continue;
    if (at(1) < l.low || at(1) > l.high) return 0;
    for (size_t i = 2; i < l.length; ++i) {
      if (at(i) < 0x80 || at(i) > 0xBF) return 0;
    }
    return l.length;
  }
  return 0;
}

}  // namespace

std::string Printable(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  while (!bytes.empty()) {
    size_t n = PrintableSequence(bytes);
    if (n > 0) {
      out.append(bytes.substr(0, n));
    } else {
      const auto b = static_cast<unsigned char>(bytes[0]);
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
      n = 1;
    }
    bytes.remove_prefix(n);
  }
  return out;
}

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
