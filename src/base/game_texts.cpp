/*
 * Keeps one row per Tx id, pairing a UTF-8 template with the TextRoom it is drawn in, and checks
 * at compile time that there is exactly one row per id, in enum order. GameText converts every
 * template through Sjis once, on first use, and hands out references into that static array.
 * FillTemplate and Filled put parts the caller has already formatted into the %d and %s marks of a
 * template, in order, so numbers must be turned into text before the call.
 */
#include "base/game_texts.h"

#include <array>

#include "platform/files/text.h"

namespace kv {

namespace {

// The rooms the texts are drawn in (sizes and widths of the places that draw them).
constexpr TextRoom kLogLine{TextFace::kWindow, 9, 0, 0, 0};  // split to the strip's width
// Rooms shared by several rows: changing one of them changes how every text that uses it is laid
// out.
constexpr TextRoom kChoiceBox{TextFace::kHud, 10, 0, 85, 1};
constexpr TextRoom kHudTag{TextFace::kHud, 10, 0, 120, 1};
constexpr TextRoom kRankingRow{TextFace::kWindow, 10, 0, 290, 1};
constexpr TextRoom kResultHeading{TextFace::kWindow, 10, 0, 590, 1};
constexpr TextRoom kResultBonus{TextFace::kWindow, 8, 0, 300, 1};
constexpr TextRoom kShopList{TextFace::kWindow, 0, 12, 221, 1};
constexpr TextRoom kRetryLabel{TextFace::kWindow, 0, 11, 149, 2};
constexpr TextRoom kDialogText{TextFace::kWindow, 0, 12, 528, 0};
constexpr TextRoom kDialogButton{TextFace::kWindow, 0, 12, 84, 1};
constexpr TextRoom kMusicCaption{TextFace::kWindow, 6, 0, 200, 1};

// A row's position must equal its Tx value, so that kTexts[i], and GameTextTable()[i], is the row
// for Tx(i).
constexpr GameTextRow kTexts[] = {
    {Tx::kDied, "あなたは死んでしまった....", kLogLine},
    {Tx::kRevived, "なんとあなたは死の淵から蘇った!!", kLogLine},
    {Tx::kItemBroke, "【%s】が壊れてしまった....!(残:%d個)", kLogLine},

    {Tx::kMenuZoom, "倍率(x%d)", kChoiceBox},
    {Tx::kMenuGrenade, "手榴弾(%d)", kChoiceBox},

    {Tx::kHudSeconds, "%d秒", {TextFace::kHud, 12, 0, 120, 1, true}},
    {Tx::kHudMoney, "お金:%d円", {TextFace::kHud, 10, 0, 200, 1}},
    {Tx::kHudScore, "得点: %d Pt.", {TextFace::kHud, 9, 0, 200, 1}},
    {Tx::kTagParalysis, "<麻痺>", kHudTag},
    {Tx::kTagPoison, "<毒>", kHudTag},
    {Tx::kTagFaint, "<気絶>", kHudTag},
    {Tx::kTagStomachache, "<腹痛>", kHudTag},
    {Tx::kTagReflect, "<反射>", kHudTag},
    {Tx::kTagHero, "<英雄>", kHudTag},
    {Tx::kTagAttackUp, "<攻↑>", kHudTag},
    {Tx::kTagDefenceUp, "<防↑>", kHudTag},
    {Tx::kTagMagicDefenceUp, "<魔防↑>", kHudTag},
    {Tx::kTagMagicAttackUp, "<魔攻↑>", kHudTag},
    {Tx::kTagHpRegen, "<癒>", kHudTag},
    {Tx::kTagSpRegen, "<魔>", kHudTag},
    {Tx::kTagTpRegen, "<精>", kHudTag},
    {Tx::kTagExtra, "<追加>", kHudTag},
    {Tx::kTagPower, "<力>", kHudTag},

    {Tx::kRankingLine, "%d位 %d点", kRankingRow},

    {Tx::kResultScore, "■SCORE > %d Pt.", kResultHeading},
    {Tx::kResultClearTime, "■クリアTIME > %d 秒", kResultHeading},
    {Tx::kResultBestChain, "■最高CHain > %d Chain", kResultHeading},
    {Tx::kResultHitRate, "■命中率 > %d %%", kResultHeading},
    {Tx::kResultTotal, "■TOTAL SCORE > %d Pt.", kResultHeading},
    {Tx::kTimeBonus, "TIME BONUS > +%d＄", kResultBonus},
    {Tx::kChainBonus, "CHAIN BONUS > +%d＄", kResultBonus},
    {Tx::kHitBonus, "HIT BONUS > +%d＄", kResultBonus},
    {Tx::kPenalty, "PENALTY > %d＄", kResultBonus},
    {Tx::kRankIn, "%d位にRankIn★", {TextFace::kWindow, 9, 0, 590, 1}},

    {Tx::kMissionComplete, "■MISSION COMPLETE....", kResultHeading},
    {Tx::kGameClear, "■GAME CLEAR!! (%s MODE)", kResultHeading},

    {Tx::kShopTitle, "軍用武器ショップ", {TextFace::kWindow, 0, 12, 225, 1}},
    {Tx::kShopBuy, "買う", {TextFace::kWindow, 0, 15, 101, 1}},
    {Tx::kShopMoney, "所持金: %d＄", {TextFace::kWindow, 0, 12, 365, 1}},
    {Tx::kShopDetails, "%s\r(所持: %d個)\r\r%s\r\r値段: %d＄", {TextFace::kWindow, 0, 12, 365, 0}},
    {Tx::kShopGuns, "――   銃   ――", kShopList},
    {Tx::kShopAmmunition, "――  弾薬  ――", kShopList},
    {Tx::kShopOthers, "―― その他 ――", kShopList},
    {Tx::kRetryNote, "リトライすると、以降スコアランキングには反映されません", kRetryLabel},
    {Tx::kRetried, "(リトライ済み)", kRetryLabel},

    {Tx::kAskLoad, "ロードしますか？\r今のデータはセーブしてないと消えるけどいい？)", kDialogText},
    {Tx::kAskWipe, "おっと、初期化したい？\r今までの記録とか消えるけどいい？)", kDialogText},
    {Tx::kAskWipeAgain, "本当に消えるけどいい？)", kDialogText},
    {Tx::kAskWipeLast, "では初期化する場合は「いいえ」を選択してね)", kDialogText},
    {Tx::kWiped, "初期化完了....", kDialogText},
    {Tx::kSaveFailed, "セーブできませんでした。\r%s", kDialogText},
    {Tx::kSaveMissing, "セーブデータがありません。\r%s", kDialogText},
    {Tx::kSaveUnreadableKept, "セーブデータが読めませんでした。\r%s\r元のデータは %s に残してあります。",
     kDialogText},
    {Tx::kSaveUnreadableHeld,
     "セーブデータが読めませんでした。\r%s\r元のデータを残せないので、%s にはセーブしません。", kDialogText},
    {Tx::kNotSaved, "セーブしませんでした。\r%s", kDialogText},
    {Tx::kYes, "はい", kDialogButton},
    {Tx::kNo, "いいえ", kDialogButton},

    {Tx::kTuneSpectral, "♪スペクトラルＤ", kMusicCaption},
    {Tx::kTuneRainbow, "♪Rainbow Line", kMusicCaption},
    {Tx::kTuneMonoral, "♪モノラルアイズ", kMusicCaption},
    {Tx::kTuneWhite, "♪White Flush", kMusicCaption},
    {Tx::kTunePurple, "♪Purple pattern", kMusicCaption},
};
// A missing or extra row fails the build rather than leaving a GameText slot empty.
static_assert(std::size(kTexts) == size_t(Tx::kCount), "one row per text");

// Being constexpr, this loop runs inside the static_assert at compile time.
constexpr bool RowsInOrder() {
  for (size_t i = 0; i < std::size(kTexts); ++i) {
    if (kTexts[i].id != Tx(i)) return false;
  }
  return true;
}
static_assert(RowsInOrder(), "rows in the order of Tx");

}  // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const GameTextRow> GameTextTable() { return kTexts; }

const std::string& GameText(Tx id) {
  // The lambda runs only on the first call; id must be below Tx::kCount, because the lookup below
  // does no bounds check.
  static const std::array<std::string, size_t(Tx::kCount)> converted = [] {
    std::array<std::string, size_t(Tx::kCount)> all;
    for (const GameTextRow& row : kTexts) all[size_t(row.id)] = Sjis(row.utf8);
    return all;
  }();
  return converted[size_t(id)];
}

// Copies the pattern byte by byte into out, which is cleared first. For example, "%d秒" with parts
// {"42"} gives "42秒", and "%d %%" with {"85"} gives "85 %". Parts left over after the last mark
// are ignored.
void FillTemplate(std::string& out, std::string_view pattern, std::initializer_list<std::string_view> parts) {
  out.clear();
  auto part = parts.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    // A '%' that is the last character has no mark after it and is copied literally.
    if (pattern[i] != '%' || i + 1 == pattern.size()) {
      out += pattern[i];
      continue;
    }
    const char mark = pattern[++i];
    if (mark == '%') {
      out += '%';
    } else if (mark == 'd' || mark == 's') {
      // Once the parts run out, a further %d or %s produces nothing.
      if (part != parts.end()) out.append(*part++);
    } else {
      out += '%';
      out += mark;
    }
  }
}

// Returns a new string, while FillTemplate lets a caller keep one output string across calls.
std::string Filled(std::string_view pattern, std::initializer_list<std::string_view> parts) {
  std::string out;
  FillTemplate(out, pattern, parts);
  return out;
}

}  // namespace kv
