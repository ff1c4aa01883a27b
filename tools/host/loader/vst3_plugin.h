#pragma once
// One instance of a module's audio class, driven through the calls real hosts make, in their order:
// createInstance, initialize with the host context, the edit controller (the same object for a
// single-component plug-in), setComponentHandler; then set-up, activation and process calls.
// Host thread only, except the Process* calls, which are what a host's audio thread does.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/vst3/abi/vst3_abi.h"
#include "tools/host/loader/host_context.h"
#include "tools/host/loader/vst3_module.h"

namespace orvane::host {

struct Vst3Parameter {
  int index = 0;
  Steinberg::Vst::ParamID id = 0;
  std::string title;
  std::string units;
  Steinberg::int32 stepCount = 0;
  double defaultNormalized = 0;
  double minimum = 0; // plain value at normalised 0
  double maximum = 0; // plain value at normalised 1
  Steinberg::int32 flags = 0;
};

struct Vst3Bus {
  Steinberg::Vst::MediaType mediaType = 0;
  Steinberg::Vst::BusDirection direction = 0;
  std::string name;
  Steinberg::int32 channelCount = 0;
  Steinberg::Vst::BusType busType = 0;
  Steinberg::uint32 flags = 0;
};

class Vst3Plugin {
public:
  // Throws HostError when the class cannot be created or initialised.
  Vst3Plugin(const Vst3Module& module, const Vst3ClassInfo& classInfo);
  ~Vst3Plugin();
  Vst3Plugin(const Vst3Plugin&) = delete;
  Vst3Plugin& operator=(const Vst3Plugin&) = delete;

  Steinberg::Vst::IComponent* Component() const noexcept { return component_; }
  Steinberg::Vst::IAudioProcessor* Processor() const noexcept { return processor_; }
  Steinberg::Vst::IEditController* Controller() const noexcept { return controller_; }
  bool SingleComponent() const noexcept { return separateController_ == nullptr; }
  HostApplication& Application() noexcept { return *application_; }
  ComponentHandler& Handler() noexcept { return *handler_; }

  std::vector<Vst3Bus> Buses() const;
  std::vector<Vst3Parameter> Parameters() const;
  // The parameter whose title matches `name` (case-insensitive), or whose id is the number `name`.
  // Throws HostError when there is none.
  Vst3Parameter FindParameter(const std::string& name) const;
  // Normalised value of `text`: a plain number in the parameter's range, or a text the plug-in parses.
  // Throws HostError for a value out of range or not understood.
  double ParseValue(const Vst3Parameter& parameter, const std::string& text) const;
  std::string FormatValue(const Vst3Parameter& parameter, double normalized) const;

  // setupProcessing, activateBus on the stereo buses, setActive(true), setProcessing(true).
  void Start(double sampleRate, int maxBlockSize, Steinberg::int32 sampleSize = Steinberg::Vst::kSample64);
  // setProcessing(false), setActive(false); nothing when not started.
  void Stop();
  bool Started() const noexcept { return started_; }

  // One stereo block; `changes` may be null. Returns the plug-in's result code.
  Steinberg::tresult Process(const double* const* input, double* const* output, int frames,
                             Steinberg::Vst::IParameterChanges* changes) noexcept;
  Steinberg::tresult Process(const float* const* input, float* const* output, int frames,
                             Steinberg::Vst::IParameterChanges* changes) noexcept;
  // A zero-sample call without buffers that only delivers parameter changes.
  Steinberg::tresult Flush(Steinberg::Vst::IParameterChanges* changes) noexcept;

  // Component state; LoadState hands it to the component, then to the controller. Throw HostError.
  std::vector<std::uint8_t> SaveState();
  void LoadState(std::span<const std::uint8_t> bytes);

private:
  // Teardown as hosts do it: stop, drop the handler, terminate, release.
  void ReleaseAll() noexcept;
  template <class Sample>
  Steinberg::tresult ProcessBlock(const Sample* const* input, Sample* const* output, int frames,
                                  Steinberg::Vst::IParameterChanges* changes) noexcept;

  std::unique_ptr<HostApplication> application_;
  std::unique_ptr<ComponentHandler> handler_;
  Steinberg::Vst::IComponent* component_ = nullptr;
  Steinberg::Vst::IAudioProcessor* processor_ = nullptr;
  Steinberg::Vst::IEditController* controller_ = nullptr;
  Steinberg::Vst::IEditController* separateController_ = nullptr;
  Steinberg::int32 sampleSize_ = Steinberg::Vst::kSample64;
  bool started_ = false;
};

} // namespace orvane::host
