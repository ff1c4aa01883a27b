/*
 * Wraps one plug-in class created from a loaded module and drives it through the VST3 host
 * sequence. The constructor creates the component, initialises it with the host application, finds
 * the edit controller either on the same object or as a second class the component names, and
 * attaches the component handler; ReleaseAll undoes those steps in reverse. Parameters,
 * FindParameter, ParseValue and FormatValue query the controller, while Start, Process, Flush and
 * Stop drive the processor. started_ and sampleSize_ carry what Start set up into Flush and
 * teardown.
 */
#include "tools/host/loader/vst3_plugin.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "tools/host/loader/host_error.h"
#include "tools/host/loader/host_object.h"
#include "tools/host/loader/memory_stream.h"
#include "tools/host/loader/stereo_block.h"
#include "tools/host/loader/text.h"

namespace orvane::host {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Compares lengths as well as characters, so "Gain" and "gain 2" differ; each char goes through
// unsigned char because std::tolower on a negative char value is undefined.
bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

} // namespace

Vst3Plugin::Vst3Plugin(const Vst3Module& module, const Vst3ClassInfo& classInfo)
    : application_(std::make_unique<HostApplication>()), handler_(std::make_unique<ComponentHandler>()) {
  // Prefixed to every construction error so the message names the module file.
  const std::string where = module.ModulePath().string() + ": ";
  void* object = nullptr;
  const tresult created = module.Factory()->createInstance(reinterpret_cast<const char*>(classInfo.cid.data()),
                                                           AsTuid(IComponent::kIid), &object);
  if (created != kResultOk || object == nullptr)
    throw HostError(where + "cannot create class " + classInfo.name);
  component_ = static_cast<IComponent*>(object);
  // On failed initialisation the component is released here without terminate, because ReleaseAll
  // would call terminate on any non-null component_.
  if (component_->initialize(application_.get()) != kResultOk) {
    component_->release();
    component_ = nullptr;
    throw HostError(where + classInfo.name + " failed to initialise");
  }
  processor_ = QueryInterface<IAudioProcessor>(component_);
  controller_ = QueryInterface<IEditController>(component_);
  // A single-component plug-in answers both queries itself; a second class is created only when
  // the controller query fails.
  if (controller_ == nullptr) {
    // Processor and controller as two objects: the component names its controller's class.
    TUID controllerId{};
    if (component_->getControllerClassId(controllerId) == kResultOk &&
        module.Factory()->createInstance(controllerId, AsTuid(IEditController::kIid), &object) == kResultOk) {
      separateController_ = static_cast<IEditController*>(object);
      // A controller that fails to initialise is released and leaves controller_ null, which the
      // check below turns into an error.
      if (separateController_->initialize(application_.get()) != kResultOk) {
        separateController_->release();
        separateController_ = nullptr;
      }
      controller_ = separateController_;
    }
  }
  // ReleaseAll runs before the throw because a destructor never runs for a constructor that
  // throws.
  if (processor_ == nullptr || controller_ == nullptr) {
    ReleaseAll();
    throw HostError(where + classInfo.name + " offers no audio processor or edit controller");
  }
  // ReleaseAll clears this handler again before it releases the controller.
  controller_->setComponentHandler(handler_.get());
}

Vst3Plugin::~Vst3Plugin() { ReleaseAll(); }

// Stops processing first when started, then detaches the handler, then terminates and releases a
// separate controller before the component. A controller that is the component's own interface is
// released without terminate, so terminate runs once, on component_. All pointers end null, so a
// second call does nothing.
void Vst3Plugin::ReleaseAll() noexcept {
  if (started_ && component_ != nullptr) {
    processor_->setProcessing(0);
    component_->setActive(0);
    started_ = false;
  }
  if (controller_ != nullptr)
    controller_->setComponentHandler(nullptr);
  if (separateController_ != nullptr) {
    separateController_->terminate();
    separateController_->release();
  } else if (controller_ != nullptr) {
    controller_->release();
  }
  if (processor_ != nullptr)
    processor_->release();
  if (component_ != nullptr) {
    component_->terminate();
    component_->release();
  }
  separateController_ = nullptr;
  controller_ = nullptr;
  processor_ = nullptr;
  component_ = nullptr;
}

