/*
 * Tests the wave loader, the format converter and the mixer settings reader. ParseWave is fed
 * MakeWav images, hand-edited at fixed offsets, and each outcome is checked as an exact
 * EMixerError text. ConvertToOutput is checked byte for byte on small inputs. ReadMixerSettings,
 * SettingsDevice and DeviceRefused are run over INI texts and checked against expected results.
 */
#include "sound/wave_file.h"

#include <gtest/gtest.h>

#include "sound/mixer_error.h"
#include "sound/mixer_settings.h"
#include "sound_fixture.h"

namespace kv::test {
namespace {

// The output format every loaded wave is converted to: mono, 11025 Hz, 8 bits.
const WaveFormat k11025{1, 11025, 8};

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += char(v);
  return s;
}

// Returns the loader's error text, or an empty string when the file parses.
std::string LoadError(const std::string& file) {
  try {
    ParseWave(file, "t.wav", k11025);
  } catch (const EMixerError& e) {
    return e.what();
  }
  return "";
}

// In a MakeWav image, offset 4 holds the RIFF size, 12 the "fmt " id, 16 the format chunk size, 36
// the "data" id and 40 the data size. Data starts at 44, so cutting at 36 removes the data chunk.
// A RIFF size larger than the file is accepted.
TEST(WaveFile, CraftedFilesGetTheLoadersTexts) {
  const std::string good = MakeWav(1, 11025, 8, "abcd");
  std::string no_fmt = good;
  no_fmt.replace(12, 4, "junk");
  std::string short_fmt = good;
  short_fmt[16] = 14;
  std::string huge_data = good;
  // 0x80000000 bytes, which is more than the file holds.
  huge_data.replace(40, 4, Bytes({0, 0, 0, 0x80}));  // two gigabytes claimed
  std::string huge_riff = good;
  huge_riff.replace(4, 4, Bytes({0xFF, 0xFF, 0xFF, 0xFF}));
  struct Case {
    const char* what;
    std::string file;
    const char* error;
  } cases[] = {
      {"empty", "", "This is not a WAVE file"},
      {"other RIFF form", std::string("RIFF\x04\0\0\0AVI ", 12), "This is not a WAVE file"},
      {"no format chunk", no_fmt, "WAVE file is corrupted"},
      {"short format chunk", short_fmt, "Failed to read format chunk"},
      {"not PCM", MakeWav(1, 11025, 8, "abcd", 3), "The file is not a PCM file"},
      {"no data chunk", good.substr(0, 36), "WAVE file has no data chunk"},
      {"empty data chunk", MakeWav(1, 11025, 8, ""), "The data chunk has no data"},
      {"data larger than the file", huge_data, "Failed to read data chunk"},
      {"24-bit", MakeWav(1, 11025, 24, "abcdef"), "File format not supported"},
      {"no channels", MakeWav(0, 11025, 8, "abcd"), "File format not supported"},
      {"six channels", MakeWav(6, 11025, 8, "abcdef"), "File format not supported"},
      {"rate 0", MakeWav(1, 0, 8, "abcd"), "File format not supported"},
      {"one byte of 16-bit data", MakeWav(1, 22050, 16, "a"), "Failed to convert wave format"},
      {"rate 1 stretched past memory", MakeWav(1, 1, 8, std::string(10000, 'x')),
       "Unable to allocate memory for waveform data.  Try making more memory available by "
       "closing other applications."},
      {"RIFF size beyond the file", huge_riff, ""},
      {"absurd rate", MakeWav(1, 2000000000, 8, std::string(100, 'x')), "Failed to convert wave format"},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadError(c.file), c.error) << c.what;
}

// A WAVE_FORMAT_EXTENSIBLE file, as common tools write plain 16-bit
// files: the 40-byte format chunk whose sub-format GUID begins with `sub`.
std::string ExtensibleWav(int channels, int rate, int bits, const std::string& data, int sub) {
  // Writes `v` as `bytes` little-endian bytes, the same as MakeWav's helper.
  auto le = [](std::uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
    return s;
  };
  const int align = channels * bits / 8;
  const std::string guid_tail = Bytes({0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71});
  // The 40-byte chunk is the 16 plain fields, a 2-byte extension size of 22, then the 22 extension
  // bytes.
  const std::string fmt = le(0xFFFE, 2) + le(channels, 2) + le(rate, 4) + le(rate * align, 4) + le(align, 2) +
                          le(bits, 2) + le(22, 2) + le(bits, 2) + le(3, 4) + le(sub, 2) + guid_tail;
  const std::string body = "WAVE" + std::string("fmt ") + le(40, 4) + fmt + "data" +
                           le(std::uint32_t(data.size()), 4) + data;
  return "RIFF" + le(std::uint32_t(body.size()), 4) + body;
}

TEST(WaveFile, ExtensiblePcmPlaysAsPlainPcm) {
  const std::string stereo16 = Bytes({0x00, 0x10, 0x00, 0x30, 0x00, 0xF0, 0x00, 0xD0});
  const auto plain = ParseWave(MakeWav(2, 22050, 16, stereo16), "a.wav", k11025);
  const auto extensible = ParseWave(ExtensibleWav(2, 22050, 16, stereo16, 1), "a.wav", k11025);
  // Sub-format 1 must give the same converted bytes as a plain PCM file and report the original
  // format.
  EXPECT_EQ(extensible->data, plain->data);
  EXPECT_EQ(extensible->format, (WaveFormat{2, 22050, 16}));
  // Float samples inside the same chunk are still not PCM.
  EXPECT_EQ(LoadError(ExtensibleWav(1, 11025, 32, "abcdabcd", 3)), "The file is not a PCM file");
}

TEST(WaveFile, ASoundPastWhatIsLeftIsRefusedBeforeItIsConverted) {
  // 1,400 bytes declared at 1 Hz become 1,400 x 11025 bytes: over 15 MB.
  const std::string one_hertz = MakeWav(1, 1, 8, std::string(1400, 'x'));
  // The fourth ParseWave argument limits the converted size. A limit of exactly 15,435,000 bytes
  // passes, and one byte less is refused with the allocation text.
  EXPECT_EQ(ConvertedLength(1400, WaveFormat{1, 1, 8}, 11025), 1400u * 11025u);
  EXPECT_NO_THROW(ParseWave(one_hertz, "a.wav", k11025, 1400u * 11025u));
  try {
    ParseWave(one_hertz, "a.wav", k11025, 1400u * 11025u - 1);
    ADD_FAILURE() << "converted past what was left";
  } catch (const EMixerError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Unable to allocate memory", 0), 0u) << e.what();
  }
}

TEST(WaveFile, OddChunksAreSkippedWordAligned) {
  std::string file = MakeWav(1, 11025, 8, "xyz");
  // A LIST chunk with an odd size of 3 is followed by a pad byte, adding 12 bytes in all. The RIFF
  // size grows by the same amount.
  file.insert(12, std::string("LIST\x03\0\0\0abc\0", 12));
  file[4] = char(file[4] + 12);
  auto w = ParseWave(file, "/some/folder/a_long_sound_name.wav", k11025);
  EXPECT_EQ(std::string(w->data.begin(), w->data.end()), "xyz");
  // The name keeps only the file stem, cut to 15 characters.
  EXPECT_EQ(w->name, "a_long_sound_na");
  EXPECT_EQ(w->format, k11025);
}

TEST(WaveFile, ConversionToEightBitMono) {
  auto s16 = [](std::initializer_list<int> v) {
    std::string s;
    // Splits each 16-bit sample into its low byte and then its high byte.
    for (int x : v) s += Bytes({x & 0xFF, (x >> 8) & 0xFF});
    return s;
  };
  struct Case {
    const char* what;
    std::string data;
    WaveFormat from;
    int rate;
    // For the first case, frames (0,0) and (7FFF,7FFF) become 128 and 255, which average to 191.
    // The final group copies its first frame, -32768, which becomes 0. In the stereo case,
    // (100+200)/2 = 150 and (0+255)/2 = 127.
    std::vector<std::uint8_t> out;
  } cases[] = {
      {"16-bit stereo 22050 to 11025: half the frames",
       s16({0, 0, 0x7FFF, 0x7FFF, -32768, -32768, 256, 768}), {2, 22050, 16}, 11025,
       {191, 0}},
      {"8000 is factor 1", "abcd", {1, 8000, 8}, 11025, {'a', 'b', 'c', 'd'}},
      {"stereo averaged", Bytes({100, 200, 0, 255}), {2, 11025, 8}, 11025, {150, 127}},
      {"up by 4 steps linearly, last repeated", Bytes({100, 140}), {1, 11025, 8}, 44100,
       {100, 110, 120, 130, 140, 140, 140, 140}},
      {"down by 2: group averages, last copies its first", Bytes({100, 110, 50, 70, 200, 0}),
       {1, 22050, 8}, 11025, {105, 60, 200}},
      {"same format untouched", "q", {1, 22050, 8}, 22050, {'q'}},
  };
  for (const Case& c : cases) {
    const auto out = ConvertToOutput(c.data, c.from, c.rate);
    EXPECT_EQ(out, c.out) << c.what;
  }
}

// Values outside the accepted ranges fall back to the results this table lists. Section and key
// names match in any case, and a device's own section overrides [default] where its value is
// usable.
TEST(MixerSettings, DefaultsOverridesAndClamps) {
  struct Case {
    const char* ini;
    int blocks, len, rate, remix, good_pos;
  } cases[] = {
      {"", 3, 2048, 11025, 1, 0},
      {"garbage\n[default\n=5\n[default]\nWaveBlocks\n", 3, 2048, 11025, 1, 0},
      {"[default]\nSamplesPerSec=22\n", 3, 4096, 22050, 1, 0},
      {"[default]\nSamplesPerSec=44\n", 3, 4096, 44100, 1, 0},
      {"[default]\nSamplesPerSec=48\n", 3, 2048, 11025, 1, 0},
      {"[DEFAULT]\r\nwaveblocks = 9\r\nWaveBlockLen=1000\r\n", 6, 1000, 11025, 1, 0},
      {"[default]\nWaveBlocks=1\nWaveBlockLen=513\n", 2, 512, 11025, 1, 0},
      {"[default]\nWaveBlockLen=100\n", 3, 512, 11025, 1, 0},
      {"[default]\nWaveBlockLen=70001\n", 3, 4096, 11025, 1, 0},
      {"[default]\nWaveBlockLen=65538\n", 3, 2048, 11025, 1, 0},
      {"[default]\nWaveBlockLen=-4\n", 3, 4096, 11025, 1, 0},
      {"[default]\nWaveBlockLen=99999999999999999999\n", 3, 4096, 11025, 1, 0},
      {"[default]\nSamplesPerSec=44\nWaveBlocks=2\nWaveBlockLen=512\nRemix=2\n", 2, 512, 44100, 2, 0},
      {"[default]\nWaveBlockLen=600\nGoodWavePos=1\n[Fake Device]\nWaveBlocks=4\nWaveBlockLen=0\n",
       4, 600, 11025, 1, 1},
      {"[Fake Device]\nWaveBlockLen=1024\nSamplesPerSec=44\nGoodWavePos=1\n[Other]\nWaveBlocks=5\n",
       3, 1024, 44100, 1, 1},
  };
  for (const Case& c : cases) {
    const MixerSettings s = ReadMixerSettings(IniFile(c.ini), "Fake Device");
    EXPECT_EQ(s.block_count, c.blocks) << c.ini;
    EXPECT_EQ(s.block_len, c.len) << c.ini;
    EXPECT_EQ(s.samples_per_sec, c.rate) << c.ini;
    EXPECT_EQ(s.remix, c.remix) << c.ini;
    EXPECT_EQ(s.good_wave_pos, c.good_pos) << c.ini;
  }
}

TEST(MixerSettings, DeviceChoiceAndRefusal) {
  EXPECT_EQ(SettingsDevice(IniFile(), 1), 0);
  // With one device, WaveOutDevice=1 gives -1. With two devices, it selects device 1. With no
  // setting, device 0 is used.
  EXPECT_EQ(SettingsDevice(IniFile("[general]\nWaveOutDevice=1\n"), 1), -1);
  EXPECT_EQ(SettingsDevice(IniFile("[general]\nWaveOutDevice=1\n"), 2), 1);
  // The device name matches in any case. A value of 0 does not refuse the device.
  EXPECT_TRUE(DeviceRefused(IniFile("[not compatible]\nfake device=1\n"), "Fake Device"));
  EXPECT_FALSE(DeviceRefused(IniFile("[not compatible]\nFake Device=0\n"), "Fake Device"));
}

}  // namespace
}  // namespace kv::test
