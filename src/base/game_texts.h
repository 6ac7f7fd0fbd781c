#pragma once
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace kv {

// Every text the game shows that is not plain English already, in one table
// (game_texts.cpp): the messages, menu entries, shop, dialogs, HUD words,
// result lines and music titles. A text built from parts is one template
// whose "%d" (a number) and "%s" (a text) are filled in order ("%%" is a
// percent sign), so a translator sees the whole sentence. The names and
// descriptions of kinds and items live in data_tables.cpp.
enum class Tx : int {
  // Message log.
  kDied,
  kRevived,
  kItemBroke,
  // Weapon menu.
  kMenuZoom,
  kMenuGrenade,
  // HUD.
  kHudSeconds,
  kHudMoney,
  kHudScore,
  kTagParalysis,
  kTagPoison,
  kTagFaint,
  kTagStomachache,
  kTagReflect,
  kTagHero,
  kTagAttackUp,
  kTagDefenceUp,
  kTagMagicDefenceUp,
  kTagMagicAttackUp,
  kTagHpRegen,
  kTagSpRegen,
  kTagTpRegen,
  kTagExtra,
  kTagPower,
  // Difficulty screen.
  kRankingLine,
  // Result screen.
  kResultScore,
  kResultClearTime,
  kResultBestChain,
  kResultHitRate,
  kResultTotal,
  kTimeBonus,
  kChainBonus,
  kHitBonus,
  kPenalty,
  kRankIn,
  // Game clear.
  kMissionComplete,
  kGameClear,
  // Shop.
  kShopTitle,
  kShopBuy,
  kShopMoney,
  kShopDetails,
  kShopGuns,
  kShopAmmunition,
  kShopOthers,
  kRetryNote,
  kRetried,
  // Dialogs and their buttons.
  kAskLoad,
  kAskWipe,
  kAskWipeAgain,
  kAskWipeLast,
  kWiped,
  kSaveFailed,
  kSaveMissing,
  kSaveUnreadableKept,
  kSaveUnreadableHeld,
  kNotSaved,
  kYes,
  kNo,
  // Music titles.
  kTuneSpectral,
  kTuneRainbow,
  kTuneMonoral,
  kTuneWhite,
  kTunePurple,
  kCount
};

// Where a text is drawn, so a translation can be held to the room it has:
// the face and size it is drawn in, and how wide and how many lines it may
// be (lines 0: the place grows or wraps as far as it needs).
enum class TextFace { kWindow, kHud };
struct TextRoom {
  TextFace face = TextFace::kWindow;
  int points = 0;  // a canvas size in points, or
  int pixels = 0;  // a label's height in pixels
  int width = 0;
  int lines = 0;
  bool italic = false;  // the mission clock's slant
};

struct GameTextRow {
  Tx id;
  const char* utf8;
  TextRoom room;
};

std::span<const GameTextRow> GameTextTable();
// The original, as CP932 bytes, converted once.
const std::string& GameText(Tx id);

// The template with its places filled in order; reuses `out`'s room.
void FillTemplate(std::string& out, std::string_view pattern, std::initializer_list<std::string_view> parts);
std::string Filled(std::string_view pattern, std::initializer_list<std::string_view> parts);

}  // namespace kv
