// The built VST3 module under a host that misuses it on purpose: hostile samples, its own control word,
// set-up at the wrong time, terminate without stopping, floods of parameter queues, calls on a fresh audio
// thread. Every output it renders is scanned for NaN, infinities and subnormal values.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "allocation_counter.h"
#include "framework/vst3/abi/vst3_abi.h"
#include "hostile_host.h"
#include "orvane_bundle.h"
#include "tools/host/loader/host_context.h"
#include "tools/host/loader/memory_stream.h"
#include "tools/host/loader/parameter_change_list.h"
#include "tools/host/loader/vst3_module.h"
#include "tools/host/loader/vst3_plugin.h"

namespace orvane::test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using orvane::host::ParameterChangeList;
using orvane::host::Vst3Module;
using orvane::host::Vst3Plugin;

constexpr int kBlock = 512;
constexpr ParamID kThreshold = 1;
constexpr ParamID kHostBypass = 6;

class HostileVst3Host : public ::testing::Test {
protected:
  HostileVst3Host() : module(OrvaneModulePath()), orvane(module.FirstAudioModuleClass()) {}
  HostileVst3Host(const HostileVst3Host&) = delete;
  HostileVst3Host& operator=(const HostileVst3Host&) = delete;
  ~HostileVst3Host() override { ExpectClean(scan); }

  std::unique_ptr<Vst3Plugin> Make() { return std::make_unique<Vst3Plugin>(module, orvane); }

  template <class Sample>
  StereoSamples<Sample> Render(Vst3Plugin& plugin, const StereoSamples<Sample>& input,
                               IParameterChanges* firstChanges = nullptr) {
    bool first = true;
    return RenderBlocks(input, kBlock, scan, [&](Sample** in, Sample** out, int frames) {
      EXPECT_EQ(plugin.Process(in, out, frames, first ? firstChanges : nullptr), kResultOk);
      first = false;
    });
  }

  // NaN, infinities, subnormal and huge samples in the middle of a sine, processed and through the host
  // bypass: the output stays clean and the sine after them comes through; NaN and infinities count as silence.
  template <class Sample>
  void CheckHostileSamples() {
    constexpr int32 kSize = sizeof(Sample) == sizeof(double) ? kSample64 : kSample32;
    const std::vector<double> signal = Sine(std::size_t{8} * kBlock, 0.9, 440.0, 48000.0);
    for (const HostileValue<Sample>& hostile : HostileValues<Sample>()) {
      for (const bool hostBypass : {false, true}) {
        SCOPED_TRACE(testing::Message() << hostile.what << (hostBypass ? ", host bypass" : ", processing"));
        ParameterChangeList bypass;
        bypass.Add(kHostBypass, 0, hostBypass ? 1.0 : 0.0);
        const auto plugin = Make();
        plugin->Start(48000.0, kBlock, kSize);
        const StereoSamples<Sample> output =
            Render(*plugin, Spoiled<Sample>(signal, 1000, 300, hostile.value), &bypass);
        const std::vector<double> tail(output.left.end() - kBlock, output.left.end());
        if (hostile.signalAfterComesThrough || hostBypass) {
          EXPECT_GT(PeakDb(tail), -6.0) << "the sine after them comes through";
        }
        if (hostile.actsAsSilence) {
          const auto reference = Make();
          reference->Start(48000.0, kBlock, kSize);
          const StereoSamples<Sample> silenced =
              Render(*reference, Spoiled<Sample>(signal, 1000, 300, Sample{}), &bypass);
          EXPECT_EQ(output.left, silenced.left) << "counts as silence";
          EXPECT_EQ(output.right, silenced.right);
        }
      }
    }
  }

  Vst3Module module;
  orvane::host::Vst3ClassInfo orvane;
  OutputScan scan;
};

template <class Sample>
StereoSamples<Sample> Stereo(const std::vector<double>& signal) {
  return Spoiled<Sample>(signal, 0, 0, Sample{});
}

// Each set-up rebuilds the DSP; the first samples after a rebuild are where the filters' smallest values
// show, and a float host must never meet one below the float range.
TEST_F(HostileVst3Host, OutputsStayCleanAfterEveryRebuild) {
  for (const int32 sampleSize : {kSample32, kSample64}) {
    const auto plugin = Make();
    for (const double rate : {44100.0, 48000.0, 96000.0, 44100.0}) {
      SCOPED_TRACE(testing::Message() << rate << " Hz, " << (sampleSize == kSample32 ? 32 : 64) << " bit");
      plugin->Start(rate, kBlock, sampleSize);
      const std::vector<double> signal = Sine(std::size_t{4} * kBlock, 0.5, 997.0, rate);
      if (sampleSize == kSample32) {
        Render(*plugin, Stereo<float>(signal));
      } else {
        Render(*plugin, Stereo<double>(signal));
      }
    }
  }
}

