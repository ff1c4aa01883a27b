#pragma once
// The plug-in as a VST3 host sees it: one reference-counted object that is component, audio processor
// and edit controller (a single-component effect), around an IPlugVST3 that never sees the host's types.
// Every entry point checks the host's pointers and indices (kInvalidArgument), catches every exception
// and answers with a result code. Threads as hosts use them: the host (UI) thread for everything except
// process, which comes on the audio thread, and setProcessing, which may.

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/vst3/abi/audio_processor.h"
#include "framework/vst3/abi/component.h"
#include "framework/vst3/abi/edit_controller.h"
#include "framework/vst3/iplug_vst3.h"

namespace iplug::vst3 {

class VST3Adapter final : public Steinberg::Vst::IComponent,
                          public Steinberg::Vst::IAudioProcessor,
                          public Steinberg::Vst::IEditController,
                          public Steinberg::Vst::IProcessContextRequirements {
public:
  // Most parameters one process call changes. Only queues of known ids count, one entry per id.
  static constexpr int kMaxParamChangesPerBlock = 256;
  // Channels per bus that 32-bit processing converts; the buses are stereo.
  static constexpr int kMaxFloatChannels = 2;

  // Takes ownership of the plug-in; the new object holds one reference, owned by the caller.
  explicit VST3Adapter(std::unique_ptr<IPlugVST3> plug);
  VST3Adapter(const VST3Adapter&) = delete;
  VST3Adapter& operator=(const VST3Adapter&) = delete;

  IPlugVST3& Plug() noexcept { return *plug; }

  // UI thread: the view that shows the editor now (the host's context menus need it), and its end. A view
  // that is not the one shown is ignored when it ends.
  void ViewAttached(Steinberg::IPlugView* view) noexcept { attachedView = view; }
  void ViewRemoved(Steinberg::IPlugView* view) noexcept {
    if (attachedView == view)
      attachedView = nullptr;
  }

  // FUnknown, any thread
  Steinberg::tresult queryInterface(const Steinberg::TUID interfaceId, void** object) override;
  Steinberg::uint32 addRef() override;
  Steinberg::uint32 release() override;

  // IPluginBase, host thread (shared by the component and the controller; a second initialize is a no-op)
  Steinberg::tresult initialize(Steinberg::FUnknown* context) override;
  Steinberg::tresult terminate() override;

  // IComponent, host thread
  Steinberg::tresult getControllerClassId(Steinberg::TUID classId) override;
  Steinberg::tresult setIoMode(Steinberg::Vst::IoMode mode) override;
  Steinberg::int32 getBusCount(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection direction) override;
  Steinberg::tresult getBusInfo(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection direction,
                                Steinberg::int32 index, Steinberg::Vst::BusInfo* bus) override;
  Steinberg::tresult getRoutingInfo(Steinberg::Vst::RoutingInfo* input, Steinberg::Vst::RoutingInfo* output) override;
  Steinberg::tresult activateBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection direction,
                                 Steinberg::int32 index, Steinberg::TBool state) override;
  Steinberg::tresult setActive(Steinberg::TBool state) override;
  Steinberg::tresult setState(Steinberg::IBStream* state) override;
  Steinberg::tresult getState(Steinberg::IBStream* state) override;

  // IAudioProcessor, host thread processing stopped, except where marked
  Steinberg::tresult setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns,
                                        Steinberg::Vst::SpeakerArrangement* outputs, Steinberg::int32 numOuts) override;
  Steinberg::tresult getBusArrangement(Steinberg::Vst::BusDirection direction, Steinberg::int32 index,
                                       Steinberg::Vst::SpeakerArrangement* arrangement) override;
  Steinberg::tresult canProcessSampleSize(Steinberg::int32 symbolicSampleSize) override;
  Steinberg::uint32 getLatencySamples() override; // any thread
  Steinberg::tresult setupProcessing(Steinberg::Vst::ProcessSetup* setup) override;
  Steinberg::tresult setProcessing(Steinberg::TBool state) override;      // host or audio thread
  Steinberg::tresult process(Steinberg::Vst::ProcessData* data) override; // audio thread
  Steinberg::uint32 getTailSamples() override;

  // IProcessContextRequirements: the plug-in reads no transport information.
  Steinberg::uint32 getProcessContextRequirements() override { return 0; }

  // IEditController, host (UI) thread
  Steinberg::tresult setComponentState(Steinberg::IBStream* state) override;
  Steinberg::tresult setControllerState(Steinberg::IBStream* state) override;
  Steinberg::tresult getControllerState(Steinberg::IBStream* state) override;
  Steinberg::int32 getParameterCount() override;
  Steinberg::tresult getParameterInfo(Steinberg::int32 paramIndex, Steinberg::Vst::ParameterInfo* info) override;
  Steinberg::tresult getParamStringByValue(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue normalized,
                                           Steinberg::Vst::String128 text) override;
  Steinberg::tresult getParamValueByString(Steinberg::Vst::ParamID id, Steinberg::TChar* text,
                                           Steinberg::Vst::ParamValue* normalized) override;
  Steinberg::Vst::ParamValue normalizedParamToPlain(Steinberg::Vst::ParamID id,
                                                    Steinberg::Vst::ParamValue normalized) override;
  Steinberg::Vst::ParamValue plainParamToNormalized(Steinberg::Vst::ParamID id,
                                                    Steinberg::Vst::ParamValue plain) override;
  Steinberg::Vst::ParamValue getParamNormalized(Steinberg::Vst::ParamID id) override;
  Steinberg::tresult setParamNormalized(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
  Steinberg::tresult setComponentHandler(Steinberg::Vst::IComponentHandler* handler) override;
  Steinberg::IPlugView* createView(Steinberg::FIDString name) override;

private:
  ~VST3Adapter();

  // True when `id` names one of the plug-in's parameters or the host bypass parameter.
  bool KnownParamId(Steinberg::Vst::ParamID id) const noexcept;
  // audio thread: the last point of each known parameter's queue, into paramChanges. Returns how many.
  int CollectParamChanges(Steinberg::Vst::IParameterChanges* changes) noexcept;
  // audio thread: a 32-bit block through the double-precision plug-in, in pieces of the set-up size.
  void ProcessFloat(const Steinberg::Vst::ProcessData& data, int nChanges) noexcept;
  // Calls the host's component handler, if there is one. Host or UI thread.
  template <class Call>
  void WithHandler(Call&& call);

  std::unique_ptr<IPlugVST3> plug;
  std::atomic<Steinberg::uint32> references{1};
  bool initialized = false; // host thread

  std::mutex handlerMutex; // the handler is set on the host thread and called from the host or UI thread
  Steinberg::Vst::IComponentHandler* componentHandler = nullptr;
  Steinberg::IPlugView* attachedView = nullptr; // UI thread; not referenced (the view tells when it ends)

  Steinberg::int32 sampleSize = Steinberg::Vst::kSample32; // host thread, processing stopped
  // 32-bit processing: the host's samples as doubles, sized at set-up. Audio thread while processing.
  std::array<std::vector<double>, kMaxFloatChannels> floatInput;
  std::array<std::vector<double>, kMaxFloatChannels> floatOutput;
  std::array<ParamChange, kMaxParamChangesPerBlock> paramChanges{}; // audio thread
};

} // namespace iplug::vst3
