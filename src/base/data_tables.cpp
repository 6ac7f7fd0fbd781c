/*
 * Holds the built-in actor-kind and item rows as constexpr tables and copies them into a Game's
 * kinds and items arrays, passing every name and description through Sjis. Each init first resets
 * the whole array to defaults, so only slots named by a row hold data, and each row's id is used
 * directly as the array index. NameTable builds its kana string on the first call and returns the
 * same static string afterwards.
 */
#include "base/data_tables.h"

#include "base/game.h"
#include "platform/files/text.h"

namespace kv {

namespace {

struct KindRow {
  int id;
  const char* name;
  int hp_max, sp_max, width, height, type, move_period, anim_mode, death_kind;
  int change_kinds[4];
  int change_odds, hurt_by_blast, hurt_by_rocket, random_name, wreck, enemy, immune_rifle;
};

// What can stand on the battlefield. A soldier alternates with its attacking
// pose; both fall as kind 2. Rubble breaks into kind 4. Vehicles burn out
// into wrecks.
constexpr KindRow kKinds[] = {
    {0, "", 10, 1, 15, 15, 0, 0, 0, 0, {0, 0, 0, 0}, 0, 0, 0, 0, 0, 0, 0},
    {1, "兵士", 5, 0, 15, 15, 1, 1, 0, 2, {5, 0, 0, 0}, 10, 1, 0, 1, 0, 1, 0},
    {2, "兵士死亡", 0, 0, 15, 15, 2, 0, 1, 0, {0, 0, 0, 0}, 0, 0, 0, 1, 0, 0, 0},
    {3, "瓦礫", 30, 0, 15, 15, 3, 0, 2, 4, {0, 0, 0, 0}, 0, 1, 0, 0, 0, 0, 0},
    {4, "瓦礫破壊", 0, 0, 15, 15, 3, 0, 1, 0, {0, 0, 0, 0}, 0, 0, 0, 0, 0, 0, 0},
    {5, "兵士攻撃", 0, 0, 15, 15, 3, 0, 0, 2, {1, 0, 0, 0}, 6, 1, 0, 1, 0, 1, 0},
    {6, "防護壁", 30, 0, 130, 130, 3, 50, 3, 0, {0, 0, 0, 0}, 0, 0, 0, 0, 0, 0, 0},
    {7, "トラック", 80, 5, 20, 15, 4, 2, 0, 8, {0, 0, 0, 0}, 0, 1, 0, 0, 0, 1, 0},
    {8, "トラック破壊", 0, 0, 20, 15, 3, 0, 1, 0, {0, 0, 0, 0}, 0, 0, 0, 0, 1, 0, 0},
    {9, "BMP", 300, 10, 25, 15, 5, 3, 0, 10, {0, 0, 0, 0}, 0, 0, 1, 0, 0, 1, 1},
    {10, "BMP破壊", 0, 0, 25, 15, 3, 0, 1, 0, {0, 0, 0, 0}, 0, 0, 0, 0, 1, 0, 0},
};

// id indexes g.items unchecked and must stay below kItemCount (1000); price is copied as is.
struct ItemRow {
  int id;
  const char* name;
  const char* description;
  int price;
};

// Ids 1 to 12 match the ItemId enum, and ids the enum names beyond them (48, 62 to 64, 243) get no
// row, so they stay default titem.
constexpr ItemRow kItems[] = {
    {1, "AK-47", "カラシニコフAK-47", 1000},
    {2, "M700", "レミントンモデルM700", 1800},
    {3, "RPG-7", "対戦車ロケットランチャーRPG-7", 2500},
    {4, "AK-47用弾倉", "30発入弾倉", 300},
    {5, "M700用弾倉", "7.62mm NATO弾 10発入", 400},
    {6, "RPG-7用擲弾", "ロケット推進擲弾", 1000},
    {7, "手榴弾", "手榴弾", 350},
    {8, "AID", "HPを20回復させる", 400},
    {9, "P220", "SIG ザウエル P220", 600},
    {10, "P220用弾薬", "9mmパラベラム弾 9発", 50},
    {11, "PK", "PK機関銃", 3000},
    {12, "PK用弾薬リンク", "7.62mm×54R 100連発式リンク", 1000},
};

// Indexed by the Difficulty enum, from kEasy 0 to kExtream 3.
constexpr const char* kDifficultyNames[kDifficulties] = {"EASY", "NOMAL", "HARD", "EXTREAM"};

}  // namespace

const char* DifficultyName(int difficulty) {
  // A value off the table, such as -1 or 4, gives "" instead of reading past the array.
  return difficulty >= 0 && difficulty < kDifficulties ? kDifficultyNames[difficulty] : "";
}

void InitKindTable(Game& g) {
  // Clearing every slot first means a kind set by an earlier call but absent from kKinds, such as
  // kind 11, ends up as a default tman.
  for (tman& k : g.kinds) k = tman{};
  for (const KindRow& r : kKinds) {
    tman& k = g.kinds[r.id];
    k.name = Sjis(r.name);
    k.hp_max = r.hp_max;
    k.sp_max = r.sp_max;
    k.width = r.width;
    k.height = r.height;
    k.type = r.type;
    k.move_period = r.move_period;
    k.anim_mode = r.anim_mode;
    k.death_kind = r.death_kind;
    for (int i = 0; i < 4; ++i) k.change_kinds[i] = r.change_kinds[i];
    k.change_odds = r.change_odds;
    k.hurt_by_blast = r.hurt_by_blast;
    k.hurt_by_rocket = r.hurt_by_rocket;
    k.random_name = r.random_name;
    k.wreck = r.wreck;
    k.enemy = r.enemy;
    k.immune_rifle = r.immune_rifle;
  }
}

void InitItemTable(Game& g) {
  // Same reset as the kind table: every slot returns to titem{} before the rows are written.
  for (titem& i : g.items) i = titem{};
  for (const ItemRow& r : kItems) {
    titem& i = g.items[r.id];
    i.name = Sjis(r.name);
    i.description = Sjis(r.description);
    i.price = r.price;
  }
}

const std::string& NameTable() {
  // The literal holds 41 plus 25 full-width kana (66) and then 26 half-width pairs, so after
  // conversion it comes to 66×2 + 26×2 = 184 bytes, matching kNameTableBytes.
  static const std::string table = Sjis(
      "アイウエオカキクケコサシスセソナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン"
      "ガギグゲゴザジズゼゾダヂヅデドバビブベボパピプペポ"
      "ﾁｬｷｬｼｬﾋｬﾋｭﾋｮｷｭｷｮｼｭｼｮﾁｭﾁｮﾐｬﾐｭﾐｮｱｯｲｯﾃｰｸｰﾏｰﾁｰﾉｯﾉｰﾗｰﾅｯﾐｰ");
  return table;
}

}  // namespace kv
