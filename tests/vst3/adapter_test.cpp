// The adapter as a host drives it, around a probe plug-in.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "allocation_counter.h"
#include "framework/vst3/abi/factory.h"
#include "framework/vst3/abi/utf16.h"
#include "framework/vst3/vst3_adapter.h"
#include "probe_plug.h"
#include "tools/host/loader/host_context.h"
#include "tools/host/loader/host_object.h"
#include "tools/host/loader/memory_stream.h"
#include "tools/host/loader/parameter_change_list.h"
#include "tools/host/loader/stereo_block.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using iplug::vst3::VST3Adapter;
using orvane::host::ComponentHandler;
using orvane::host::HostApplication;
using orvane::host::MemoryStream;
using orvane::host::ParameterChangeList;
using orvane::test::ProbePlug;

// Asks the object for Interface by its kIid and returns the cast pointer only on kResultOk,
// otherwise nullptr. A successful query adds a reference, as the release after each query in the
// interface test shows.
template <class Interface>
Interface* Query(FUnknown* object) {
  void* result = nullptr;
  return object->queryInterface(AsTuid(Interface::kIid), &result) == kResultOk ? static_cast<Interface*>(result)
                                                                               : nullptr;
}

// One adapter wraps one ProbePlug and is seen through three of its interface bases. A test that
// calls Start leaves it processing; TearDown stops it.
class AdapterTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The raw pointer is taken before ownership moves into the adapter. Tests use it to read and
    // set probe fields while the adapter lives.
    auto owned = std::make_unique<ProbePlug>();
    probe = owned.get();
    adapter = new VST3Adapter(std::move(owned));
    // Each static_cast selects a different base subobject of the same adapter, so these pointers
    // can differ in address.
    component = static_cast<IComponent*>(adapter);
    processor = static_cast<IAudioProcessor*>(adapter);
    controller = static_cast<IEditController*>(adapter);
    // The component is initialized before the handler is set. Both must succeed, or the test body
    // does not run.
    ASSERT_EQ(component->initialize(&application), kResultOk);
    ASSERT_EQ(controller->setComponentHandler(&handler), kResultOk);
  }
  // Undoes Start and SetUp in reverse order: processing off, deactivate, drop the handler,
  // terminate, then release the last reference. These calls run even when a test never called
  // Start.
  void TearDown() override {
    processor->setProcessing(0);
    component->setActive(0);
    controller->setComponentHandler(nullptr);
    component->terminate();
    component->release();
    // Zero proves the adapter released every reference it took on the handler.
    EXPECT_EQ(handler.References(), 0u);
  }

  // Sets up realtime processing with the given sample size, maximum block and rate, then
  // activates, then turns processing on.
  void Start(int32 sampleSize, int32 maxBlock, double rate = 48000.0) {
    ProcessSetup setup{kRealtime, sampleSize, maxBlock, rate};
    ASSERT_EQ(processor->setupProcessing(&setup), kResultOk);
    ASSERT_EQ(component->setActive(1), kResultOk);
    ASSERT_EQ(processor->setProcessing(1), kResultOk);
  }

  // The frame count comes from left.size(). Passing the same vectors as input and output makes the
  // call in place.
  template <class Sample>
  tresult Run(std::vector<Sample>& left, std::vector<Sample>& right, std::vector<Sample>& outLeft,
              std::vector<Sample>& outRight, IParameterChanges* changes = nullptr) {
    const Sample* in[2] = {left.data(), right.data()};
    Sample* out[2] = {outLeft.data(), outRight.data()};
    orvane::host::StereoBlock<Sample> block(in, out, static_cast<int>(left.size()), changes);
    return processor->process(block.Data());
  }

  HostApplication application;
  ComponentHandler handler;
  ProbePlug* probe = nullptr;
  VST3Adapter* adapter = nullptr;
  IComponent* component = nullptr;
  IAudioProcessor* processor = nullptr;
  IEditController* controller = nullptr;
};

