// The game's texts in the player's language: the catalogue covers every text
// the game can show, each translation fits where it is drawn, and the
// state keeps the originals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/data_tables.h"
#include "base/game_texts.h"
#include "base/shown_texts.h"
#include "core/main_window.h"
#include "meta/message_log.h"
#include "meta/shop.h"
#include "platform/draw/bitmap.h"
#include "platform/draw/canvas.h"
#include "platform/draw/glyph_atlas.h"
#include "platform/files/files.h"
#include "platform/files/text.h"
#include "scene/effect_table.h"
#include "support/test_game.h"

namespace kv {
namespace {

const std::string kCataloguePath = std::string(KV_SOURCE_DIR) + "/po/en.po";

// Kana or kanji in CP932 text; the symbols an English text may keep (■ ♪ ↑ ―
// ★ ＄, lead byte 0x81) are not Japanese.
bool HasJapanese(const std::string& sjis) {
  for (size_t i = 0; i < sjis.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(sjis[i]);
    if (c >= 0xA1 && c <= 0xDF) return true;  // half-width katakana
    if ((c >= 0x81 && c <= 0x9F) || c >= 0xE0) {
      if (c != 0x81) return true;
      ++i;
    }
  }
  return false;
}

// Every text the game can show that is not English already: the text table
// and the kind and item tables as the game fills them (soldiers' names are
// names, not translated).
std::vector<PlacedText> EveryTranslatedText(const Game& g) {
  std::vector<PlacedText> all;
  for (PlacedText& t : EveryShownText(g))
    if (t.where != "name") all.push_back(std::move(t));
  return all;
}

class Texts : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(LoadCatalogue(english_, kCataloguePath, &error)) << error;
  }
  test::TestGame game_;
  ShownTexts english_;
};

TEST_F(Texts, TheCatalogueCoversEveryTextTheGameShows) {
  const std::vector<PlacedText> all = EveryTranslatedText(game_.g());
  ASSERT_GT(all.size(), GameTextTable().size());
  for (const PlacedText& t : all) {
    EXPECT_TRUE(english_.Has(t.sjis)) << ToUtf8(t.sjis) << " (" << t.where << ") is not in po/en.po";
    EXPECT_FALSE(HasJapanese(english_(t.sjis))) << ToUtf8(t.sjis) << " is not translated";
  }
}

// The face and size a room's text is drawn in.
void UseRoomsFont(Canvas& c, const TextRoom& room) {
  c.SetFontName(Sjis(room.face == TextFace::kHud ? "ＭＳ ゴシック" : "ＭＳ Ｐゴシック"));
  if (room.points > 0) c.SetFontSize(room.points);
  else c.SetFontHeight(room.pixels);
}

// Lines of `text` in `width` when broken after words, as a label wraps.
int WrappedLines(Canvas& c, const std::string& text, int width) {
  int lines = 0;
  std::string line;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    const std::string longer = line.empty() ? word : line + " " + word;
    if (!line.empty() && c.TextWidth(longer) > width) {
      ++lines;
      line = word;
    } else {
      line = longer;
    }
    start = end + 1;
  }
  return lines + 1;
}

TEST_F(Texts, EachTranslationFitsWhereItIsDrawn) {
  Bitmap picture(600, 400);
  Canvas& c = picture.canvas();
  for (const PlacedText& t : EveryTranslatedText(game_.g())) {
    if (t.room.width == 0 || t.room.lines == 0) continue;  // it wraps as far as it needs
    // The widest the game fills it with: a count of ten in a menu box (the
    // stock limit), long numbers elsewhere, the longest difficulty.
    const std::string number = t.room.width <= 85 ? "10" : "99999";
    const std::string text = Filled(english_(t.sjis), {number, "EXTREAM"});
    UseRoomsFont(c, t.room);
    c.SetFontStyle(true);
    const int lines = t.room.lines <= 1 ? (c.TextWidth(text) <= t.room.width ? 1 : 2)
                                        : WrappedLines(c, text, t.room.width);
    EXPECT_LE(lines, std::max(t.room.lines, 1))
        << "'" << ToUtf8(text) << "' is " << c.TextWidth(text) << " pixels for a room of " << t.room.width;
  }
}

