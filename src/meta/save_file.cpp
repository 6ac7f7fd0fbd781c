/*
 * Turns the game state into the my.dat save text and back, writes the record file, and loads the
 * name syllables. One table, kSaveLines, lists every line of my.dat in order as runs of one field,
 * and both SaveText and ParseSave walk it, so the writer and the reader always agree on the order.
 * Loading parses into scratch copies of the record and of the first actor and copies them into the
 * game only once everything has read. It then counts the load, saves again and rebuilds the kind
 * and item tables. The record file is a readable summary of the best scores, with rank letters
 * worked out from them.
 */
#include "meta/save_file.h"

#include <cstdint>
#include <string_view>

#include "base/data_tables.h"
#include "base/game.h"
#include "base/saturating.h"
#include "platform/files/files.h"
#include "platform/files/text.h"

namespace kv {

namespace {

constexpr const char* kLineEnd = "\r\n";
// A save is some 2,400 short lines (about 10 KiB) and the name list 226
// syllables: files far past these bounds are not the game's, and are
// refused before they are read.
constexpr std::size_t kMaxSaveBytes = 1u << 20;
constexpr std::size_t kMaxNameListBytes = 64u << 10;

// my.dat is one value per line, in the order of this list, which both the
// reader and the writer walk. Each run covers `count` lines of one field
// starting at member `first`; a run without a slot is the character's name.
struct SaveRun {
  int first;
  int count;
  // Returns a reference rather than a value, so the writer reads through it and the parser stores
  // through it; for the k-th line of a run the index passed is first + k.
  int& (*slot)(tmy& my, tman& man, int index);
};

// These templates bind a member pointer at compile time, so each table entry stays a plain
// function pointer; My and Man ignore the index, while MyAt and ManAt index into the member array.
template <auto Field>
int& My(tmy& my, tman&, int) { return my.*Field; }
template <auto Field>
int& MyAt(tmy& my, tman&, int index) { return (my.*Field)[index]; }
template <auto Field>
int& Man(tmy&, tman& man, int) { return man.*Field; }
template <auto Field>
int& ManAt(tmy&, tman& man, int index) { return (man.*Field)[index]; }

// The pair table goes out in pairs: member k, then member k + 21.
int& PairLine(tmy& my, tman&, int index) { return my.PairTable[index / 2 + index % 2 * 21]; }
// Scores is walked row by row: index i goes to row i / kRankEntries, column i % kRankEntries, so
// every entry of difficulty 0 comes before any entry of difficulty 1.
int& ScoreLine(tmy& my, tman&, int index) {
  return my.Scores[index / kRankEntries][index % kRankEntries];
}

// The order here is the file format: moving, adding or removing a run shifts every later line of
// existing saves, and the static_assert below catches a changed total. The Extra runs are
// scattered; for example, Extra 115 and 116 come right after GroundShift. PairLine indices 0, 1,
// 2, 3 reach members 0, 21, 1, 22, and index 39 reaches member 40, so member 41 needs a run of its
// own.
constexpr SaveRun kSaveLines[] = {
    {0, 100, MyAt<&tmy::Extra>},
    {0, kItemCount, MyAt<&tmy::items_owned>},
    {0, 100, MyAt<&tmy::ExtraTable>},
    {0, 1, My<&tmy::Money>},
    {0, 1, My<&tmy::GroundShift>},
    {115, 2, MyAt<&tmy::Extra>},
    {0, 1, My<&tmy::Level>},
    {0, 1, My<&tmy::Mission>},
    {0, 1, My<&tmy::Days>},
    {0, 1, My<&tmy::SpareA>},
    {0, 1, My<&tmy::LoadCount>},
    {0, 1, My<&tmy::RunsStarted>},
    {100, 2, MyAt<&tmy::Extra>},
    {0, 1, My<&tmy::HomeX>},
    {0, 1, My<&tmy::HomeY>},
    {0, 40, PairLine},
    {0, kItemCount, MyAt<&tmy::SecondTable>},
    {0, 1, My<&tmy::CurrentWeapon>},
    {103, 2, MyAt<&tmy::Extra>},
    {102, 1, MyAt<&tmy::Extra>},
    {41, 1, MyAt<&tmy::PairTable>},
    {111, 1, MyAt<&tmy::Extra>},
    {0, 1, My<&tmy::BestChain>},
    {0, 1, My<&tmy::GameSpeed>},
    {0, kDifficulties * kRankEntries, ScoreLine},
    {0, 1, nullptr},  // line 2307: the character's name
    {0, 1, Man<&tman::status_points>},
    {0, 1, Man<&tman::gauge>},
    {0, 1, ManAt<&tman::saved_extra>},
    {0, 1, Man<&tman::level>},
    {0, 1, Man<&tman::experience>},
    {0, 1, Man<&tman::hp_max>},
    {0, 1, Man<&tman::hp>},
    {0, 1, Man<&tman::sp>},
    {0, 1, Man<&tman::sp_max>},
    {0, 1, Man<&tman::tp>},
    {1, 1, ManAt<&tman::saved_extra>},
    {0, 1, Man<&tman::x>},
    {0, 1, Man<&tman::y>},
    {0, 1, Man<&tman::VIT>},
    {0, 1, Man<&tman::MND>},
    {0, 1, Man<&tman::STR>},
    {0, 1, Man<&tman::INT>},
    {0, 1, Man<&tman::DEX>},
    {0, 1, Man<&tman::AGI>},
    {0, 1, Man<&tman::extra_ticks>},
    {0, 1, Man<&tman::hp_regen_ticks>},
    {0, 1, Man<&tman::sp_regen_ticks>},
    {0, 1, Man<&tman::tp_regen_ticks>},
    {0, 1, Man<&tman::attack_up_ticks>},
    {0, 1, Man<&tman::defence_up_ticks>},
    {0, 1, Man<&tman::magic_attack_up_ticks>},
    {0, 1, Man<&tman::magic_defence_up_ticks>},
    {0, 1, Man<&tman::wreck>},
    {0, 1, Man<&tman::immune_small_arms>},
    {0, 1, Man<&tman::reflect_ticks>},
    {0, 1, Man<&tman::hero_ticks>},
    {0, 1, Man<&tman::stomachache_ticks>},
    {0, 1, Man<&tman::poison_ticks>},
    {0, 1, Man<&tman::paralysis_ticks>},
    {2, 11, ManAt<&tman::saved_extra>},
    {0, 1, Man<&tman::hurt_by_blast>},
    {0, 1, Man<&tman::destroyed>},
    {0, 1, Man<&tman::random_name>},
    {0, 1, Man<&tman::facing>},
    {0, 1, Man<&tman::anim_mode>},
    {0, 1, Man<&tman::death_kind>},
    {0, 1, Man<&tman::change_odds>},
    {0, 1, Man<&tman::enemy>},
    {13, 1, ManAt<&tman::saved_extra>},
    {0, kDifficulties, MyAt<&tmy::ClearCount>},
};

// constexpr so that the static_assert can add up the runs at compile time and fail the build if
// any count changes the total.
constexpr int SaveLineCount() {
  int lines = 0;
  for (const SaveRun& run : kSaveLines) lines += run.count;
  return lines;
}
static_assert(SaveLineCount() == 2365, "my.dat holds 2365 lines");

// Lines of a text file: CR LF or bare LF, the last line end optional.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : rest_(text) {}
  // Hands out views into the text, so the text must outlive every line. A last line without a line
  // end is still returned, and an empty or used-up text gives false. For example, "a\r\nb" yields
  // "a" then "b", while "a\n" yields only "a".
  bool Next(std::string_view* line) {
    if (rest_.empty()) return false;
    size_t end = rest_.find('\n');
    *line = rest_.substr(0, end);
    rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
    if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
    return true;
  }

