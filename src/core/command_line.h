#pragma once
#include <string>
#include <vector>

namespace kv {

struct CommandLine {
  std::string data_dir;  // empty: the program's own folder
  std::string save_dir;
  bool seed_given = false;
  unsigned seed = 0;
  int scale = 0;
  bool mute = false;
  int volume = -1;  // the effects, 0..100; -1: as the settings file says
  bool headless = false;
  int ticks = 0;  // 0: the default (1200 headless, none in a window)
  std::string script_path, record_path;
  std::vector<int> shot_ticks;
  std::string shot_dir = ".";
  std::string dump_state_path;
  std::string tick_stats_path;  // the ticks' CPU times as JSON at the end
  std::string audio_out_path;  // headless: what a player would hear, as WAV
  std::string sound_log_path;  // every sound request and when it was heard
  std::string soundfont;       // empty: the system's General MIDI soundfont
  int autoplay = -1;  // difficulty 0..3, or -1
  std::string lang;   // "ja", "en", or empty: the settings file's, else the locale's
  bool help = false;
  bool where = false;    // print the game folder and the save folder
  bool version = false;
};

// Parses the options; false with *error for a bad or unknown option.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* out, std::string* error);
// The options, the keys, the files and folders, the environment and the exit
// statuses, for --help.
std::string UsageText();

}  // namespace kv
