/*
 * Tests the real-time mixer against a hand-driven fake wave-out device. Each test queues generated
 * sounds with Play and checks the bytes the device received, its reset count and the mixer's
 * Look() snapshot. PlayOut stands in for playback time: it advances the clock and completes one
 * buffer per step, which returns pool entries. In these expectations 128 is silence, channels add
 * their offsets from 128 and clip to 0..255, and each sound covers one byte fewer than its length.
 * Errors are compared as exact EMixerError texts.
 */
#include "sound/mixer.h"

#include <gtest/gtest.h>

#include "sound/mixer_error.h"
#include "sound_fixture.h"

namespace kv::test {
namespace {

// Builds a wave of `length` bytes, all at `level`, so a test can tell which sound fed any output
// byte.
std::unique_ptr<Wave> Sound(int length, std::uint8_t level) {
  auto w = std::make_unique<Wave>();
  w->data.assign(length, level);
  return w;
}

// A mixer on the fake device with 512-byte buffers at 11025 bytes a second,
// active, channels 0..4 open as the game has them.
class MixerTest : public ::testing::Test {
 protected:
  // Create must come before activation, because the device is opened only when the mixer becomes
  // active.
  void SetUp() override {
    mixer.Create(device, IniFile("[default]\nWaveBlockLen=512\n"));
    mixer.SetActivated(true);
    // 31 is the mask 0b11111, which opens channels 0..4. SetChannels(15) later closes channel 4
    // alone.
    mixer.SetChannels(31);
  }
  // Lets the device play everything, a buffer at a time, moving the clock on.
  void PlayOut(int buffers) {
    for (int i = 0; i < buffers; ++i) {
      // 512 bytes at 11025 bytes a second last about 46.4 ms, so each step covers slightly more
      // than one buffer.
      device.clock_ms += 47;  // a little more than one buffer
      device.Finish();
    }
  }
  // Returns the EMixerError text, or an empty string if the call returned normally. Any other
  // exception passes through to the test.
  std::string Error(const std::function<void()>& call) {
    try {
      call();
    } catch (const EMixerError& e) {
      return e.what();
    }
    return "";
  }

  FakeWaveOut device;
  TSoundMixer mixer;
};

// Queue two sounds on one channel and play them out. Sound a fills bytes 0..2998 and b fills
// 2999..3097, then silence follows. Afterwards both requests have left the queue and the pool is
// full again.
TEST_F(MixerTest, TwoSoundsOnOneChannelFollowEachOther) {
  auto a = Sound(3000, 200), b = Sound(100, 60);
  mixer.Play(0, a.get(), 0, 0);
  mixer.Play(0, b.get(), 0, 0);
  EXPECT_EQ(mixer.Look().queued[0], 2);
  PlayOut(8);
  const auto& h = device.heard;
  ASSERT_GE(h.size(), 3200u);
  // The first sound ends the byte before the second starts.
  EXPECT_EQ(h[0], 200);
  EXPECT_EQ(h[2998], 200);
  EXPECT_EQ(h[2999], 60);
  EXPECT_EQ(h[3097], 60);
  EXPECT_EQ(h[3098], 128);
  EXPECT_EQ(mixer.Look().queued[0], 0);
  EXPECT_EQ(mixer.Look().pool_free, TSoundMixer::kPoolSize);
}

TEST_F(MixerTest, ChannelsAreSummedAboutSilenceAndClipped) {
  struct Case {
    std::uint8_t a, b, sum;
  } cases[] = {{200, 100, 172}, {200, 250, 255}, {10, 20, 0}, {128, 77, 77}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.a) * 1000 + c.b);
    auto a = Sound(300, c.a), b = Sound(300, c.b);
    // Moves the clock well ahead and drains the device, so each case starts from an idle mixer
    // with empty output.
    device.clock_ms += 10000;
    PlayOut(4);
    device.heard.clear();
    // kWait holds the request on channel 1 until the next Play. The unflagged request on channel 3
    // then releases both, and they are mixed from the same byte.
    mixer.Play(1, a.get(), 0, TSoundMixer::kWait);  // both start together
    mixer.Play(3, b.get(), 0, 0);
    ASSERT_GE(device.heard.size(), 512u);
    EXPECT_EQ(device.heard[0], c.sum);
    EXPECT_EQ(device.heard[298], c.sum);
    EXPECT_EQ(device.heard[299], 128);
  }
}

