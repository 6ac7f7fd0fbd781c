#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/game_texts.h"

namespace kv {

struct Game;

enum class Language { kJapanese, kEnglish };

// What the player reads: the game's own texts, or their translations from a
// catalogue (a gettext .po file: each original as msgid, its translation as
// msgstr). The game keeps and compares its CP932 originals everywhere; a
// text is looked up here only where it is drawn, so nothing else changes
// with the language.
class ShownTexts {
 public:
  // Reads a catalogue's text (UTF-8). On an error nothing is taken and
  // *error says which line; the originals stay.
  bool Load(std::string_view po_text, std::string* error);
  bool translating() const { return !exact_.empty() || !patterns_.empty(); }
  // The language the player chose; pictures with words follow it even when
  // its catalogue could not be read.
  Language language() const { return language_; }
  void SetLanguage(Language language) { language_ = language; }

  // The text as shown: its translation, else the text itself. A text that
  // a template of the catalogue matches ("%d" a number, "%s" any text, itself
  // looked up) is shown as the template's translation with the same parts.
  const std::string& operator()(const std::string& sjis) const;
  // Whether the catalogue has this very original (a template by its own text).
  bool Has(const std::string& sjis) const;

 private:
  struct Template {
    std::string original, translation;  // CP932
  };
  bool Match(const Template& t, const std::string& text, std::string& out) const;

  Language language_ = Language::kJapanese;
  std::unordered_map<std::string, std::string> exact_;
  std::vector<Template> patterns_;
  // Texts matched by a template, kept once worked out: the log and the menu
  // show the same few texts tick after tick. Cleared when it grows past a
  // few hundred (a long run's many counts).
  mutable std::unordered_map<std::string, std::string> matched_;
};

// The English catalogue in the game folder's dat/.
constexpr const char* kEnglishCatalogue = "en.po";
// Reads a catalogue file (at most a megabyte); false with *error naming the
// file, and the originals stay.
bool LoadCatalogue(ShownTexts& shown, const std::string& path, std::string* error);

// The language the player asked for: `--lang` wins over the settings file's
// `lang=`, which wins over the locale (LC_ALL, LC_MESSAGES, LANG: the first
// one set decides; a Japanese one means the originals).
bool ParseLanguage(std::string_view word, Language* language);  // "ja" or "en"
Language ChooseLanguage(std::string_view option, std::string_view setting, std::string_view lc_all,
                        std::string_view lc_messages, std::string_view lang);

// The text as the player reads it in this game.
const std::string& Shown(const Game& g, const std::string& sjis);
// A template of the game's text table as the player reads it, filled in.
std::string ShownText(const Game& g, Tx id, std::initializer_list<std::string_view> parts);

// A text the game can show, the place it is drawn in and what it is.
struct PlacedText {
  std::string sjis;
  TextRoom room;
  std::string where;  // the original (UTF-8) of a table row, else "kind", "item", "description" or "name"
};
// Every text the game can show that is not plain ASCII: the text table, the
// kinds and items as the game fills them, and the pieces soldiers' names
// are made of (name.dat's syllables and the made-up names' table).
std::vector<PlacedText> EveryShownText(const Game& g);

}  // namespace kv