TEST_F(HostileVst3Host, HostileSamplesGiveCleanOutputIn64Bit) { CheckHostileSamples<double>(); }
TEST_F(HostileVst3Host, HostileSamplesGiveCleanOutputIn32Bit) { CheckHostileSamples<float>(); }

// Whatever the caller's flush modes, rounding and sticky flags, every call that may come on its audio thread
// hands them back exactly.
TEST_F(HostileVst3Host, CallerControlWordSurvivesEveryAudioThreadCall) {
  const ControlWordKeeper keeper;
  for (const int32 sampleSize : {kSample32, kSample64}) {
    const auto plugin = Make();
    plugin->Start(48000.0, kBlock, sampleSize);
    const std::vector<double> signal = Sine(kBlock, 0.9, 440.0, 48000.0);
    const StereoSamples<float> floats = Stereo<float>(signal);
    const StereoSamples<double> doubles = Stereo<double>(signal);
    std::vector<float> floatOut(kBlock);
    std::vector<double> doubleOut(kBlock);
    const float* floatIn[2] = {floats.left.data(), floats.right.data()};
    const double* doubleIn[2] = {doubles.left.data(), doubles.right.data()};
    float* floatOutputs[2] = {floatOut.data(), floatOut.data()};
    double* doubleOutputs[2] = {doubleOut.data(), doubleOut.data()};
    ParameterChangeList changes;
    changes.Add(kThreshold, 0, 0.3);
    IAudioProcessor& processor = *plugin->Processor();
    for (const unsigned word : kCallerControlWords) {
      SCOPED_TRACE(testing::Message() << std::hex << word << (sampleSize == kSample32 ? ", 32 bit" : ", 64 bit"));
      EXPECT_EQ(ControlWordAfter(word,
                                 [&] {
                                   if (sampleSize == kSample32) {
                                     plugin->Process(floatIn, floatOutputs, kBlock, &changes);
                                   } else {
                                     plugin->Process(doubleIn, doubleOutputs, kBlock, &changes);
                                   }
                                 }),
                word)
          << "process";
      EXPECT_EQ(ControlWordAfter(word, [&] { processor.setProcessing(0); }), word) << "setProcessing(0)";
      EXPECT_EQ(ControlWordAfter(word, [&] { processor.setProcessing(1); }), word) << "setProcessing(1)";
      scan.Add(floatOut);
      scan.Add(doubleOut);
    }
  }
}

// A set-up replaces the buffers processing uses: refused from activation on, so that a host that goes on
// processing (with or without setProcessing) never meets freed memory.
TEST_F(HostileVst3Host, SetupWhileActiveIsRefused) {
  const auto plugin = Make();
  plugin->Start(48000.0, kBlock, kSample32);
  const uint32 latency = plugin->Processor()->getLatencySamples();
  ProcessSetup bigger{kRealtime, kSample32, 4 * kBlock, 44100.0};
  EXPECT_EQ(plugin->Processor()->setupProcessing(&bigger), kResultFalse);
  ASSERT_EQ(plugin->Processor()->setProcessing(0), kResultOk);
  EXPECT_EQ(plugin->Processor()->setupProcessing(&bigger), kResultFalse) << "still active";
  EXPECT_EQ(plugin->Processor()->getLatencySamples(), latency);
  // Processing without setProcessing(1), blocks as long as the refused set-up announced.
  constexpr std::size_t kFrames = std::size_t{4} * kBlock;
  std::vector<float> in(kFrames, 0.5f), outLeft(kFrames), outRight(kFrames);
  const float* inputs[2] = {in.data(), in.data()};
  float* outputs[2] = {outLeft.data(), outRight.data()};
  EXPECT_EQ(plugin->Process(inputs, outputs, 4 * kBlock, nullptr), kResultOk);
  scan.Add(outLeft);
  scan.Add(outRight);

  ASSERT_EQ(plugin->Component()->setActive(0), kResultOk);
  EXPECT_EQ(plugin->Processor()->setupProcessing(&bigger), kResultOk);
  EXPECT_NE(plugin->Processor()->getLatencySamples(), latency) << "44.1 kHz: another oversampling factor";
}