 private:
  std::string_view rest_;
};

// An integer line as the game reads it: blanks, a sign, digits; whatever
// follows the digits is ignored. Returns what was wrong, or nullptr.
const char* ParseInteger(std::string_view line, int* value) {
  // Traced: "  -12x" gives -12 and "+7" gives 7, while "", "-" and "x" are not numbers.
  size_t at = 0;
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  bool negative = false;
  if (at < line.size() && (line[at] == '-' || line[at] == '+')) negative = line[at++] == '-';
  if (at == line.size() || line[at] < '0' || line[at] > '9') return "not a number";
  std::int64_t magnitude = 0;
  for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at) {
    magnitude = magnitude * 10 + (line[at] - '0');
    // The magnitude may reach INT32_MAX + 1 so that -2147483648 is accepted; checking inside the
    // loop keeps a long run of digits from overflowing the 64-bit sum.
    if (magnitude > std::int64_t(INT32_MAX) + 1) return "number out of range";
  }
  const std::int64_t n = negative ? -magnitude : magnitude;
  // Only the positive side can still be one past the limit; for example, 2147483648 is refused
  // here.
  if (n > INT32_MAX) return "number out of range";
  *value = int(n);
  return nullptr;
}

bool LineError(std::string* error, const char* file, int line, const std::string& what) {
  if (error) *error = std::string(file) + " line " + std::to_string(line) + ": " + what;
  return false;
}