// Collects audio inputs, audio outputs, event inputs, then event outputs; a bus whose getBusInfo
// fails is skipped, so a position in the list need not equal the plug-in's bus index.
std::vector<Vst3Bus> Vst3Plugin::Buses() const {
  std::vector<Vst3Bus> buses;
  for (const MediaType type : {kAudio, kEvent}) {
    for (const BusDirection direction : {kInput, kOutput}) {
      const int32 count = component_->getBusCount(type, direction);
      for (int32 index = 0; index < count; ++index) {
        BusInfo info{};
        if (component_->getBusInfo(type, direction, index, &info) != kResultOk)
          continue;
        buses.push_back({type, direction, FromUtf16(info.name, 128), info.channelCount, info.busType, info.flags});
      }
    }
  }
  return buses;
}

std::vector<Vst3Parameter> Vst3Plugin::Parameters() const {
  std::vector<Vst3Parameter> parameters;
  const int32 count = controller_->getParameterCount();
  for (int32 index = 0; index < count; ++index) {
    ParameterInfo info{};
    if (controller_->getParameterInfo(index, &info) != kResultOk)
      continue;
    Vst3Parameter parameter;
    parameter.index = index;
    parameter.id = info.id;
    parameter.title = FromUtf16(info.title, 128);
    parameter.units = FromUtf16(info.units, 128);
    parameter.stepCount = info.stepCount;
    parameter.defaultNormalized = info.defaultNormalizedValue;
    // The plain ends come from converting normalised 0 and 1, so minimum can exceed maximum for a
    // parameter whose plain value falls as the normalised one rises.
    parameter.minimum = controller_->normalizedParamToPlain(info.id, 0.0);
    parameter.maximum = controller_->normalizedParamToPlain(info.id, 1.0);
    parameter.flags = info.flags;
    parameters.push_back(std::move(parameter));
  }
  return parameters;
}

Vst3Parameter Vst3Plugin::FindParameter(const std::string& name) const {
  // Titles are checked before ids, so with a parameter titled "3" the name "3" picks that one even
  // if another has id 3.
  const auto parameters = Parameters();
  for (const Vst3Parameter& parameter : parameters) {
    if (SameTextIgnoringCase(parameter.title, name))
      return parameter;
  }
  ParamID id = 0;
  // Only a whole-string decimal parse counts: "12" is an id, while "12a" or "0x0C" fails here and
  // ends in the error below.
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
  if (error == std::errc{} && end == name.data() + name.size()) {
    for (const Vst3Parameter& parameter : parameters) {
      if (parameter.id == id)
        return parameter;
    }
  }
  throw HostError("unknown parameter \"" + name + "\" (see: orvane-host info)");
}

double Vst3Plugin::ParseValue(const Vst3Parameter& parameter, const std::string& text) const {
  double plain = 0;
  // A text like "-6.5" is taken as a plain value; "-6.5 dB" leaves characters unparsed and goes to
  // the plug-in's own string parser below.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), plain);
  if (error == std::errc{} && end == text.data() + text.size() && std::isfinite(plain)) {
    // Ordering the ends copes with a reversed range: minimum 10 and maximum -10 give low -10 and
    // high 10, so 0 is accepted.
    const double low = std::min(parameter.minimum, parameter.maximum);
    const double high = std::max(parameter.minimum, parameter.maximum);
    if (plain < low || plain > high) {
      throw HostError("value " + text + " of \"" + parameter.title + "\" is outside " + FormatValue(parameter, 0.0) +
                      " .. " + FormatValue(parameter, 1.0));
    }
    // Clamping keeps the result in 0..1 whatever the plug-in's conversion returns.
    return std::clamp(controller_->plainParamToNormalized(parameter.id, plain), 0.0, 1.0);
  }
  // The text is written into a fixed 128-unit field, cut to fit.
  String128 wide{};
  ToUtf16(text, wide, 128);
  ParamValue normalized = 0;
  if (controller_->getParamValueByString(parameter.id, wide, &normalized) == kResultOk && std::isfinite(normalized)) {
    return std::clamp(normalized, 0.0, 1.0);
  }
  throw HostError("value \"" + text + "\" is not understood by parameter \"" + parameter.title + "\"");
}

