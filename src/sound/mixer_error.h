#pragma once
#include <stdexcept>
#include <string>

namespace kv {

// Every failure of the wave mixer and of wave loading, with its message.
class EMixerError : public std::runtime_error {
 public:
  explicit EMixerError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kv
