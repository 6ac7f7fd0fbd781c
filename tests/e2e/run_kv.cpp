/*
 * Helpers shared by the end-to-end tests: temporary folders, whole-file reading and writing, and
 * launching the kv binary through the shell. Each launch captures the binary's exit status and
 * standard error. A small scanner pulls a value out of the flat JSON state dump, and ReplaySummary
 * builds on it the text compared with committed replay results.
 */
#include "run_kv.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kv::e2e {

std::string MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kv-e2e-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place; on failure the result is an empty string.
  char* made = mkdtemp(pattern.data());
  return made ? std::string(made) : std::string();
}

InTempFolder::~InTempFolder() {
  // The error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

RunResult RunKv(const std::string& args, const std::string& env) {
  return RunKvWith("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + env, args);
}

RunResult RunKvWith(const std::string& environment, const std::string& args) {
  const std::string err_file = MakeTempDir() + "/stderr.txt";
  // The original texts unless a test asks for a language: frames and
  // messages must not depend on the locale of the machine.
  const std::string language = args.find("--lang") == std::string::npos ? "--lang ja " : "";
  const std::string command = "env " + environment + " " + KV_BINARY + " " + language + args + " 2>" + err_file;
  const int raw = std::system(command.c_str());
  RunResult r;
  // A run killed by a signal gives -1, apart from the exit codes 1 and 2 the tests check.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.err = Slurp(err_file);
  std::filesystem::remove_all(std::filesystem::path(err_file).parent_path());
  return r;
}

std::string JsonValue(const std::string& json, const std::string& key) {
  const std::string quoted = "\"" + key + "\":";
  const size_t at = json.find(quoted);
  if (at == std::string::npos) return "";
  const size_t start = at + quoted.size();
  size_t end = start;
  int depth = 0;
  bool in_text = false;
  for (; end < json.size(); ++end) {
    const char c = json[end];
    if (in_text) {
      // Skipping the escaped character keeps an escaped quote from ending the string.
      if (c == '\\') ++end;
      else if (c == '"') in_text = false;
      continue;
    }
    if (c == '"') in_text = true;
    else if (c == '[' || c == '{') ++depth;
    else if (c == ']' || c == '}') {
      // A closing bracket at depth 0 belongs to the enclosing object, so it ends the value; for
      // {"a":[1,2],"b":3} and key a, the comma inside the brackets is passed at depth 1 and the
      // scan returns [1,2].
      if (depth == 0) break;
      --depth;
    } else if (c == ',' && depth == 0) break;
  }
  return json.substr(start, end - start);
}

std::string ReplaySummary(const std::string& dump) {
  std::string summary;
  for (const char* key : {"screen_mode", "in_mission", "game_over", "clear_shown", "difficulty", "mission", "retry",
                          "runs_started", "money", "total_score", "chain", "best_chain", "hits", "shots_fired",
                          "current_weapon", "view_offset", "magazine", "items_owned", "player", "choices",
                          "effects_live", "scores", "clear_count", "result", "shop_open"}) {
    summary += std::string(key) + ": " + JsonValue(dump, key) + "\n";
  }
  // One line per actor, from the flat objects of the "actors" array.
  const std::string actors = JsonValue(dump, "actors");
  // Each actor runs from a brace to the next closing brace, so only flat objects split correctly;
  // the cut-off closing brace is harmless, because the scan simply reaches the end of the text.
  for (size_t open = actors.find('{'); open != std::string::npos; open = actors.find('{', open + 1)) {
    const std::string actor = actors.substr(open, actors.find('}', open) - open);
    summary += "actor " + JsonValue(actor, "id") + ": kind " + JsonValue(actor, "kind") + " x " +
               JsonValue(actor, "x") + " y " + JsonValue(actor, "y") + " hp " + JsonValue(actor, "hp") + "\n";
  }
  return summary;
}

}  // namespace kv::e2e
