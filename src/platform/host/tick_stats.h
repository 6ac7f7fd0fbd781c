#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// --tick-stats: the game thread's CPU time of every tick. A tick run inside
// another (under a dialog or a click wait) is a tick of its own and is left
// out of the outer one's figure, as is whatever the host does after a tick
// (writing a --shot-at picture).
class TickStats {
 public:
  void Start(std::string path);
  bool On() const { return !path_.empty(); }

  void TickStarts();  // just before the timer's tick runs
  void TickRan(int tick);  // just after it
  void TickEnds();  // after the host's own work for that tick

  // One JSON object: {"ticks": N, "median_us": M, "p99_us": P, "max_us": X,
  // "max_tick": T}. False with *error when the file cannot be written.
  bool Write(std::string* error) const;
  // The same figures as text (for the file and for tests).
  std::string Json() const;

 private:
  struct Open {
    std::int64_t started_ns = 0;
    std::int64_t inner_ns = 0;  // ticks run inside this one
  };
  static constexpr int kDepth = 16;
  std::string path_;
  Open open_[kDepth];
  int depth_ = 0;
  std::vector<std::uint32_t> us_;
  std::uint32_t max_us_ = 0;
  int max_tick_ = 0;
};

}  // namespace kv
