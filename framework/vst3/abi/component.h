/*
 * Declares the processing side of a VST3 plug-in as the host reaches it: the bus and routing
 * records the host reads, and the IComponent interface it calls to set the I/O mode, list and
 * enable buses, switch processing on and off, and move the processor's state through an IBStream.
 * Each record's size and field offsets are checked at compile time below, so a change that would
 * shift the bytes the host expects stops the build.
 */
#pragma once
// The processing component: buses, activation and the processor's state.

#include <cstddef>

#include "framework/vst3/abi/bstream.h"
#include "framework/vst3/abi/funknown.h"

namespace Steinberg::Vst {

// Plain int32-backed enums, so each value fits the 4-byte field it fills in the records below.
enum MediaTypes : int32 { kAudio = 0, kEvent = 1, kNumMediaTypes };
enum BusDirections : int32 { kInput = 0, kOutput = 1 };
enum BusTypes : int32 { kMain = 0, kAux = 1 };
enum IoModes : int32 { kSimple = 0, kAdvanced = 1, kOfflineProcessing = 2 };

// Filled in by getBusInfo for the bus chosen by media type, direction and index.
struct BusInfo {
  enum BusFlags : uint32 { kDefaultActive = 1 << 0, kIsControlVoltage = 1 << 1 };
  MediaType mediaType;
  BusDirection direction;
  int32 channelCount;
  // Takes 256 bytes: the asserts put it from offset 12 up to busType at 268.
  String128 name;
  BusType busType;
  uint32 flags;
};

struct RoutingInfo {
  MediaType mediaType;
  int32 busIndex;
  int32 channel; // -1: all channels
};

// Class flags of a component's class record.
enum ComponentFlags : uint32 { kDistributable = 1 << 0, kSimpleModeSupported = 1 << 1 };

// Derives from IPluginBase, whose initialize and terminate hold slots 3 and 4, so its own methods
// begin at slot 5.
class IComponent : public IPluginBase {
public:
  static constexpr InterfaceId kIid = MakeInterfaceId(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
  virtual tresult getControllerClassId(TUID classId) = 0;                                            // slot 5
  virtual tresult setIoMode(IoMode mode) = 0;                                                        // slot 6
  virtual int32 getBusCount(MediaType type, BusDirection direction) = 0;                             // slot 7
  virtual tresult getBusInfo(MediaType type, BusDirection direction, int32 index, BusInfo* bus) = 0; // slot 8
  virtual tresult getRoutingInfo(RoutingInfo* input, RoutingInfo* output) = 0;                       // slot 9
  virtual tresult activateBus(MediaType type, BusDirection direction, int32 index, TBool state) = 0; // slot 10
  virtual tresult setActive(TBool state) = 0;                                                        // slot 11
  // The processor's whole state. The edit controller has its own pair in other slots.
  virtual tresult setState(IBStream* state) = 0; // slot 12
  virtual tresult getState(IBStream* state) = 0; // slot 13

protected:
  ~IComponent() = default;
};

} // namespace Steinberg::Vst

// The asserts pin the layout at 4 + 4 + 4 + 256 + 4 + 4 = 276 bytes, 4-aligned, with no padding.
static_assert(sizeof(Steinberg::Vst::BusInfo) == 276 && alignof(Steinberg::Vst::BusInfo) == 4);
static_assert(offsetof(Steinberg::Vst::BusInfo, mediaType) == 0);
static_assert(offsetof(Steinberg::Vst::BusInfo, direction) == 4);
static_assert(offsetof(Steinberg::Vst::BusInfo, channelCount) == 8);
static_assert(offsetof(Steinberg::Vst::BusInfo, name) == 12);
static_assert(offsetof(Steinberg::Vst::BusInfo, busType) == 268);
static_assert(offsetof(Steinberg::Vst::BusInfo, flags) == 272);

// Three 4-byte fields, 12 bytes in all.
static_assert(sizeof(Steinberg::Vst::RoutingInfo) == 12);
static_assert(offsetof(Steinberg::Vst::RoutingInfo, mediaType) == 0);
static_assert(offsetof(Steinberg::Vst::RoutingInfo, busIndex) == 4);
static_assert(offsetof(Steinberg::Vst::RoutingInfo, channel) == 8);

static_assert(Steinberg::Vst::IComponent::kIid == Steinberg::InterfaceId{0xE8, 0x31, 0xFF, 0x31, 0xF2, 0xD5, 0x43, 0x01,
                                                                         0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78,
                                                                         0x02});
