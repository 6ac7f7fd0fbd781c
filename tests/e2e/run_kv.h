#pragma once
#include <string>

namespace kv::e2e {

struct RunResult {
  int status = -1;
  std::string err;  // standard error
};

// Runs the kv binary with the given arguments (shell-quoted by the caller),
// with `env` (NAME=VALUE ...) added to its environment, after the shell
// commands in `setup` (such as a ulimit).
RunResult RunKv(const std::string& args, const std::string& env = "", const std::string& setup = "");
std::string MakeTempDir();
std::string Slurp(const std::string& path);
void WriteText(const std::string& path, const std::string& text);
// The value text of "key": in a flat JSON dump (up to the next , } or ]).
std::string JsonValue(const std::string& json, const std::string& key);
// The key lines of a state dump that a replay's expected file holds: the
// progress, money and score fields, rankings, the result, and every live
// actor's kind, place and hit points.
std::string ReplaySummary(const std::string& dump);

}  // namespace kv::e2e
