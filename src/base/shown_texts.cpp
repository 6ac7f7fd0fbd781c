/*
 * Translates the game's CP932 texts at the moment they are drawn. Load runs ParsePo over a .po
 * catalogue, converts each translated entry to CP932, and keeps every pair in exact_; entries
 * whose msgid holds "%d" or "%s" also go into patterns_. operator() answers a text from exact_,
 * then from the matched_ cache, then by trying Match with each template in catalogue order, and
 * otherwise returns the text itself. The file also chooses the language from the option, the
 * settings file and the locale, and lists every non-ASCII text with the room it is drawn in.
 */
#include "base/shown_texts.h"

#include <cctype>

#include "base/data_tables.h"
#include "base/game.h"
#include "base/game_texts.h"
#include "platform/files/files.h"
#include "platform/files/text.h"

namespace kv {

namespace {

// A catalogue larger than this is not one of ours.
constexpr size_t kMaxCatalogueBytes = 1 << 20;
// Most template results matched_ holds; when it is full, the whole cache is cleared before the
// next one is added.
constexpr size_t kMatchedKept = 512;

bool IsTemplate(std::string_view text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '%' && (text[i + 1] == 'd' || text[i + 1] == 's')) return true;
  }
  return false;
}

bool AllAscii(const std::string& text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

// One quoted string of the file, its escapes undone; false if it is not one.
bool Unquote(std::string_view s, std::string* out) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
  s = s.substr(1, s.size() - 2);
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') return false;
    if (c == '\\') {
      if (++i == s.size()) return false;
      switch (s[i]) {
        case 'n': c = '\n'; break;
        case 'r': c = '\r'; break;
        case 't': c = '\t'; break;
        case '"': c = '"'; break;
        case '\\': c = '\\'; break;
        default: return false;
      }
    }
    *out += c;
  }
  return true;
}

// Strips only leading space; Unquote strips the trailing space, tab and CR itself.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  return s;
}

struct Entry {
  std::string id, str;
  int line = 0;
};

// The entries of a .po text: msgid and msgstr with their continuation lines;
// comments and blank lines between them.
bool ParsePo(std::string_view text, std::vector<Entry>* entries, std::string* error) {
  // The last keyword seen: a msgid must be followed by a msgstr before the next msgid, and a bare
  // quoted line continues whichever field is open.
  enum { kNone, kId, kStr } field = kNone;
  int number = 0;
  auto fail = [&](const std::string& what) {
    *error = "line " + std::to_string(number) + ": " + what;
    return false;
  };
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = Trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    if (line.empty() || line.front() == '#' || line == "\r") continue;
    std::string* into = nullptr;
    if (line.starts_with("msgid ")) {
      if (field == kId) return fail("msgid without its msgstr");
      // The entry is created at its msgid, so its line number points there for Load's error.
      entries->push_back(Entry{{}, {}, number});
      field = kId;
      into = &entries->back().id;
      line.remove_prefix(6);
    } else if (line.starts_with("msgstr ")) {
      if (field != kId) return fail("msgstr without a msgid before it");
      field = kStr;
      into = &entries->back().str;
      line.remove_prefix(7);
    } else if (line.front() == '"') {
      if (field == kNone) return fail("text outside an entry");
      into = field == kId ? &entries->back().id : &entries->back().str;
    } else {
      return fail("not a msgid, msgstr, quoted text or comment");
    }
    if (!Unquote(Trimmed(line), into)) return fail("a broken quoted text");
  }
  // A file ending after a msgid is as broken as a msgid followed by another msgid.
  if (field == kId) return fail("msgid without its msgstr");
  return true;
}

// Where a number of a text starts at `at` ends: digits with an optional minus.
size_t NumberEnd(const std::string& text, size_t at) {
  // Returns npos when no digit follows, so "-" alone is not a number; for "-12x" at 0 it returns
  // 3.
  size_t i = at;
  if (i < text.size() && text[i] == '-') ++i;
  const size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  return i == digits ? std::string::npos : i;
}

}  // namespace

