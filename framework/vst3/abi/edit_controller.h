/*
 * Declares the controller side of a VST3 plug-in: the parameter record and restart bits, the
 * IComponentHandler interfaces through which the plug-in reports edits to the host, and the
 * IEditController interfaces the host calls to query parameters, convert values, sync state and
 * create the editor. The host hands its handler over through setComponentHandler, and the plug-in
 * then sends user edits back through it. IComponentHandler2 and IEditController2 derive straight
 * from FUnknown, so they are separate objects reached by queryInterface, not extensions of the
 * vtables before them. The asserts at the end fix every ParameterInfo offset.
 */
#pragma once
// The edit controller (parameters, controller state, editor) and the host's component handler.

#include <cstddef>

#include "framework/vst3/abi/bstream.h"
#include "framework/vst3/abi/funknown.h"

namespace Steinberg {
class IPlugView;
}

namespace Steinberg::Vst {

// Filled by getParameterInfo for a position from 0 to getParameterCount() - 1; id is the key every
// other call takes.
struct ParameterInfo {
  // Bits OR'ed into flags; kIsProgramChange and kIsBypass sit at bits 15 and 16, apart from the
  // low group.
  enum ParameterFlags : int32 {
    kNoFlags = 0,
    kCanAutomate = 1 << 0,
    kIsReadOnly = 1 << 1,
    kIsWrapAround = 1 << 2,
    kIsList = 1 << 3,
    kIsHidden = 1 << 4,
    kIsProgramChange = 1 << 15,
    kIsBypass = 1 << 16,
  };
  ParamID id;
  String128 title;
  String128 shortTitle;
  String128 units;
  // For a toggle, stepCount 1 gives two states.
  int32 stepCount; // 0: continuous; n: n + 1 discrete states
  // Starts at 776, where stepCount ends; that boundary suits this 8-byte value, which is also why
  // the whole struct aligns to 8.
  ParamValue defaultNormalizedValue;
  UnitID unitId;
  int32 flags;
};

// Bits OR'ed into one int32 for restartComponent; for example kParamValuesChanged |
// kLatencyChanged is 4 + 8 = 12.
enum RestartFlags : int32 {
  kReloadComponent = 1 << 0,
  kIoChanged = 1 << 1,
  kParamValuesChanged = 1 << 2,
  kLatencyChanged = 1 << 3,
  kParamTitlesChanged = 1 << 4,
  kMidiCCAssignmentChanged = 1 << 5,
  kNoteExpressionChanged = 1 << 6,
  kIoTitlesChanged = 1 << 7,
  kPrefetchableSupportChanged = 1 << 8,
  kRoutingInfoChanged = 1 << 9,
  kKeyswitchChanged = 1 << 10,
  kParamIDMappingChanged = 1 << 11,
};

enum KnobModes : int32 { kCircularMode = 0, kRelativCircularMode = 1, kLinearMode = 2 };

// View type asked of createView.
inline constexpr const char* kEditorViewType = "editor";

// Implemented by the host; called by the plug-in from the UI thread only.
class IComponentHandler : public FUnknown {
public:
  static constexpr InterfaceId kIid = MakeInterfaceId(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
  // An edit goes beginEdit, then any number of performEdit calls with normalized values, then
  // endEdit, all for the same id.
  virtual tresult beginEdit(ParamID id) = 0;                          // slot 3
  virtual tresult performEdit(ParamID id, ParamValue normalized) = 0; // slot 4
  virtual tresult endEdit(ParamID id) = 0;                            // slot 5
  virtual tresult restartComponent(int32 flags) = 0;                  // slot 6

protected:
  ~IComponentHandler() = default;
};

// Its slots restart at 3; startGroupEdit and finishGroupEdit bracket the begin and end edits of
// several parameters.
class IComponentHandler2 : public FUnknown {
public:
  static constexpr InterfaceId kIid = MakeInterfaceId(0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC);
  virtual tresult setDirty(TBool state) = 0;             // slot 3
  virtual tresult requestOpenEditor(FIDString name) = 0; // slot 4
  virtual tresult startGroupEdit() = 0;                  // slot 5
  virtual tresult finishGroupEdit() = 0;                 // slot 6

protected:
  ~IComponentHandler2() = default;
};

// Inherits IPluginBase's slots 3 and 4, so its methods start at slot 5.
class IEditController : public IPluginBase {
public:
  static constexpr InterfaceId kIid = MakeInterfaceId(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
  // The processor's state (the bytes IComponent::getState wrote), to bring the controller in line.
  virtual tresult setComponentState(IBStream* state) = 0; // slot 5
  // The controller's own state. Named apart from IComponent's setState/getState, which sit in other slots
  // with the same signature: one override must never fill both.
  virtual tresult setControllerState(IBStream* state) = 0;                                      // slot 6
  virtual tresult getControllerState(IBStream* state) = 0;                                      // slot 7
  virtual int32 getParameterCount() = 0;                                                        // slot 8
  virtual tresult getParameterInfo(int32 paramIndex, ParameterInfo* info) = 0;                  // slot 9
  // Writes the display text for a normalized value into the caller's String128;
  // getParamValueByString goes the other way.
  virtual tresult getParamStringByValue(ParamID id, ParamValue normalized, String128 text) = 0; // slot 10
  virtual tresult getParamValueByString(ParamID id, TChar* text, ParamValue* normalized) = 0;   // slot 11
  // This pair converts between a parameter's normalized value and its plain value, per id.
  virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue normalized) = 0;             // slot 12
  virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plain) = 0;                  // slot 13
  virtual ParamValue getParamNormalized(ParamID id) = 0;                                        // slot 14
  virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;                         // slot 15
  virtual tresult setComponentHandler(IComponentHandler* handler) = 0;                          // slot 16
  virtual IPlugView* createView(FIDString name) = 0;                                            // slot 17

protected:
  ~IEditController() = default;
};

class IEditController2 : public FUnknown {
public:
  static constexpr InterfaceId kIid = MakeInterfaceId(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038);
  virtual tresult setKnobMode(KnobMode mode) = 0;    // slot 3
  virtual tresult openHelp(TBool onlyCheck) = 0;     // slot 4
  virtual tresult openAboutBox(TBool onlyCheck) = 0; // slot 5

protected:
  ~IEditController2() = default;
};

} // namespace Steinberg::Vst