const char* kMissingLine = "missing, the file ends before it";

// Reads the whole save into `my` and `man`; on failure they are half
// written, so callers hand in scratch copies.
bool ParseSave(std::string_view text, tmy* my, tman* man, std::string* error) {
  LineReader lines(text);
  // number counts file lines from 1 across all runs, so the message names the line as it appears
  // in the file.
  int number = 0;
  for (const SaveRun& run : kSaveLines) {
    for (int k = 0; k < run.count; ++k) {
      ++number;
      std::string_view line;
      // A short file fails at its first missing line; lines past the 2365th are never read and are
      // ignored.
      if (!lines.Next(&line)) return LineError(error, "my.dat", number, kMissingLine);
      if (!run.slot) {
        // The name line is taken as it stands, blanks included, with no check on its contents.
        man->name = std::string(line);
        continue;
      }
      if (const char* wrong = ParseInteger(line, &run.slot(*my, *man, run.first + k))) {
        return LineError(error, "my.dat", number, wrong);
      }
    }
  }
  return true;
}

// Writes into the caller's array as it goes, and a failure leaves the earlier entries written, so
// callers pass scratch arrays; lines past kSyllableCount are ignored.
bool ReadNameList(const Game& g, std::string (&syllables)[kSyllableCount], std::string* error) {
  std::string text;
  if (!ReadWholeFile(g.paths.Data("name.dat"), kMaxNameListBytes, &text, error)) return false;
  LineReader lines(text);
  for (int i = 0; i < kSyllableCount; ++i) {
    std::string_view line;
    if (!lines.Next(&line)) return LineError(error, "name.dat", i + 1, kMissingLine);
    syllables[i] = std::string(line);
  }
  return true;
}

// Rank bands of a third of the score; a score past the last band (or below
// zero) has no rank.
struct RankBand {
  int below;
  const char* letter;
};

constexpr RankBand kRankBands[] = {
    {1000, "F"},     {2000, "E"},     {3000, "D"},     {4000, "C"},     {5000, "B"},
    {6000, "A"},     {7000, "S"},     {8000, "SS"},    {9000, "SSS"},   {10000, "XXX"},
    {12000, "XXX2"}, {13000, "XXX3"}, {14000, "XXX4"}, {15000, "XXX5"}, {16000, "XXX6"},
    {17000, "XXX7"}, {18000, "XXX8"}, {19000, "XXX9"},
};

constexpr const char* kRecordLabels[kDifficulties] = {
    "    EASY 最高得点: ",
    "   NOMAL 最高得点: ",
    "    HARD 最高得点: ",
    " EXTREAM 最高得点: ",
};

}  // namespace

// Works on copies because the slot functions need non-const references and g is const; every line,
// the last included, ends with CR LF.
std::string SaveText(const Game& g) {
  tmy my = g.my;
  tman man = g.actors[0];
  std::string text;
  for (const SaveRun& run : kSaveLines) {
    for (int k = 0; k < run.count; ++k) {
      text += run.slot ? std::to_string(run.slot(my, man, run.first + k)) : man.name;
      text += kLineEnd;
    }
  }
  return text;
}

// Parses into copies and assigns them only on success, so a text that fails leaves g untouched.
bool ReadSaveText(Game& g, const std::string& text, std::string* error) {
  tmy my = g.my;
  tman man = g.actors[0];
  if (!ParseSave(text, &my, &man, error)) return false;
  g.my = my;
  g.actors[0] = man;
  return true;
}

// The first band whose bound exceeds score / 3 wins: a score of 3000 gives 1000, which is not
// below 1000 but is below 2000, so the rank is "E".
std::string RankLetter(int score) {
  const int q = score / 3;
  // Integer division truncates toward zero, so scores of -1 and -2 still give 0 and rank F; only
  // -3 and below return empty here.
  if (q < 0) return "";
  for (const RankBand& band : kRankBands) {
    if (q < band.below) return band.letter;
  }
  // Reached from a score of 57000 upward, where q is 19000 and no band applies.
  return "";
}