bool ShownTexts::Load(std::string_view po_text, std::string* error) {
  std::vector<Entry> entries;
  if (!ParsePo(po_text, &entries, error)) return false;
  std::unordered_map<std::string, std::string> exact;
  std::vector<Template> patterns;
  for (const Entry& e : entries) {
    // The catalogue header has an empty msgid, and an untranslated entry has an empty msgstr; both
    // leave the original shown.
    if (e.id.empty() || e.str.empty()) continue;  // the header, or not translated yet
    std::string original = Sjis(e.id), translation = Sjis(e.str);
    // Converting to CP932 and back must give the same UTF-8; otherwise a character was lost and
    // the whole catalogue is refused.
    if (ToUtf8(translation) != e.str) {
      *error = "line " + std::to_string(e.line) + ": the translation has a character the game cannot draw";
      return false;
    }
    // A template is found by its own text too, for the places that fill it
    // as they draw.
    if (IsTemplate(e.id)) patterns.push_back(Template{original, translation});
    exact[std::move(original)] = std::move(translation);
  }
  // Assigned only after every entry has passed, so a failed Load keeps the previous catalogue;
  // matched_ is emptied because its results came from the old one.
  exact_ = std::move(exact);
  patterns_ = std::move(patterns);
  matched_.clear();
  return true;
}

bool ShownTexts::Has(const std::string& sjis) const { return exact_.count(sjis) != 0; }

// Matches `text` against the template and writes the translation with the
// same parts into `out`: a "%d" takes a number, a "%s" the shortest run up
// to the template's next literal piece (or the rest of the text).
bool ShownTexts::Match(const Template& t, const std::string& text, std::string& out) const {
  std::vector<std::string> parts;
  const std::string& p = t.original;
  size_t at = 0, i = 0;
  // First pass: walks the template and the text together, collecting each place's part; a literal
  // "%%" must meet one '%' in the text.
  while (i < p.size()) {
    if (p[i] == '%' && i + 1 < p.size() && (p[i + 1] == 'd' || p[i + 1] == 's')) {
      const bool number = p[i + 1] == 'd';
      i += 2;
      size_t literal_end = i;
      // The literal piece after a place runs to the next real place; "%%" is stepped over as two
      // characters and becomes one '%' in `literal`.
      while (literal_end < p.size() && !(p[literal_end] == '%' && literal_end + 1 < p.size() &&
                                         p[literal_end + 1] != '%')) {
        literal_end += p[literal_end] == '%' ? 2 : 1;
      }
      std::string literal;
      for (size_t k = i; k < literal_end; ++k) {
        literal += p[k];
        if (p[k] == '%') ++k;
      }
      size_t end;
      if (number) {
        end = NumberEnd(text, at);
        if (end == std::string::npos) return false;
      } else if (literal.empty()) {
        // A "%s" at the template's end takes the rest of the text; one followed directly by
        // another place takes nothing.
        end = literal_end == p.size() ? text.size() : at;
      } else {
        end = text.find(literal, at);
        if (end == std::string::npos) return false;
      }
      // For example, template "%d kills" against "12 kills" gives part "12" here, then " kills" is
      // matched character by character and `at` ends at the text's end.
      parts.push_back(text.substr(at, end - at));
      at = end;
      continue;
    }
    const size_t width = p[i] == '%' && i + 1 < p.size() && p[i + 1] == '%' ? 2 : 1;
    if (at >= text.size() || text[at] != p[i]) return false;
    ++at;
    i += width;
  }
  if (at != text.size()) return false;
  // Each part is itself looked up, so an item name inside a "%s" is shown translated; a number is
  // ASCII and comes back as it is.
  for (std::string& part : parts) part = (*this)(part);
  out.clear();
  size_t next = 0;
  for (size_t k = 0; k < t.translation.size(); ++k) {
    const char c = t.translation[k];
    if (c == '%' && k + 1 < t.translation.size()) {
      const char mark = t.translation[k + 1];
      if (mark == '%') {
        out += '%';
        ++k;
        continue;
      }
      if (mark == 'd' || mark == 's') {
        // Places are filled in order; a translation with more places than the template had parts
        // leaves the extra ones empty.
        if (next < parts.size()) out += parts[next++];
        ++k;
        continue;
      }
    }
    out += c;
  }
  return true;
}

