// The built VST2 plug-in under a host that misuses it on purpose: hostile samples in both formats, its own
// control word, setParameter on its audio thread outside the process call, buffers far larger than the
// interface's for names, chunks that are no chunks. Every output it renders is scanned for NaN, infinities
// and subnormal values.

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "allocation_counter.h"
#include "framework/vst2/vst2_abi.h"
#include "hostile_host.h"
#include "tools/host/loader/host_error.h"
#include "tools/host/loader/vst2_module.h"
#include "tools/host/loader/vst2_plugin.h"

namespace orvane::test {
namespace {

using orvane::host::Vst2Module;
using orvane::host::Vst2Plugin;

constexpr int kBlock = 512;
constexpr int kThreshold = 1;

class HostileVst2Host : public ::testing::Test {
protected:
  HostileVst2Host() : module(ORVANE_VST2_MODULE) {}
  HostileVst2Host(const HostileVst2Host&) = delete;
  HostileVst2Host& operator=(const HostileVst2Host&) = delete;
  ~HostileVst2Host() override { ExpectClean(scan); }

  // Through processReplacing for float, processDoubleReplacing for double.
  template <class Sample>
  StereoSamples<Sample> Render(Vst2Plugin& plugin, const StereoSamples<Sample>& input) {
    vst2::AEffect& effect = plugin.Effect();
    return RenderBlocks(input, kBlock, scan, [&](Sample** in, Sample** out, int frames) {
      if constexpr (sizeof(Sample) == sizeof(double)) {
        effect.processDoubleReplacing(&effect, in, out, frames);
      } else {
        effect.processReplacing(&effect, in, out, frames);
      }
    });
  }

  void SetParameter(Vst2Plugin& plugin, int index, float value) {
    plugin.Effect().setParameter(&plugin.Effect(), index, value);
  }

  // NaN, infinities, subnormal and huge samples in the middle of a sine, processed and in the plug-in's own
  // bypass path: the output stays clean and the sine after them comes through; NaN and infinities count as
  // silence.
  template <class Sample>
  void CheckHostileSamples() {
    const std::vector<double> signal = Sine(std::size_t{8} * kBlock, 0.9, 440.0, 48000.0);
    for (const HostileValue<Sample>& hostile : HostileValues<Sample>()) {
      SCOPED_TRACE(hostile.what);
      Vst2Plugin plugin(module);
      plugin.Start(48000.0, kBlock);
      const StereoSamples<Sample> output = Render(plugin, Spoiled<Sample>(signal, 1000, 300, hostile.value));
      const std::vector<double> tail(output.left.end() - kBlock, output.left.end());
      if (hostile.signalAfterComesThrough) {
        EXPECT_GT(PeakDb(tail), -6.0) << "the sine after them comes through";
      }
      if (hostile.actsAsSilence) {
        Vst2Plugin reference(module);
        reference.Start(48000.0, kBlock);
        const StereoSamples<Sample> silenced = Render(reference, Spoiled<Sample>(signal, 1000, 300, Sample{}));
        EXPECT_EQ(output.left, silenced.left) << "counts as silence";
        EXPECT_EQ(output.right, silenced.right);
      }
    }
  }

