#include "platform/audio/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/audio/volume.h"

namespace kv {

namespace {

// 512 frames: about 12 ms a callback.
constexpr int kDeviceFrames = 512;

// The one conversion of the mixer's output: an unsigned 8-bit sample (silence
// 128) to a signed 16-bit one, the same on both sides of the stereo frame.
std::int16_t DeviceSample(std::uint8_t mixed) { return std::int16_t((mixed - 128) * 256); }

}  // namespace

struct SdlAudio::Impl {
  explicit Impl(MusicSynth& m) : music(m) {}
  MusicSynth& music;
  bool audio_started = false;
  SDL_AudioDeviceID device = 0;
  std::uint32_t notice_event = 0;
  std::function<void()> buffer_done;
  // Game thread only: a notice is being handed to the mixer, so what it
  // submits now continues the sound that was playing.
  bool delivering = false;
  // Shared with the audio thread, under the device lock.
  bool open = false, paused = false;
  int frames_per_byte = 1;   // output frames each mixer byte is held for
  BlockQueue queue;          // submitted, not yet played out
  int head_frames = 0;       // frames of the head buffer already taken
  // What the last callback took is heard while the device plays that
  // period: it counts as played out when the device asks for the next one.
  BlockQueue taken;          // buffers whose last byte the last callback took
  std::int64_t taken_bytes = 0;
  int taken_frames = 0;
  BlockQueue finished;       // played out, notice not yet taken
  std::int64_t played = 0;   // mixer bytes played out since opening
  std::int64_t clock_frames = 0;  // frames played out since the device started
  bool starved = false;      // the callback ran out of buffers since the last notice
  bool refilled = false;     // the mixer submitted while a notice was delivered
  int underruns = 0;
  std::atomic<bool> notice_pending{false};
  std::atomic<int> volume{kFullVolume};

  // The audio thread: takes the submitted buffers byte by byte, in order,
  // and returns how many frames it filled.
  int TakeBuffers(std::int16_t* out, int frames) {
    int n = 0;
    while (n < frames && !queue.Empty()) {
      WaveBlock* b = queue.Front();
      const int block_frames = b->length * frames_per_byte;
      while (n < frames && head_frames < block_frames) {
        out[2 * n] = out[2 * n + 1] = DeviceSample(b->data[head_frames / frames_per_byte]);
        ++n;
        if (++head_frames % frames_per_byte == 0) ++taken_bytes;
      }
      if (head_frames < block_frames) break;
      queue.Pop();
      head_frames = 0;
      taken.Push(b);
    }
    return n;
  }

  void Fill(std::uint8_t* bytes, int length) {
    // The period before this one has been played out.
    clock_frames += taken_frames;
    played += taken_bytes;
    taken_bytes = 0;
    bool played_out = false;
    while (WaveBlock* b = taken.Pop()) {
      finished.Push(b);
      played_out = true;
    }
    std::memset(bytes, 0, length);
    auto* out = reinterpret_cast<std::int16_t*>(bytes);
    const int frames = length / 4;
    taken_frames = frames;
    if (open && !paused && TakeBuffers(out, frames) < frames) starved = true;
    ScaleByVolume(out, 2 * frames, volume);
    music.RenderAdd(out, frames);
    if (played_out && !notice_pending.exchange(true)) {
      SDL_Event e{};
      e.type = notice_event;
      // A notice the queue cannot take is sent with the next buffer played.
      if (SDL_PushEvent(&e) <= 0) notice_pending = false;
    }
  }