// Every interface a single component offers must come back as the matching base subobject.
// FUnknown and IPluginBase resolve to the IComponent base. Each successful query adds a reference,
// which is released at once to keep the count at 1.
TEST_F(AdapterTest, AnswersEveryInterfaceOfASingleComponentWithItsOwnSubObject) {
  struct Case {
    InterfaceId iid;
    void* expected;
  };
  const Case cases[] = {
      {FUnknown::kIid, static_cast<IComponent*>(adapter)},
      {IPluginBase::kIid, static_cast<IComponent*>(adapter)},
      {IComponent::kIid, static_cast<IComponent*>(adapter)},
      {IAudioProcessor::kIid, static_cast<IAudioProcessor*>(adapter)},
      {IEditController::kIid, static_cast<IEditController*>(adapter)},
      {IProcessContextRequirements::kIid, static_cast<IProcessContextRequirements*>(adapter)},
  };
  for (const Case& c : cases) {
    void* object = nullptr;
    ASSERT_EQ(adapter->queryInterface(AsTuid(c.iid), &object), kResultOk);
    EXPECT_EQ(object, c.expected);
    static_cast<FUnknown*>(static_cast<IComponent*>(adapter))->release();
  }
  // Preset to a non-null value, so the check afterwards proves a failed query writes null.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(adapter->queryInterface(AsTuid(IPluginFactory::kIid), &object), kNoInterface);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(adapter->queryInterface(AsTuid(IComponent::kIid), nullptr), kInvalidArgument);
  // After SetUp the count is 1, so addRef returns 2 and release returns 1 again.
  EXPECT_EQ(adapter->addRef(), 2u);
  EXPECT_EQ(adapter->release(), 1u);
}

TEST_F(AdapterTest, InitialiseAndTerminateTwiceAreHarmless) {
  EXPECT_EQ(controller->initialize(&application), kResultOk);
  EXPECT_EQ(controller->terminate(), kResultOk);
  EXPECT_EQ(component->terminate(), kResultOk);
  EXPECT_EQ(component->initialize(&application), kResultOk);
}

// The probe has one stereo audio bus each way and no event buses. Only a stereo-to-stereo
// arrangement with exactly one bus per side is accepted; mono, or two input buses, gets
// kResultFalse.
TEST_F(AdapterTest, OneStereoBusEachWayAndNoEvents) {
  EXPECT_EQ(component->getBusCount(kAudio, kInput), 1);
  EXPECT_EQ(component->getBusCount(kAudio, kOutput), 1);
  EXPECT_EQ(component->getBusCount(kEvent, kInput), 0);
  EXPECT_EQ(component->getBusCount(kEvent, kOutput), 0);
  BusInfo info{};
  ASSERT_EQ(component->getBusInfo(kAudio, kOutput, 0, &info), kResultOk);
  EXPECT_EQ(info.channelCount, 2);
  EXPECT_EQ(info.busType, kMain);
  EXPECT_EQ(info.flags, BusInfo::kDefaultActive);
  EXPECT_EQ(Utf16ToUtf8(info.name, 128), "Stereo Out");
  SpeakerArrangement arrangement = 0;
  ASSERT_EQ(processor->getBusArrangement(kInput, 0, &arrangement), kResultOk);
  EXPECT_EQ(arrangement, SpeakerArr::kStereo);

  SpeakerArrangement stereo = SpeakerArr::kStereo;
  SpeakerArrangement mono = SpeakerArr::kMono;
  EXPECT_EQ(processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultTrue);
  EXPECT_EQ(processor->setBusArrangements(&mono, 1, &mono, 1), kResultFalse);
  EXPECT_EQ(processor->setBusArrangements(&stereo, 2, &stereo, 1), kResultFalse);
}

