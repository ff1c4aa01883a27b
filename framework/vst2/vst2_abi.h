#pragma once

// The VST 2.4 binary interface as Linux x86_64 hosts speak it: the effect record, the function pointers,
// the dispatcher and host-callback opcodes, flags and string limits. Only numbers and layouts matter to a
// host; the names are ours. Plain C-compatible declarations, checked with static_asserts below.

#include <cstddef>
#include <cstdint>

#include "framework/text/four_char_code.h"

namespace vst2 {

using Int32 = std::int32_t;
using IntPtr = std::intptr_t;

struct AEffect;

// host -> plug-in: every opcode of `Opcode`. Answer 0 for anything unknown.
using DispatcherProc = IntPtr (*)(AEffect* effect, Int32 opcode, Int32 index, IntPtr value, void* ptr, float opt);
// plug-in -> host. `effect` may be null (only for HostOpcode::Version before the record exists).
using HostCallback = IntPtr (*)(AEffect* effect, Int32 opcode, Int32 index, IntPtr value, void* ptr, float opt);
using ProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, Int32 sampleFrames);
using ProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs, Int32 sampleFrames);
using SetParameterProc = void (*)(AEffect* effect, Int32 index, float value);
using GetParameterProc = float (*)(AEffect* effect, Int32 index);

// 'V' 's' 't' 'P' read as a big-endian number.
inline constexpr Int32 kEffectMagic = 0x56737450;

// The effect record: 192 bytes, align 8. The plug-in owns it from the entry call until effClose.
struct AEffect {
  Int32 magic; // kEffectMagic
  DispatcherProc dispatcher;
  ProcessProc process;           // deprecated accumulating process; null or distinct from replacing
  SetParameterProc setParameter; // any thread, normalised 0..1
  GetParameterProc getParameter; // any thread
  Int32 numPrograms;             // at least 1
  Int32 numParams;
  Int32 numInputs;
  Int32 numOutputs;
  Int32 flags;         // EffectFlags
  IntPtr resvd1;       // reserved for the host: never touch
  IntPtr resvd2;       // reserved for the host: never touch
  Int32 initialDelay;  // latency in samples
  Int32 realQualities; // deprecated, 0
  Int32 offQualities;  // deprecated, 0
  float ioRatio;       // deprecated, 1
  void* object;        // the plug-in instance; must be non-null
  void* user;
  Int32 uniqueID; // four characters packed big-endian
  Int32 version;
  ProcessProc processReplacing;             // audio thread, required
  ProcessDoubleProc processDoubleReplacing; // audio thread, with kFlagCanDoubleReplacing
  char future[56];                          // zero
};

enum EffectFlags : Int32 {
  kFlagHasEditor = 1 << 0,
  kFlagCanReplacing = 1 << 4,
  kFlagProgramChunks = 1 << 5,
  kFlagIsSynth = 1 << 8,
  kFlagNoSoundInStop = 1 << 9,
  kFlagCanDoubleReplacing = 1 << 12,
};

// Dispatcher opcodes (host -> plug-in).
enum Opcode : Int32 {
  effOpen = 0,
  effClose = 1,
  effSetProgram = 2,
  effGetProgram = 3,
  effSetProgramName = 4,
  effGetProgramName = 5,
  effGetParamLabel = 6,
  effGetParamDisplay = 7,
  effGetParamName = 8,
  effSetSampleRate = 10,
  effSetBlockSize = 11,
  effMainsChanged = 12,
  effEditGetRect = 13,
  effEditOpen = 14,
  effEditClose = 15,
  effEditIdle = 19,
  effIdentify = 22,
  effGetChunk = 23,
  effSetChunk = 24,
  effProcessEvents = 25,
  effCanBeAutomated = 26,
  effString2Parameter = 27,
  effGetProgramNameIndexed = 29,
  effGetInputProperties = 33,
  effGetOutputProperties = 34,
  effGetPlugCategory = 35,
  effSetSpeakerArrangement = 42,
  effSetBlockSizeAndSampleRate = 43,
  effSetBypass = 44,
  effGetEffectName = 45,
  effGetVendorString = 47,
  effGetProductString = 48,
  effGetVendorVersion = 49,
  effVendorSpecific = 50,
  effCanDo = 51,
  effGetTailSize = 52,
  effGetParameterProperties = 56,
  effGetVstVersion = 58,
  effEditKeyDown = 59,
  effEditKeyUp = 60,
  effBeginSetProgram = 67,
  effEndSetProgram = 68,
  effGetSpeakerArrangement = 69,
  effStartProcess = 71,
  effStopProcess = 72,
  effSetProcessPrecision = 77,
  effGetNumMidiInputChannels = 78,
  effGetNumMidiOutputChannels = 79,
};

