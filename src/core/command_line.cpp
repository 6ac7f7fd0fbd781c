/*
 * Turns the argument list into a CommandLine in one pass and builds the --help text. Options with
 * a value take the next argument, and numbers must be whole decimal values within each option's
 * range. The first bad or unknown option stops the parse with a printable message in *error. A
 * repeated option overwrites its earlier value, except --shot-at, whose ticks are appended.
 * kOptionHelp is what --help prints, and ParseCommandLine must be kept in step with it by hand.
 */
#include "core/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "platform/files/text.h"

namespace kv {

namespace {

// Accepts only a whole decimal number in lo..hi. strtol must consume every character and report no
// range error, so 12x and overlong digit strings fail, and *out is left untouched on failure.
// strtol also takes leading spaces and a sign, so " +5" reads as 5.
bool ParseInt(const std::string& text, long lo, long hi, int* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtol sets errno only on error, so a value left from an earlier call must be cleared first.
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  *out = int(v);
  return true;
}

// Splits on commas; each item must be a tick from 1 to 100000000, so an empty item, as in 2,,10,
// fails. A single trailing comma ends the loop without producing an empty item. Ticks are appended
// to *out rather than replacing it.
bool ParseTickList(const std::string& text, std::vector<int>* out) {
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    int t;
    if (!ParseInt(item, 1, 100000000, &t)) return false;
    out->push_back(t);
  }
  // Fails when the vector is still empty, as for an empty value with nothing given before.
  return !out->empty();
}

// Every option as --help prints it; the manual page and the README list the
// same options (a test holds them to this table). A new option is one more
// row here and one more case in ParseCommandLine.
struct OptionHelp {
  const char* name;
  const char* value;  // "" for an option without a value
  const char* text;
};
// Printed in this order; a row with a value shows it after the name, e.g. --seed N.
constexpr OptionHelp kOptionHelp[] = {
    {"--data", "DIR", "folder of cg/ and dat/ (default: beside kv, else installed)"},
    {"--save-dir", "DIR", "keep the save, the record file and the settings in DIR"},
    {"--seed", "N", "seed the random generator (reproducible runs)"},
    {"--scale", "N", "window scale (default: as left, else the largest to fit)"},
    {"--mute", "", "no sound"},
    {"--volume", "N", "sound effects' volume 0-100 (kept; - and = change it)"},
    {"--headless", "", "no window; a virtual clock and audio device"},
    {"--ticks", "N", "stop after N ticks (headless default 1200)"},
    {"--script", "FILE", "input events, one per line: TICK EVENT ARGS"},
    {"--record", "FILE", "write the player's input as such a script"},
    {"--shot-at", "T1,T2", "write the window after these ticks as PNG"},
    {"--shot-dir", "DIR", "folder for the PNGs (default: .)"},
    {"--dump-state", "FILE", "write the game state as JSON at the end"},
    {"--tick-stats", "FILE", "write each tick's CPU time figures as JSON at the end"},
    {"--audio-out", "FILE", "write what a player hears as WAV (with --headless)"},
    {"--sound-log", "FILE", "write every sound request with when it played (JSON lines)"},
    {"--soundfont", "FILE", "General MIDI soundfont for the music"},
    {"--autoplay", "D", "a built-in player plays difficulty D (0-3)"},
    {"--lang", "ja|en", "language of the texts (default: lang=, else the locale)"},
    {"--where", "", "print the game folder, save folder and settings file"},
    {"--version", "", "print the version"},
    {"--help", "", "this text"},
};

// Printed as is after the option list.
constexpr const char* kHelpAfterOptions =
    "Keys: the mouse aims, the left button fires (held: automatic fire), the right\n"
    "  button held scrolls; Enter or a click goes on; Up and Down choose the\n"
    "  difficulty and the shop's entry; Z, X, C choose a menu entry and V goes\n"
    "  back to its first page; Space pauses; F5 reloads the save; F1 on the title\n"
    "  wipes it; Alt+Enter or F11 switches fullscreen; in a question Enter is Yes\n"
    "  and Esc is No; - and = turn the sound effects down and up.\n"
    "Gamepad: the left stick aims, the right trigger fires, the shoulders scroll,\n"
    "  A B X Y are Z X C V, Start pauses, Back is F5; on the other screens the\n"
    "  D-pad chooses, A goes on (yes) and B says no.\n"
    "Files: the game folder holds cg/ (pictures) and dat/ (sounds, music, names).\n"
    "  The save my.dat, the record file and the lock kv.lock go to --save-dir; else\n"
    "  into the game folder when it holds a file named 'portable' and may be\n"
    "  written; else to $XDG_DATA_HOME/kv, which is ~/.local/share/kv unless\n"
    "  XDG_DATA_HOME says otherwise. The window settings (settings.txt) stay\n"
    "  beside the save, except in that last case: then $XDG_CONFIG_HOME/kv, which\n"
    "  is ~/.config/kv unless XDG_CONFIG_HOME says otherwise. It keeps scale=,\n"
    "  fullscreen=0|1, volume=0..100, music_volume=0..100, lang=ja|en and\n"
    "  pause_on_focus_loss=0|1 (1: a running mission pauses when the window\n"
    "  loses the focus).\n"
    "Language: --lang, else lang= in settings.txt, else the first of LC_ALL,\n"
    "  LC_MESSAGES and LANG that is set: a Japanese locale gives the original\n"
    "  Japanese texts, any other English.\n"
    "Environment: XDG_DATA_HOME, XDG_CONFIG_HOME, HOME (above); DISPLAY or\n"
    "  WAYLAND_DISPLAY (the display for the window); SDL_AUDIODRIVER (the sound\n"
    "  output, e.g. pipewire, pulseaudio, alsa; dummy for none).\n"
    "Exit status: 0 the game ended; 1 a file of the game is missing or broken, or\n"
    "  the save, a picture or the audio file could not be written; 2 a bad option\n"
    "  or script, no display, no save folder, or another copy of the game using it.\n";

}  // namespace

