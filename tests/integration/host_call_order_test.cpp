// The built plug-in driven the way real hosts drive it: their call order, parameter flushes, both sample
// sizes, automation, state moved between instances, latency and the host bypass.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "framework/vst3/abi/vst3_abi.h"
#include "orvane_bundle.h"
#include "tools/host/loader/host_context.h"
#include "tools/host/loader/memory_stream.h"
#include "tools/host/loader/parameter_change_list.h"
#include "tools/host/loader/vst3_module.h"
#include "tools/host/loader/vst3_plugin.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using orvane::host::ComponentHandler;
using orvane::host::HostApplication;
using orvane::host::MemoryStream;
using orvane::host::ParameterChangeList;
using orvane::host::Vst3Module;
using orvane::host::Vst3Plugin;

// Sample rate that Signal computes its phase with and that every Start call passes, so a sine's
// frequency is only what the test asks for when the plug-in also runs at this rate.
constexpr double kRate = 48000.0;
// Block size of each Process call in Render and the block size passed to Start; a render whose
// length is not a multiple gets one short last block.
constexpr int kBlock = 256;

// A loud stereo test signal: two sines with peaks near +6 dBFS.
std::vector<double> Signal(int frames, double frequency, double amplitude = 2.0) {
  // Sample i is amplitude·sin(2π·frequency·i/kRate); with the default amplitude 2.0 the peaks go
  // above full scale, so the limiter has work to do.
  std::vector<double> samples(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    samples[static_cast<std::size_t>(i)] = amplitude * std::sin(2.0 * std::numbers::pi * frequency * i / kRate);
  }
  return samples;
}

struct Stereo {
  std::vector<double> left;
  std::vector<double> right;
};

// Runs `input` through the plug-in in blocks of kBlock, `changes` delivered with the first block.
template <class Sample>
Stereo Render(Vst3Plugin& plugin, const Stereo& input, ParameterChangeList* changes = nullptr) {
  const int frames = static_cast<int>(input.left.size());
  // Output is kept in doubles whatever Sample is, so a float render and a double render can be
  // subtracted sample by sample.
  Stereo output{std::vector<double>(input.left.size()), std::vector<double>(input.left.size())};
  // One set of kBlock-long scratch buffers serves every block; in a short last block only the
  // first `count` entries are filled and copied back.
  std::vector<Sample> inLeft(kBlock), inRight(kBlock), outLeft(kBlock), outRight(kBlock);
  // The pointer arrays are built once and stay valid for the whole render because the vectors are
  // never resized.
  const Sample* in[2] = {inLeft.data(), inRight.data()};
  Sample* out[2] = {outLeft.data(), outRight.data()};
  for (int start = 0; start < frames; start += kBlock) {
    // For 48000 frames this gives 187 full blocks and then one of 48000 − 187·256 = 128 frames.
    const int count = std::min(kBlock, frames - start);
    const auto first = static_cast<std::size_t>(start);
    const auto samples = static_cast<std::size_t>(count);
    for (std::size_t i = 0; i < samples; ++i) {
      inLeft[i] = static_cast<Sample>(input.left[first + i]);
      inRight[i] = static_cast<Sample>(input.right[first + i]);
    }
    // Only the block at start 0 carries the changes, so a list of points is applied once and not
    // again in every later block.
    EXPECT_EQ(plugin.Process(in, out, count, start == 0 ? changes : nullptr), kResultOk);
    for (std::size_t i = 0; i < samples; ++i) {
      output.left[first + i] = outLeft[i];
      output.right[first + i] = outRight[i];
    }
  }
  return output;
}

// Largest magnitude from index `from` to the end; it is 0 for an empty range, and the callers'
// log10 would then give minus infinity.
double Peak(const std::vector<double>& samples, std::size_t from = 0) {
  double peak = 0;
  for (std::size_t i = from; i < samples.size(); ++i)
    peak = std::max(peak, std::abs(samples[i]));
  return peak;
}

class OrvaneHostTest : public ::testing::Test {
protected:
  // `module` is declared before `orvane`, so it is constructed first, and the class lookup can use
  // it; Make builds every instance from these two members.
  OrvaneHostTest() : module(orvane::test::OrvaneModulePath()), orvane(module.FirstAudioModuleClass()) {}

  std::unique_ptr<Vst3Plugin> Make() { return std::make_unique<Vst3Plugin>(module, orvane); }
  // Finds a parameter by its title; what an unknown title does depends on FindParameter.
  static ParamID Id(const Vst3Plugin& plugin, const char* name) { return plugin.FindParameter(name).id; }

  Vst3Module module;
  orvane::host::Vst3ClassInfo orvane;
};