// No glyph waits for the font engine in play: once the window has started,
// laying every text the game can show, in the place's font, bold or not,
// makes nothing new, in Japanese and in English.
TEST(TextsAhead, EveryGlyphIsMadeBeforeTheFirstTick) {
  for (const Language language : {Language::kJapanese, Language::kEnglish}) {
    test::TestGame t(false);
    Game& g = t.g();
    g.shown.SetLanguage(language);
    std::string error;
    if (language == Language::kEnglish) {
      ASSERT_TRUE(LoadCatalogue(g.shown, kCataloguePath, &error)) << error;
    }
    ASSERT_TRUE(FormCreate(g, &error)) << error;
    const std::size_t made = AtlasBytesUsed();
    Bitmap picture(600, 400);
    Canvas& c = picture.canvas();
    for (const PlacedText& text : EveryShownText(g)) {
      UseRoomsFont(c, text.room);
      for (const bool bold : {true, false}) {
        c.SetFontStyle(bold, text.room.italic);
        c.TextWidth(Shown(g, text.sjis));
        ASSERT_EQ(AtlasBytesUsed(), made) << ToUtf8(Shown(g, text.sjis)) << " (" << text.where << ")";
      }
    }
  }
}

TEST_F(Texts, BuiltTextsAreShownByTheirTemplates) {
  Game& g = game_.g();
  const struct {
    std::string original, english;
  } cases[] = {
      {Filled(GameText(Tx::kItemBroke), {g.items[kGrenadeItem].name, "3"}), "[Hand grenade] broke....! (3 left)"},
      {Filled(GameText(Tx::kItemBroke), {"", "0"}), "[] broke....! (0 left)"},
      {Filled(GameText(Tx::kMenuGrenade), {"10"}), "Grenade(10)"},
      {Filled(GameText(Tx::kMenuZoom), {"4"}), "Zoom(x4)"},
      {Filled(GameText(Tx::kPenalty), {"-2000"}), "PENALTY > -2000$"},
      {Filled(GameText(Tx::kResultHitRate), {"100"}), "■HIT RATE > 100 %"},
      {Filled(GameText(Tx::kShopDetails), {g.items[kAidItem].name, "2", g.items[kAidItem].description, "400"}),
       "AID\r(owned: 2)\r\rRestores 20 HP\r\rPrice: 400$"},
      {Filled(GameText(Tx::kSaveUnreadableKept), {"my.dat line 3: not a number", "/s/my.dat.broken"}),
       "The save could not be read.\rmy.dat line 3: not a number\rIts data is kept in /s/my.dat.broken."},
      {GameText(Tx::kShopGuns), "――   Guns   ――"},
      // Not a text of the game: shown as it is.
      {Sjis("倍率(xx)"), "倍率(xx)"},
      {"MENU", "MENU"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToUtf8(english_(c.original)), c.english) << ToUtf8(c.original);
  // In Japanese every text is its own original, the very bytes.
  for (const auto& c : cases) EXPECT_EQ(&g.shown(c.original), &c.original);
}

TEST(TextCatalogue, ABrokenCatalogueIsNamedAndTheOriginalsStay) {
  const struct {
    std::string text, error;
  } cases[] = {
      {"msgid \"a\"\n", "line 1: msgid without its msgstr"},
      {"msgstr \"a\"\n", "line 1: msgstr without a msgid"},
      {"msgid \"\xe3\x81\x82\"\nmsgstr \"b\n", "line 2: a broken quoted text"},
      {"# fine\nmsgid \"\xe3\x81\x82\"\nmsgstr \"x\" \"y\"\n", "line 3: a broken quoted text"},
      {"msgid \"\xe3\x81\x82\"\nmsgstr \"\\q\"\n", "line 2: a broken quoted text"},
      {"\"stray\"\n", "line 1: text outside an entry"},
      {"msgctxt \"menu\"\n", "line 1: not a msgid"},
      {"msgid \"\xe3\x81\x82\"\nmsgstr \"\xc3\xa9t\xc3\xa9\"\n", "line 1: the translation has a character"},
  };
  for (const auto& c : cases) {
    ShownTexts shown;
    std::string error;
    EXPECT_FALSE(shown.Load(c.text, &error)) << c.text;
    EXPECT_TRUE(error.starts_with(c.error)) << error;
    EXPECT_FALSE(shown.translating());
  }
  const std::string dir = test::MakeTempDir();
  std::string error;
  ShownTexts shown;
  EXPECT_FALSE(LoadCatalogue(shown, dir + "/en.po", &error));
  EXPECT_NE(error.find(dir + "/en.po"), std::string::npos) << error;
  WriteFileAtomically(dir + "/en.po", std::string(2 << 20, '#'), &error);
  EXPECT_FALSE(LoadCatalogue(shown, dir + "/en.po", &error));
  EXPECT_NE(error.find("too large"), std::string::npos) << error;
  WriteFileAtomically(dir + "/en.po", "msgid \"a\"\nmsgid \"b\"\n", &error);
  EXPECT_FALSE(LoadCatalogue(shown, dir + "/en.po", &error));
  EXPECT_NE(error.find(dir + "/en.po line 2"), std::string::npos) << error;
  EXPECT_FALSE(shown.translating());
}

TEST(TextCatalogue, ContinuedLinesAndEscapesAreRead) {
  ShownTexts shown;
  std::string error;
  ASSERT_TRUE(shown.Load("msgid \"\"\nmsgstr \"Language: en\\n\"\n\n"
                         "msgid \"\xe3\x81\x82\"\n\"\xe3\x81\x84\"\nmsgstr \"say \\\"hi\\\"\"\n\"\\rthere\"\n"
                         "msgid \"\xe3\x81\x86\"\nmsgstr \"\"\n",
                         &error))
      << error;
  EXPECT_EQ(shown(Sjis("あい")), "say \"hi\"\rthere");
  EXPECT_EQ(shown(Sjis("う")), Sjis("う"));  // not translated yet: the original
}

TEST(TextCatalogue, TheLanguageFollowsOptionSettingThenLocale) {
  const Language ja = Language::kJapanese, en = Language::kEnglish;
  const struct {
    const char *option, *setting, *lc_all, *lc_messages, *lang;
    Language expected;
  } cases[] = {
      {"", "", "", "", "ja_JP.UTF-8", ja},
      {"", "", "", "", "en_US.UTF-8", en},
      {"", "", "", "", "", en},
      {"", "", "", "", "C", en},
      {"", "", "", "ja_JP.eucJP", "en_GB.UTF-8", ja},
      {"", "", "de_DE.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", en},
      {"", "ja", "en_US.UTF-8", "", "", ja},
      {"", "xx", "ja_JP.UTF-8", "", "", ja},  // a bad setting is passed over
      {"en", "ja", "ja_JP.UTF-8", "", "", en},
      {"ja", "en", "", "", "", ja},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseLanguage(c.option, c.setting, c.lc_all, c.lc_messages, c.lang), c.expected)
        << c.option << "|" << c.setting << "|" << c.lc_all << "|" << c.lc_messages << "|" << c.lang;
  }
}