// Host-callback opcodes (plug-in -> host).
enum HostOpcode : Int32 {
  audioMasterAutomate = 0,
  audioMasterVersion = 1,
  audioMasterCurrentId = 2,
  audioMasterIdle = 3,
  audioMasterGetTime = 7,
  audioMasterProcessEvents = 8,
  audioMasterIOChanged = 13,
  audioMasterNeedIdle = 14,
  audioMasterSizeWindow = 15,
  audioMasterGetSampleRate = 16,
  audioMasterGetBlockSize = 17,
  audioMasterGetCurrentProcessLevel = 23,
  audioMasterGetVendorString = 32,
  audioMasterGetProductString = 33,
  audioMasterGetVendorVersion = 34,
  audioMasterCanDo = 37,
  audioMasterUpdateDisplay = 42,
  audioMasterBeginEdit = 43,
  audioMasterEndEdit = 44,
};

enum PlugCategory : Int32 {
  kPlugCategoryUnknown = 0,
  kPlugCategoryEffect = 1,
};

enum ProcessPrecision : Int32 {
  kProcessPrecision32 = 0,
  kProcessPrecision64 = 1,
};

// Buffer sizes, terminating zero included, that hosts pass for strings.
inline constexpr std::size_t kMaxProgNameLen = 24 + 1;
inline constexpr std::size_t kMaxParamStrLen = 8;
// Parameter names: the interface's own limit is kMaxParamStrLen, but hosts pass 64 bytes or more and show
// longer names; up to 24 bytes, terminating zero included, is what they all take.
inline constexpr std::size_t kMaxParamNameLen = 24;
// The label of effGetParameterProperties' record: the parameter's full name.
inline constexpr std::size_t kMaxLabelLen = 64;
inline constexpr std::size_t kMaxEffectNameLen = 32;
inline constexpr std::size_t kMaxVendorStrLen = 64;
inline constexpr std::size_t kMaxProductStrLen = 64;

// VST 2.4.
inline constexpr Int32 kVstVersion = 2400;

// Editor size record (effEditGetRect): note the order and width differ from VST3's.
struct ERect {
  std::int16_t top;
  std::int16_t left;
  std::int16_t bottom;
  std::int16_t right;
};

// effGetParameterProperties fills a record the host owns. Hosts' declarations of it agree up to the flags
// and differ after them (148 or 152 bytes in all), so a plug-in writes this head only.
struct ParameterPropertiesHead {
  float stepFloat;
  float smallStepFloat;
  float largeStepFloat;
  char label[kMaxLabelLen]; // the parameter's full name, zero-terminated
  Int32 flags;              // which optional fields are valid; 0: none, the label alone
};

static_assert(sizeof(void*) == 8, "these declarations describe the 64-bit interface");
static_assert(sizeof(AEffect) == 192 && alignof(AEffect) == 8);
static_assert(offsetof(AEffect, magic) == 0);
static_assert(offsetof(AEffect, dispatcher) == 8);
static_assert(offsetof(AEffect, process) == 16);
static_assert(offsetof(AEffect, setParameter) == 24);
static_assert(offsetof(AEffect, getParameter) == 32);
static_assert(offsetof(AEffect, numPrograms) == 40);
static_assert(offsetof(AEffect, numParams) == 44);
static_assert(offsetof(AEffect, numInputs) == 48);
static_assert(offsetof(AEffect, numOutputs) == 52);
static_assert(offsetof(AEffect, flags) == 56);
static_assert(offsetof(AEffect, resvd1) == 64);
static_assert(offsetof(AEffect, resvd2) == 72);
static_assert(offsetof(AEffect, initialDelay) == 80);
static_assert(offsetof(AEffect, realQualities) == 84);
static_assert(offsetof(AEffect, offQualities) == 88);
static_assert(offsetof(AEffect, ioRatio) == 92);
static_assert(offsetof(AEffect, object) == 96);
static_assert(offsetof(AEffect, user) == 104);
static_assert(offsetof(AEffect, uniqueID) == 112);
static_assert(offsetof(AEffect, version) == 116);
static_assert(offsetof(AEffect, processReplacing) == 120);
static_assert(offsetof(AEffect, processDoubleReplacing) == 128);
static_assert(offsetof(AEffect, future) == 136);
static_assert(sizeof(ERect) == 8 && offsetof(ERect, left) == 2 && offsetof(ERect, bottom) == 4 &&
              offsetof(ERect, right) == 6);
static_assert(iplug::FourCharCode("VstP") == kEffectMagic);
static_assert(sizeof(ParameterPropertiesHead) == 80 && offsetof(ParameterPropertiesHead, label) == 12 &&
              offsetof(ParameterPropertiesHead, flags) == 76);

} // namespace vst2
