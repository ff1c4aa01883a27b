// IComponent: buses, activation and the processor's state.

#include <algorithm>
#include <string_view>

#include "framework/vst3/abi/utf16.h"
#include "framework/vst3/vst3_adapter.h"
#include "framework/vst3/vst3_guard.h"
#include "framework/vst3/vst3_stream_io.h"

namespace iplug::vst3 {

using namespace Steinberg;

namespace {

// True only for audio bus 0, input or output. Event buses and any other index fail, so getBusInfo
// and activateBus refuse them.
bool IsAudioBus(Vst::MediaType type, Vst::BusDirection direction, int32 index) noexcept {
  return type == Vst::kAudio && (direction == Vst::kInput || direction == Vst::kOutput) && index == 0;
}

// Checks media type and direction only, not the index.
bool ValidBusKind(Vst::MediaType type, Vst::BusDirection direction) noexcept {
  return (type == Vst::kAudio || type == Vst::kEvent) && (direction == Vst::kInput || direction == Vst::kOutput);
}

} // namespace

tresult VST3Adapter::getControllerClassId(TUID classId) {
  // One object is processor and controller: there is no separate controller class.
  if (classId == nullptr)
    return kInvalidArgument;
  std::fill(classId, classId + 16, 0);
  return kNotImplemented;
}

// Any mode is accepted and nothing is stored.
tresult VST3Adapter::setIoMode(Vst::IoMode) { return kResultOk; }

int32 VST3Adapter::getBusCount(Vst::MediaType type, Vst::BusDirection direction) {
  // One stereo audio bus each way, no event buses.
  return type == Vst::kAudio && (direction == Vst::kInput || direction == Vst::kOutput) ? 1 : 0;
}

// Both directions describe the same two-channel main bus and differ only in the name.
tresult VST3Adapter::getBusInfo(Vst::MediaType type, Vst::BusDirection direction, int32 index, Vst::BusInfo* info) {
  if (info == nullptr || !IsAudioBus(type, direction, index))
    return kInvalidArgument;
  Vst::BusInfo& bus = *info;
  // Clearing first leaves every field not set below at zero.
  bus = {};
  bus.mediaType = Vst::kAudio;
  bus.direction = direction;
  bus.channelCount = 2;
  // The name is converted from UTF-8 into at most 128 UTF-16 units of the host's buffer.
  Utf8ToUtf16(direction == Vst::kInput ? std::string_view("Stereo In") : std::string_view("Stereo Out"), bus.name, 128);
  bus.busType = Vst::kMain;
  // The bus counts as active without any activateBus call.
  bus.flags = Vst::BusInfo::kDefaultActive;
  return kResultOk;
}

tresult VST3Adapter::getRoutingInfo(Vst::RoutingInfo*, Vst::RoutingInfo*) { return kNotImplemented; }

// Activation state is not recorded; the call only validates. For example, audio input index 1 or
// any event bus answers kInvalidArgument.
tresult VST3Adapter::activateBus(Vst::MediaType type, Vst::BusDirection direction, int32 index, TBool) {
  if (!ValidBusKind(type, direction) || !IsAudioBus(type, direction, index))
    return kInvalidArgument;
  return kResultOk;
}

tresult VST3Adapter::setActive(TBool state) {
  // A false answer from the plug-in becomes kResultFalse; an exception becomes an error code
  // through Guarded.
  return Guarded([&] { return plug->SetActive(state != 0) ? kResultOk : kResultFalse; });
}

tresult VST3Adapter::setState(IBStream* state) {
  if (state == nullptr)
    return kInvalidArgument;
  return Guarded([&] {
    ByteChunk bytes;
    // The read is capped at the plug-in's MaxStateBytes. On failure SetState is never called, so
    // the plug-in keeps its current state.
    if (!ReadWholeStream(*state, bytes, plug->MaxStateBytes()))
      return kResultFalse;
    return plug->SetState(bytes) ? kResultOk : kResultFalse;
  });
}

tresult VST3Adapter::getState(IBStream* state) {
  if (state == nullptr)
    return kInvalidArgument;
  return Guarded([&] {
    ByteChunk bytes;
    // When the plug-in cannot produce its state, nothing is written to the stream.
    if (!plug->GetState(bytes))
      return kResultFalse;
    return WriteWholeChunk(*state, bytes) ? kResultOk : kResultFalse;
  });
}

} // namespace iplug::vst3