// A message the log cut at its byte count is translated whole and cut again
// between words, no wider than its first line was.
TEST_F(Texts, ALongLogMessageIsTranslatedWholeAndBrokenBetweenWords) {
  Game& g = game_.g();
  const std::string english =
      "The whole alphabet of the old syllabary went by, and every one of them was read aloud twice";
  std::string error;
  ASSERT_TRUE(g.shown.Load("msgid \"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほ\"\nmsgstr \"" +
                               english + "\"\n",
                           &error))
      << error;
  ClearLog(g);
  AddLogLine(g, Sjis("あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほ"));
  AddLogLine(g, GameText(Tx::kDied));
  ASSERT_TRUE(g.message_log[1].text.starts_with("\x81\x40")) << "the log split it";
  Canvas& c = g.cg().canvas();
  c.SetFontSize(9);
  c.SetFontStyle(true);
  const std::string* shown[6];
  ShownLogStrip(g, c, shown);
  EXPECT_EQ(*shown[0], GameText(Tx::kDied));  // not in this catalogue
  const std::string head = *shown[2], rest = *shown[1];
  EXPECT_EQ(head + " " + rest, english);
  EXPECT_LE(c.TextWidth(head), c.TextWidth(g.message_log[2].text));
  EXPECT_GT(c.TextWidth(head + " " + rest.substr(0, rest.find(' '))), c.TextWidth(g.message_log[2].text))
      << "the next word would have fitted too";
}

}  // namespace
}  // namespace kv
