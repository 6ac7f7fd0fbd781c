/*
 * Mixes up to eight channels of 8-bit mono sound into a small ring of device blocks, placing every
 * played sound on a byte time line that counts output from the last time base reset. Play takes a
 * request from a fixed pool and queues it on its channel with start and end bytes. Refill then
 * mixes blocks from mix_position and submits them while any open channel still has sound due. The
 * device calls BufferDone as blocks finish; it drops finished blocks and requests and refills. A
 * sound that must start inside output already submitted makes Remix take every block back and mix
 * again from that point. Create must come first, and SetActivated(true) must come before Play.
 */
#include "sound/mixer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/files/files.h"
#include "sound/mixer_error.h"

namespace kv {

namespace {

// Written at both ends of Context and tested by Checked, so a released or overwritten context is
// refused.
constexpr std::uint16_t kMagic = 0x5432;
// Unsigned 8-bit samples centre on 128, and mixing sums each source's distance from it.
constexpr std::uint8_t kSilence = 128;
constexpr char kOutOfMemory[] =
    "Unable to allocate memory for waveform data.  Try making more memory available by "
    "closing other applications.";
constexpr char kNotOpen[] = "The specified channel was not open";

}  // namespace

struct TSoundMixer::Request {
  int channel = 0;
  const Wave* wave = nullptr;
  Notify notify;
  int flags = 0;
  int loops = 0;
  // The wave's bytes; a looping request plays them again from the start each time round.
  const std::uint8_t* data = nullptr;
  std::int64_t length = 0;
  // Byte positions on the time line, set by Place; end is kNever for an endless loop.
  std::int64_t start = 0, end = 0;
  Request* next = nullptr;
};

struct TSoundMixer::Context {
  std::uint16_t magic_head = kMagic;
  WaveOut* device = nullptr;
  int device_number = -1;
  WaveFormat format;
  MixerSettings settings;
  bool open[kChannels] = {};
  Request* queue[kChannels] = {};
  int open_count = 0;
  // The value of use_counter when the channel last got a Play; kLeastRecent prefers the lowest.
  std::uint32_t use_stamp[kChannels] = {};
  std::uint32_t use_counter = 0;
  // Time line byte where the next block's mixing starts, so every byte before it has been
  // submitted; while inactive it holds the play position saved by Deactivate.
  std::int64_t mix_position = 0;
  // With position_adjust, maps the device's millisecond clock or byte counter onto the time line;
  // ResetTimeBase sets both.
  std::uint32_t clock_start = 0;
  std::int64_t position_adjust = 0;
  // Requests played with kWait, in call order, placed by the next Play without that flag.
  Request* pending = nullptr;
  std::int64_t last_start = 0, last_end = 0;
  bool active = false;
  std::unique_ptr<std::uint8_t[]> buffer_memory;
  WaveBlock blocks[kBuffers];
  int in_flight[kBuffers] = {};  // buffer numbers, oldest first
  int flight_count = 0;
  Request pool[kPoolSize];
  // Singly linked through Request::next; pool_free counts its entries.
  Request* free_list = nullptr;
  int pool_free = 0;
  std::uint16_t magic_tail = kMagic;

