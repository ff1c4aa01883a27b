// The streamed render against a plug-in whose output is known exactly: a pure delay that reports its delay
// as latency. Compensated, the output must equal the input sample for sample, whatever the block size,
// the latency, the length and the channel count.

#include <gtest/gtest.h>

#include <sndfile.h>

#include <filesystem>
#include <vector>

#include "scratch_folder.h"
#include "tools/host/cli/audio_file.h"
#include "tools/host/cli/audio_reader.h"
#include "tools/host/cli/audio_writer.h"
#include "tools/host/cli/offline_render.h"
#include "tools/host/loader/host_error.h"

namespace {

using namespace orvane::host;
namespace fs = std::filesystem;

// Delays each of two channels by a fixed number of samples through a queue and reports that number
// as latency. A compensated render must therefore return the input exactly.
class DelayPlugin final : public PluginInstance {
public:
  explicit DelayPlugin(int latency) : latency_(latency) {}

  void PrintInfo(std::ostream&) override {}
  void SetParameter(const std::string&, const std::string&) override {}
  // Each line starts as latency zeros. Process always pushes one sample before taking one, so the
  // line keeps that length and output lags input by exactly latency. With latency 0 each sample
  // comes straight back.
  void Start(double, int maxBlockSize) override {
    maxBlockSize_ = maxBlockSize;
    for (auto& line : lines_)
      line.assign(static_cast<std::size_t>(latency_), 0.0);
  }
  int LatencySamples() override { return latency_; }
  void Process(const double* const* input, double* const* output, int frames) override {
    // The render must never pass more frames than the block size given to Start.
    ASSERT_LE(frames, maxBlockSize_);
    for (int c = 0; c < 2; ++c) {
      std::vector<double>& line = lines_[c];
      for (int i = 0; i < frames; ++i) {
        line.push_back(input[c][i]);
        output[c][i] = line.front();
        line.erase(line.begin());
      }
    }
  }
  std::vector<std::uint8_t> SaveState() override { return {}; }
  void LoadState(std::span<const std::uint8_t>) override {}

private:
  int latency_;
  int maxBlockSize_ = 0;
  std::vector<double> lines_[2];
};

// Channel 0 is a sawtooth rising from 0 towards 1 with period 977, and other channels are its
// negation. Frame 978 holds 1/977, so a shift of even one sample shows.
AudioData Ramp(int channels, long long frames) {
  AudioData audio;
  audio.sampleRate = 48000;
  audio.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  audio.channels.assign(static_cast<std::size_t>(channels), std::vector<double>(static_cast<std::size_t>(frames)));
  for (long long i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c)
      audio.channels[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] = (c == 0 ? 1 : -1) * (i % 977) / 977.0;
  }
  return audio;
}

class OfflineRender : public ::testing::Test {
protected:
  // Writes a stereo file at the input's rate and format, checks the reported latency, commits,
  // then reads back what reached the disk.
  AudioData Render(const fs::path& inputPath, int latency, int blockSize) const {
    DelayPlugin plugin(latency);
    AudioReader input(inputPath);
    AudioWriter output(dir / "out.wav", input.SampleRate(), 2, input.Format());
    const RenderSummary summary = RenderOffline(plugin, input, output, blockSize);
    EXPECT_EQ(summary.latencySamples, latency);
    output.Commit();
    return ReadAudioFile(dir / "out.wav");
  }

  // Declared before dir, so the folder exists by the time dir binds to its path.
  const orvane::test::ScratchFolder scratch{"orvane_render"};
  const fs::path& dir = scratch.Path();
};

TEST_F(OfflineRender, CompensatedOutputEqualsTheInputForAnyBlockLatencyAndLength) {
  for (const int channels : {1, 2}) {
    for (const long long frames : {1LL, 4097LL, 10000LL}) {
      WriteAudioFile(dir / "in.wav", Ramp(channels, frames));
      // The output is compared with this read-back copy, not the ramp, because the float file
      // rounds the ramp's doubles.
      const AudioData in = ReadAudioFile(dir / "in.wav"); // as float stores it
      for (const int latency : {0, 330, 5000}) {
        // One-sample blocks, an odd size, sizes around 4096 and a block larger than any input.
        // Latency 5000 also exceeds the 1- and 4097-frame inputs.
        for (const int blockSize : {1, 7, 4096, 4097, 65536}) {
          const AudioData out = Render(dir / "in.wav", latency, blockSize);
          const std::string context = std::to_string(channels) + " channels, " + std::to_string(frames) +
                                      " frames, latency " + std::to_string(latency) + ", block " +
                                      std::to_string(blockSize);
          ASSERT_EQ(out.channels.size(), 2u) << context;
          ASSERT_EQ(out.Frames(), frames) << context;
          for (std::size_t c = 0; c < 2; ++c) {
            // A mono input must come out on both channels.
            const std::vector<double>& expected = in.channels[channels == 1 ? 0 : c];
            ASSERT_EQ(out.channels[c], expected) << context << ", channel " << c;
          }
        }
      }
    }
  }
}

TEST_F(OfflineRender, MoreThanTwoChannelsAreRefusedBeforeThePlugInStarts) {
  WriteAudioFile(dir / "surround.wav", Ramp(3, 100));
  AudioReader input(dir / "surround.wav");
  // The three-channel file is refused by the check alone, and no plug-in is created.
  EXPECT_THROW(CheckRenderableChannels(input), HostError);
}

} // namespace
