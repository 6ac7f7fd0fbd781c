#include "core/command_line.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "platform/text.h"

namespace kv {

namespace {

bool ParseInt(const std::string& text, long lo, long hi, int* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  *out = int(v);
  return true;
}

bool ParseTickList(const std::string& text, std::vector<int>* out) {
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    int t;
    if (!ParseInt(item, 1, 100000000, &t)) return false;
    out->push_back(t);
  }
  return !out->empty();
}

}  // namespace

const char* UsageText() {
  return "Usage: kv [options]\n"
         "  --data DIR         game folder holding cg/ and dat/ (default: beside kv)\n"
         "  --save-dir DIR     keep my.dat and the record file in DIR\n"
         "  --seed N           seed the random generator (reproducible runs)\n"
         "  --scale N          window scale (default: the largest that fits)\n"
         "  --mute             no sound\n"
         "  --volume N         sound effects' volume 0-100 (kept; - and = change it)\n"
         "  --headless         no window; a virtual clock and audio device\n"
         "  --ticks N          stop after N ticks (headless default 1200)\n"
         "  --script FILE      input events, one per line: TICK EVENT ARGS\n"
         "  --record FILE      write the player's input as such a script\n"
         "  --shot-at T1,T2    write the window after these ticks as PNG\n"
         "  --shot-dir DIR     folder for the PNGs (default: .)\n"
         "  --dump-state FILE  write the game state as JSON at the end\n"
         "  --audio-out FILE   write what a player hears as a WAV file (headless)\n"
         "  --sound-log FILE   write every sound request with when it played (JSON lines)\n"
         "  --soundfont FILE   General MIDI soundfont for the music\n"
         "  --autoplay D       a built-in player plays difficulty D (0-3)\n"
         "  --lang ja|en       the language of the game's texts (default: lang= in the\n"
         "                     settings file, else LC_ALL, LC_MESSAGES or LANG: a\n"
         "                     Japanese locale gives Japanese, any other English)\n"
         "  --where            print the game folder and the save folder\n"
         "  --version          print the version\n"
         "  --help             this text\n"
         "Keys - and = turn the sound effects down and up.\n"
         "A gamepad plays too: the left stick aims, the right trigger fires, the\n"
         "shoulders scroll, A B X Y are Z X C V, Start pauses, Back is F5; on the\n"
         "other screens the D-pad chooses, A goes on (yes) and B says no.\n"
         "settings.txt in the save folder keeps scale, fullscreen, volume=0..100,\n"
         "music_volume=0..100 and pause_on_focus_loss=0|1 (1: a running mission\n"
         "pauses when the window loses the focus).\n"
         "Saves go to --save-dir; else into the game folder when it holds a file\n"
         "named 'portable' and may be written; else to $XDG_DATA_HOME/kv, which is\n"
         "~/.local/share/kv unless XDG_DATA_HOME says otherwise.\n";
}

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* out, std::string* error) {
  CommandLine& c = *out;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string* v) {
      if (i + 1 >= args.size()) {
        *error = a + " needs a value";
        return false;
      }
      *v = args[++i];
      return true;
    };
    auto number = [&](long lo, long hi, int* v) {
      std::string text;
      if (!value(&text)) return false;
      if (ParseInt(text, lo, hi, v)) return true;
      *error = a + ": '" + text + "' is not a number from " + std::to_string(lo) + " to " +
               std::to_string(hi);
      return false;
    };
    bool ok = true;
    if (a == "--help" || a == "-h") {
      c.help = true;
    } else if (a == "--where") {
      c.where = true;
    } else if (a == "--version") {
      c.version = true;
    } else if (a == "--headless") {
      c.headless = true;
    } else if (a == "--mute") {
      c.mute = true;
    } else if (a == "--volume") {
      ok = number(0, 100, &c.volume);
    } else if (a == "--data") {
      ok = value(&c.data_dir);
    } else if (a == "--save-dir") {
      ok = value(&c.save_dir);
    } else if (a == "--seed") {
      int s;
      ok = number(0, 2147483647, &s);
      c.seed = unsigned(s);
      c.seed_given = true;
    } else if (a == "--scale") {
      ok = number(1, 16, &c.scale);
    } else if (a == "--ticks") {
      ok = number(1, 100000000, &c.ticks);
    } else if (a == "--script") {
      ok = value(&c.script_path);
    } else if (a == "--record") {
      ok = value(&c.record_path);
    } else if (a == "--shot-at") {
      std::string list;
      ok = value(&list);
      if (ok && !ParseTickList(list, &c.shot_ticks)) {
        *error = "--shot-at: '" + list + "' is not a list of tick numbers such as 2,10";
        ok = false;
      }
    } else if (a == "--shot-dir") {
      ok = value(&c.shot_dir);
    } else if (a == "--dump-state") {
      ok = value(&c.dump_state_path);
    } else if (a == "--audio-out") {
      ok = value(&c.audio_out_path);
    } else if (a == "--sound-log") {
      ok = value(&c.sound_log_path);
    } else if (a == "--soundfont") {
      ok = value(&c.soundfont);
    } else if (a == "--lang") {
      ok = value(&c.lang);
      if (ok && c.lang != "ja" && c.lang != "en") {
        *error = "--lang: '" + c.lang + "' is not ja or en";
        ok = false;
      }
    } else if (a == "--autoplay") {
      ok = number(0, 3, &c.autoplay);
    } else {
      *error = "unknown option '" + a + "' (see --help)";
      ok = false;
    }
    if (!ok) {
      *error = Printable(*error);  // it may echo any bytes given
      return false;
    }
  }
  return true;
}

}  // namespace kv
