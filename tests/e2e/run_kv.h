#pragma once
#include <gtest/gtest.h>

#include <string>

#include "support/virtual_display.h"

namespace kv::e2e {

struct RunResult {
  int status = -1;
  std::string err;  // standard error
};

// Runs the kv binary with the given arguments (shell-quoted by the caller;
// `--lang ja` unless they choose a language),
// with SDL's showing-nothing drivers and `env` (NAME=VALUE ...) added to its
// environment; RunKvWith sets the whole change of environment itself (as
// the env command takes it: -u NAME ... NAME=VALUE ...).
RunResult RunKv(const std::string& args, const std::string& env = "");
RunResult RunKvWith(const std::string& environment, const std::string& args);

using test::VirtualDisplay;

std::string MakeTempDir();

// A test with a fresh temporary folder of its own, removed after it.
class InTempFolder : public ::testing::Test {
 protected:
  InTempFolder() : dir_(MakeTempDir()) {}
  ~InTempFolder() override;
  std::string dir_;
};
std::string Slurp(const std::string& path);
void WriteText(const std::string& path, const std::string& text);
// The value text of "key": in a flat JSON dump (up to the next , } or ]).
std::string JsonValue(const std::string& json, const std::string& key);
// The key lines of a state dump that a replay's expected file holds: the
// progress, money and score fields, rankings, the result, and every live
// actor's kind, place and hit points.
std::string ReplaySummary(const std::string& dump);

}  // namespace kv::e2e
