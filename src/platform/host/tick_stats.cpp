/*
 * Measures each tick's own CPU time on the game thread. A stack of open ticks lets a nested tick's
 * time be charged to it and taken off its parent's. TickStarts pushes, TickRan records the figure,
 * and TickEnds pops and passes the nested time up. All three do nothing until Start sets a path.
 */
#include "platform/host/tick_stats.h"

#include <time.h>

#include <algorithm>

#include "platform/files/files.h"

namespace kv {

namespace {

std::int64_t ThreadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace

void TickStats::Start(std::string path) {
  path_ = std::move(path);
  us_.reserve(1 << 16);  // a long run grows it now and then, never per tick
}

void TickStats::TickStarts() {
  if (!On()) return;
  // Ticks nested past kDepth are counted in depth_ but are not timed or recorded.
  if (depth_ < kDepth) open_[depth_] = {ThreadCpuNs(), 0};
  ++depth_;
}

void TickStats::TickRan(int tick) {
  if (!On() || depth_ == 0 || depth_ > kDepth) return;
  const Open& o = open_[depth_ - 1];
  const std::int64_t ns = std::max<std::int64_t>(0, ThreadCpuNs() - o.started_ns - o.inner_ns);
  // Rounded to the nearest microsecond: 1499 ns gives 1, and 1500 gives 2.
  const auto us = std::uint32_t(std::min<std::int64_t>((ns + 500) / 1000, 0xFFFFFFFF));
  us_.push_back(us);
  if (us >= max_us_) {
    max_us_ = us;
    max_tick_ = tick;
  }
}

void TickStats::TickEnds() {
  if (!On() || depth_ == 0) return;
  --depth_;
  if (depth_ == 0 || depth_ >= kDepth) return;
  open_[depth_ - 1].inner_ns += ThreadCpuNs() - open_[depth_].started_ns;
}

std::string TickStats::Json() const {
  std::vector<std::uint32_t> sorted = us_;
  std::sort(sorted.begin(), sorted.end());
  const auto at = [&](double q) {
    // With 10 figures, the median is sorted[5] and p99 is sorted[9].
    return sorted.empty() ? 0u : sorted[std::min(sorted.size() - 1, std::size_t(q * double(sorted.size())))];
  };
  return "{\"ticks\": " + std::to_string(sorted.size()) + ", \"median_us\": " + std::to_string(at(0.5)) +
         ", \"p99_us\": " + std::to_string(at(0.99)) + ", \"max_us\": " + std::to_string(max_us_) +
         ", \"max_tick\": " + std::to_string(max_tick_) + "}\n";
}

bool TickStats::Write(std::string* error) const {
  return !On() || WriteFileAtomically(path_, Json(), error);
}

}  // namespace kv