// Only difficulties whose first score entry is at least 1 get a line, with that entry shown as the
// best; a star marks a difficulty cleared at least once.
std::string RecordText(const Game& g) {
  std::string text = Sjis("★ＫＯＲＶＡＮＥ ver1.3") + kLineEnd;
  text += Sjis("プレー回数: ") + std::to_string(g.my.RunsStarted) + Sjis("回") + kLineEnd;
  for (int d = 0; d < kDifficulties; ++d) {
    const int best = g.my.Scores[d][0];
    if (best < 1) continue;
    text += Sjis(kRecordLabels[d]) + std::to_string(best) + Sjis(" 点") + " [ rank " +
            RankLetter(best) + " ]";
    if (g.my.ClearCount[d] >= 1) text += Sjis("★");
    text += kLineEnd;
  }
  return text;
}

// Sets the fields a new record starts from; fields not named here, such as GroundShift and
// ExtraTable, keep whatever they held. HomeX and HomeY are set before the position is copied from
// them, and hp_max and sp_max before hp and sp, so the character starts at home with full hp and
// sp.
void InitialiseRecord(Game& g) {
  tmy& my = g.my;
  my.CurrentWeapon = 0;
  my.HomeX = 19;
  my.HomeY = 20;
  my.SpareA = 0;
  my.LoadCount = 0;
  my.RunsStarted = 0;
  my.Mission = 0;
  my.Days = 0;
  for (int i = 0; i < 100; ++i) my.Extra[i] = 0;
  for (int& n : my.items_owned) n = 0;
  for (int& n : my.SecondTable) n = 0;
  my.Extra[100] = 0;
  my.Extra[101] = 0;
  my.BestChain = 0;
  for (auto& table : my.Scores) {
    for (int& score : table) score = 0;
  }
  my.Money = 0;
  for (int& n : my.ClearCount) n = 0;

  tman& man = g.actors[0];
  man.saved_extra[0] = 99;
  man.level = 0;
  man.experience = 0;
  man.gauge = 100;
  man.hp_max = 30;
  man.sp_max = 1;
  man.x = my.HomeX;
  man.y = my.HomeY;
  man.hp = man.hp_max;
  man.sp = man.sp_max;
  man.STR = 1;
  man.VIT = 0;
  man.MND = 0;
  man.INT = 0;
  man.DEX = 0;
  man.AGI = 0;
  man.status_points = 6;

  ResetMissionFlags(g);
}

// Reads into a local array first, so a failure leaves the previous syllables in place.
bool LoadNameList(Game& g, std::string* error) {
  std::string syllables[kSyllableCount];
  if (!ReadNameList(g, syllables, error)) return false;
  for (int i = 0; i < kSyllableCount; ++i) g.name_syllables[i] = std::move(syllables[i]);
  return true;
}

LoadResult LoadGame(Game& g, std::string* error) {
  if (error) error->clear();
  // Everything is read into scratch first: a broken file changes nothing.
  std::string text;
  switch (ReadFileIfThere(g.paths.SaveFile(), kMaxSaveBytes, &text, error)) {
    case FileRead::kRead: break;
    case FileRead::kMissing: return LoadResult::kSaveMissing;
    case FileRead::kUnreadable: return LoadResult::kSaveBroken;
    case FileRead::kTooLarge: return LoadResult::kSaveTooLarge;
  }
  // Every return above happens before anything in g is assigned.
  tmy my = g.my;
  tman man = g.actors[0];
  if (!ParseSave(text, &my, &man, error)) return LoadResult::kSaveBroken;
  std::string syllables[kSyllableCount];
  // The name list is read only after the save has parsed, so a broken save is reported even when
  // name.dat is also broken.
  if (!ReadNameList(g, syllables, error)) return LoadResult::kNameListBroken;

  g.my = my;
  g.actors[0] = man;
  for (int i = 0; i < kSyllableCount; ++i) g.name_syllables[i] = std::move(syllables[i]);
  // Raised after the commit, so the SaveGame call that follows already writes the new count into
  // my.dat.
  g.my.LoadCount = SaturatedSum(g.my.LoadCount, 1);
  // The game is loaded even when this save fails; the message tells of it.
  SaveGame(g, error);
  // The kind and item tables are rebuilt only once the loaded state is in place.
  InitKindTable(g);
  InitItemTable(g);
  return LoadResult::kLoaded;
}

// my.dat goes first, and the record file is written only if that succeeded; if the record write
// fails, the function returns false even though my.dat already holds the new save.
bool SaveGame(Game& g, std::string* error) {
  if (!WriteFileAtomically(g.paths.SaveFile(), SaveText(g), error)) return false;
  return WriteFileAtomically(g.paths.RecordFile(), RecordText(g), error);
}

}  // namespace kv