TEST_F(MixerTest, LoopsRepeatTheSound) {
  auto w = std::make_unique<Wave>();
  w->data = {10, 20, 30};
  // One loop plays the three bytes twice. Without its final byte, that gives 10 20 30 10 20, then
  // silence.
  mixer.Play(0, w.get(), 1, 0);
  const std::vector<std::uint8_t> twice(device.heard.begin(), device.heard.begin() + 6);
  EXPECT_EQ(twice, (std::vector<std::uint8_t>{10, 20, 30, 10, 20, 128}));

  // kForever keeps the request queued through ten buffers. The last 512 bytes heard must all come
  // from the sound.
  mixer.Play(2, w.get(), TSoundMixer::kForever, 0);
  PlayOut(10);
  EXPECT_EQ(mixer.Look().queued[2], 1);  // still playing
  for (std::size_t i = device.heard.size() - 512; i < device.heard.size(); ++i) {
    ASSERT_TRUE(device.heard[i] == 10 || device.heard[i] == 20 || device.heard[i] == 30) << i;
  }
}

// After a long idle gap the mixer restarts from position zero. Mixing one 512-byte buffer leaves
// mix_position at 512, not at an offset carried over from earlier playback.
TEST_F(MixerTest, IdleMixerStartsTheNextSoundAtPositionZero) {
  auto w = Sound(100, 90);
  mixer.Play(0, w.get(), 0, 0);
  PlayOut(3);
  device.clock_ms += 60000;  // a minute of silence
  device.heard.clear();
  mixer.Play(0, w.get(), 0, 0);
  EXPECT_EQ(mixer.Look().mix_position, 512);
  EXPECT_EQ(device.heard[0], 90);
}

TEST_F(MixerTest, IdleChannelWaitsBehindMixedOutputUnlessHighPriorityRemixes) {
  auto music = Sound(20000, 150), shot = Sound(200, 100);
  mixer.Play(0, music.get(), 0, 0);
  // A long sound fills all three buffers ahead of playback, which is 3 × 512 bytes mixed.
  ASSERT_EQ(mixer.Look().mix_position, 3 * 512);
  mixer.Play(1, shot.get(), 0, 0);  // flags 0: after what is in flight
  PlayOut(3);
  EXPECT_EQ(device.heard[3 * 512 - 1], 150);
  // The shot waits behind the 1536 bytes already submitted. Its first byte is 150 + (100 - 128) =
  // 122.
  EXPECT_EQ(device.heard[3 * 512], 122);

  const int resets = device.resets;
  // kHighPriority resets the device and remixes from the play position. The music and both shots
  // then sum to 150 - 28 - 28 = 94.
  mixer.Play(2, shot.get(), 0, TSoundMixer::kHighPriority);
  EXPECT_EQ(device.resets, resets + 1);  // remixed from the play position
  const std::int64_t now = mixer.PlayPosition();
  EXPECT_LT(now, mixer.Look().mix_position - 512);
  // New buffers from the play position on: the music and both shots.
  EXPECT_EQ(device.heard[0], 150 - 28 - 28);
}

TEST_F(MixerTest, ClearFlagReplacesTheQueue) {
  auto a = Sound(5000, 200), b = Sound(5000, 60);
  mixer.Play(0, a.get(), 0, 0);
  mixer.Play(0, a.get(), 0, 0);
  // kClear drops the two queued copies of a and returns their pool entries. Only b remains, and
  // kHighPriority makes it heard at once.
  mixer.Play(0, b.get(), 0, TSoundMixer::kClear | TSoundMixer::kHighPriority);
  EXPECT_EQ(mixer.Look().queued[0], 1);
  EXPECT_EQ(device.heard[0], 60);
  EXPECT_EQ(mixer.Look().pool_free, TSoundMixer::kPoolSize - 1);
}