// Pads each option and its value to at least 21 characters, always with at least one space, so the
// texts line up. "  --seed N" (10 characters) gets 11 spaces; the longest, "  --tick-stats FILE"
// (19), gets 2.
std::string UsageText() {
  std::string text = "Usage: kv [options]\n";
  for (const OptionHelp& o : kOptionHelp) {
    std::string head = std::string("  ") + o.name + (*o.value ? " " : "") + o.value;
    head.resize(std::max<size_t>(head.size() + 1, 21), ' ');
    text += head + o.text + "\n";
  }
  return text + kHelpAfterOptions;
}

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* out, std::string* error) {
  CommandLine& c = *out;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // value consumes the next argument by advancing the loop index i, captured by reference, so
    // the loop then skips it. With no argument left, it sets the error instead.
    auto value = [&](std::string* v) {
      if (i + 1 >= args.size()) {
        *error = a + " needs a value";
        return false;
      }
      *v = args[++i];
      return true;
    };
    // E.g. --scale 20 gives: --scale: '20' is not a number from 1 to 16.
    auto number = [&](long lo, long hi, int* v) {
      std::string text;
      if (!value(&text)) return false;
      if (ParseInt(text, lo, hi, v)) return true;
      *error = a + ": '" + text + "' is not a number from " + std::to_string(lo) + " to " +
               std::to_string(hi);
      return false;
    };
    bool ok = true;
    // -h is the only short form.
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
      // The seed takes 0..2147483647, the positive int range, and is then kept as unsigned.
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
    } else if (a == "--tick-stats") {
      ok = value(&c.tick_stats_path);
    } else if (a == "--audio-out") {
      ok = value(&c.audio_out_path);
    } else if (a == "--sound-log") {
      ok = value(&c.sound_log_path);
    } else if (a == "--soundfont") {
      ok = value(&c.soundfont);
    } else if (a == "--lang") {
      ok = value(&c.lang);
      // Only ja and en are accepted; the empty default comes only from leaving --lang out.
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
  // A window's sound goes to the audio device as it plays; only a headless
  // run, on its virtual clock, can write the same sound to a file.
  if (!c.audio_out_path.empty() && !c.headless) {
    *error = "--audio-out writes the sound of a headless run: add --headless";
    return false;
  }
  return true;
}

}  // namespace kv