const std::string& ShownTexts::operator()(const std::string& sjis) const {
  // With no catalogue, or for an all-ASCII text, the original is returned without any lookup.
  if (!translating() || AllAscii(sjis)) return sjis;
  if (auto it = exact_.find(sjis); it != exact_.end()) return it->second;
  if (auto it = matched_.find(sjis); it != matched_.end()) return it->second;
  std::string out;
  for (const Template& t : patterns_) {
    if (!Match(t, sjis, out)) continue;
    if (matched_.size() >= kMatchedKept) matched_.clear();
    return matched_.emplace(sjis, std::move(out)).first->second;
  }
  return sjis;
}

bool LoadCatalogue(ShownTexts& shown, const std::string& path, std::string* error) {
  std::string text;
  // A read error is reported as ReadWholeFile gives it; only a parse error is prefixed with the
  // path.
  if (!ReadWholeFile(path, kMaxCatalogueBytes, &text, error)) return false;
  if (!shown.Load(text, error)) {
    *error = path + " " + *error;
    return false;
  }
  return true;
}

bool ParseLanguage(std::string_view word, Language* language) {
  if (word == "ja") *language = Language::kJapanese;
  else if (word == "en") *language = Language::kEnglish;
  else return false;
  return true;
}

Language ChooseLanguage(std::string_view option, std::string_view setting, std::string_view lc_all,
                        std::string_view lc_messages, std::string_view lang) {
  Language chosen;
  if (ParseLanguage(option, &chosen) || ParseLanguage(setting, &chosen)) return chosen;
  // Only the first non-empty locale decides: LC_ALL "C" means English even when LANG is
  // "ja_JP.UTF-8". An option or setting other than "ja" or "en" is passed over.
  for (std::string_view locale : {lc_all, lc_messages, lang}) {
    if (locale.empty()) continue;
    return locale.starts_with("ja") ? Language::kJapanese : Language::kEnglish;
  }
  return Language::kEnglish;
}

const std::string& Shown(const Game& g, const std::string& sjis) { return g.shown(sjis); }

std::string ShownText(const Game& g, Tx id, std::initializer_list<std::string_view> parts) {
  // The template is looked up by its own original text (Load keeps templates in exact_ too), and
  // is filled only after that.
  return Filled(Shown(g, GameText(id)), parts);
}

namespace {

bool PlainAscii(const std::string& sjis) {
  for (const char c : sjis)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

std::vector<PlacedText> EveryShownText(const Game& g) {
  // The HUD's target panel shows the kind and the soldier's name; the shop
  // lists the items and wraps their descriptions in its details.
  constexpr TextRoom kTargetPanel{TextFace::kHud, 9, 0, 180, 1};
  constexpr TextRoom kShopList{TextFace::kWindow, 0, 12, 221, 1};
  // Zero lines: the details panel wraps a description over as many lines as it needs.
  constexpr TextRoom kShopDetails{TextFace::kWindow, 0, 12, 365, 0};
  std::vector<PlacedText> all;
  // Rows of the text table are listed even when their text is ASCII; the game's other texts are
  // added only when they are not.
  for (const GameTextRow& row : GameTextTable()) all.push_back({GameText(row.id), row.room, row.utf8});
  const auto add = [&all](const std::string& sjis, const TextRoom& room, const char* where) {
    if (!PlainAscii(sjis)) all.push_back({sjis, room, where});
  };
  for (const tman& kind : g.kinds) add(kind.name, kTargetPanel, "kind");
  for (const titem& item : g.items) {
    add(item.name, kShopList, "item");
    add(item.description, kShopDetails, "description");
  }
  for (const std::string& syllable : g.name_syllables) add(syllable, kTargetPanel, "name");
  // The made-up names' table is listed whole, as a single text.
  add(NameTable(), kTargetPanel, "name");
  return all;
}

}  // namespace kv
