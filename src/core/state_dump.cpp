/*
 * Writes the game's state as one JSON object. A small writer appends to a string and keeps track
 * of where commas belong. The helper dumps add their sections in a fixed order after the scalar
 * fields. Only actors and effects with active >= 1 are listed, and the player, slot 0, has an
 * object of its own. Game texts go through ToUtf8 before quoting.
 */
#include "core/state_dump.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <type_traits>

#include "base/game.h"
#include "platform/audio/music_synth.h"
#include "platform/files/text.h"
#include "sound/sound.h"

namespace kv {

namespace {

// A small JSON writer: keys in the order written, texts as UTF-8.
class Json {
 public:
  // first_ is true right after an opening bracket or a key, so the first value that follows gets
  // no comma.
  void Open(char bracket) { Separate(); out_ += bracket; first_ = true; }
  // Setting first_ to false makes the next sibling get a comma. For example, Open('{'),
  // Field("a",1), Field("b",2), Close('}') gives {"a":1,"b":2}.
  void Close(char bracket) { out_ += bracket; first_ = false; }
  // Sets first_ again after the colon, so the key's value is not preceded by a comma.
  void Key(const char* key) { Separate(); Quote(key); out_ += ':'; first_ = true; }
  void Int(long long v) { Separate(); out_ += std::to_string(v); }
  void Bool(bool v) { Separate(); out_ += v ? "true" : "false"; }
  void Null() { Separate(); out_ += "null"; }
  void Text(const std::string& sjis) { Separate(); Quote(ToUtf8(sjis)); }
  template <typename T>
  void Field(const char* key, T v) {
    Key(key);
    // bool is written as true or false; every other T goes through Int as a long long.
    if constexpr (std::is_same_v<T, bool>) Bool(v); else Int(v);
  }
  void TextField(const char* key, const std::string& sjis) { Key(key); Text(sjis); }
  // Moves the buffer out; it is meant to be called once, at the end.
  std::string Take() { return std::move(out_); }

 private:
  void Separate() {
    if (!first_) out_ += ',';
    first_ = false;
  }
  void Quote(const std::string& utf8) {
    out_ += '"';
    for (unsigned char c : utf8) {
      // Quote and backslash are escaped with a backslash.
      if (c == '"' || c == '\\') {
        out_ += '\\';
        out_ += char(c);
      } else if (c < 0x20) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", c);
        out_ += buf;
      } else {
        // Bytes of 0x80 and above pass through unchanged, so UTF-8 sequences stay whole.
        out_ += char(c);
      }
    }
    out_ += '"';
  }

  std::string out_;
  bool first_ = true;
};

void DumpActors(Json& j, const Game& g) {
  j.Key("actors");
  j.Open('[');
  for (int a = 1; a < kActorCount; ++a) {
    const tman& t = g.actors[a];
    if (t.active < 1) continue;
    j.Open('{');
    // id is the slot index, so gaps in the list show which slots are empty.
    j.Field("id", a);
    j.Field("kind", t.kind);
    j.Field("x", t.x);
    j.Field("y", t.y);
    j.Field("hp", t.hp);
    j.Field("hp_max", t.hp_max);
    j.Field("type", t.type);
    j.Field("enemy", t.enemy);
    j.TextField("given_name", t.given_name);
    j.Field("facing", t.facing);
    j.Field("target_x", t.target_x);
    j.Field("target_y", t.target_y);
    j.Field("frame", t.frame);
    j.Field("active", t.active);
    j.Close('}');
  }
  j.Close(']');
}

void DumpEffects(Json& j, const Game& g) {
  const EffectTable& e = g.effects;
  int live = 0;
  // Counted in a first pass so that effects_live comes before the list itself.
  for (int s = 0; s < kEffectSlots; ++s) live += e.Active[s] >= 1;
  j.Field("effects_live", live);
  j.Key("effects");
  j.Open('[');
  for (int s = 0; s < kEffectSlots; ++s) {
    if (e.Active[s] < 1) continue;
    j.Open('{');
    j.Field("slot", s);
    j.Field("kind", e.Kind[s]);
    j.Field("active", e.Active[s]);
    j.TextField("text", e.Text[s]);
    j.Close('}');
  }
  j.Close(']');
}

void DumpRecord(Json& j, const Game& g) {
  const tmy& my = g.my;
  j.Key("magazine");
  j.Open('[');
  for (int m : my.Magazine) j.Int(m);
  j.Close(']');
  j.Key("items_owned");
  j.Open('{');
  for (int i = 0; i < kItemCount; ++i) {
    // Only items owned at least once are written, keyed by the decimal index, since JSON keys must
    // be strings. The temporary key string lives until Field returns.
    if (my.items_owned[i] != 0) j.Field(std::to_string(i).c_str(), my.items_owned[i]);
  }
  j.Close('}');
  j.Key("scores");
  j.Open('[');
  for (const auto& table : my.Scores) {
    j.Open('[');
    for (int s : table) j.Int(s);
    j.Close(']');
  }
  j.Close(']');
  j.Key("clear_count");
  j.Open('[');
  for (int c : my.ClearCount) j.Int(c);
  j.Close(']');
}

void DumpTexts(Json& j, const Game& g) {
  j.Key("message_log");
  j.Open('[');
  for (const tmoji_efe& line : g.message_log) {
    // Empty log lines are left out.
    if (!line.text.empty()) j.Text(line.text);
  }
  j.Close(']');
  j.Key("choices");
  j.Open('[');
  // Choice slots 1 to 3 are written; slot 0 is not.
  for (int n = 1; n <= 3; ++n) j.Text(g.ChoiceText[n]);
  j.Close(']');
}

void DumpShop(Json& j, const Game& g) {
  j.Field("shop_open", g.form.item_box.visible);
  j.Key("shop_entries");
  j.Open('[');
  for (const std::string& e : g.form.item_list.items) j.Text(e);
  j.Close(']');
  j.Field("shop_selection", g.ShopSelection);
}

void DumpResult(Json& j, const Game& g) {
  j.Key("result");
  const ResultRecord& r = g.last_result;
  // No result shown yet gives null instead of an object.
  if (!r.shown) {
    j.Null();
    return;
  }
  j.Open('{');
  j.TextField("time_grade", r.time_grade);
  j.TextField("chain_grade", r.chain_grade);
  j.TextField("hit_grade", r.hit_grade);
  j.Key("rank_in");
  // A rank below 1 is written as null.
  if (r.rank_in >= 1) j.Int(r.rank_in); else j.Null();
  j.Close('}');
}

void DumpSound(Json& j, const Game& g) {
  const SoundSystem& s = g.sound;
  const TSoundMixer::View m = s.Mixer1.Look();
  j.Key("mixer");
  j.Open('{');
  j.Field("active", m.active);
  j.Field("channels_open", m.channels_open);
  j.Key("queued");
  j.Open('[');
  for (int q : m.queued) j.Int(q);
  j.Close(']');
  j.Field("pool_free", m.pool_free);
  j.Field("rate", m.rate);
  j.Field("block_len", m.block_len);
  j.Field("block_count", m.block_count);
  j.Field("mix_position", m.mix_position);
  j.Field("underruns", m.underruns);
  j.Close('}');
  j.Key("music");
  j.Open('{');
  j.TextField("file", s.music_file);
  j.Field("playing", g.host().Music().Playing());
  j.Close('}');
  j.Key("sound_requests");
  j.Open('[');
  // recent is a ring of kRemembered entries, and count is the total ever made. Only the last n
  // entries are written, oldest first. If kRemembered were 8 and count 10, i would run from 2 to 9
  // and read slots 2 to 7, then 0 and 1.
  const int n = std::min(s.count, SoundSystem::kRemembered);
  for (int i = s.count - n; i < s.count; ++i) {
    const SoundSystem::Request& r = s.recent[i % SoundSystem::kRemembered];
    j.Open('{');
    j.Field("channel", r.channel);
    // A null file name is written as an empty string.
    j.TextField("file", r.file ? r.file : "");
    j.Field("clock_ms", r.clock_ms);
    j.Close('}');
  }
  j.Close(']');
}

}  // namespace

