/*
 * Declares the two interfaces through which parameter changes travel with a process call:
 * IParameterChanges lists queues by index, and each IParamValueQueue holds one parameter's points
 * as a sample offset and a value.
 */
#pragma once
// Parameter changes delivered with each process call: one queue per changed parameter, points sorted by
// sample offset.

#include "framework/vst3/abi/funknown.h"

namespace Steinberg::Vst {

class IParamValueQueue : public FUnknown {
public:
  static constexpr InterfaceId kIid = MakeInterfaceId(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
  virtual ParamID getParameterId() = 0;                                              // slot 3
  virtual int32 getPointCount() = 0;                                                 // slot 4
  // Reads one point, counting from 0 below getPointCount(); points (0, 0.2) and (64, 0.5) give the
  // value at the block start and at sample 64.
  virtual tresult getPoint(int32 index, int32* sampleOffset, ParamValue* value) = 0; // slot 5
  // Reports the new point's position through index.
  virtual tresult addPoint(int32 sampleOffset, ParamValue value, int32* index) = 0;  // slot 6

protected:
  ~IParamValueQueue() = default;
};

class IParameterChanges : public FUnknown {
public:
  static constexpr InterfaceId kIid = MakeInterfaceId(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
  virtual int32 getParameterCount() = 0;                                           // slot 3
  virtual IParamValueQueue* getParameterData(int32 index) = 0;                     // slot 4
  // Returns a queue for the id and stores its position in index; points then go in through
  // addPoint.
  virtual IParamValueQueue* addParameterData(const ParamID* id, int32* index) = 0; // slot 5

protected:
  ~IParameterChanges() = default;
};

} // namespace Steinberg::Vst

static_assert(Steinberg::Vst::IParamValueQueue::kIid == Steinberg::InterfaceId{0x01, 0x26, 0x3A, 0x18, 0xED, 0x07, 0x4F,
                                                                               0x6F, 0x98, 0xC9, 0xD3, 0x56, 0x46, 0x86,
                                                                               0xF9, 0xBA});
static_assert(Steinberg::Vst::IParameterChanges::kIid == Steinberg::InterfaceId{0xA4, 0x77, 0x96, 0x63, 0x0B, 0xB6,
                                                                                0x4A, 0x56, 0xB4, 0x43, 0x84, 0xA8,
                                                                                0x46, 0x6F, 0xEB, 0x9D});