// 4 + 3 × 256 = 772 for id and the three strings, then stepCount to 776, the value to 784, and
// unitId and flags to 792.
static_assert(sizeof(Steinberg::Vst::ParameterInfo) == 792 && alignof(Steinberg::Vst::ParameterInfo) == 8);
static_assert(offsetof(Steinberg::Vst::ParameterInfo, id) == 0);
static_assert(offsetof(Steinberg::Vst::ParameterInfo, title) == 4);
static_assert(offsetof(Steinberg::Vst::ParameterInfo, shortTitle) == 260);
static_assert(offsetof(Steinberg::Vst::ParameterInfo, units) == 516);
static_assert(offsetof(Steinberg::Vst::ParameterInfo, stepCount) == 772);
static_assert(offsetof(Steinberg::Vst::ParameterInfo, defaultNormalizedValue) == 776);
static_assert(offsetof(Steinberg::Vst::ParameterInfo, unitId) == 784);
static_assert(offsetof(Steinberg::Vst::ParameterInfo, flags) == 788);
// Pins kLatencyChanged to bit 3, the value 8.
static_assert(Steinberg::Vst::kLatencyChanged == 8);

static_assert(Steinberg::Vst::IComponentHandler::kIid == Steinberg::InterfaceId{0x93, 0xA0, 0xBE, 0xA3, 0x0B, 0xD0,
                                                                                0x45, 0xDB, 0x8E, 0x89, 0x0B, 0x0C,
                                                                                0xC1, 0xE4, 0x6A, 0xC6});
static_assert(Steinberg::Vst::IComponentHandler2::kIid == Steinberg::InterfaceId{0xF0, 0x40, 0xB4, 0xB3, 0xA3, 0x60,
                                                                                 0x45, 0xEC, 0xAB, 0xCD, 0xC0, 0x45,
                                                                                 0xB4, 0xD5, 0xA2, 0xCC});
static_assert(Steinberg::Vst::IEditController::kIid == Steinberg::InterfaceId{0xDC, 0xD7, 0xBB, 0xE3, 0x77, 0x42, 0x44,
                                                                              0x8D, 0xA8, 0x74, 0xAA, 0xCC, 0x97, 0x9C,
                                                                              0x75, 0x9E});
static_assert(Steinberg::Vst::IEditController2::kIid == Steinberg::InterfaceId{0x7F, 0x4E, 0xFE, 0x59, 0xF3, 0x20, 0x49,
                                                                               0x67, 0xAC, 0x27, 0xA3, 0xAE, 0xAF, 0xB6,
                                                                               0x30, 0x38});