TEST_F(OrvaneHostTest, SixParametersThenTheHostBypass) {
  const auto plugin = Make();
  const auto parameters = plugin->Parameters();
  // Six parameters of the plug-in's own plus the host bypass in seventh place; later tests send
  // bypass changes to id 6.
  ASSERT_EQ(parameters.size(), 7u);
  const char* names[] = {"drive", "threshold", "normalize", "compensate", "Hal:preserve", "Hal:saturate"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(parameters[static_cast<std::size_t>(i)].title, names[i]);
    // Ids match list positions 0 to 5, which is why the Ardour test can address threshold as id 1.
    EXPECT_EQ(parameters[static_cast<std::size_t>(i)].id, static_cast<ParamID>(i));
    EXPECT_NE(parameters[static_cast<std::size_t>(i)].flags & ParameterInfo::kCanAutomate, 0);
  }
  EXPECT_NE(parameters[6].flags & ParameterInfo::kIsBypass, 0);
  const auto& threshold = parameters[1];
  EXPECT_DOUBLE_EQ(threshold.minimum, -20.0);
  EXPECT_DOUBLE_EQ(threshold.maximum, 0.0);
  // The default normalised value must map back to −1 dB on the −20..0 dB range, the default that
  // the automation test relies on.
  EXPECT_NEAR(plugin->Controller()->normalizedParamToPlain(threshold.id, threshold.defaultNormalized), -1.0, 1e-9);
  EXPECT_EQ(threshold.units, "dB");
}

// What Ardour does, in its order: initialise the component and, through the same object, the controller
// again; state sync; set-up; a parameter flush without buffers; blocks; teardown.
TEST_F(OrvaneHostTest, ArdourStyleCallOrderWorks) {
  // The handler gets the controller's callbacks; its reference count is checked at the end to show
  // the plug-in let go of it.
  HostApplication application;
  ComponentHandler handler;
  void* object = nullptr;
  // The component is created straight from the factory instead of through Vst3Plugin, so each step
  // of the host's sequence is made here by hand.
  ASSERT_EQ(module.Factory()->createInstance(reinterpret_cast<const char*>(orvane.cid.data()), AsTuid(IComponent::kIid),
                                             &object),
            kResultOk);
  auto* component = static_cast<IComponent*>(object);
  ASSERT_EQ(component->setIoMode(kSimple), kResultOk);
  ASSERT_EQ(component->initialize(&application), kResultOk);
  void* asController = nullptr;
  // The controller comes from the same object through queryInterface, so the initialize below is a
  // second one on an object that is already initialised.
  ASSERT_EQ(component->queryInterface(AsTuid(IEditController::kIid), &asController), kResultOk);
  auto* controller = static_cast<IEditController*>(asController);
  EXPECT_EQ(controller->initialize(&application), kResultOk) << "a second initialise is harmless";
  void* asProcessor = nullptr;
  ASSERT_EQ(component->queryInterface(AsTuid(IAudioProcessor::kIid), &asProcessor), kResultOk);
  auto* processor = static_cast<IAudioProcessor*>(asProcessor);
  ASSERT_EQ(controller->setComponentHandler(&handler), kResultOk);

  EXPECT_EQ(component->getBusCount(kEvent, kInput), 0);
  BusInfo bus{};
  ASSERT_EQ(component->getBusInfo(kAudio, kInput, 0, &bus), kResultOk);
  EXPECT_EQ(bus.channelCount, 2);
  SpeakerArrangement stereo = SpeakerArr::kStereo;
  EXPECT_EQ(processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultTrue);
  // 44100 Hz, 32-bit samples and at most 1024 frames, a rate the other tests, which run at kRate,
  // do not cover.
  ProcessSetup setup{kRealtime, kSample32, 1024, 44100.0};
  ASSERT_EQ(processor->setupProcessing(&setup), kResultOk);
  EXPECT_EQ(component->activateBus(kAudio, kInput, 0, 1), kResultOk);
  EXPECT_EQ(component->activateBus(kAudio, kOutput, 0, 1), kResultOk);
  EXPECT_EQ(processor->canProcessSampleSize(kSample32), kResultTrue);

  MemoryStream state;
  ASSERT_EQ(component->getState(&state), kResultOk);
  // getState leaves the stream positioned after what it wrote; without this rewind,
  // setComponentState would start reading at the end.
  ASSERT_EQ(state.seek(0, IBStream::kIBSeekSet, nullptr), kResultOk);
  EXPECT_EQ(controller->setComponentState(&state), kResultOk);
  EXPECT_EQ(controller->getParameterCount(), 7);

  ASSERT_EQ(component->setActive(1), kResultOk);
  // Latency is read after activation and before any audio, then compared after eight blocks to
  // show that processing leaves it unchanged.
  const uint32 latency = processor->getLatencySamples();
  ASSERT_EQ(processor->setProcessing(1), kResultOk);

  ParameterChangeList changes;
  changes.Add(1, 0, 0.5); // threshold -10 dB
  // numSamples stays 0 and there are no buses: this call carries only the parameter change, the
  // way hosts flush parameters.
  ProcessData flush{};
  flush.symbolicSampleSize = kSample32;
  flush.inputParameterChanges = &changes;
  ASSERT_EQ(processor->process(&flush), kResultOk);
  // The value the processor received must show up on the controller side.
  EXPECT_DOUBLE_EQ(controller->getParamNormalized(1), 0.5);

  std::vector<float> left(1024, 0.5f), right(1024, -0.5f);
  float* channels[2] = {left.data(), right.data()};
  AudioBusBuffers buses[2]{};
  buses[0].numChannels = buses[1].numChannels = 2;
  // Input and output share channel pointers, so the plug-in overwrites its input while it reads
  // it.
  buses[0].channelBuffers32 = buses[1].channelBuffers32 = channels; // in place, as some hosts do
  ProcessData data{};
  data.symbolicSampleSize = kSample32;
  data.numSamples = 1024;
  data.numInputs = data.numOutputs = 1;
  data.inputs = &buses[0];
  data.outputs = &buses[1];
  // Eight blocks of constant +0.5 and −0.5; every output sample must come out finite.
  for (int block = 0; block < 8; ++block)
    ASSERT_EQ(processor->process(&data), kResultOk);
  for (float sample : left)
    ASSERT_TRUE(std::isfinite(sample));
  EXPECT_EQ(processor->getLatencySamples(), latency);

  EXPECT_EQ(processor->setProcessing(0), kResultOk);
  EXPECT_EQ(component->setActive(0), kResultOk);
  EXPECT_EQ(controller->setComponentHandler(nullptr), kResultOk);
  EXPECT_EQ(controller->terminate(), kResultOk);
  EXPECT_EQ(component->terminate(), kResultOk);
  // createInstance and the two queryInterface calls left three references on the one object; after
  // these two releases, this last one must free it.
  controller->release();
  processor->release();
  EXPECT_EQ(component->release(), 0u);
  // Passing nullptr to setComponentHandler must have dropped the plug-in's reference to the
  // handler.
  EXPECT_EQ(handler.References(), 0u);
}