// Index 1 on the single audio bus, a bus on the empty event side, direction 7, and null
// out-pointers are all invalid. Parameter indices -1 and 3 fall outside 0..2, id 99 is unknown,
// and NaN is not a value. Given a real buffer, getControllerClassId answers kNotImplemented, since
// this adapter is a single component.
TEST_F(AdapterTest, BadPointersAndIndicesFromTheHostAreRefused) {
  BusInfo info{};
  EXPECT_EQ(component->getBusInfo(kAudio, kInput, 1, &info), kInvalidArgument);
  EXPECT_EQ(component->getBusInfo(kEvent, kInput, 0, &info), kInvalidArgument);
  EXPECT_EQ(component->getBusInfo(kAudio, 7, 0, &info), kInvalidArgument);
  EXPECT_EQ(component->getBusInfo(kAudio, kInput, 0, nullptr), kInvalidArgument);
  EXPECT_EQ(component->activateBus(kAudio, kInput, 3, 1), kInvalidArgument);
  EXPECT_EQ(component->getState(nullptr), kInvalidArgument);
  EXPECT_EQ(component->setState(nullptr), kInvalidArgument);
  EXPECT_EQ(component->getControllerClassId(nullptr), kInvalidArgument);
  EXPECT_EQ(processor->getBusArrangement(kOutput, 1, nullptr), kInvalidArgument);
  EXPECT_EQ(processor->setBusArrangements(nullptr, 1, nullptr, 1), kInvalidArgument);
  EXPECT_EQ(processor->setupProcessing(nullptr), kInvalidArgument);
  EXPECT_EQ(processor->process(nullptr), kInvalidArgument);
  ParameterInfo parameter{};
  EXPECT_EQ(controller->getParameterInfo(-1, &parameter), kInvalidArgument);
  EXPECT_EQ(controller->getParameterInfo(3, &parameter), kInvalidArgument);
  EXPECT_EQ(controller->getParameterInfo(0, nullptr), kInvalidArgument);
  String128 text{};
  EXPECT_EQ(controller->getParamStringByValue(99, 0.5, text), kInvalidArgument);
  EXPECT_EQ(controller->getParamStringByValue(0, 0.5, nullptr), kInvalidArgument);
  ParamValue value = 0;
  EXPECT_EQ(controller->getParamValueByString(0, nullptr, &value), kInvalidArgument);
  EXPECT_EQ(controller->setParamNormalized(99, 0.5), kInvalidArgument);
  EXPECT_EQ(controller->setParamNormalized(0, std::nan("")), kInvalidArgument);
  EXPECT_EQ(controller->setComponentState(nullptr), kInvalidArgument);
  EXPECT_EQ(controller->createView("editor"), nullptr);
  TUID classId;
  EXPECT_EQ(component->getControllerClassId(classId), kNotImplemented);
}