TEST_F(MixerTest, LeastRecentlyUsedAndWaitingRequests) {
  auto w = Sound(5000, 140);
  mixer.Play(0, w.get(), 0, 0);
  mixer.Play(1, w.get(), 0, 0);
  mixer.Play(2, w.get(), 0, 0);
  mixer.Play(3, w.get(), 0, 0);
  mixer.Play(4, w.get(), 0, 0);
  // Every channel is busy. kLeastRecent sends the request to the channel used longest ago, which
  // is channel 0, so channel 0 now holds two requests.
  mixer.Play(4, w.get(), 0, TSoundMixer::kLeastRecent);  // channel 0 was used longest ago
  EXPECT_EQ(mixer.Look().queued[0], 2);

  mixer.Play(3, w.get(), 0, TSoundMixer::kWait);
  EXPECT_EQ(mixer.Look().queued[3], 1);  // parked
  // An unflagged Play releases the request parked on channel 3, so channels 3 and 1 each hold two.
  mixer.Play(1, w.get(), 0, 0);
  EXPECT_EQ(mixer.Look().queued[3], 2);
  EXPECT_EQ(mixer.Look().queued[1], 2);
}

TEST_F(MixerTest, FullPoolRefusesTheNextRequestAndChangesNothing) {
  auto w = Sound(50, 140);
  // Fills every pool entry, spread over the five open channels.
  for (int i = 0; i < TSoundMixer::kPoolSize; ++i) mixer.Play(i % 5, w.get(), 0, 0);
  const auto before = mixer.Look();
  EXPECT_EQ(before.pool_free, 0);
  // The refused request must not move the mix position or change any queue. Playing out then frees
  // every entry.
  EXPECT_EQ(Error([&] { mixer.Play(0, w.get(), 0, 0); }), "Not enough memory");
  const auto after = mixer.Look();
  EXPECT_EQ(after.mix_position, before.mix_position);
  EXPECT_EQ(after.queued[0], before.queued[0]);
  PlayOut(40);
  EXPECT_EQ(mixer.Look().pool_free, TSoundMixer::kPoolSize);
}

TEST_F(MixerTest, FreeWaveDropsItsQueuedRequests) {
  auto keep = Sound(4000, 100);
  auto gone = Sound(4000, 200);
  const Wave* gone_ptr = gone.get();
  mixer.Play(0, keep.get(), 0, 0);
  mixer.Play(1, gone.get(), 0, 0);
  mixer.Play(1, gone.get(), 0, 0);
  // FreeWave removes both queued requests for the wave. Only keep's entry stays in use, and later
  // output carries only its level.
  mixer.FreeWave(std::move(gone));
  EXPECT_FALSE(mixer.Queued(gone_ptr));
  EXPECT_EQ(mixer.Look().queued[1], 0);
  EXPECT_EQ(mixer.Look().pool_free, TSoundMixer::kPoolSize - 1);
  device.heard.clear();
  PlayOut(3);
  EXPECT_EQ(device.heard.back(), 100);  // only the kept sound is mixed from now on
}

TEST_F(MixerTest, ClosingAChannelStopsItsSound) {
  auto w = Sound(20000, 30);
  mixer.Play(4, w.get(), 0, 0);
  // Closing channel 4 resets the device. With no other sound queued, nothing is resubmitted.
  mixer.SetChannels(15);
  EXPECT_EQ(mixer.Channels(), 15);
  EXPECT_GE(device.resets, 1);
  EXPECT_EQ(mixer.Look().queued[4], 0);
  EXPECT_TRUE(device.heard.empty());
  EXPECT_EQ(Error([&] { mixer.Play(4, w.get(), 0, 0); }), "The specified channel was not open");
}

