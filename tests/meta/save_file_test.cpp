/*
 * Tests the save text, my.dat. SaveText writes 2365 CR LF lines with each field on a fixed line,
 * and ReadSaveText reads them back. The reader accepts LF and a missing last line end and reads
 * numbers with leading blanks or trailing text. Bad or short input is refused with an error naming
 * the line, and the game is left unchanged. The tests also cover LoadGame's load counter and its
 * results for a broken or missing save or name list, and show that SaveGame keeps the old file
 * when a write fails. The record file, the rank bands and InitialiseRecord's fresh record are
 * checked last.
 */
#include "meta/save_file.h"

#include <sys/resource.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/main_window.h"
#include "platform/files/files.h"
#include "platform/host/hosts.h"
#include "platform/files/text.h"
#include "sound/sound.h"
#include "support/test_game.h"

namespace kv {
namespace {

constexpr int kSaveLines = 2365;

// Splits on CR LF only. It fails the test if anything follows the last CR LF, so a bare LF or a
// missing final line end is caught.
std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(text.substr(at, end - at));
  }
  EXPECT_EQ(at, text.size()) << "every line ends with CR LF";
  return lines;
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A save whose every number line differs from the others, many negative,
// with an empty character name.
std::string DistinctSave() {
  std::vector<std::string> lines;
  for (int i = 1; i <= kSaveLines; ++i) {
    lines.push_back(i == 2307 ? "" : std::to_string((i * 7919) % 100003 - 50000));
  }
  return JoinCrLf(lines);
}

std::string ReadFile(const std::string& path) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(path, 1u << 20, &bytes, nullptr)) << path;
  return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(SaveText, ReadThenWriteGivesTheSameBytes) {
  test::TestGame t(false);
  const std::string text = DistinctSave();
  std::string error;
  ASSERT_TRUE(ReadSaveText(t.g(), text, &error)) << error;
  // Byte-for-byte equality also shows that every field kept its value through the round trip.
  EXPECT_EQ(SaveText(t.g()), text);
  EXPECT_EQ(t.g().actors[0].name, "");
  EXPECT_LT(t.g().my.Money, 0);
}

TEST(SaveText, FieldsSitOnTheirLines) {
  test::TestGame t(false);
  Game& g = t.g();
  tmy& my = g.my;
  tman& man = g.actors[0];
  struct Placed {
    int line;
    int* field;
  };
  const Placed placed[] = {
      {1, &my.Extra[0]},          {100, &my.Extra[99]},         {101, &my.items_owned[0]},
      {1100, &my.items_owned[999]}, {1101, &my.ExtraTable[0]}, {1201, &my.Money},
      {1202, &my.GroundShift},    {1203, &my.Extra[115]},       {1204, &my.Extra[116]},
      {1205, &my.Level},          {1206, &my.Mission},          {1207, &my.Days},
      {1208, &my.SpareA},         {1209, &my.LoadCount},        {1210, &my.RunsStarted},
      {1211, &my.Extra[100]},     {1212, &my.Extra[101]},       {1213, &my.HomeX},
      {1214, &my.HomeY},          {1215, &my.PairTable[0]},     {1216, &my.PairTable[21]},
      {1217, &my.PairTable[1]},   {1254, &my.PairTable[40]},    {1255, &my.SecondTable[0]},
      {2254, &my.SecondTable[999]}, {2255, &my.CurrentWeapon}, {2256, &my.Extra[103]},
      {2257, &my.Extra[104]},     {2258, &my.Extra[102]},       {2259, &my.PairTable[41]},
      {2260, &my.Extra[111]},     {2261, &my.BestChain},        {2262, &my.GameSpeed},
      {2263, &my.Scores[kEasy][0]}, {2274, &my.Scores[kNomal][0]},
      {2306, &my.Scores[kExtream][10]}, {2308, &man.status_points}, {2310, &man.saved_extra[0]},
      {2313, &man.hp_max},        {2318, &man.saved_extra[1]},  {2319, &man.x},
      {2321, &man.VIT},           {2326, &man.AGI},             {2335, &man.wreck},
      {2341, &man.paralysis_ticks}, {2342, &man.saved_extra[2]}, {2352, &man.saved_extra[12]},
      {2353, &man.hurt_by_blast}, {2360, &man.enemy},           {2361, &man.saved_extra[13]},
      {2362, &my.ClearCount[kEasy]}, {2365, &my.ClearCount[kExtream]},
  };
  // Each field gets -1000 minus its line number, so a field written to the wrong line shows up as
  // a wrong value.
  for (const Placed& p : placed) *p.field = -1000 - p.line;
  man.name = Sjis("ヤマダ");
  const std::vector<std::string> lines = CrLfLines(SaveText(g));
  ASSERT_EQ(lines.size(), size_t(kSaveLines));
  for (const Placed& p : placed) EXPECT_EQ(lines[p.line - 1], std::to_string(-1000 - p.line)) << p.line;
  EXPECT_EQ(lines[2306], Sjis("ヤマダ"));
}

