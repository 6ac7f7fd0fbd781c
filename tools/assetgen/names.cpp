/*
 * Builds the soldier name list in one pass over kNames: each name is checked against those already
 * seen, converted from UTF-8 to CP932 by a single iconv descriptor, and appended with CR LF, and
 * the whole text is then written with one binary fwrite. A duplicate, an unconvertible name, or a
 * failed open, write or close throws std::runtime_error. Because every check runs before fopen, a
 * bad name leaves no file behind.
 */
#include "names.h"

#include <iconv.h>

#include <cstdio>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

namespace assetgen {

namespace {

// Given names of the many armies and militias a soldier may come from.
constexpr const char* kNames[] = {
    "タロウ", "ジロウ", "サブロウ", "ケンジ", "ケンタ", "ヒロシ", "タカシ", "ユウジ", "コウジ", "マサオ",
    "アキラ", "ノボル", "ススム", "ミノル", "イサム", "ツヨシ", "マコト", "ダイスケ", "ショウ", "リョウ",
    "カズオ", "テツヤ", "ヨシオ", "シンジ", "ゴロウ", "ハジメ", "トオル", "ジュン", "ヒデキ", "マモル",
    "イワン", "ボリス", "ユーリ", "オレグ", "セルゲイ", "ミハイル", "ニコライ", "パベル", "ミーシャ", "ドミトリ",
    "トーリャ", "アントン", "ペーチャ", "グレブ", "レフ", "ユーゴリ", "キリル", "マキシム", "ロマン", "ワシリー",
    "イーゴリ", "ステパン", "ヤコフ", "サーシャ", "ゴーシャ", "ゲオルギ", "スラバ", "ヴァジム", "エゴール", "デニス",
    "アフマド", "ハサン", "フセイン", "アリー", "オマル", "サイード", "カリム", "ユスフ", "タリク", "ナビル",
    "ラシード", "ハーリド", "ジャマル", "ムサ", "ファリド", "サミール", "ズベイル", "アミン", "バシール", "ハミド",
    "ジョン", "ボブ", "ジャック", "マイク", "トム", "ビル", "ジム", "サム", "ダン", "ケビン",
    "ポール", "マーク", "ピート", "ルーク", "ニック", "エド", "レオ", "テッド", "ハリー", "ロイ",
    "カール", "ハンス", "フリッツ", "ヘルマン", "ウーヴェ", "オットー", "クルト", "ヨアヒム", "ホルスト", "エーリヒ",
    "ピエール", "ジャン", "アンリ", "ルイ", "マルセル", "ギー", "リュック", "ジル", "アラン", "イヴ",
    "マルコ", "ルイジ", "カルロ", "ジーノ", "パオロ", "ブルーノ", "エンゾ", "アルド", "ダリオ", "ピノ",
    "パブロ", "ホセ", "カルロス", "ミゲル", "ディエゴ", "ラモン", "ペドロ", "ルイス", "ホルヘ", "マテオ",
    "ヤン", "トマシュ", "パヴェル", "ミロシュ", "ボグダン", "ラドミル", "ズデネク", "ヨゼフ", "ラデク", "ミハル",
    "ヨハン", "ラース", "エリク", "スヴェン", "オラフ", "ニルス", "ビョルン", "クヌート", "アクセル", "イェンス",
    "チェン", "ワン", "リー", "チャン", "リュウ", "ウェイ", "フー", "ジャオ", "ソン", "ガオ",
    "キム", "パク", "チェ", "ジュノ", "カン", "ユン", "ハン", "チョ", "ソク", "ミン",
    "アルマン", "ダニヤル", "ティムル", "アザマト", "ルスラン", "ベク", "ナジム", "ラミル", "ジャミル", "アスラン",
    "ルーベン", "ラファ", "ダヴィド", "サウロ", "エリアス", "ノア", "アダム", "ヨナス", "ザカリ", "ミカ",
    "テオ", "ロラン", "ニコ", "ヴィト", "ゾラン", "ドラガン", "ゴラン", "ミルコ", "ネナド", "ブランコ",
    "カオル", "ツトム", "ヤスオ", "ハヤト", "レン", "ソウタ", "カイト", "ユウマ", "リク", "コタロウ",
    "サトシ", "ヒカル", "マサキ", "タクミ", "シゲル", "イチロウ",
};
// The count is checked at compile time, so adding or removing a name without changing this number
// stops the build.
static_assert(std::size(kNames) == 226, "the game reads exactly 226 names");

// UTF-8 to the Shift-JIS code page the game reads.
class Cp932 {
 public:
  // iconv_open reports failure as the value -1 cast to iconv_t, not as a null handle.
  Cp932() : cd_(iconv_open("CP932", "UTF-8")) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP932 converter");
  }
  // Copying is deleted, so the descriptor is closed exactly once.
  ~Cp932() { iconv_close(cd_); }
  Cp932(const Cp932&) = delete;
  Cp932& operator=(const Cp932&) = delete;

  std::string Convert(std::string_view utf8) const {
    // The input is copied because iconv wants a non-const char**. A CP932 character takes at most
    // two bytes and a UTF-8 character at least one, so twice the input length is enough room.
    std::string in(utf8), out(2 * utf8.size(), '\0');
    char* src = in.data();
    char* dst = out.data();
    size_t src_left = in.size(), dst_left = out.size();
    // iconv moves src and dst forward and counts down the bytes left, and it returns -1 on an
    // invalid sequence or a full buffer.
    if (iconv(cd_, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1)) {
      throw std::runtime_error("cannot convert the name " + in + " to CP932");
    }
    // dst_left is the unused tail of the buffer, so cutting it off leaves only the converted
    // bytes.
    out.resize(out.size() - dst_left);
    return out;
  }

 private:
  iconv_t cd_;
};

}  // namespace

void WriteNameList(const std::string& path) {
  const Cp932 cp932;
  std::string text;
  // The views point at string literals, which outlive the set.
  std::set<std::string_view> seen;
  for (const char* name : kNames) {
    // insert reports false in .second when an equal string is already present, which is how a
    // duplicate is caught.
    if (!seen.insert(name).second) throw std::runtime_error(std::string("name listed twice: ") + name);
    text += cp932.Convert(name) + "\r\n";
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose is checked as well, because buffered bytes may only fail to reach the file when it is
  // closed.
  if (std::fclose(f) != 0 || !written) throw std::runtime_error("cannot write " + path);
}

}  // namespace assetgen
