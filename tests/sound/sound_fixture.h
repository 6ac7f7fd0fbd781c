#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/audio/wave_out.h"

namespace kv::test {

// A wave-out device the test drives by hand: it keeps what it was given and
// finishes buffers when told to.
class FakeWaveOut : public WaveOut {
 public:
  int devices = 1;
  std::string product = "Fake Device";
  bool synchronous = false;
  bool supports = true;
  int open_error = 0;
  bool submit_fails = false;
  std::uint32_t clock_ms = 1000;
  std::int64_t played = 0;
  int resets = 0;
  bool opened = false;
  std::vector<std::uint8_t> heard;   // every byte submitted since the last reset, in order
  std::deque<WaveBlock*> queue;

  int DeviceCount() override { return devices; }
  bool ProductName(int, std::string* name) override {
    *name = product;
    return true;
  }
  bool Synchronous(int) override { return synchronous; }
  bool Supports(int, const WaveFormat&) override { return supports; }
  int Open(int, const WaveFormat&, std::function<void()> done) override {
    if (open_error) return open_error;
    done_ = std::move(done);
    opened = true;
    return 0;
  }
  void Close() override { opened = false; }
  bool Submit(WaveBlock* b) override {
    if (submit_fails) return false;
    b->done = false;
    queue.push_back(b);
    heard.insert(heard.end(), b->data, b->data + b->length);
    return true;
  }
  void Pause() override {}
  void Restart() override {}
  void Reset() override {
    ++resets;
    for (WaveBlock* b : queue) b->done = true;
    queue.clear();
    heard.clear();
  }
  std::int64_t BytePosition() override { return played; }
  std::uint32_t Milliseconds() override { return clock_ms; }
  int Underruns() override { return 0; }

  // The device plays the oldest n buffers and sends its notice.
  void Finish(int n = 1) {
    for (int i = 0; i < n && !queue.empty(); ++i) {
      queue.front()->done = true;
      played += queue.front()->length;
      queue.pop_front();
    }
    done_();
  }

 private:
  std::function<void()> done_;
};

// A RIFF/WAVE file image: a PCM "fmt " chunk and a "data" chunk.
inline std::string MakeWav(int channels, int rate, int bits, const std::string& data,
                           int format_tag = 1) {
  auto le = [](std::uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
    return s;
  };
  const int align = channels * bits / 8;
  std::string fmt = le(format_tag, 2) + le(channels, 2) + le(rate, 4) + le(rate * align, 4) +
                    le(align, 2) + le(bits, 2);
  std::string body = "WAVE" + std::string("fmt ") + le(16, 4) + fmt + "data" +
                     le(std::uint32_t(data.size()), 4) + data;
  if (data.size() % 2) body += '\0';
  return "RIFF" + le(std::uint32_t(body.size()), 4) + body;
}

}  // namespace kv::test