  bool InFlight(int b) const {
    return std::find(in_flight, in_flight + flight_count, b) != in_flight + flight_count;
  }
  int BytesPerSec() const { return format.BytesPerSec(); }
};

TSoundMixer::TSoundMixer() = default;
TSoundMixer::~TSoundMixer() { Destroy(); }

TSoundMixer::Context& TSoundMixer::Checked() const {
  if (!context_ || context_->magic_head != kMagic || context_->magic_tail != kMagic) {
    throw EMixerError("Invalid Session handle");
  }
  return *context_;
}

void TSoundMixer::Create(WaveOut& device, const IniFile& ini) {
  // device.session ties the device to one context, so a second Create on it fails.
  if (context_ || device.session) throw EMixerError("Session already initialized");
  const int count = device.DeviceCount();
  if (count <= 0) throw EMixerError("No wave output devices available");
  auto c = std::make_unique<Context>();
  c->device = &device;
  // Linking in reverse leaves pool[0] at the head, so slots are taken in index order.
  for (int i = kPoolSize - 1; i >= 0; --i) {
    c->pool[i].next = c->free_list;
    c->free_list = &c->pool[i];
  }
  c->pool_free = kPoolSize;
  // -1 when the setting names no existing device.
  c->device_number = SettingsDevice(ini, count);
  std::string name;
  if (!device.ProductName(c->device_number, &name)) name = "Unknown Device";
  if (device.Synchronous(c->device_number)) {
    throw EMixerError(name + " is a syncronous (blocking) " +
                      "wave output device.  This will not permit audio to play while other " +
                      "applications are running");
  }
  if (DeviceRefused(ini, name)) {
    throw EMixerError(name + " is not compatible with " + "the realtime mixer");
  }
  c->settings = ReadMixerSettings(ini, name);
  // One channel, 8 bits per sample, so one byte per sample and BytesPerSec equals the sample rate.
  c->format = WaveFormat{1, c->settings.samples_per_sec, 8};
  device.session = c.get();
  context_ = std::move(c);
}

void TSoundMixer::Destroy() {
  if (!context_) return;
  Context& c = *context_;
  // Channels are closed while still active, so dropped sound can be remixed out of submitted
  // blocks first.
  CloseAllChannels();
  if (c.active) Deactivate();
  c.magic_head = c.magic_tail = 0;
  c.device->session = nullptr;
  context_.reset();
}

bool TSoundMixer::Activated() const { return context_ && context_->active; }

void TSoundMixer::SetActivated(bool on) {
  Context& c = Checked();
  if (!on) {
    if (c.active) Deactivate();
    return;
  }
  // Another context holds the device; reactivating the same context is a no-op.
  if (c.device->holder && c.device->holder != &c) {
    throw EMixerError("Resource is already allocated to a process");
  }
  if (c.active) return;
  // The device calls BufferDone through this callback whenever blocks finish.
  const int error = c.device->Open(c.device_number, c.format, [this] { BufferDone(); });
  if (error != 0) throw EMixerError("Failed to open waveform output device #" + std::to_string(error));
  try {
    c.buffer_memory.reset(new std::uint8_t[kBuffers * kBufferBytes]);
  } catch (const std::bad_alloc&) {
    // The device is closed again so the failure leaves the mixer inactive, as before the call.
    c.device->Close();
    throw EMixerError(kOutOfMemory);
  }
  for (int b = 0; b < kBuffers; ++b) {
    // Each block uses settings.block_len bytes of its kBufferBytes slot; ReadMixerSettings keeps
    // that length within 512 to 4096.
    c.blocks[b] = WaveBlock{c.buffer_memory.get() + b * kBufferBytes, c.settings.block_len, true};
  }
  c.device->holder = &c;
  c.active = true;
  // Restarting both clocks at the saved mix_position continues the time line where Deactivate left
  // it.
  ResetTimeBase(c.mix_position);
  Refill();
}

void TSoundMixer::Deactivate() {
  Context& c = *context_;
  // Output mixed beyond the play position is dropped; reactivation resumes from the saved play
  // position.
  c.mix_position = Now();
  // Reset takes back every submitted block before the device closes and the memory behind them is
  // freed.
  c.device->Reset();
  c.flight_count = 0;
  c.device->Close();
  c.buffer_memory.reset();
  c.device->holder = nullptr;
  c.active = false;
}

std::uint8_t TSoundMixer::Channels() const {
  if (!context_) return 0;
  std::uint8_t mask = 0;
  // Bit i is set while channel i is open; eight channels fill the byte.
  for (int i = 0; i < kChannels; ++i) mask |= std::uint8_t(context_->open[i] << i);
  return mask;
}

void TSoundMixer::SetChannels(std::uint8_t mask) {
  Checked();
  const std::uint8_t was = Channels();
  if (mask == 0) {
    if (was != 0) CloseAllChannels();
    return;
  }
  // All eight channels at once when none is open, as a single kOpenFirst call.
  if (mask == 0xFF && was == 0) {
    OpenChannel(kChannels, kOpenFirst);
    return;
  }
  // Otherwise each bit that differs opens or closes its own channel.
  for (int i = 0; i < kChannels; ++i) {
    const bool want = (mask >> i) & 1, have = (was >> i) & 1;
    if (want && !have) OpenChannel(i, kOpenOne);
    if (!want && have) CloseChannel(i);
  }
}

void TSoundMixer::OpenChannel(int channel, int flags) {
  Context& c = Checked();
  if (flags != kOpenOne && flags != kOpenFirst) throw EMixerError("Invalid Flags");
  // With kOpenFirst, channel is a count n; all n are checked before any is opened, so a failure
  // opens none.
  if (flags == kOpenFirst) {
    if (channel < 1 || channel > kChannels) throw EMixerError("Invalid number of channels");
    for (int i = 0; i < channel; ++i) {
      if (c.open[i]) throw EMixerError("The channel has already been opened");
    }
    for (int i = 0; i < channel; ++i) c.open[i] = true;
    c.open_count += channel;
    return;
  }
  if (channel < 0 || channel >= kChannels) throw EMixerError("Invalid channel number");
  if (c.open[channel]) throw EMixerError("The channel has already been opened");
  c.open[channel] = true;
  ++c.open_count;
}

void TSoundMixer::Release(Request* r, int channel) {
  Context& c = *context_;
  // notify and wave are taken out before the slot is cleared and freed, so the callback runs with
  // the slot back in the pool and may itself call Play.
  Notify notify = std::move(r->notify);
  const Wave* wave = r->wave;
  *r = Request{};
  r->next = c.free_list;
  c.free_list = r;
  ++c.pool_free;
  if (notify) notify(channel, wave);
}

void TSoundMixer::DropChannel(int channel, bool* dropped) {
  Context& c = *context_;
  while (Request* r = c.queue[channel]) {
    c.queue[channel] = r->next;
    // Dropped requests end without their notify being called.
    r->notify = nullptr;
    Release(r, channel);
    *dropped = true;
  }
}

void TSoundMixer::CloseChannel(int channel) {
  Context& c = Checked();
  if (channel < 0 || channel >= kChannels) throw EMixerError("Invalid channel number");
  if (!c.open[channel]) throw EMixerError(kNotOpen);
  bool dropped = false;
  DropChannel(channel, &dropped);
  // Blocks already submitted may still hold the dropped sound, so mixing restarts from the play
  // position.
  if (dropped && c.active) Remix(Now());
  c.open[channel] = false;
  --c.open_count;
}

void TSoundMixer::CloseAllChannels() {
  Context& c = Checked();
  bool dropped = false;
  for (int i = 0; i < kChannels; ++i) DropChannel(i, &dropped);
  if (dropped && c.active) Remix(Now());
  std::fill(c.open, c.open + kChannels, false);
  c.open_count = 0;
}

std::unique_ptr<Wave> TSoundMixer::OpenWave(const std::string& path, std::size_t max_converted) {
  Context& c = Checked();
  if (!c.device->Supports(c.device_number, c.format)) {
    throw EMixerError("The waveform device can\xB4t play this format");
  }
  std::string bytes, error;
  switch (ReadFileIfThere(path, kMaxWaveBytes, &bytes, &error)) {
    case FileRead::kRead: break;
    // This case refuses the file by its size, before it is read.
    case FileRead::kTooLarge: throw EMixerError(kOutOfMemory);  // judged from its size, unread
    case FileRead::kMissing:
    case FileRead::kUnreadable: throw EMixerError("Failed to open wave file " + path);
  }
  return ParseWave(bytes, path, c.format, max_converted);
}

bool TSoundMixer::Queued(const Wave* wave) const {
  if (!context_) return false;
  const Context& c = *context_;
  // Every channel queue is scanned, open or closed, and then the pending list.
  for (const Request* r : c.queue) {
    for (; r; r = r->next) {
      if (r->wave == wave) return true;
    }
  }
  for (const Request* r = c.pending; r; r = r->next) {
    if (r->wave == wave) return true;
  }
  return false;
}

void TSoundMixer::FreeWave(std::unique_ptr<Wave> wave) {
  Context& c = Checked();
  if (!wave || wave->mark != Wave::kMark) {
    (void)wave.release();  // not ours to free
    throw EMixerError("The given pointer was not valid");
  }
  // Walking a pointer to each link removes a match at the head or mid-list the same way, then goes
  // on from the same link.
  auto unlink = [&](Request** head, int channel) {
    while (Request* r = *head) {
      if (r->wave != wave.get()) {
        head = &r->next;
        continue;
      }
      *head = r->next;
      r->notify = nullptr;
      Release(r, channel);
    }
  };
  for (int i = 0; i < kChannels; ++i) unlink(&c.queue[i], i);
  // Pending requests are not yet on a channel, hence -1.
  unlink(&c.pending, -1);
  wave->mark = 0;
}

std::int64_t TSoundMixer::Now() const {
  const Context& c = *context_;
  // GoodWavePos=1 trusts the device's byte counter; otherwise elapsed milliseconds are converted
  // to bytes.
  if (c.settings.good_wave_pos == 1) return c.device->BytePosition() + c.position_adjust;
  // Unsigned subtraction stays right across wraparound of the millisecond counter; e.g. 500 ms at
  // 11025 bytes/s gives 5512.
  const std::uint32_t elapsed = c.device->Milliseconds() - c.clock_start;
  return std::int64_t(elapsed) * c.BytesPerSec() / 1000;
}

std::int64_t TSoundMixer::PlayPosition() const { return context_ ? Now() : 0; }

void TSoundMixer::ResetTimeBase(std::int64_t p) {
  Context& c = *context_;
  // Backdates the clock so Now returns p at once; e.g. p = 22050 at 11025 bytes/s moves
  // clock_start back 2000 ms.
  c.clock_start = c.device->Milliseconds() - std::uint32_t(p * 1000 / c.BytesPerSec());
  c.position_adjust = p - c.device->BytePosition();
  c.mix_position = p;
}

bool TSoundMixer::Idle() const {
  const Context& c = *context_;
  // Idle means no block is submitted and no open channel has a request queued.
  if (c.flight_count > 0) return false;
  for (int i = 0; i < kChannels; ++i) {
    if (c.open[i] && c.queue[i]) return false;
  }
  return true;
}

void TSoundMixer::Play(int channel, const Wave* wave, int loops, int flags, Notify notify) {
  Context& c = Checked();
  if (!wave || wave->data.empty()) throw EMixerError("nil wave pointer passed to MixerPlay!");
  if (!c.active) throw EMixerError("Wave device not allocated, call MixerActivate(hMixSession,TRUE)");
  if (c.open_count == 0) throw EMixerError("You must open a channel before you can play a wave");
  if (flags & ~(kClear | kLeastRecent | kHighPriority | kWait)) throw EMixerError("Invalid flag");
  if (flags & kLeastRecent) {
    // Stops at the current candidate once its queue is empty; otherwise it moves to an open
    // channel with an older use stamp.
    int b = 0;
    for (int i = 0; i < kChannels; ++i) {
      if (!c.open[i]) continue;
      if (!c.queue[b]) break;
      if (i != b && c.use_stamp[i] < c.use_stamp[b]) b = i;
    }
    channel = b;
  }
  if (channel < 0 || channel >= kChannels || !c.open[channel]) throw EMixerError(kNotOpen);
  if (!c.free_list) throw EMixerError("Not enough memory");

  // With nothing playing or due, the time line restarts at 0, so mix_position and Now both read 0.
  if (Idle()) ResetTimeBase(0);
  c.use_stamp[channel] = ++c.use_counter;
  Request* r = c.free_list;
  c.free_list = r->next;
  --c.pool_free;
  *r = Request{channel, wave, std::move(notify), flags, loops, wave->data.data(),
               std::int64_t(wave->data.size())};
  // Appending at the tail keeps requests in call order, including any left by earlier kWait calls.
  Request** tail = &c.pending;
  while (*tail) tail = &(*tail)->next;
  *tail = r;
  if (flags & kWait) return;

  const std::int64_t now = Now();
  std::int64_t remix_from = kNever;
  while (Request* p = c.pending) {
    c.pending = p->next;
    p->next = nullptr;
    bool remix = false;
    Place(p, now, &remix);
    // With Remix=2, a start already mixed past is delayed to mix_position instead of remixing
    // submitted output.
    if (remix && c.settings.remix == 2) {
      const std::int64_t shift = c.mix_position - p->start;
      p->start += shift;
      if (p->end != kNever) p->end += shift;
    } else if (remix) {
      // Otherwise remix once, from the earliest start among the placed requests.
      remix_from = std::min(remix_from, p->start);
    }
    c.last_start = p->start;
    c.last_end = p->end;
  }
  if (remix_from != kNever) {
    Remix(remix_from);
    return;
  }
  // When nothing is in flight, the device is paused so the blocks Refill submits start together.
  const bool paused = c.flight_count == 0;
  if (paused) c.device->Pause();
  Refill();
  if (paused) c.device->Restart();
}

// Puts a pending request on its channel's time line.
void TSoundMixer::Place(Request* r, std::int64_t now, bool* remix) {
  Context& c = *context_;
  const bool high = r->flags & kHighPriority;
  Request*& head = c.queue[r->channel];
  if (r->flags & kClear) {
    bool dropped = false;
    DropChannel(r->channel, &dropped);
    head = r;
    r->start = high ? now : c.mix_position;
    *remix = c.flight_count > 0;
  } else if (!head) {
    head = r;
    r->start = high ? now : c.mix_position;
  } else {
    Request* last = head;
    while (last->next) last = last->next;
    last->next = r;
    // High priority follows the last request at once, even inside mixed output, which then forces
    // a remix; otherwise it starts no earlier than mix_position.
    r->start = high ? last->end : std::max(last->end, c.mix_position);
  }
  if (r->start < c.mix_position) *remix = true;
  // E.g. start 1000, length 500, loops 1 gives end 1000 + 2*500 - 1 = 1999.
  r->end = r->loops == kForever ? kNever : r->start + (r->loops + 1) * r->length - 1;
}

void TSoundMixer::Refill() {
  Context& c = *context_;
  // Stops at the first block with nothing due, so mix_position never advances past the end of
  // queued sound.
  for (int b = 0; b < c.settings.block_count; ++b) {
    if (c.InFlight(b)) continue;
    if (!FillOne(b)) return;
  }
}

bool TSoundMixer::FillOne(int buffer) {
  Context& c = *context_;
  const std::int64_t m = c.mix_position;
  bool any = false;
  for (int i = 0; i < kChannels && !any; ++i) {
    if (!c.open[i]) continue;
    for (const Request* r = c.queue[i]; r; r = r->next) {
      if (r->end > m) {
        any = true;
        break;
      }
    }
  }
  if (!any) return false;
  WaveBlock& block = c.blocks[buffer];
  MixInto(block.data, m, block.length);
  if (!c.device->Submit(&block)) throw EMixerError("Failed to write block to device");
  c.mix_position = m + block.length;
  // Appended, so in_flight stays oldest first.
  c.in_flight[c.flight_count++] = buffer;
  return true;
}

// Output bytes [from, from + length): every channel's current request summed
// about the silence level.
void TSoundMixer::MixInto(std::uint8_t* out, std::int64_t from, int length) {
  Context& c = *context_;
  const Request* current[kChannels] = {};
  // Closed channels contribute nothing even if requests remain queued.
  for (int i = 0; i < kChannels; ++i) current[i] = c.open[i] ? c.queue[i] : nullptr;
  const std::int64_t stop = from + length;
  std::int64_t p = from;
  // Splits the range into spans over which the set of sounding sources stays the same.
  while (p < stop) {
    std::int64_t span_end = stop;
    const std::uint8_t* sources[kChannels];
    int n = 0;
    for (const Request*& r : current) {
      while (r && r->end <= p) r = r->next;
      if (!r) continue;
      // A request not yet started ends the span at its start.
      if (r->start > p) {
        span_end = std::min(span_end, r->start);
        continue;
      }
      // Position within the looped data; e.g. start 0, length 500, p 1200 gives offset 200, and
      // the span stops by 1500 where the loop wraps.
      const std::int64_t offset = (p - r->start) % r->length;
      span_end = std::min({span_end, r->end, p + r->length - offset});
      sources[n++] = r->data + offset;
    }
    const int span = int(span_end - p);
    std::uint8_t* o = out + (p - from);
    if (n == 0) {
      std::memset(o, kSilence, span);
    } else if (n == 1) {
      std::memcpy(o, sources[0], span);
    } else {
      for (int k = 0; k < span; ++k) {
        // E.g. samples 200 and 100 give 128 + 72 - 28 = 172; two samples of 250 give 372, clamped
        // to 255.
        int sum = kSilence;
        for (int s = 0; s < n; ++s) sum += sources[s][k] - kSilence;
        o[k] = std::uint8_t(std::clamp(sum, 0, 255));
      }
    }
    p = span_end;
  }
}

// A sound must start inside output already handed to the device: mix again
// from p and hand the device the new buffers instead.
void TSoundMixer::Remix(std::int64_t p) {
  Context& c = *context_;
  // Rewinds mixing to p; the blocks that covered it are taken back and mixed again around the
  // paused device.
  c.mix_position = p;
  TakeBackAll();
  c.device->Pause();
  Refill();
  c.device->Restart();
}

void TSoundMixer::TakeBackAll() {
  Context& c = *context_;
  // Reset returns every submitted block, so none counts as in flight.
  c.device->Reset();
  c.flight_count = 0;
}

void TSoundMixer::BufferDone() {
  if (!context_ || !context_->active) return;
  Context& c = *context_;
  int kept = 0;
  // Keeps unfinished blocks in their order, preserving oldest first.
  for (int i = 0; i < c.flight_count; ++i) {
    if (!c.blocks[c.in_flight[i]].done) c.in_flight[kept++] = c.in_flight[i];
  }
  c.flight_count = kept;
  const std::int64_t now = Now();
  for (int i = 0; i < kChannels; ++i) {
    while (Request* r = c.queue[i]) {
      // Requests that ended by the play position are released, with notify.
      if (r->end > now) break;
      c.queue[i] = r->next;
      Release(r, i);
    }
  }
  Refill();
}

TSoundMixer::View TSoundMixer::Look() const {
  View v;
  if (!context_) return v;
  const Context& c = *context_;
  v.active = c.active;
  v.channels_open = Channels();
  for (int i = 0; i < kChannels; ++i) {
    for (const Request* r = c.queue[i]; r; r = r->next) ++v.queued[i];
  }
  v.pool_free = c.pool_free;
  v.rate = c.format.samples_per_sec;
  v.block_len = c.settings.block_len;
  v.block_count = c.settings.block_count;
  v.mix_position = c.mix_position;
  v.in_flight = c.flight_count;
  v.underruns = c.device->Underruns();
  v.last_start = c.last_start;
  v.last_end = c.last_end;
  return v;
}

}  // namespace kv
