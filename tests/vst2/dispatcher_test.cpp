/*
 * Checks what the VST2 dispatcher and the setParameter and getParameter entry points answer a
 * host, through an EffectHandle around a test plug-in that records events. HostBuffer shows how
 * far the plug-in wrote into a host buffer. Parameter tests rely on changes being stored at once
 * but reaching the plug-in only at the next processReplacing call, which DeliverChanges triggers
 * with zero frames. Event kinds, parameter indices and sources are then read back in order: source
 * 0 marks changes from opening, 1 host changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>

#include "framework/vst2/vst2_editor.h"
#include "tests/vst2/effect_handle.h"

namespace {

using tes::test::EffectHandle;
using tes::test::RecordingHost;
using Kind = tes::test::TestVst2Plugin::Kind;

// A host buffer larger than the interface's size, filled with a sentinel to show what was written.
struct HostBuffer {
  char bytes[128];
  HostBuffer() { std::memset(bytes, '#', sizeof(bytes)); }
  // strnlen stops at 128, so a buffer with no terminator yields all 128 bytes instead of reading
  // past the array.
  std::string Text() const { return std::string(bytes, strnlen(bytes, sizeof(bytes))); }
  // Any byte at or after offset that is no longer '#' means the plug-in wrote beyond the size it
  // was allowed.
  bool UntouchedFrom(std::size_t offset) const {
    for (std::size_t i = offset; i < sizeof(bytes); ++i) {
      if (bytes[i] != '#')
        return false;
    }
    return true;
  }
};

// What the dispatcher answers to one opcode.
struct OpcodeAnswer {
  vst2::Int32 opcode;
  vst2::IntPtr expected;
};

TEST(Vst2Dispatcher, AnswersWithoutArguments) {
  // Each opcode is sent with no index, value or pointer. 9999 is an opcode the dispatcher does not
  // know, which answers 0.
  const OpcodeAnswer cases[] = {
      {vst2::effGetVstVersion, 2400},
      {vst2::effGetPlugCategory, 1},
      {vst2::effGetVendorVersion, 20304},
      {vst2::effEditGetRect, 0},
      {vst2::effEditOpen, 0},
      {vst2::effGetProgram, 0},
      {vst2::effGetTailSize, 0},
      {vst2::effSetBypass, 0},
      {vst2::effGetParameterProperties, 0},
      {vst2::effGetNumMidiInputChannels, 0},
      {vst2::effIdentify, 0},
      {9999, 0},
  };
  EffectHandle handle;
  for (const auto& c : cases)
    EXPECT_EQ(handle.Dispatch(c.opcode), c.expected) << "opcode " << c.opcode;
  // Only kProcessPrecision64 is accepted, with 1; another value such as 7 is refused with 0.
  EXPECT_EQ(handle.Dispatch(vst2::effSetProcessPrecision, 0, vst2::kProcessPrecision64), 1);
  EXPECT_EQ(handle.Dispatch(vst2::effSetProcessPrecision, 0, 7), 0);
}

TEST(Vst2Dispatcher, NamesFitTheirBuffers) {
  const struct {
    vst2::Int32 opcode;
    std::size_t limit;
    const char* expected;
  } cases[] = {
      {vst2::effGetEffectName, vst2::kMaxEffectNameLen, "Test effect with a name longer "},
      {vst2::effGetVendorString, vst2::kMaxVendorStrLen, "Test maker"},
      {vst2::effGetProductString, vst2::kMaxProductStrLen, "Test product"},
  };
  EffectHandle handle;
  for (const auto& c : cases) {
    HostBuffer buffer;
    // The expected effect name is 31 characters and ends mid-phrase. The checks require it to be
    // shorter than limit and no byte from limit on to be written.
    EXPECT_EQ(handle.Dispatch(c.opcode, 0, 0, buffer.bytes), 1);
    EXPECT_EQ(buffer.Text(), c.expected);
    EXPECT_LT(buffer.Text().size(), c.limit);
    EXPECT_TRUE(buffer.UntouchedFrom(c.limit)) << "opcode " << c.opcode;
  }
}

// Hosts pass far more than the interface's 8 bytes for a name: names go whole up to 24 bytes with the
// terminator; labels and values keep to 8.
TEST(Vst2Dispatcher, ParameterNamesUpTo24BytesOtherTextsWithinEight) {
  EffectHandle handle;
  // Parameter 1 at its minimum displays "-1000.0": 7 characters plus the terminator exactly fill
  // the 8 bytes.
  handle.effect->setParameter(handle.effect, 1, 0.0f);
  const struct {
    vst2::Int32 opcode;
    vst2::Int32 index;
    const char* expected;
    std::size_t limit;
  } cases[] = {
      {vst2::effGetParamName, 0, "gain", 24},      {vst2::effGetParamName, 1, "a long parameter name, ", 24},
      {vst2::effGetParamName, 2, "", 8},           {vst2::effGetParamLabel, 0, "x", 8},
      {vst2::effGetParamLabel, 1, "decibel", 8},   {vst2::effGetParamDisplay, 0, "1.00", 8},
      {vst2::effGetParamDisplay, 1, "-1000.0", 8}, {vst2::effGetParamDisplay, -1, "", 8},
  };
  for (const auto& c : cases) {
    HostBuffer buffer;
    handle.Dispatch(c.opcode, c.index, 0, buffer.bytes);
    EXPECT_EQ(buffer.Text(), c.expected) << "opcode " << c.opcode << " index " << c.index;
    EXPECT_TRUE(buffer.UntouchedFrom(c.limit));
  }
}

// The record's head only: the full name as label, steps and flags zero; what follows is the host's.
TEST(Vst2Dispatcher, ParameterPropertiesGiveTheFullName) {
  EffectHandle handle;
  HostBuffer record;
  ASSERT_EQ(handle.Dispatch(vst2::effGetParameterProperties, 1, 0, record.bytes), 1);
  // Zero-initialised, and only sizeof head bytes are copied out. Bytes after the head must still
  // be '#'.
  vst2::ParameterPropertiesHead head{};
  std::memcpy(&head, record.bytes, sizeof head);
  EXPECT_STREQ(head.label, "a long parameter name, cut by no host");
  EXPECT_EQ(head.flags, 0);
  EXPECT_EQ(head.stepFloat, 0.0f);
  EXPECT_TRUE(record.UntouchedFrom(sizeof head));
  // An index past the two parameters, or a null record pointer, gets 0 and no write.
  EXPECT_EQ(handle.Dispatch(vst2::effGetParameterProperties, 2, 0, record.bytes), 0);
  EXPECT_EQ(handle.Dispatch(vst2::effGetParameterProperties, 0, 0, nullptr), 0);
}

TEST(Vst2Dispatcher, CanDoAnswers) {
  const struct {
    const char* feature;
    vst2::IntPtr expected;
  } cases[] = {
      {"receiveVstEvents", -1},
      {"receiveVstMidiEvent", -1},
      {"sendVstMidiEvents", -1},
      {"bypass", -1},
      {"receiveVstTimeInfo", 0},
      {"hasCockosViewAsConfig", 0},
      {"", 0},
  };
  EffectHandle handle;
  for (const auto& c : cases)
    EXPECT_EQ(handle.Dispatch(vst2::effCanDo, 0, 0, const_cast<char*>(c.feature)), c.expected) << c.feature;
  EXPECT_EQ(handle.Dispatch(vst2::effCanDo), 0);
}

// The plug-in hears of a change at the start of the next process call; a call without frames is enough.
void DeliverChanges(EffectHandle& handle) {
  float* none[2] = {nullptr, nullptr};
  handle.effect->processReplacing(handle.effect, none, none, 0);
}

TEST(Vst2Dispatcher, OpenTellsThePlugInEveryParameterOnce) {
  EffectHandle handle;
  // Opening twice and delivering twice still yields four events. Opening produces one kChangeUI
  // per parameter. The first delivery produces one kChange per parameter. The second open and
  // second delivery add nothing.
  handle.Dispatch(vst2::effOpen);
  handle.Dispatch(vst2::effOpen);
  DeliverChanges(handle);
  DeliverChanges(handle);
  ASSERT_EQ(handle.plugin->EventCount(), 4);
  for (int i = 0; i < 2; ++i) {
    const auto& changeUI = handle.plugin->EventAt(i);
    const auto& change = handle.plugin->EventAt(2 + i);
    EXPECT_EQ(changeUI.kind, Kind::kChangeUI);
    EXPECT_EQ(change.kind, Kind::kChange);
    EXPECT_EQ(change.value, i);
    EXPECT_EQ(changeUI.value, i);
    EXPECT_EQ(change.source, 0);
    EXPECT_EQ(changeUI.source, 0);
  }
}

TEST(Vst2Dispatcher, SetParameterWhileMainsAreOffStoresNormalisedAndReachesThePlugInAtTheNextCall) {
  EffectHandle handle;
  // Parameter 0 spans 0.0 to 2.0, so normalized 0.25 stores 0.5 while getParameter gives back
  // 0.25.
  handle.effect->setParameter(handle.effect, 0, 0.25f);
  EXPECT_DOUBLE_EQ(handle.plugin->ParamAt(0)->Value(), 0.5);
  EXPECT_FLOAT_EQ(handle.effect->getParameter(handle.effect, 0), 0.25f);
  EXPECT_EQ(handle.plugin->EventCount(), 0);
  // Another thread's change is stored before the call returns.
  std::thread other([&] { handle.effect->setParameter(handle.effect, 0, 1.0f); });
  other.join();
  EXPECT_DOUBLE_EQ(handle.plugin->ParamAt(0)->Value(), 2.0);
  DeliverChanges(handle);
  // Two host sets of parameter 0 before delivery produce a single kChange, with source 1 for a
  // host change.
  ASSERT_EQ(handle.plugin->EventCount(), 1);
  EXPECT_EQ(handle.plugin->EventAt(0).kind, Kind::kChange);
  EXPECT_EQ(handle.plugin->EventAt(0).source, 1);
}

// While processing may run, the plug-in hears of host changes on the audio thread at the next block, once
// per parameter, at the value getParameter then reports; the change itself is stored at once.
TEST(Vst2Dispatcher, SetParameterWhileMainsAreOnReachesThePlugInAtTheNextBlock) {
  EffectHandle handle;
  handle.Prepare(48000.0f, 64);
  // Drops the events that preparing produced, so only the changes below are counted.
  handle.plugin->ClearEvents();
  std::thread other([&] { handle.effect->setParameter(handle.effect, 1, 0.25f); });
  other.join();
  handle.effect->setParameter(handle.effect, 0, 0.25f);
  handle.effect->setParameter(handle.effect, 0, 0.75f);
  EXPECT_FLOAT_EQ(handle.effect->getParameter(handle.effect, 0), 0.75f);
  EXPECT_DOUBLE_EQ(handle.plugin->ParamAt(1)->Value(), -500.0);
  EXPECT_EQ(handle.plugin->CountOf(Kind::kChange), 0);

  float silence[2][8] = {};
  float* channels[2] = {silence[0], silence[1]};
  handle.effect->processReplacing(handle.effect, channels, channels, 8);
  // Parameter 1 was set first yet arrives second: delivery goes by parameter index, with both
  // changes before the block. The two sets of parameter 0 collapse into one at 0.75.
  ASSERT_EQ(handle.plugin->EventCount(), 3);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(handle.plugin->EventAt(i).kind, Kind::kChange);
    EXPECT_EQ(handle.plugin->EventAt(i).value, i);
    EXPECT_EQ(handle.plugin->EventAt(i).source, 1);
  }
  EXPECT_EQ(handle.plugin->EventAt(2).kind, Kind::kBlock);
  handle.effect->processReplacing(handle.effect, channels, channels, 8);
  EXPECT_EQ(handle.plugin->CountOf(Kind::kChange), 2) << "told once";
}

TEST(Vst2Dispatcher, BadParameterInputIsIgnored) {
  EffectHandle handle;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  handle.effect->setParameter(handle.effect, -1, 0.5f);
  handle.effect->setParameter(handle.effect, 2, 0.5f);
  // An index of -1 or 2 and a NaN value are all dropped, and no change event follows.
  handle.effect->setParameter(handle.effect, 0, nan);
  DeliverChanges(handle);
  EXPECT_EQ(handle.plugin->CountOf(Kind::kChange), 0);
  // Values outside 0 to 1 are clamped: 7.0 gives the maximum 2.0 and -3.0 the minimum 0.0.
  handle.effect->setParameter(handle.effect, 0, 7.0f);
  EXPECT_DOUBLE_EQ(handle.plugin->ParamAt(0)->Value(), 2.0);
  handle.effect->setParameter(handle.effect, 0, -3.0f);
  EXPECT_DOUBLE_EQ(handle.plugin->ParamAt(0)->Value(), 0.0);
  EXPECT_EQ(handle.effect->getParameter(handle.effect, 5), 0.0f);
  EXPECT_EQ(handle.effect->getParameter(handle.effect, -5), 0.0f);
  handle.effect->setParameter(nullptr, 0, 0.5f);
  EXPECT_EQ(handle.effect->getParameter(nullptr, 0), 0.0f);
  EXPECT_EQ(handle.Dispatch(vst2::effCanBeAutomated, 0), 1);
  EXPECT_EQ(handle.Dispatch(vst2::effCanBeAutomated, 9), 0);
}

TEST(Vst2Dispatcher, TypedValuesSetTheParameter) {
  EffectHandle handle;
  // Leading space and unit label are accepted, and 1.5 is taken in the parameter's own units, not
  // normalized.
  char typed[] = " 1.5 x";
  EXPECT_EQ(handle.Dispatch(vst2::effString2Parameter, 0, 0, typed), 1);
  EXPECT_DOUBLE_EQ(handle.plugin->ParamAt(0)->Value(), 1.5);
  DeliverChanges(handle);
  EXPECT_EQ(handle.plugin->CountOf(Kind::kChange), 1);
  char garbage[] = "loud";
  // Unparsable text and an unknown index both answer 0 and leave the earlier 1.5 in place.
  EXPECT_EQ(handle.Dispatch(vst2::effString2Parameter, 0, 0, garbage), 0);
  EXPECT_EQ(handle.Dispatch(vst2::effString2Parameter, 7, 0, typed), 0);
  EXPECT_DOUBLE_EQ(handle.plugin->ParamAt(0)->Value(), 1.5);
}

TEST(Vst2Dispatcher, NullPointersGetSafeAnswers) {
  const OpcodeAnswer cases[] = {
      {vst2::effGetProgramName, 0},
      {vst2::effSetProgramName, 0},
      {vst2::effGetParamLabel, 0},
      {vst2::effGetParamDisplay, 0},
      {vst2::effGetParamName, 0},
      {vst2::effGetParameterProperties, 0},
      {vst2::effGetEffectName, 0}, // nothing written, so nothing reported as written
      {vst2::effGetVendorString, 0},
      {vst2::effGetProductString, 0},
      {vst2::effGetChunk, 0},
      {vst2::effSetChunk, 0},
      {vst2::effCanDo, 0},
      {vst2::effString2Parameter, 0},
      {vst2::effGetProgramNameIndexed, 0},
      {vst2::effEditGetRect, 0},
      {vst2::effEditOpen, 0},
      {vst2::effProcessEvents, 0},
      {vst2::effGetInputProperties, 0},
      {vst2::effSetSpeakerArrangement, 0},
      {vst2::effVendorSpecific, 0},
  };
  EffectHandle handle;
  HostBuffer programBefore;
  handle.Dispatch(vst2::effGetProgramName, 0, 0, programBefore.bytes);
  for (const auto& c : cases)
    EXPECT_EQ(handle.Dispatch(c.opcode, 0, 1000, nullptr), c.expected) << "opcode " << c.opcode;
  // Nothing was changed by them: parameters, program name, no window.
  EXPECT_DOUBLE_EQ(handle.plugin->ParamAt(0)->Value(), 1.0);
  EXPECT_DOUBLE_EQ(handle.plugin->ParamAt(1)->Value(), 0.0);
  HostBuffer programAfter;
  handle.Dispatch(vst2::effGetProgramName, 0, 0, programAfter.bytes);
  EXPECT_EQ(programAfter.Text(), programBefore.Text());
  EXPECT_FALSE(handle.plugin->Editor().IsOpen());
}

TEST(Vst2Dispatcher, BadSetUpValuesAreRefused) {
  EffectHandle handle;
  // Valid values go in first, so each refused value can be seen to leave them unchanged.
  handle.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, 44100.0f);
  handle.Dispatch(vst2::effSetBlockSize, 0, 256);
  for (const float rate :
       {0.0f, -48000.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e11f}) {
    handle.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, rate);
    EXPECT_EQ(handle.plugin->SampleRate(), 44100.0) << rate;
  }
  for (const vst2::IntPtr frames : {vst2::IntPtr{0}, vst2::IntPtr{-64}, std::numeric_limits<vst2::IntPtr>::min()}) {
    handle.Dispatch(vst2::effSetBlockSize, 0, frames);
    EXPECT_EQ(handle.plugin->BlockSize(), 256) << frames;
  }
  // An oversized block size is clamped rather than refused.
  handle.Dispatch(vst2::effSetBlockSize, 0, std::numeric_limits<vst2::IntPtr>::max());
  EXPECT_EQ(handle.plugin->BlockSize(), iplug::IPlugProcessor::kMaxDspBlockSize);
}

TEST(Vst2Dispatcher, SetUpIsAppliedWhileSwitchedOff) {
  EffectHandle handle;
  handle.Prepare(48000.0f, 512);
  EXPECT_EQ(handle.plugin->BlockSize(), 512);
  // A host that changes the block size while on: kept until the effect is switched off.
  handle.Dispatch(vst2::effSetBlockSize, 0, 1024);
  EXPECT_EQ(handle.plugin->BlockSize(), 512);
  const int resets = handle.plugin->resetCount.load();
  // Switching off applies the held block size with exactly one reset.
  handle.Dispatch(vst2::effMainsChanged, 0, 0);
  EXPECT_EQ(handle.plugin->BlockSize(), 1024);
  EXPECT_EQ(handle.plugin->resetCount.load(), resets + 1);
  handle.Dispatch(vst2::effSetBlockSizeAndSampleRate, 0, 64, nullptr, 96000.0f);
  EXPECT_EQ(handle.plugin->BlockSize(), 64);
  EXPECT_EQ(handle.plugin->SampleRate(), 96000.0);
}

TEST(Vst2Dispatcher, AChangeThatMeetsAResetReachesThePlugInAfterIt) {
  EffectHandle handle;
  handle.plugin->changeDuringReset = true;
  // The test plug-in changes parameter 0 to 1.5 inside the reset. Only kReset is recorded then,
  // and the change arrives at the next call as a host change for parameter 0.
  handle.Dispatch(vst2::effSetBlockSize, 0, 128);
  EXPECT_DOUBLE_EQ(handle.plugin->ParamAt(0)->Value(), 1.5);
  ASSERT_EQ(handle.plugin->EventCount(), 1);
  EXPECT_EQ(handle.plugin->EventAt(0).kind, Kind::kReset);
  DeliverChanges(handle);
  ASSERT_EQ(handle.plugin->EventCount(), 2);
  EXPECT_EQ(handle.plugin->EventAt(1).kind, Kind::kChange);
  EXPECT_EQ(handle.plugin->EventAt(1).value, 0);
  EXPECT_EQ(handle.plugin->EventAt(1).source, 1);
}

TEST(Vst2Dispatcher, NothingThrownReachesTheHost) {
  EffectHandle handle;
  handle.plugin->throwOnReset = true;
  EXPECT_EQ(handle.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, 44100.0f), 0);
  EXPECT_EQ(handle.Dispatch(vst2::effMainsChanged, 0, 1), 0);
  handle.plugin->throwOnSerialize = true;
  // A non-null starting value shows that a failed chunk request overwrites the host's pointer with
  // null.
  void* data = &handle;
  EXPECT_EQ(handle.Dispatch(vst2::effGetChunk, 0, 0, &data), 0);
  EXPECT_EQ(data, nullptr);
}

TEST(Vst2Dispatcher, ProgramsAndTheirNames) {
  EffectHandle handle;
  handle.plugin->MakeDefaultPreset("Empty", 1);
  HostBuffer buffer;
  handle.Dispatch(vst2::effGetProgramName, 0, 0, buffer.bytes);
  EXPECT_EQ(buffer.Text(), "Empty");
  // The value -1 with a valid index 0 answers 1; index 1 is past the single program and answers 0.
  EXPECT_EQ(handle.Dispatch(vst2::effGetProgramNameIndexed, 0, -1, buffer.bytes), 1);
  EXPECT_EQ(handle.Dispatch(vst2::effGetProgramNameIndexed, 1, -1, buffer.bytes), 0);

  char longName[] = "a program name far longer than the twenty-four characters allowed";
  handle.Dispatch(vst2::effSetProgramName, 0, 0, longName);
  HostBuffer renamed;
  handle.Dispatch(vst2::effGetProgramName, 0, 0, renamed.bytes);
  // A longer name is cut to 24 characters, and nothing is written past kMaxProgNameLen.
  EXPECT_EQ(renamed.Text(), std::string(longName, 24));
  EXPECT_TRUE(renamed.UntouchedFrom(vst2::kMaxProgNameLen));

  // Program numbers 5 and -1 are outside the one program, so program 0 stays current.
  handle.Dispatch(vst2::effSetProgram, 0, 5);
  handle.Dispatch(vst2::effSetProgram, 0, -1);
  EXPECT_EQ(handle.Dispatch(vst2::effGetProgram), 0);
}

TEST(Vst2Dispatcher, SelectingTheCurrentProgramKeepsTheState) {
  EffectHandle handle;
  handle.plugin->MakeDefaultPreset("Empty", 1);
  handle.effect->setParameter(handle.effect, 0, 0.0f);
  // Selecting the program already current does not reload it: parameter 0 keeps 0.0 instead of
  // returning to its default 1.0.
  handle.Dispatch(vst2::effSetProgram, 0, 0);
  EXPECT_DOUBLE_EQ(handle.plugin->ParamAt(0)->Value(), 0.0);
}

} // namespace