TEST_F(OrvaneHostTest, SinglePrecisionAndDoublePrecisionSoundTheSame) {
  // Peaks of 2.0 and 1.5 drive both channels into limiting, which is where precision differences
  // would show.
  const Stereo input{Signal(4096, 440.0), Signal(4096, 660.0, 1.5)};
  const auto doubles = Make();
  // Two separate instances, so neither render's internal state affects the other.
  const auto singles = Make();
  doubles->Start(kRate, kBlock, kSample64);
  singles->Start(kRate, kBlock, kSample32);
  const Stereo a = Render<double>(*doubles, input);
  const Stereo b = Render<float>(*singles, input);
  double largest = 0;
  for (std::size_t i = 0; i < a.left.size(); ++i) {
    largest = std::max({largest, std::abs(a.left[i] - b.left[i]), std::abs(a.right[i] - b.right[i])});
  }
  // 1e-5 leaves room for single-precision rounding and nothing more.
  EXPECT_LT(largest, 1e-5) << "float rounding only";
  // Without this check, two silent outputs would also pass the comparison above.
  EXPECT_GT(Peak(a.left), 0.1) << "the plug-in passes audio";
}

TEST_F(OrvaneHostTest, AutomationThroughParameterChangesReachesTheAudio) {
  const Stereo input{Signal(48000, 220.0), Signal(48000, 330.0)};
  const auto plugin = Make();
  plugin->Start(kRate, kBlock);
  const int latency = static_cast<int>(plugin->Processor()->getLatencySamples());
  // The same instance renders twice, so the second render continues from the first one's state.
  const Stereo unchanged = Render<double>(*plugin, input);
  ParameterChangeList changes;
  const ParamID threshold = Id(*plugin, "threshold");
  changes.Add(threshold, 0, 0.9);
  // Both points fall in the first block; the later one, at offset 100 with value 0.5, is the value
  // left standing.
  changes.Add(threshold, 100, 0.5); // the block ends at -10 dB
  const Stereo lowered = Render<double>(*plugin, input, &changes);
  EXPECT_DOUBLE_EQ(plugin->Controller()->getParamNormalized(threshold), 0.5);
  // Peaks are measured from latency + 24000 samples (half a second at 48 kHz) on, after start-up
  // and after the threshold change have settled.
  const std::size_t settled = static_cast<std::size_t>(latency) + 24000;
  // 20·log10 of the peak in dBFS: a peak of about 0.891 gives −1 dB.
  const double before = 20 * std::log10(Peak(unchanged.left, settled));
  const double after = 20 * std::log10(Peak(lowered.left, settled));
  EXPECT_NEAR(before, -1.0, 0.5) << "default threshold -1 dB";
  EXPECT_NEAR(after, -10.0, 0.5);
}