TEST(SaveText, ReadsLfAndAMissingLastLineEnd) {
  test::TestGame t(false);
  const std::string crlf = DistinctSave();
  std::string lf;
  for (char c : crlf) {
    if (c != '\r') lf += c;
  }
  // Dropping the final LF leaves the last line with no ending.
  lf.pop_back();
  std::string error;
  ASSERT_TRUE(ReadSaveText(t.g(), lf, &error)) << error;
  // Writing uses CR LF, so the LF input comes back as the CR LF original.
  EXPECT_EQ(SaveText(t.g()), crlf);
}

TEST(SaveText, NumberLinesReadLikeTheGame) {
  struct Case {
    const char* line;
    int money;
  };
  // Leading blanks are skipped, text after the number is ignored, a plus sign is accepted, and
  // both int limits fit.
  const Case cases[] = {
      {"  42", 42},           {"\t12", 12},           {"-7 dollars", -7},
      {"+5", 5},              {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    test::TestGame t(false);
    std::vector<std::string> lines = CrLfLines(DistinctSave());
    lines[1200] = c.line;
    std::string error;
    ASSERT_TRUE(ReadSaveText(t.g(), JoinCrLf(lines), &error)) << error;
    EXPECT_EQ(t.g().my.Money, c.money);
  }
}

TEST(SaveText, BrokenSaveNamesTheLineAndChangesNothing) {
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  };
  std::vector<std::string> lines = CrLfLines(DistinctSave());
  auto with_money = [&](const char* money) {
    std::vector<std::string> changed = lines;
    changed[1200] = money;
    return JoinCrLf(changed);
  };
  const std::vector<std::string> short_lines(lines.begin(), lines.begin() + 2000);
  // One past INT_MAX is out of range rather than wrapped around, and a sign followed by a space is
  // not a number.
  const Case cases[] = {
      {"text", with_money("abc"), "my.dat line 1201: not a number"},
      {"empty", with_money(""), "my.dat line 1201: not a number"},
      {"sign only", with_money("- 5"), "my.dat line 1201: not a number"},
      {"too big", with_money("2147483648"), "my.dat line 1201: number out of range"},
      {"far too big", with_money("-99999999999999999999"), "my.dat line 1201: number out of range"},
      {"short", JoinCrLf(short_lines), "my.dat line 2001: missing, the file ends before it"},
      {"empty file", "", "my.dat line 1: missing, the file ends before it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestGame t(false);
    Game& g = t.g();
    g.my.Money = 77;
    g.my.Extra[0] = 5;
    g.actors[0].name = "old";
    // Equal text afterwards shows that no field changed, not even those on lines before the bad
    // one.
    const std::string before = SaveText(g);
    std::string error;
    EXPECT_FALSE(ReadSaveText(g, c.text, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(SaveText(g), before);
  }
}

class SaveFileTest : public ::testing::Test {
 protected:
  // g refers into t, so t must be declared first for g to be set up from it.
  test::TestGame t{false};
  Game& g = t.g();
};

TEST_F(SaveFileTest, LoadRaisesLoadCountAndSavesAtOnce) {
  g.my.LoadCount = 41;
  g.my.Money = 1234;
  g.actors[0].name = "";
  std::string error;
  ASSERT_TRUE(SaveGame(g, &error)) << error;
  g.my.Money = 0;

  ASSERT_EQ(LoadGame(g, &error), LoadResult::kLoaded) << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(g.my.Money, 1234);
  EXPECT_EQ(g.my.LoadCount, 42);
  EXPECT_EQ(CrLfLines(ReadFile(g.paths.SaveFile()))[1208], "42");
  // A successful load also fills the name syllables and the item tables.
  EXPECT_FALSE(g.name_syllables[0].empty());
  EXPECT_FALSE(g.name_syllables[kSyllableCount - 1].empty());
  EXPECT_EQ(g.items[9].name, Sjis("P220"));  // the tables are filled

  g.my.LoadCount = INT_MAX;  // a crafted save: the count stays at the top
  ASSERT_TRUE(SaveGame(g, &error)) << error;
  ASSERT_EQ(LoadGame(g, &error), LoadResult::kLoaded) << error;
  EXPECT_EQ(g.my.LoadCount, INT_MAX);
}

TEST_F(SaveFileTest, BrokenOrMissingSaveLoadsNothing) {
  std::vector<std::string> lines = CrLfLines(DistinctSave());
  lines[1200] = "lots";
  const std::string broken = JoinCrLf(lines);
  WriteFile(g.paths.SaveFile(), broken);
  g.my.Money = 77;
  const std::string before = SaveText(g);

  std::string error;
  EXPECT_EQ(LoadGame(g, &error), LoadResult::kSaveBroken);
  EXPECT_EQ(error, "my.dat line 1201: not a number");
  EXPECT_EQ(SaveText(g), before);
  // The name syllables stay empty because the name list is not read when the save is broken.
  EXPECT_EQ(g.name_syllables[0], "");
  EXPECT_EQ(ReadFile(g.paths.SaveFile()), broken);  // not written over

  std::filesystem::remove(g.paths.SaveFile());
  error.clear();
  // A missing file gives its own result, separate from a broken one.
  EXPECT_EQ(LoadGame(g, &error), LoadResult::kSaveMissing);
  EXPECT_NE(error.find("my.dat"), std::string::npos) << error;
  EXPECT_EQ(SaveText(g), before);
}

TEST(NameList, MissingOrShortNameListIsAnError) {
  const std::string dir = test::MakeTempDir();
  ASSERT_TRUE(MakeDirectories(dir + "/dat"));
  Form form;
  HeadlessHost host(form);
  SoundSystem sound;
  // A game of its own over a fresh temp folder, so dat/name.dat is missing at first.
  const auto game = MakeGame(form, sound, GamePaths{dir, dir});
  Game& g = *game;
  WriteFile(g.paths.SaveFile(), DistinctSave());

  std::string error;
  EXPECT_EQ(LoadGame(g, &error), LoadResult::kNameListBroken);
  EXPECT_NE(error.find("name.dat"), std::string::npos) << error;

  std::string names;
  for (int i = 0; i < 10; ++i) names += "\x83\x41\r\n";
  WriteFile(g.paths.Data("name.dat"), names);
  EXPECT_EQ(LoadGame(g, &error), LoadResult::kNameListBroken);
  EXPECT_EQ(error, "name.dat line 11: missing, the file ends before it");
  EXPECT_FALSE(LoadNameList(g, &error));
  // A broken name list makes LoadGame take nothing, even from a valid my.dat.
  EXPECT_EQ(g.my.Money, 0);  // my.dat was fine, but nothing was taken
  EXPECT_EQ(g.name_syllables[0], "");
  std::filesystem::remove_all(dir);
}

// Lets no file grow past a few hundred bytes while it runs, as a full disk would.
bool SaveWithFullDisk(Game& g, std::string* error) {
  rlimit old_limit;
  getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit small = old_limit;
  // Caps file size at 512 bytes for this process, below the size of a full save.
  small.rlim_cur = 512;
  // With SIGXFSZ ignored, a write past the cap fails instead of ending the test process. The old
  // limit and the old handler are put back afterwards.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  const bool saved = SaveGame(g, error);
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  return saved;
}

TEST_F(SaveFileTest, FailedSaveKeepsThePreviousFile) {
  g.my.Money = 100;
  std::string error;
  ASSERT_TRUE(SaveGame(g, &error)) << error;
  const std::string previous = ReadFile(g.paths.SaveFile());

  g.my.Money = 200;
  EXPECT_FALSE(SaveWithFullDisk(g, &error));
  EXPECT_FALSE(error.empty());
  // The failed write leaves the earlier save in place, byte for byte.
  EXPECT_EQ(ReadFile(g.paths.SaveFile()), previous);
}

TEST_F(SaveFileTest, RecordFileListsBestScores) {
  g.my.RunsStarted = 7;
  g.my.Scores[kEasy][0] = 15200;
  g.my.ClearCount[kEasy] = 1;
  g.my.Scores[kHard][0] = 57000;
  g.my.Scores[kExtream][0] = 1;
  g.my.ClearCount[kExtream] = 2;
  // Header, run count, then one line for each difficulty that has a best score. A ★ marks those
  // cleared at least once, and 57000 gets an empty rank.
  const std::string expected = Sjis(
      "★ＫＯＲＶＡＮＥ ver1.3\r\n"
      "プレー回数: 7回\r\n"
      "    EASY 最高得点: 15200 点 [ rank A ]★\r\n"
      "    HARD 最高得点: 57000 点 [ rank  ]\r\n"
      " EXTREAM 最高得点: 1 点 [ rank F ]★\r\n");
  EXPECT_EQ(RecordText(g), expected);
  std::string error;
  ASSERT_TRUE(SaveGame(g, &error)) << error;
  EXPECT_EQ(ReadFile(g.paths.RecordFile()), expected);

  for (auto& table : g.my.Scores) table[0] = 0;
  // With no best scores, only the header and the run count remain.
  EXPECT_EQ(RecordText(g), Sjis("★ＫＯＲＶＡＮＥ ver1.3\r\nプレー回数: 7回\r\n"));
}

TEST(RankLetter, BandsOfAThirdOfTheScore) {
  struct Band {
    int score;
    const char* rank;
  };
  // Edges of the bands: 2999/3000 goes from F to E, 29999/30000 from XXX to XXX2, and 56999/57000
  // from XXX9 to no letter. -2 still gives F, but -3 gives no letter.
  const Band bands[] = {
      {0, "F"},         {1, "F"},         {2999, "F"},      {3000, "E"},      {14999, "B"},
      {15200, "A"},     {29999, "XXX"},   {30000, "XXX2"},  {35999, "XXX2"},  {36000, "XXX3"},
      {56999, "XXX9"},  {57000, ""},      {INT_MAX, ""},    {-2, "F"},        {-3, ""},
  };
  for (const Band& b : bands) EXPECT_EQ(RankLetter(b.score), b.rank) << b.score;
}

TEST(InitialiseRecord, FreshRecordKeepsTheSettings) {
  test::TestGame t(false);
  Game& g = t.g();
  // Loading DistinctSave first gives the fields distinct values, so a reset shows.
  ASSERT_TRUE(ReadSaveText(g, DistinctSave(), nullptr));
  g.my.Difficulty = 2;
  const tmy old = g.my;
  const tman old_man = g.actors[0];

  InitialiseRecord(g);
  const tmy& my = g.my;
  const tman& man = g.actors[0];
  // A fresh record puts home and the character at 19,20 with fixed starting stats, and clears
  // money, counters, owned items, tables and scores.
  EXPECT_EQ(my.HomeX, 19);
  EXPECT_EQ(my.HomeY, 20);
  EXPECT_EQ(my.Money, 0);
  EXPECT_EQ(my.LoadCount, 0);
  EXPECT_EQ(my.Mission, 0);
  EXPECT_EQ(my.Extra[99], 0);
  EXPECT_EQ(my.Extra[101], 0);
  EXPECT_EQ(my.items_owned[9], 0);
  EXPECT_EQ(my.SecondTable[999], 0);
  EXPECT_EQ(my.Scores[kExtream][10], 0);
  EXPECT_EQ(my.ClearCount[kHard], 0);
  EXPECT_EQ(man.x, 19);
  EXPECT_EQ(man.y, 20);
  EXPECT_EQ(man.hp, 30);
  EXPECT_EQ(man.sp, 1);
  EXPECT_EQ(man.gauge, 100);
  EXPECT_EQ(man.saved_extra[0], 99);
  EXPECT_EQ(man.STR, 1);
  EXPECT_EQ(man.AGI, 0);
  EXPECT_EQ(man.status_points, 6);
  // Not part of a fresh record.
  EXPECT_EQ(my.Difficulty, old.Difficulty);
  EXPECT_EQ(my.Level, old.Level);
  EXPECT_EQ(my.GameSpeed, old.GameSpeed);
  EXPECT_EQ(my.GroundShift, old.GroundShift);
  EXPECT_EQ(my.PairTable[41], old.PairTable[41]);
  EXPECT_EQ(my.ExtraTable[0], old.ExtraTable[0]);
  EXPECT_EQ(my.Extra[102], old.Extra[102]);
  EXPECT_EQ(man.tp, old_man.tp);
  EXPECT_EQ(man.saved_extra[1], old_man.saved_extra[1]);
}

}  // namespace
}  // namespace kv