// Refused setups: a zero, negative or NaN sample rate, a zero maximum block, and the unknown
// sample size 7. Of the sizes tried, only 32-bit and 64-bit are accepted.
TEST_F(AdapterTest, SetUpRefusesImpossibleValues) {
  const ProcessSetup bad[] = {
      {kRealtime, kSample32, 512, 0.0},
      {kRealtime, kSample32, 512, -44100.0},
      {kRealtime, kSample32, 512, std::nan("")},
      {kRealtime, kSample32, 0, 48000.0},
      {kRealtime, 7, 512, 48000.0},
  };
  for (ProcessSetup setup : bad)
    EXPECT_NE(processor->setupProcessing(&setup), kResultOk);
  EXPECT_EQ(processor->canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(processor->canProcessSampleSize(kSample64), kResultTrue);
  EXPECT_EQ(processor->canProcessSampleSize(2), kResultFalse);
}

// Three parameters: the probe's two, then the host bypass at id 2. The gain mapping is linear on
// 0..2: normalized 0.25 gives plain 0.5, plain 1.5 gives 0.75, and the default of 0.5 is plain
// 1.0.
TEST_F(AdapterTest, ParametersFollowThePlugInThenTheHostBypass) {
  ASSERT_EQ(controller->getParameterCount(), 3);
  ParameterInfo gain{};
  ASSERT_EQ(controller->getParameterInfo(0, &gain), kResultOk);
  EXPECT_EQ(gain.id, 0u);
  EXPECT_EQ(Utf16ToUtf8(gain.title, 128), "Gain");
  EXPECT_EQ(Utf16ToUtf8(gain.units, 128), "x");
  EXPECT_DOUBLE_EQ(gain.defaultNormalizedValue, 0.5);
  EXPECT_EQ(gain.flags & ParameterInfo::kCanAutomate, ParameterInfo::kCanAutomate);
  ParameterInfo mode{};
  ASSERT_EQ(controller->getParameterInfo(1, &mode), kResultOk);
  EXPECT_EQ(mode.stepCount, 3);
  ParameterInfo bypass{};
  ASSERT_EQ(controller->getParameterInfo(2, &bypass), kResultOk);
  EXPECT_EQ(bypass.id, 2u);
  EXPECT_EQ(bypass.stepCount, 1);
  EXPECT_NE(bypass.flags & ParameterInfo::kIsBypass, 0);

  EXPECT_DOUBLE_EQ(controller->normalizedParamToPlain(0, 0.25), 0.5);
  EXPECT_DOUBLE_EQ(controller->plainParamToNormalized(0, 1.5), 0.75);
  EXPECT_EQ(controller->setParamNormalized(0, 0.25), kResultOk);
  EXPECT_DOUBLE_EQ(controller->getParamNormalized(0), 0.25);
  String128 text{};
  ASSERT_EQ(controller->getParamStringByValue(0, 0.25, text), kResultOk);
  ParamValue parsed = -1;
  // Text made from 0.25 must parse back to within 1e-6. Text that is not a number gives
  // kResultFalse.
  ASSERT_EQ(controller->getParamValueByString(0, text, &parsed), kResultOk);
  EXPECT_NEAR(parsed, 0.25, 1e-6);
  Utf8ToUtf16("not a number", text, 128);
  EXPECT_EQ(controller->getParamValueByString(0, text, &parsed), kResultFalse);
  EXPECT_EQ(handler.EditCount(), 0) << "host-set values are never echoed back";
}

// The setup allows at most 64 frames, so the 200 frames are handled in pieces, for example 64, 64,
// 64 and 8. A gain of normalized 0.75, plain 1.5, must apply to every frame in float.
TEST_F(AdapterTest, SinglePrecisionMatchesDoublePrecisionAndLongBlocksArePieced) {
  Start(kSample32, 64);
  constexpr int kFrames = 200; // longer than announced: processed in pieces of the set-up size
  std::vector<float> left(kFrames), right(kFrames), outLeft(kFrames), outRight(kFrames);
  for (int i = 0; i < kFrames; ++i) {
    left[i] = static_cast<float>(std::sin(0.05 * i));
    right[i] = static_cast<float>(std::cos(0.03 * i));
  }
  ParameterChangeList changes;
  changes.Add(ProbePlug::kGain, 0, 0.75); // plain 1.5
  ASSERT_EQ(Run(left, right, outLeft, outRight, &changes), kResultOk);
  EXPECT_LE(probe->largestBlock.load(), 64);
  for (int i = 0; i < kFrames; ++i) {
    EXPECT_FLOAT_EQ(outLeft[i], static_cast<float>(1.5 * left[i]));
    EXPECT_FLOAT_EQ(outRight[i], static_cast<float>(1.5 * right[i]));
  }
  // In place: the host's input and output are the same memory.
  ASSERT_EQ(Run(left, right, left, right), kResultOk);
  EXPECT_FLOAT_EQ(left[10], outLeft[10]);
}

// A flush call carries parameter changes with no audio. Of the two gain points, the last (0.25 at
// offset 20) wins over 0.1, and the unknown id 99 is skipped.
TEST_F(AdapterTest, LastPointOfEachQueueAppliesAndFlushCallsCarryOnlyChanges) {
  Start(kSample64, 128);
  ParameterChangeList changes;
  changes.Add(ProbePlug::kGain, 0, 0.1);
  changes.Add(ProbePlug::kGain, 20, 0.25); // plain 0.5
  changes.Add(99, 0, 1.0);                 // unknown ids are ignored
  ProcessData flush{};
  flush.symbolicSampleSize = kSample64;
  flush.inputParameterChanges = &changes;
  ASSERT_EQ(processor->process(&flush), kResultOk);
  EXPECT_DOUBLE_EQ(controller->getParamNormalized(ProbePlug::kGain), 0.25);
  EXPECT_EQ(probe->lastHostParam.load(), ProbePlug::kGain);

  std::vector<double> left(32, 1.0), right(32, -1.0), outLeft(32), outRight(32);
  // Gain is now plain 0.5, so inputs of 1 and -1 become 0.5 and -0.5.
  ASSERT_EQ(Run(left, right, outLeft, outRight), kResultOk);
  EXPECT_DOUBLE_EQ(outLeft[31], 0.5);
  EXPECT_DOUBLE_EQ(outRight[0], -0.5);
}

// With latency 5 and bypass on, output is the input delayed by 5 frames, with zeros first. So
// outLeft[4] is 0, outLeft[5] is input[0] = 1, and outRight[15] is input[10] = 11. Output starts
// at 9 so the zeros prove they were written.
TEST_F(AdapterTest, HostBypassPassesAudioDelayedByTheLatency) {
  probe->latencyOnReset = 5;
  Start(kSample64, 64);
  ASSERT_EQ(processor->getLatencySamples(), 5u);
  ParameterChangeList changes;
  changes.Add(2, 0, 1.0); // the bypass parameter
  std::vector<double> left(16), right(16), outLeft(16, 9.0), outRight(16, 9.0);
  for (int i = 0; i < 16; ++i)
    left[i] = right[i] = i + 1;
  ASSERT_EQ(Run(left, right, outLeft, outRight, &changes), kResultOk);
  EXPECT_EQ(processor->getLatencySamples(), 5u) << "bypass keeps the latency";
  EXPECT_DOUBLE_EQ(controller->getParamNormalized(2), 1.0);
  EXPECT_DOUBLE_EQ(outLeft[4], 0.0);
  EXPECT_DOUBLE_EQ(outLeft[5], 1.0);
  EXPECT_DOUBLE_EQ(outRight[15], 11.0);
}

// A latency of 12 set during reset is reported as both latency and tail. The host gets a restart
// whose flags include kLatencyChanged.
TEST_F(AdapterTest, LatencyChangesAreAnnouncedToTheHost) {
  probe->latencyOnReset = 12;
  const int before = handler.RestartCount();
  Start(kSample64, 256);
  EXPECT_EQ(processor->getLatencySamples(), 12u);
  EXPECT_EQ(processor->getTailSamples(), 12u);
  EXPECT_GT(handler.RestartCount(), before);
  EXPECT_NE(handler.RestartFlags() & kLatencyChanged, 0);
}

// A host that answers a latency change at once by calling back in: re-reading the latency and
// re-setting its handler from inside restartComponent.
class ReentrantHandler final : public orvane::host::HostObject<IComponentHandler> {
public:
  IEditController* controller = nullptr;
  IAudioProcessor* processor = nullptr;
  uint32 latencySeen = 0;
  tresult beginEdit(ParamID) override { return kResultOk; }
  tresult performEdit(ParamID, ParamValue) override { return kResultOk; }
  tresult endEdit(ParamID) override { return kResultOk; }
  // Both calls re-enter the adapter while it is still inside its own call to restartComponent.
  tresult restartComponent(int32) override {
    latencySeen = processor->getLatencySamples();
    return controller->setComponentHandler(this);
  }
};

// The handler sees 33, so the new latency is stored before the host is told. Once the fixture's
// handler is restored, the reentrant handler holds no references.
TEST_F(AdapterTest, AHostCallingBackFromRestartDoesNotDeadlock) {
  ReentrantHandler reentrant;
  reentrant.controller = controller;
  reentrant.processor = processor;
  ASSERT_EQ(controller->setComponentHandler(&reentrant), kResultOk);
  probe->latencyOnReset = 33;
  Start(kSample64, 64);
  EXPECT_EQ(reentrant.latencySeen, 33u) << "the new latency is in place before the host hears of it";
  ASSERT_EQ(controller->setComponentHandler(&handler), kResultOk);
  EXPECT_EQ(reentrant.References(), 0u);
}

// Gain 0.3 and bypass on are saved with LimitTransfer(3) and loaded with LimitTransfer(5). The
// same bytes are then fed to setComponentState, and both values must come back in the second
// instance.
TEST_F(AdapterTest, StateRoundTripsThroughShortTransfersIntoAnotherInstance) {
  controller->setParamNormalized(ProbePlug::kGain, 0.3);
  controller->setParamNormalized(2, 1.0);
  MemoryStream saved;
  saved.LimitTransfer(3);
  ASSERT_EQ(component->getState(&saved), kResultOk);

  auto* other = new VST3Adapter(std::make_unique<ProbePlug>());
  ASSERT_EQ(other->initialize(&application), kResultOk);
  MemoryStream load(saved.Bytes());
  load.LimitTransfer(5);
  ASSERT_EQ(static_cast<IComponent*>(other)->setState(&load), kResultOk);
  MemoryStream again(saved.Bytes());
  EXPECT_EQ(other->setComponentState(&again), kResultOk);
  EXPECT_NEAR(other->getParamNormalized(ProbePlug::kGain), 0.3, 1e-12);
  EXPECT_DOUBLE_EQ(other->getParamNormalized(2), 1.0);
  other->terminate();
  other->release();

  // The controller keeps no state of its own: it writes nothing and accepts an empty stream back.
  MemoryStream controllerState;
  EXPECT_EQ(controller->getControllerState(&controllerState), kResultOk);
  EXPECT_TRUE(controllerState.Bytes().empty());
  EXPECT_EQ(controller->setControllerState(&controllerState), kResultOk);
}

// A failing serialize and a three-byte stream of garbage must each come back as a non-OK result
// rather than escaping.
TEST_F(AdapterTest, FailuresInsideThePlugInBecomeErrorCodes) {
  probe->failSerialize = true;
  MemoryStream stream;
  EXPECT_NE(component->getState(&stream), kResultOk);
  MemoryStream garbage(std::vector<std::uint8_t>{1, 2, 3});
  EXPECT_NE(component->setState(&garbage), kResultOk);
}

// For each sample size the adapter is stopped and restarted. Buffers and change lists are built
// before the guard, so only the process call itself is counted, bypass change included.
TEST_F(AdapterTest, ProcessingAllocatesNothing) {
  for (const int32 sampleSize : {kSample32, kSample64}) {
    processor->setProcessing(0);
    component->setActive(0);
    Start(sampleSize, 64);
    std::vector<float> left32(100, 0.5f), right32(100), outLeft32(100), outRight32(100);
    std::vector<double> left64(100, 0.5), right64(100), outLeft64(100), outRight64(100);
    ParameterChangeList changes;
    changes.Add(ProbePlug::kGain, 0, 0.2);
    changes.Add(2, 0, 1.0);
    tes::test::AllocationGuard guard;
    if (sampleSize == kSample32) {
      ASSERT_EQ(Run(left32, right32, outLeft32, outRight32, &changes), kResultOk);
    } else {
      ASSERT_EQ(Run(left64, right64, outLeft64, outRight64, &changes), kResultOk);
    }
    EXPECT_EQ(guard.Count(), 0u) << "sample size " << sampleSize;
  }
}

// The input channel pointers are null. Outputs start at 3.0 and must be overwritten with silence
// while the call still returns kResultOk.
TEST_F(AdapterTest, UnusableBuffersGiveSilenceNotACrash) {
  Start(kSample32, 64);
  std::vector<float> outLeft(16, 3.0f), outRight(16, 3.0f);
  float* out[2] = {outLeft.data(), outRight.data()};
  float* in[2] = {nullptr, nullptr};
  AudioBusBuffers inputBus{};
  AudioBusBuffers outputBus{};
  inputBus.numChannels = outputBus.numChannels = 2;
  inputBus.channelBuffers32 = in;
  outputBus.channelBuffers32 = out;
  ProcessData data{};
  data.symbolicSampleSize = kSample32;
  data.numSamples = 16;
  data.numInputs = data.numOutputs = 1;
  data.inputs = &inputBus;
  data.outputs = &outputBus;
  ASSERT_EQ(processor->process(&data), kResultOk);
  EXPECT_FLOAT_EQ(outLeft[0], 0.0f);
  EXPECT_FLOAT_EQ(outRight[15], 0.0f);
}

} // namespace