// terminate on an active, processing component, then initialize: set-up and processing work as on a fresh
// component and sound the same.
TEST_F(HostileVst3Host, TerminatedAndInitialisedAgainWorksAsFresh) {
  const std::vector<double> signal = Sine(std::size_t{6} * kBlock, 1.5, 440.0, 44100.0);
  const auto used = Make();
  used->Start(48000.0, kBlock, kSample64);
  Render(*used, Stereo<double>(Sine(std::size_t{2} * kBlock, 0.8, 300.0, 48000.0)));
  IComponent& component = *used->Component();
  IAudioProcessor& processor = *used->Processor();
  ASSERT_EQ(component.terminate(), kResultOk);
  orvane::host::HostApplication application;
  ASSERT_EQ(component.initialize(&application), kResultOk);
  ProcessSetup setup{kRealtime, kSample64, kBlock, 44100.0};
  ASSERT_EQ(processor.setupProcessing(&setup), kResultOk);
  ASSERT_EQ(component.setActive(1), kResultOk);
  ASSERT_EQ(processor.setProcessing(1), kResultOk);

  const auto fresh = Make();
  fresh->Start(44100.0, kBlock, kSample64);
  EXPECT_EQ(processor.getLatencySamples(), fresh->Processor()->getLatencySamples());
  const StereoSamples<double> again = Render(*used, Stereo<double>(signal));
  const StereoSamples<double> expected = Render(*fresh, Stereo<double>(signal));
  EXPECT_EQ(again.left, expected.left);
  EXPECT_EQ(again.right, expected.right);
}

// Hosts may send a queue for every parameter they know of, ours or not: however many unknown queues come
// first, the known parameters' values are applied.
TEST_F(HostileVst3Host, UnknownParameterQueuesNeverCrowdOutKnownOnes) {
  const auto plugin = Make();
  plugin->Start(48000.0, kBlock, kSample64);
  constexpr int kUnknown = 600;
  ParameterChangeList changes(kUnknown + 2, 1);
  for (int i = 0; i < kUnknown; ++i) {
    ASSERT_TRUE(changes.Add(static_cast<ParamID>(1000 + i), 0, 0.5));
  }
  ASSERT_TRUE(changes.Add(kThreshold, 0, 0.85)); // -3 dB
  ASSERT_TRUE(changes.Add(kNoParamId, 0, 1.0));
  const std::vector<double> loud = Sine(std::size_t{4} * kBlock, 2.0, 440.0, 48000.0);
  const StereoSamples<double> output = Render(*plugin, Stereo<double>(loud), &changes);
  EXPECT_DOUBLE_EQ(plugin->Controller()->getParamNormalized(kThreshold), 0.85);
  const std::vector<double> last(output.left.end() - kBlock, output.left.end());
  EXPECT_NEAR(PeakDb(last), -3.0, 0.3);
}

// A host that passes more output channels than the plug-in can process gets every one of them written:
// silence, in both sample formats, however many there are.
TEST_F(HostileVst3Host, EveryOutputChannelIsWrittenHoweverMany) {
  for (const int32 sampleSize : {kSample32, kSample64}) {
    for (const int channels : {3, 64, 65, 200}) {
      SCOPED_TRACE(testing::Message() << channels << " channels, " << (sampleSize == kSample32 ? 32 : 64) << " bit");
      const auto plugin = Make();
      plugin->Start(48000.0, kBlock, sampleSize);
      const auto count = static_cast<std::size_t>(channels);
      std::vector<std::vector<float>> floats(count, std::vector<float>(kBlock, 0.25f));
      std::vector<std::vector<double>> doubles(count, std::vector<double>(kBlock, 0.25));
      std::vector<float*> floatPointers;
      std::vector<double*> doublePointers;
      for (std::size_t c = 0; c < count; ++c) {
        floatPointers.push_back(floats[c].data());
        doublePointers.push_back(doubles[c].data());
      }
      AudioBusBuffers in{};
      AudioBusBuffers out{};
      in.numChannels = 2;
      out.numChannels = channels;
      if (sampleSize == kSample32) {
        in.channelBuffers32 = floatPointers.data();
        out.channelBuffers32 = floatPointers.data(); // in place, as hosts may
      } else {
        in.channelBuffers64 = doublePointers.data();
        out.channelBuffers64 = doublePointers.data();
      }
      ProcessData data{};
      data.symbolicSampleSize = sampleSize;
      data.numSamples = kBlock;
      data.numInputs = 1;
      data.numOutputs = 1;
      data.inputs = &in;
      data.outputs = &out;
      EXPECT_EQ(plugin->Processor()->process(&data), kResultOk);
      for (std::size_t c = 0; c < count; ++c) {
        SCOPED_TRACE(c);
        if (sampleSize == kSample32) {
          EXPECT_EQ(std::count(floats[c].begin(), floats[c].end(), 0.0f), kBlock);
        } else {
          EXPECT_EQ(std::count(doubles[c].begin(), doubles[c].end(), 0.0), kBlock);
        }
      }
    }
  }
}

