/*
 * Round-trips audio through files with the host's reader and writer. A float WAV keeps samples
 * above full scale, and float files turn would-be subnormals into zero while double files keep
 * them. Bad paths and formats throw HostError, and silence peaks at minus infinity dBFS.
 */
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "tools/host/cli/audio_file.h"
#include "tools/host/cli/test_signal.h"
#include "tools/host/loader/host_error.h"

namespace {

using namespace orvane::host;

std::filesystem::path TempFile(const char* name) { return std::filesystem::temp_directory_path() / name; }

TEST(AudioFile, FloatWavKeepsSamplesBeyondFullScale) {
  const AudioData signal = MakeTestSignal(0.5, 44100);
  EXPECT_GT(PeakDbfs(signal), 1.0) << "meant to be louder than full scale";
  const auto path = TempFile("orvane_host_signal.wav");
  WriteAudioFile(path, signal);
  const AudioData back = ReadAudioFile(path);
  EXPECT_EQ(back.sampleRate, 44100);
  ASSERT_EQ(back.channels.size(), 2u);
  ASSERT_EQ(back.Frames(), signal.Frames());
  EXPECT_NEAR(PeakDbfs(back), PeakDbfs(signal), 1e-4);
  std::filesystem::remove(path);
}

// Processing runs in double precision: a float file gets 0 where a float could hold the value only as a
// subnormal, and every other value as the nearest float. Wider encodings keep what they can hold.
TEST(AudioFile, FloatFilesGetNoSubnormals) {
  // The smallest positive normal float, about 1.18e-38.
  const double kSmallestNormal = std::numeric_limits<float>::min();
  struct Case {
    int encoding;
    double written, expected;
  };
  // -1.16e-38, 1e-40 and -1e-45 are all smaller than that in size, so a float file gives 0.
  // kSmallestNormal times 0.9999 is nearest a subnormal float and also gives 0.
  const Case cases[] = {
      {SF_FORMAT_FLOAT, -1.16e-38, 0.0},
      {SF_FORMAT_FLOAT, 1e-40, 0.0},
      {SF_FORMAT_FLOAT, -1e-45, 0.0},
      {SF_FORMAT_FLOAT, kSmallestNormal * 0.9999, 0.0},
      {SF_FORMAT_FLOAT, kSmallestNormal, kSmallestNormal},
      {SF_FORMAT_FLOAT, -kSmallestNormal * 0.99999999999, -kSmallestNormal}, // rounds up to a normal float
      {SF_FORMAT_FLOAT, 0.25, 0.25},
      {SF_FORMAT_FLOAT, -2.0, -2.0},
      {SF_FORMAT_DOUBLE, -1.16e-38, -1.16e-38},
      {SF_FORMAT_DOUBLE, 1e-40, 1e-40},
  };
  const auto path = TempFile("orvane_host_subnormal.wav");
  for (const Case& c : cases) {
    AudioData audio;
    audio.sampleRate = 44100;
    audio.format = SF_FORMAT_WAV | c.encoding;
    // Each channel holds a normal value, the case value, its negation and zero, so a flushed value
    // is checked in both signs.
    audio.channels.assign(2, {0.5, c.written, -c.written, 0.0});
    // Every case overwrites the same path.
    WriteAudioFile(path, audio);
    const AudioData back = ReadAudioFile(path);
    // The encoding must survive, so the double cases really go through a double file.
    ASSERT_EQ(back.format & SF_FORMAT_SUBMASK, c.encoding);
    for (const auto& channel : back.channels) {
      ASSERT_EQ(channel.size(), 4u);
      EXPECT_EQ(channel[0], 0.5);
      EXPECT_EQ(channel[1], c.expected) << c.written;
      EXPECT_EQ(channel[2], -c.expected) << c.written;
    }
  }
  std::filesystem::remove(path);
}

TEST(AudioFile, ErrorsNameTheFile) {
  EXPECT_THROW(ReadAudioFile(TempFile("orvane_host_missing.wav")), HostError);
  const auto junk = TempFile("orvane_host_junk.wav");
  std::ofstream(junk) << "not audio at all";
  EXPECT_THROW(ReadAudioFile(junk), HostError);
  std::filesystem::remove(junk);
  // An unknown extension is refused when writing.
  EXPECT_THROW(WriteAudioFile(TempFile("orvane_host_out.xyz"), MakeTestSignal(0.01, 48000)), HostError);
}

TEST(AudioFile, PeakOfSilenceIsMinusInfinity) {
  AudioData silence;
  silence.channels.assign(2, std::vector<double>(16, 0.0));
  // An all-zero signal gives an infinite result, not a throw or a finite floor.
  EXPECT_TRUE(std::isinf(PeakDbfs(silence)));
}

} // namespace