  static void Callback(void* self, Uint8* bytes, int length) {
    static_cast<Impl*>(self)->Fill(bytes, length);
  }
};

SdlAudio::SdlAudio(MusicSynth& music) : impl_(std::make_unique<Impl>(music)) {}

SdlAudio::~SdlAudio() {
  Impl& m = *impl_;
  if (m.device) SDL_CloseAudioDevice(m.device);
  if (m.audio_started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Start() {
  Impl& m = *impl_;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  m.audio_started = true;
  m.notice_event = SDL_RegisterEvents(1);
  if (m.notice_event == std::uint32_t(-1)) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = MusicSynth::kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kDeviceFrames;
  want.callback = &Impl::Callback;
  want.userdata = &m;
  m.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (m.device == 0) return false;
  SDL_PauseAudioDevice(m.device, 0);
  return true;
}

std::uint32_t SdlAudio::NoticeEvent() const { return impl_->device ? impl_->notice_event : 0; }

void SdlAudio::DeliverNotices() {
  Impl& m = *impl_;
  if (!m.device) return;
  WaveBlock* done[8];
  int n = 0;
  SDL_LockAudioDevice(m.device);
  m.notice_pending = false;
  while (WaveBlock* b = m.finished.Pop()) done[n++] = b;
  m.refilled = false;
  SDL_UnlockAudioDevice(m.device);
  for (int i = 0; i < n; ++i) done[i]->done = true;
  if (n == 0 || !m.buffer_done) return;
  m.delivering = true;
  m.buffer_done();
  m.delivering = false;
  // The device went silent before the mixer could hand over what comes
  // next: a gap in the sound.
  SDL_LockAudioDevice(m.device);
  if (m.starved && m.refilled) ++m.underruns;
  m.starved = false;
  SDL_UnlockAudioDevice(m.device);
}

int SdlAudio::Underruns() {
  Impl& m = *impl_;
  if (!m.device) return 0;
  SDL_LockAudioDevice(m.device);
  const int n = m.underruns;
  SDL_UnlockAudioDevice(m.device);
  return n;
}

void SdlAudio::SetVolume(int volume) { impl_->volume = volume; }

int SdlAudio::DeviceCount() { return impl_->device ? 1 : 0; }

bool SdlAudio::ProductName(int, std::string* name) {
  const char* driver = SDL_GetCurrentAudioDriver();
  *name = std::string("SDL ") + (driver ? driver : "audio");
  return true;
}

bool SdlAudio::Supports(int, const WaveFormat& f) {
  return impl_->device && f.channels == 1 && f.bits_per_sample == 8 && f.samples_per_sec > 0 &&
         MusicSynth::kRate % f.samples_per_sec == 0;
}

int SdlAudio::Open(int device, const WaveFormat& format, std::function<void()> buffer_done) {
  Impl& m = *impl_;
  if (!Supports(device, format)) return 32;
  m.buffer_done = std::move(buffer_done);
  SDL_LockAudioDevice(m.device);
  m.open = true;
  m.paused = false;
  m.frames_per_byte = MusicSynth::kRate / format.samples_per_sec;
  m.played = 0;
  m.taken_bytes = 0;
  m.starved = false;
  SDL_UnlockAudioDevice(m.device);
  return 0;
}

void SdlAudio::Close() {
  Impl& m = *impl_;
  Reset();
  SDL_LockAudioDevice(m.device);
  m.open = false;
  SDL_UnlockAudioDevice(m.device);
  m.buffer_done = nullptr;
}

bool SdlAudio::Submit(WaveBlock* block) {
  Impl& m = *impl_;
  SDL_LockAudioDevice(m.device);
  const bool taken = m.open && m.queue.Push(block);
  if (taken) {
    block->done = false;
    // A sound started afresh follows silence by right; one handed over
    // for a notice continues what played.
    if (m.delivering) m.refilled = true;
    else m.starved = false;
  }
  SDL_UnlockAudioDevice(m.device);
  return taken;
}

void SdlAudio::Pause() {
  SDL_LockAudioDevice(impl_->device);
  impl_->paused = true;
  SDL_UnlockAudioDevice(impl_->device);
}

void SdlAudio::Restart() {
  SDL_LockAudioDevice(impl_->device);
  impl_->paused = false;
  SDL_UnlockAudioDevice(impl_->device);
}

void SdlAudio::Reset() {
  Impl& m = *impl_;
  WaveBlock* back[16];
  int n = 0;
  SDL_LockAudioDevice(m.device);
  while (WaveBlock* b = m.queue.Pop()) back[n++] = b;
  while (WaveBlock* b = m.taken.Pop()) back[n++] = b;
  while (WaveBlock* b = m.finished.Pop()) back[n++] = b;
  m.head_frames = 0;
  SDL_UnlockAudioDevice(m.device);
  for (int i = 0; i < n; ++i) back[i]->done = true;
}

std::int64_t SdlAudio::BytePosition() {
  SDL_LockAudioDevice(impl_->device);
  const std::int64_t p = impl_->played;
  SDL_UnlockAudioDevice(impl_->device);
  return p;
}

// The device's own clock: the time it has played out, silence included, so
// the mixer's time base keeps step with what is heard.
std::uint32_t SdlAudio::Milliseconds() {
  SDL_LockAudioDevice(impl_->device);
  const std::int64_t frames = impl_->clock_frames;
  SDL_UnlockAudioDevice(impl_->device);
  return std::uint32_t(frames * 1000 / MusicSynth::kRate);
}

}  // namespace kv
