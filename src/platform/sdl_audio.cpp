/*
 * Plays 8-bit mono wave blocks through SDL, converting them to 16-bit stereo at the synth's rate
 * and mixing the music over them. Submit queues a block under the device lock. The audio thread's
 * Fill feeds queued blocks into the converter, moves each to the finished list and posts a custom
 * SDL event. DeliverNotices then runs on the event loop's side: it drains the finished blocks,
 * marks them done and calls the buffer_done callback. Start must succeed before Open, and Open
 * before Submit.
 */
#include "platform/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/volume.h"

namespace kv {

namespace {

// 512 frames: about 12 ms a callback.
constexpr int kDeviceFrames = 512;

}  // namespace

struct SdlAudio::Impl {
  explicit Impl(MusicSynth& m) : music(m) {}
  MusicSynth& music;
  bool audio_started = false;
  SDL_AudioDeviceID device = 0;
  std::uint32_t notice_event = 0;
  std::function<void()> buffer_done;
  // Shared with the audio thread, under the device lock.
  SDL_AudioStream* stream = nullptr;
  bool paused = false;
  // Blocks waiting to be fed to the converter; once fed, each goes to finished until
  // DeliverNotices or Reset takes it back.
  BlockQueue queue;
  BlockQueue finished;
  // Wave bytes fed into the converter since Open, counted at input size; BytePosition reports it.
  std::int64_t played = 0;
  // Fill posts an event only when it turns this from false to true, and DeliverNotices clears it,
  // so one event stands for every block finished in between.
  std::atomic<bool> notice_pending{false};
  std::atomic<int> volume{kFullVolume};

  // The audio thread: feeds whole buffers into the converter as it needs
  // them, then lays the music over the converted sound.
  void Fill(std::uint8_t* bytes, int length) {
    // Silence first: without a stream, while paused, or when the converter returns fewer bytes
    // than asked, the music is mixed over zeros.
    std::memset(bytes, 0, length);
    bool used_up = false;
    if (stream && !paused) {
      // With the requested spec a callback asks for 512 frames of 16-bit stereo, which is 2048
      // bytes; whole blocks are fed until the converter holds that much or the queue runs dry.
      while (SDL_AudioStreamAvailable(stream) < length && !queue.Empty()) {
        WaveBlock* b = queue.Pop();
        SDL_AudioStreamPut(stream, b->data, b->length);
        played += b->length;
        finished.Push(b);
        used_up = true;
      }
      SDL_AudioStreamGet(stream, bytes, length);
      ScaleByVolume(reinterpret_cast<std::int16_t*>(bytes), length / 2, volume);
    }
    // length / 4 frames of two 16-bit channels; music plays even with no wave stream or while
    // paused.
    music.RenderAdd(reinterpret_cast<std::int16_t*>(bytes), length / 4);
    if (used_up && !notice_pending.exchange(true)) {
      SDL_Event e{};
      e.type = notice_event;
      SDL_PushEvent(&e);
    }
  }

