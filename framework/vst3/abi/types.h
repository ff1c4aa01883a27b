#pragma once
// Basic types, result codes and interface identifiers of the VST3 binary interface on Linux x86_64.
// Declarations only: plain types with the sizes real hosts expect, checked below.

#include <array>
#include <cstdint>

namespace Steinberg {

using int8 = char;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;
using TSize = int64;
using tresult = int32;
using TBool = uint8;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using FIDString = const char8*;
// A 16-byte identifier as it crosses the interface: as a parameter it decays to a pointer.
// Parameters that some declarations write as C++ references (BusInfo&, ProcessData& ...) are pointers at
// the binary level; ours are declared as pointers so that a null from a host can be checked.
using TUID = int8[16];

// Result codes. Linux uses the small-integer set, not Windows' HRESULT values; success is exactly 0.
enum : tresult {
  kNoInterface = -1,
  kResultOk = 0,
  kResultTrue = 0,
  kResultFalse = 1,
  kInvalidArgument = 2,
  kNotImplemented = 3,
  kInternalError = 4,
  kNotInitialized = 5,
  kOutOfMemory = 6,
};

// An identifier's 16 bytes in memory order. Identifiers are written as four 32-bit numbers; on Linux each
// number is stored most significant byte first.
using InterfaceId = std::array<uint8, 16>;

constexpr InterfaceId MakeInterfaceId(uint32 l1, uint32 l2, uint32 l3, uint32 l4) noexcept {
  InterfaceId id{};
  const uint32 words[4] = {l1, l2, l3, l4};
  for (int w = 0; w < 4; ++w) {
    for (int b = 0; b < 4; ++b) {
      id[static_cast<std::size_t>(w) * 4 + static_cast<std::size_t>(b)] = static_cast<uint8>(words[w] >> (24 - 8 * b));
    }
  }
  return id;
}

namespace Vst {

using ParamID = uint32;
using ParamValue = double;
using TSamples = int64;
using TQuarterNotes = double;
using SampleRate = double;
using Sample32 = float;
using Sample64 = double;
using SpeakerArrangement = uint64;
using Speaker = uint64;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using UnitID = int32;
using ProgramListID = int32;
using CtrlNumber = int16;
using KnobMode = int32;
using String128 = TChar[128];

constexpr ParamID kNoParamId = 0xFFFFFFFFu;
// Plug-in parameter identifiers stay at or below this; higher values belong to the host.
constexpr ParamID kMaxPluginParamId = 0x7FFFFFFFu;
constexpr UnitID kRootUnitId = 0;

} // namespace Vst
} // namespace Steinberg

static_assert(sizeof(Steinberg::tresult) == 4);
static_assert(sizeof(Steinberg::TBool) == 1);
static_assert(sizeof(Steinberg::char16) == 2);
static_assert(sizeof(Steinberg::TUID) == 16);
static_assert(sizeof(Steinberg::Vst::String128) == 256);
static_assert(sizeof(Steinberg::Vst::ParamID) == 4);
static_assert(sizeof(Steinberg::Vst::SpeakerArrangement) == 8);
static_assert(Steinberg::MakeInterfaceId(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802) ==
              Steinberg::InterfaceId{0xE8, 0x31, 0xFF, 0x31, 0xF2, 0xD5, 0x43, 0x01, 0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69,
                                     0x78, 0x02});