TEST_F(MixerTest, ErrorTexts) {
  auto w = Sound(10, 1);
  // `idle` is never created. Its Create on `device` fails because the fixture's mixer already
  // holds that device.
  TSoundMixer idle;
  FakeWaveOut none;
  none.devices = 0;
  FakeWaveOut refused;
  refused.product = "Old Card";
  FakeWaveOut blocking;
  blocking.synchronous = true;
  TSoundMixer m2;
  struct Case {
    std::function<void()> call;
    const char* text;
  } cases[] = {
      {[&] { idle.Play(0, w.get(), 0, 0); }, "Invalid Session handle"},
      {[&] { idle.Create(device, IniFile()); }, "Session already initialized"},
      {[&] { m2.Create(none, IniFile()); }, "No wave output devices available"},
      {[&] { m2.Create(refused, IniFile("[not compatible]\nOld Card=1\n")); },
       "Old Card is not compatible with the realtime mixer"},
      {[&] { m2.Create(blocking, IniFile()); },
       "Fake Device is a syncronous (blocking) wave output device.  This will not permit audio "
       "to play while other applications are running"},
      {[&] { mixer.Play(0, nullptr, 0, 0); }, "nil wave pointer passed to MixerPlay!"},
      {[&] { mixer.Play(7, w.get(), 0, 0); }, "The specified channel was not open"},
      {[&] { mixer.Play(0, w.get(), 0, 16); }, "Invalid flag"},
      {[&] { mixer.OpenChannel(9, TSoundMixer::kOpenOne); }, "Invalid channel number"},
      {[&] { mixer.OpenChannel(0, TSoundMixer::kOpenOne); }, "The channel has already been opened"},
      {[&] { mixer.OpenChannel(0, 5); }, "Invalid Flags"},
      {[&] { mixer.OpenChannel(9, TSoundMixer::kOpenFirst); }, "Invalid number of channels"},
      {[&] { mixer.CloseChannel(6); }, "The specified channel was not open"},
      {[&] { mixer.CloseChannel(-1); }, "Invalid channel number"},
      {[&] { mixer.FreeWave(nullptr); }, "The given pointer was not valid"},
      {[&] { mixer.OpenWave("/no/such/file.wav"); }, "Failed to open wave file /no/such/file.wav"},
  };
  // None of the refused calls changes the fixture mixer's channels or pool.
  for (const Case& c : cases) EXPECT_EQ(Error(c.call), c.text);
  EXPECT_EQ(mixer.Channels(), 31);
  EXPECT_EQ(mixer.Look().pool_free, TSoundMixer::kPoolSize);
}

TEST_F(MixerTest, DeviceFailuresAndInactiveMixer) {
  auto w = Sound(10, 1);
  mixer.SetActivated(false);
  EXPECT_FALSE(device.opened);
  EXPECT_EQ(Error([&] { mixer.Play(0, w.get(), 0, 0); }),
            "Wave device not allocated, call MixerActivate(hMixSession,TRUE)");
  // The open error number appears in the message, and a failed activation leaves the mixer
  // inactive.
  device.open_error = 7;
  EXPECT_EQ(Error([&] { mixer.SetActivated(true); }), "Failed to open waveform output device #7");
  EXPECT_FALSE(mixer.Activated());
  device.open_error = 0;
  mixer.SetActivated(true);
  device.submit_fails = true;
  EXPECT_EQ(Error([&] { mixer.Play(0, w.get(), 0, 0); }), "Failed to write block to device");
  device.supports = false;
  EXPECT_EQ(Error([&] { mixer.OpenWave("x.wav"); }), "The waveform device can\xB4t play this format");

  // With no channels open, Play refuses before it writes. Mask 255 opens eight channels.
  mixer.SetChannels(0);
  device.submit_fails = false;
  EXPECT_EQ(Error([&] { mixer.Play(0, w.get(), 0, 0); }),
            "You must open a channel before you can play a wave");
  mixer.SetChannels(255);
  EXPECT_EQ(mixer.Channels(), 255);
}

// Destroy closes the device and clears its session, so a new mixer can create and activate on the
// same device.
TEST_F(MixerTest, DestroyClosesEverythingAndFreesTheDevice) {
  auto w = Sound(9000, 99);
  mixer.Play(0, w.get(), 0, 0);
  mixer.Destroy();
  EXPECT_FALSE(device.opened);
  EXPECT_EQ(device.session, nullptr);
  TSoundMixer next;
  next.Create(device, IniFile());
  next.SetActivated(true);
  EXPECT_TRUE(next.Activated());
}

}  // namespace
}  // namespace kv::test