TEST_F(OrvaneHostTest, StateSavedByOneInstanceRestoresIntoAnother) {
  const auto source = Make();
  source->Start(kRate, kBlock);
  ParameterChangeList changes;
  changes.Add(Id(*source, "drive"), 0, 0.6);
  changes.Add(Id(*source, "Hal:saturate"), 0, 0.25);
  changes.Add(6, 0, 1.0); // host bypass
  // Flush delivers the changes without any audio, so no render is needed before saving.
  ASSERT_EQ(source->Flush(&changes), kResultOk);
  const std::vector<std::uint8_t> saved = source->SaveState();
  ASSERT_FALSE(saved.empty());

  const auto target = Make();
  // The state loads into an instance that was never started.
  target->LoadState(saved);
  for (const auto& parameter : source->Parameters()) {
    EXPECT_NEAR(target->Controller()->getParamNormalized(parameter.id),
                source->Controller()->getParamNormalized(parameter.id), 1e-9)
        << parameter.title;
  }
  // The restored instance must save exactly the same bytes, not merely equal parameter values.
  EXPECT_EQ(target->SaveState(), saved);

  // A short or damaged state is refused, never a crash.
  const auto third = Make();
  // The first half of a valid state, then bytes that are not a state at all, then nothing: each
  // must throw.
  EXPECT_ANY_THROW(third->LoadState(std::vector<std::uint8_t>(saved.begin(), saved.begin() + saved.size() / 2)));
  EXPECT_ANY_THROW(third->LoadState(std::vector<std::uint8_t>(64, 0xFF)));
  EXPECT_ANY_THROW(third->LoadState({}));
}

TEST_F(OrvaneHostTest, LatencyIsReportedAndAnnounced) {
  const auto plugin = Make();
  plugin->Start(kRate, kBlock);
  const uint32 latency = plugin->Processor()->getLatencySamples();
  EXPECT_GT(latency, 0u) << "look-ahead and oversampling take time";
  // Start must already have told the handler that the latency changed, with the kLatencyChanged
  // flag set.
  EXPECT_GT(plugin->Handler().RestartCount(), 0);
  EXPECT_NE(plugin->Handler().RestartFlags() & kLatencyChanged, 0);

  // The output is the input delayed by the reported latency: a click comes out `latency` samples later.
  Stereo click{std::vector<double>(8192, 0.0), std::vector<double>(8192, 0.0)};
  // A single-sample click at frame 1000 in both channels.
  click.left[1000] = click.right[1000] = 0.25;
  const Stereo out = Render<double>(*plugin, click);
  const auto loudest =
      std::max_element(out.left.begin(), out.left.end(), [](double a, double b) { return std::abs(a) < std::abs(b); });
  // ±2 samples of tolerance; the 8192-frame buffer has to hold frame 1000 + latency for the click
  // to appear at all.
  EXPECT_NEAR(static_cast<double>(loudest - out.left.begin()), 1000.0 + latency, 2.0);
}

TEST_F(OrvaneHostTest, HostBypassKeepsTheLatencyAndPassesTheInputDelayed) {
  const auto plugin = Make();
  plugin->Start(kRate, kBlock);
  const uint32 latency = plugin->Processor()->getLatencySamples();
  ParameterChangeList bypass;
  // Bypass is switched on in the first block, before any audio.
  bypass.Add(6, 0, 1.0);
  const Stereo input{Signal(4096, 440.0), Signal(4096, 550.0)};
  const Stereo out = Render<double>(*plugin, input, &bypass);
  EXPECT_EQ(plugin->Processor()->getLatencySamples(), latency);
  // The first `latency` output samples have no input to match and are not checked.
  for (std::size_t i = latency; i < input.left.size(); ++i) {
    // Exact equality: in bypass the audio is only delayed, with no gain and no rounding.
    ASSERT_DOUBLE_EQ(out.left[i], input.left[i - latency]) << i;
    ASSERT_DOUBLE_EQ(out.right[i], input.right[i - latency]) << i;
  }
}

} // namespace