std::string DumpState(const Game& g, int ticks_run) {
  const tmy& my = g.my;
  const tman& player = g.actors[0];
  Json j;
  j.Open('{');
  j.Field("tick", ticks_run);
  j.Field("clock_ms", g.host().ClockMs());
  j.Field("frame_counter", g.FrameCounter);
  j.Field("timer_interval", g.form.Timer1.Interval);
  j.Field("screen_mode", g.ScreenMode);
  j.Field("in_mission", g.InMission);
  j.Field("game_over", g.GameOver);
  // Written as a bool that is true only when Paused is exactly 1.
  j.Field("paused", g.Paused == 1);
  j.Field("clear_shown", g.ClearShown);
  j.Field("difficulty", my.Difficulty);
  j.Field("mission", my.Mission);
  j.Field("retry", my.RetryFlag);
  j.Field("money", my.Money);
  j.Field("total_score", my.TotalScore);
  j.Field("chain", my.Chain);
  j.Field("best_chain", my.BestChain);
  j.Field("hits", my.Hits);
  j.Field("shots_fired", my.ShotsFired);
  j.Field("runs_started", my.RunsStarted);
  j.Field("load_count", my.LoadCount);
  j.Field("current_weapon", my.CurrentWeapon);
  j.Field("scope_zoom", my.ScopeZoom);
  j.Field("view_offset", g.ViewOffset());
  j.Field("move_dir", my.MoveDir);
  j.Field("fire_held", g.FireHeld);
  j.Field("fire_cooldown", g.FireCooldown);
  j.Field("reload_timer", g.ReloadTimer);
  j.Field("click_wait", g.click_wait);
  j.Field("choice_open", g.ChoiceOpen);
  j.Field("result_delay", g.ResultDelay);
  j.Field("last_target", g.LastTarget);
  j.Field("target_off_screen", g.TargetOffScreen);
  j.Field("hp_shown", g.HpShown);
  j.Field("aim_x", my.AimX);
  j.Field("aim_y", my.AimY);
  DumpRecord(j, g);
  j.Key("player");
  j.Open('{');
  j.Field("hp", player.hp);
  j.Field("hp_max", player.hp_max);
  j.Field("x", player.x);
  j.Field("y", player.y);
  j.Close('}');
  DumpActors(j, g);
  DumpTexts(j, g);
  DumpShop(j, g);
  DumpResult(j, g);
  DumpEffects(j, g);
  DumpSound(j, g);
  j.Close('}');
  // The trailing newline ends the file with a line break.
  return j.Take() + "\n";
}

}  // namespace kv
