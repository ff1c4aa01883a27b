/*
 * Checks the effect record a freshly made test plug-in hands to hosts, field by field, and how the
 * plug-in answers records and calls it did not make. Each field check is a row of kFieldCases read
 * through a plain function pointer, so one loop covers every field and the failure message names
 * the field that differs.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/vst2/effect_handle.h"

namespace {

using tes::test::EffectHandle;

// One row holds a label for the failure message, a captureless lambda that widens the field to 64
// bits, and the value it must equal. Pointer fields are read as 0 for null and 1 for set.
struct FieldCase {
  const char* field;
  std::int64_t (*read)(const vst2::AEffect&);
  std::int64_t expected;
};

// ioRatio is scaled by 1000 before truncation, so a ratio of 1.0 compares as the integer 1000.
const FieldCase kFieldCases[] = {
    {"magic 'VstP'", [](const vst2::AEffect& e) -> std::int64_t { return e.magic; }, 0x56737450},
    {"numPrograms", [](const vst2::AEffect& e) -> std::int64_t { return e.numPrograms; }, 1},
    {"numParams", [](const vst2::AEffect& e) -> std::int64_t { return e.numParams; }, 2},
    {"numInputs", [](const vst2::AEffect& e) -> std::int64_t { return e.numInputs; }, 2},
    {"numOutputs", [](const vst2::AEffect& e) -> std::int64_t { return e.numOutputs; }, 2},
    {"flags: editor, replacing, double replacing, program chunks",
     [](const vst2::AEffect& e) -> std::int64_t { return e.flags; }, 0x1 | 0x10 | 0x1000 | 0x20},
    {"resvd1 left to the host", [](const vst2::AEffect& e) -> std::int64_t { return e.resvd1; }, 0},
    {"resvd2 left to the host", [](const vst2::AEffect& e) -> std::int64_t { return e.resvd2; }, 0},
    {"initialDelay", [](const vst2::AEffect& e) -> std::int64_t { return e.initialDelay; }, 0},
    {"realQualities", [](const vst2::AEffect& e) -> std::int64_t { return e.realQualities; }, 0},
    {"offQualities", [](const vst2::AEffect& e) -> std::int64_t { return e.offQualities; }, 0},
    {"ioRatio x 1000", [](const vst2::AEffect& e) -> std::int64_t { return std::int64_t(e.ioRatio * 1000); }, 1000},
    {"object set", [](const vst2::AEffect& e) -> std::int64_t { return e.object != nullptr; }, 1},
    {"user", [](const vst2::AEffect& e) -> std::int64_t { return e.user != nullptr; }, 0},
    {"uniqueID 'Test'", [](const vst2::AEffect& e) -> std::int64_t { return e.uniqueID; }, 0x54657374},
    {"version 2.3.4", [](const vst2::AEffect& e) -> std::int64_t { return e.version; }, 20304},
    {"dispatcher", [](const vst2::AEffect& e) -> std::int64_t { return e.dispatcher != nullptr; }, 1},
    {"no accumulating process", [](const vst2::AEffect& e) -> std::int64_t { return e.process != nullptr; }, 0},
    {"setParameter", [](const vst2::AEffect& e) -> std::int64_t { return e.setParameter != nullptr; }, 1},
    {"getParameter", [](const vst2::AEffect& e) -> std::int64_t { return e.getParameter != nullptr; }, 1},
    {"processReplacing", [](const vst2::AEffect& e) -> std::int64_t { return e.processReplacing != nullptr; }, 1},
    {"processDoubleReplacing",
     [](const vst2::AEffect& e) -> std::int64_t { return e.processDoubleReplacing != nullptr; }, 1},
    {"future zero",
     [](const vst2::AEffect& e) -> std::int64_t {
       // future is compared as byte strings of its full size, so every byte must be zero, embedded
       // zeros included. A C-string comparison would stop at the first zero byte.
       return std::string(e.future, sizeof(e.future)) == std::string(sizeof(e.future), '\0');
     },
     1},
};

// The default handle has one preset and records its events.
TEST(Vst2EffectRecord, FieldsAsHostsReadThem) {
  EffectHandle handle;
  for (const FieldCase& c : kFieldCases)
    EXPECT_EQ(c.read(*handle.effect), c.expected) << c.field;
}

TEST(Vst2EffectRecord, ProgramCountIsAtLeastOne) {
  // A preset count of 0 still yields one program.
  EffectHandle handle(0);
  EXPECT_EQ(handle.effect->numPrograms, 1);
  // The buffer starts as "x", so the check fails unless effGetProgramName actually writes the
  // empty name.
  char name[vst2::kMaxProgNameLen] = "x";
  handle.Dispatch(vst2::effGetProgramName, 0, 0, name);
  EXPECT_STREQ(name, "");
}

TEST(Vst2EffectRecord, RecordsOfOthersAreNotOurs) {
  // A zero-initialised record the plug-in did not make is not mapped back to a plug-in.
  // Dispatching to it, or to null, answers 0 instead of acting on it.
  vst2::AEffect foreign{};
  EXPECT_EQ(iplug::IPlugVST2::FromEffect(&foreign), nullptr);
  EXPECT_EQ(iplug::IPlugVST2::FromEffect(nullptr), nullptr);
  EXPECT_EQ(vst2::Dispatch(nullptr, vst2::effGetVstVersion, 0, 0, nullptr, 0.0f), 0);
  EXPECT_EQ(vst2::Dispatch(&foreign, vst2::effClose, 0, 0, nullptr, 0.0f), 0);
}

TEST(Vst2EffectRecord, HostVersionIsDecimal) {
  // Each of the low three bytes becomes two decimal digits. 0x00010001 gives 1*10000 + 0*100 + 1 =
  // 10001, and 0x000a0b0c gives 10*10000 + 11*100 + 12 = 101112.
  EXPECT_EQ(iplug::IPlugVST2::HostVersion(0x00010001), 10001);
  EXPECT_EQ(iplug::IPlugVST2::HostVersion(0x000a0b0c), 101112);
}

} // namespace