std::string Vst3Plugin::FormatValue(const Vst3Parameter& parameter, double normalized) const {
  String128 text{};
  // Without text from the plug-in the plain number is shown through std::to_string, with six
  // decimals.
  if (controller_->getParamStringByValue(parameter.id, normalized, text) == kResultOk)
    return FromUtf16(text, 128);
  return std::to_string(controller_->normalizedParamToPlain(parameter.id, normalized));
}

void Vst3Plugin::Start(double sampleRate, int maxBlockSize, int32 sampleSize) {
  // Stopping first lets Start be called again with new settings, and setupProcessing below then
  // runs with the component inactive.
  Stop();
  if (processor_->canProcessSampleSize(sampleSize) != kResultTrue) {
    throw HostError(sampleSize == kSample64 ? "the plug-in cannot process 64-bit audio"
                                            : "the plug-in cannot process 32-bit audio");
  }
  // Requests stereo on one input and one output bus, the same first audio buses activated below.
  SpeakerArrangement input = SpeakerArr::kStereo;
  SpeakerArrangement output = SpeakerArr::kStereo;
  processor_->setBusArrangements(&input, 1, &output, 1);
  // Offline mode with the caller's sample size, block size and rate; no Process call may pass more
  // than maxBlockSize frames.
  ProcessSetup setup{kOffline, sampleSize, maxBlockSize, sampleRate};
  if (processor_->setupProcessing(&setup) != kResultOk)
    throw HostError("the plug-in refused the processing set-up");
  component_->activateBus(kAudio, kInput, 0, 1);
  component_->activateBus(kAudio, kOutput, 0, 1);
  if (component_->setActive(1) != kResultOk)
    throw HostError("the plug-in refused to activate");
  processor_->setProcessing(1);
  // Remembered for Flush, whose empty ProcessData must state the same sample size as the set-up.
  sampleSize_ = sampleSize;
  started_ = true;
}

void Vst3Plugin::Stop() {
  // Returning early when not started lets Start always call Stop first.
  if (!started_)
    return;
  processor_->setProcessing(0);
  component_->setActive(0);
  started_ = false;
}

template <class Sample>
tresult Vst3Plugin::ProcessBlock(const Sample* const* input, Sample* const* output, int frames,
                                 IParameterChanges* changes) noexcept {
  // block holds the ProcessData that process reads and lives until the call returns.
  StereoBlock<Sample> block(input, output, frames, changes);
  return processor_->process(block.Data());
}

tresult Vst3Plugin::Process(const double* const* input, double* const* output, int frames,
                            IParameterChanges* changes) noexcept {
  return ProcessBlock(input, output, frames, changes);
}

tresult Vst3Plugin::Process(const float* const* input, float* const* output, int frames,
                            IParameterChanges* changes) noexcept {
  return ProcessBlock(input, output, frames, changes);
}

tresult Vst3Plugin::Flush(IParameterChanges* changes) noexcept {
  // numSamples and every buffer count stay zero from value-initialisation, so the plug-in receives
  // only the parameter changes.
  ProcessData data{};
  data.processMode = kOffline;
  data.symbolicSampleSize = sampleSize_;
  data.inputParameterChanges = changes;
  return processor_->process(&data);
}

std::vector<std::uint8_t> Vst3Plugin::SaveState() {
  MemoryStream stream;
  if (component_->getState(&stream) != kResultOk)
    throw HostError("the plug-in could not save its state");
  return stream.Bytes();
}

void Vst3Plugin::LoadState(std::span<const std::uint8_t> bytes) {
  // Each reader gets its own stream starting at position zero, since the component's read leaves
  // its stream at the end.
  MemoryStream componentStream({bytes.begin(), bytes.end()});
  if (component_->setState(&componentStream) != kResultOk) {
    throw HostError("the plug-in refused the state (not its state, or damaged)");
  }
  MemoryStream controllerStream({bytes.begin(), bytes.end()});
  // The controller reads the same component state so it can take its parameter values from it.
  controller_->setComponentState(&controllerStream);
}

} // namespace orvane::host
