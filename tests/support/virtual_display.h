#pragma once
#include <string>

namespace kv::test {

// A virtual X display (Xvfb, 1024 x 768) for runs in a real window; it stops
// when destroyed. name() is ":N", or empty when none could be started.
class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  const std::string& name() const { return name_; }

 private:
  int pid_ = -1;
  std::string name_;
};

}  // namespace kv::test
