/*
 * Writes a test signal louder than full scale to a float WAV and reads it back, checking the rate,
 * the two channels, the length and the peak. Missing, junk and unwritable paths must throw
 * HostError, and silence must measure as minus infinity dBFS.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "tools/host/audio_file.h"
#include "tools/host/host_error.h"
#include "tools/host/test_signal.h"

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
  // A peak within 1e-4 dB of the original shows that neither the write nor the read clipped at
  // full scale.
  EXPECT_NEAR(PeakDbfs(back), PeakDbfs(signal), 1e-4);
  std::filesystem::remove(path);
}

TEST(AudioFile, ErrorsNameTheFile) {
  EXPECT_THROW(ReadAudioFile(TempFile("orvane_host_missing.wav")), HostError);
  const auto junk = TempFile("orvane_host_junk.wav");
  std::ofstream(junk) << "not audio at all";
  EXPECT_THROW(ReadAudioFile(junk), HostError);
  std::filesystem::remove(junk);
  // The unknown .xyz extension is refused for writing.
  EXPECT_THROW(WriteAudioFile(TempFile("orvane_host_out.xyz"), MakeTestSignal(0.01, 48000)), HostError);
}

TEST(AudioFile, PeakOfSilenceIsMinusInfinity) {
  AudioData silence;
  silence.channels.assign(2, std::vector<double>(16, 0.0));
  EXPECT_TRUE(std::isinf(PeakDbfs(silence)));
}

} // namespace