// The largest state the plug-in writes ("gain_mode" at its longest form) restores and reads back the same; a
// stream even one byte longer is refused before it is read through, whatever it holds, and changes nothing.
TEST_F(HostileVst3Host, StatesLongerThanAnyWeWriteAreRefusedUnread) {
  const auto plugin = Make();
  std::vector<std::uint8_t> state = plugin->SaveState();
  const std::vector<std::uint8_t> gainMode{0xa9, 'g', 'a', 'i', 'n', '_', 'm', 'o', 'd', 'e', 0x00};
  const auto at = std::search(state.begin(), state.end(), gainMode.begin(), gainMode.end());
  ASSERT_NE(at, state.end());
  const std::vector<std::uint8_t> longest{0xd2, 0x80, 0x00, 0x00, 0x00}; // the smallest 32-bit integer
  const auto value = (at - state.begin()) + 10;
  state.erase(state.begin() + value);
  state.insert(state.begin() + value, longest.begin(), longest.end());
  ASSERT_EQ(state.size(), 248u); // the document's 244 bytes and the host-bypass flag
  ASSERT_NO_THROW(plugin->LoadState(state));
  EXPECT_EQ(plugin->SaveState(), state);

  std::vector<std::uint8_t> longer = state;
  longer.push_back(0);
  orvane::host::MemoryStream oneMore(longer);
  EXPECT_EQ(plugin->Component()->setState(&oneMore), kResultFalse);

  // 50 MB of one long string: refused after reading little more than the longest state.
  std::vector<std::uint8_t> huge(std::size_t{50} * 1024 * 1024, 'a');
  const std::uint32_t length = static_cast<std::uint32_t>(huge.size() - 5);
  huge[0] = 0xdb; // str32
  for (int i = 0; i < 4; ++i)
    huge[static_cast<std::size_t>(i) + 1] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
  orvane::host::MemoryStream stream(std::move(huge));
  EXPECT_EQ(plugin->Component()->setState(&stream), kResultFalse);
  int64 position = 0;
  ASSERT_EQ(stream.tell(&position), kResultOk);
  EXPECT_LE(position, 248 + 4096);
  EXPECT_EQ(plugin->SaveState(), state) << "a refused state changes nothing";
}

// On a host's audio thread, new to the plug-in: every call it may make there allocates nothing, also right
// after a rebuild.
TEST_F(HostileVst3Host, AudioThreadCallsAllocateNothing) {
  const auto plugin = Make();
  plugin->Start(48000.0, kBlock, kSample32);
  plugin->Stop();
  plugin->Start(44100.0, kBlock, kSample32); // new units, new queues
  {
    tes::test::AllocationGuard guard;
    plugin->SaveState();
    ASSERT_GT(guard.Count(), 0u) << "the guard sees what the module allocates";
  }
  std::size_t allocations = 1;
  std::thread audio([&] {
    std::vector<float> left(kBlock, 0.5f), right(kBlock, -0.5f), outLeft(kBlock), outRight(kBlock);
    const float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    ParameterChangeList changes(8, 2);
    for (ParamID id = 0; id <= kHostBypass; ++id) {
      changes.Add(id, 0, id == kHostBypass ? 0.0 : 0.5);
    }
    tes::test::AllocationGuard guard;
    plugin->Process(in, out, kBlock, &changes);
    plugin->Flush(&changes);
    plugin->Processor()->setProcessing(0);
    plugin->Processor()->setProcessing(1);
    plugin->Process(in, out, kBlock, nullptr);
    allocations = guard.Count();
    scan.Add(outLeft);
  });
  audio.join();
  EXPECT_EQ(allocations, 0u);
}

} // namespace
} // namespace orvane::test