  Vst2Module module;
  OutputScan scan;
};

template <class Sample>
StereoSamples<Sample> Stereo(const std::vector<double>& signal) {
  return Spoiled<Sample>(signal, 0, 0, Sample{});
}

TEST_F(HostileVst2Host, OutputsStayCleanAfterEveryRebuild) {
  Vst2Plugin plugin(module);
  for (const double rate : {44100.0, 48000.0, 96000.0, 44100.0}) {
    SCOPED_TRACE(rate);
    plugin.Start(rate, kBlock);
    const std::vector<double> signal = Sine(std::size_t{4} * kBlock, 0.5, 997.0, rate);
    Render(plugin, Stereo<float>(signal));
    Render(plugin, Stereo<double>(signal));
  }
}

TEST_F(HostileVst2Host, HostileSamplesGiveCleanOutputIn64Bit) { CheckHostileSamples<double>(); }
TEST_F(HostileVst2Host, HostileSamplesGiveCleanOutputIn32Bit) { CheckHostileSamples<float>(); }

// Whatever the caller's flush modes, rounding and sticky flags, every call that may come on its audio thread
// hands them back exactly.
TEST_F(HostileVst2Host, CallerControlWordSurvivesEveryAudioThreadCall) {
  const ControlWordKeeper keeper;
  Vst2Plugin plugin(module);
  plugin.Start(48000.0, kBlock);
  vst2::AEffect& effect = plugin.Effect();
  const std::vector<double> signal = Sine(kBlock, 0.9, 440.0, 48000.0);
  StereoSamples<float> floats = Stereo<float>(signal);
  StereoSamples<double> doubles = Stereo<double>(signal);
  std::vector<float> floatOut(kBlock);
  std::vector<double> doubleOut(kBlock);
  float* floatIn[2] = {floats.left.data(), floats.right.data()};
  double* doubleIn[2] = {doubles.left.data(), doubles.right.data()};
  float* floatOutputs[2] = {floatOut.data(), floatOut.data()};
  double* doubleOutputs[2] = {doubleOut.data(), doubleOut.data()};
  for (const unsigned word : kCallerControlWords) {
    SCOPED_TRACE(testing::Message() << std::hex << word);
    EXPECT_EQ(ControlWordAfter(word, [&] { effect.setParameter(&effect, kThreshold, 0.3f); }), word) << "setParameter";
    EXPECT_EQ(ControlWordAfter(word, [&] { effect.getParameter(&effect, kThreshold); }), word) << "getParameter";
    EXPECT_EQ(ControlWordAfter(word, [&] { effect.processReplacing(&effect, floatIn, floatOutputs, kBlock); }), word)
        << "processReplacing";
    EXPECT_EQ(ControlWordAfter(word, [&] { effect.processDoubleReplacing(&effect, doubleIn, doubleOutputs, kBlock); }),
              word)
        << "processDoubleReplacing";
    scan.Add(floatOut);
    scan.Add(doubleOut);
  }
}

// A host that automates from its audio thread between process calls: nothing allocates there, also for the
// first change of each parameter after a rebuild, and the change is in force for the next block.
TEST_F(HostileVst2Host, SetParameterOnTheAudioThreadAllocatesNothing) {
  Vst2Plugin plugin(module);
  {
    tes::test::AllocationGuard guard;
    plugin.SaveState();
    ASSERT_GT(guard.Count(), 0u) << "the guard sees what the module allocates";
  }
  const std::vector<double> loud = Sine(kBlock, 2.0, 440.0, 44100.0);
  for (const double rate : {48000.0, 44100.0}) {
    SCOPED_TRACE(rate);
    plugin.Stop();
    plugin.Start(rate, kBlock); // a rebuild: new units, new queues
    std::size_t allocations = 1;
    std::vector<double> left(loud), right(loud), outLeft(kBlock), outRight(kBlock);
    std::thread audio([&] {
      vst2::AEffect& effect = plugin.Effect();
      double* in[2] = {left.data(), right.data()};
      double* out[2] = {outLeft.data(), outRight.data()};
      tes::test::AllocationGuard guard;
      for (int index = 0; index < effect.numParams; ++index) {
        effect.setParameter(&effect, index, effect.getParameter(&effect, index));
      }
      effect.setParameter(&effect, kThreshold, 0.4f); // -12 dB
      for (int block = 0; block < 2; ++block) {
        effect.processDoubleReplacing(&effect, in, out, kBlock);
      }
      allocations = guard.Count();
    });
    audio.join();
    scan.Add(outLeft);
    scan.Add(outRight);
    EXPECT_EQ(allocations, 0u);
    EXPECT_NEAR(PeakDb(outLeft), -12.0, 0.3);
  }
}

// Hosts pass 64 bytes or more for a name: the whole name arrives, never more than 24 bytes with the
// terminator; the parameter properties carry it as their label and leave the rest of the host's record alone.
TEST_F(HostileVst2Host, NamesArriveWholeWithinTheirLimits) {
  Vst2Plugin plugin(module);
  const char* const names[] = {"drive", "threshold", "normalize", "compensate", "Hal:preserve", "Hal:saturate"};
  for (int index = 0; index < 6; ++index) {
    SCOPED_TRACE(names[index]);
    char name[128];
    std::memset(name, '#', sizeof name);
    plugin.Dispatch(vst2::effGetParamName, index, 0, name);
    EXPECT_STREQ(name, names[index]);
    EXPECT_EQ(std::count(name + vst2::kMaxParamNameLen, name + sizeof name, '#'),
              static_cast<std::ptrdiff_t>(sizeof name - vst2::kMaxParamNameLen));

    unsigned char record[160];
    std::memset(record, 0xA5, sizeof record);
    ASSERT_EQ(plugin.Dispatch(vst2::effGetParameterProperties, index, 0, record), 1);
    vst2::ParameterPropertiesHead head{};
    std::memcpy(&head, record, sizeof head);
    EXPECT_STREQ(head.label, names[index]);
    EXPECT_EQ(std::count(record + sizeof head, record + sizeof record, 0xA5),
              static_cast<std::ptrdiff_t>(sizeof record - sizeof head));
  }
}

TEST_F(HostileVst2Host, SetChunkAnswersWhetherItRestored) {
  Vst2Plugin source(module);
  Vst2Plugin target(module);
  SetParameter(source, kThreshold, 0.25f);
  std::vector<std::uint8_t> chunk = source.SaveState();
  const std::vector<std::uint8_t> before = target.SaveState();
  std::vector<std::uint8_t> garbage(chunk.size(), 0x5A);
  EXPECT_EQ(target.Dispatch(vst2::effSetChunk, 0, static_cast<vst2::IntPtr>(garbage.size()), garbage.data()), 0);
  EXPECT_EQ(target.SaveState(), before) << "a refused chunk changes nothing";
  std::vector<std::uint8_t> cut(chunk.begin(), chunk.begin() + 20);
  EXPECT_EQ(target.Dispatch(vst2::effSetChunk, 0, static_cast<vst2::IntPtr>(cut.size()), cut.data()), 0);
  EXPECT_EQ(target.Dispatch(vst2::effSetChunk, 0, static_cast<vst2::IntPtr>(chunk.size()), chunk.data()), 1);
  EXPECT_EQ(target.SaveState(), chunk);

  // orvane-host takes a nonzero answer as restored, and a zero one only when the state then reads back the same.
  Vst2Plugin other(module);
  EXPECT_THROW(other.LoadState(garbage), host::HostError);
  EXPECT_THROW(other.LoadState(cut), host::HostError);
  EXPECT_NO_THROW(other.LoadState(chunk));
  EXPECT_EQ(other.SaveState(), chunk);
}

} // namespace
} // namespace orvane::test