  // SDL's C callback; self is the Impl given as userdata in Start.
  static void Callback(void* self, Uint8* bytes, int length) {
    static_cast<Impl*>(self)->Fill(bytes, length);
  }
};

SdlAudio::SdlAudio(MusicSynth& music) : impl_(std::make_unique<Impl>(music)) {}

SdlAudio::~SdlAudio() {
  Impl& m = *impl_;
  // The device is closed before the stream is freed, so the callback has stopped when the stream
  // goes.
  if (m.device) SDL_CloseAudioDevice(m.device);
  if (m.stream) SDL_FreeAudioStream(m.stream);
  if (m.audio_started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Start() {
  Impl& m = *impl_;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  m.audio_started = true;
  m.notice_event = SDL_RegisterEvents(1);
  // SDL_RegisterEvents returns (Uint32)-1 when no event numbers are left.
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
  // Unpausing starts the callback at once, so music plays before any wave stream is opened.
  SDL_PauseAudioDevice(m.device, 0);
  return true;
}

// 0 without a device, so the host has no notice event to watch for.
std::uint32_t SdlAudio::NoticeEvent() const { return impl_->device ? impl_->notice_event : 0; }

void SdlAudio::DeliverNotices() {
  Impl& m = *impl_;
  if (!m.device) return;
  WaveBlock* done[8];
  int n = 0;
  SDL_LockAudioDevice(m.device);
  // Cleared under the lock, so a block finished after the drain posts a new event.
  m.notice_pending = false;
  while (WaveBlock* b = m.finished.Pop()) done[n++] = b;
  SDL_UnlockAudioDevice(m.device);
  for (int i = 0; i < n; ++i) done[i]->done = true;
  if (n > 0 && m.buffer_done) m.buffer_done();
}

void SdlAudio::SetVolume(int volume) { impl_->volume = volume; }

int SdlAudio::DeviceCount() { return impl_->device ? 1 : 0; }

bool SdlAudio::ProductName(int, std::string* name) {
  const char* driver = SDL_GetCurrentAudioDriver();
  *name = std::string("SDL ") + (driver ? driver : "audio");
  return true;
}

// Only 8-bit mono formats are converted, and only once a device is open.
bool SdlAudio::Supports(int, const WaveFormat& f) {
  return impl_->device && f.channels == 1 && f.bits_per_sample == 8;
}

// Returns 0 on success, 32 for an unsupported format and 1 when the converter cannot be made.
int SdlAudio::Open(int device, const WaveFormat& format, std::function<void()> buffer_done) {
  Impl& m = *impl_;
  if (!Supports(device, format)) return 32;
  SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_U8, 1, format.samples_per_sec, AUDIO_S16SYS, 2,
                                               MusicSynth::kRate);
  if (!stream) return 1;
  m.buffer_done = std::move(buffer_done);
  // The converter is installed under the lock, so Fill sees the stream, pause flag and count
  // change together.
  SDL_LockAudioDevice(m.device);
  m.stream = stream;
  m.paused = false;
  m.played = 0;
  SDL_UnlockAudioDevice(m.device);
  return 0;
}

void SdlAudio::Close() {
  Impl& m = *impl_;
  // Queued blocks are returned first. The stream is then detached under the lock before it is
  // freed, so the callback never reads a freed stream.
  Reset();
  SDL_LockAudioDevice(m.device);
  SDL_AudioStream* stream = m.stream;
  m.stream = nullptr;
  SDL_UnlockAudioDevice(m.device);
  SDL_FreeAudioStream(stream);
  m.buffer_done = nullptr;
}

bool SdlAudio::Submit(WaveBlock* block) {
  Impl& m = *impl_;
  SDL_LockAudioDevice(m.device);
  // Refused with no open stream or when the queue declines the block; done is cleared only for a
  // block taken.
  const bool taken = m.stream && m.queue.Push(block);
  if (taken) block->done = false;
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

// Marks every queued and finished block done without calling buffer_done, and drops the sound
// still held in the converter; played is kept.
void SdlAudio::Reset() {
  Impl& m = *impl_;
  WaveBlock* back[16];
  int n = 0;
  SDL_LockAudioDevice(m.device);
  while (WaveBlock* b = m.queue.Pop()) back[n++] = b;
  while (WaveBlock* b = m.finished.Pop()) back[n++] = b;
  if (m.stream) SDL_AudioStreamClear(m.stream);
  SDL_UnlockAudioDevice(m.device);
  for (int i = 0; i < n; ++i) back[i]->done = true;
}

// Read under the lock because the audio thread writes it.
std::int64_t SdlAudio::BytePosition() {
  SDL_LockAudioDevice(impl_->device);
  const std::int64_t p = impl_->played;
  SDL_UnlockAudioDevice(impl_->device);
  return p;
}

std::uint32_t SdlAudio::Milliseconds() { return SDL_GetTicks(); }

}  // namespace kv
