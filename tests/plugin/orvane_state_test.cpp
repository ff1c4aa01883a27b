/*
 * Checks that the VST3-bound plug-in's state survives saving and restoring: the settings document
 * and the parameter values are written into a byte chunk and read back by a fresh instance. The
 * helpers below copy between the byte vectors the case tables use and iplug::ByteChunk, and read
 * or set all parameters. Table cases and generated hostile chunks check that a refused restore
 * leaves settings and parameters as they were. The last test checks that an accepted restore
 * announces the model's latency, and that the defaults file one instance writes shapes the next
 * one built.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "default_file_cases.h"
#include "framework/plug/byte_chunk.h"
#include "hostile_chunks.h"
#include "plugin/default_settings_file.h"
#include "plugin/framework_parameters.h"
#include "plugin/settings_document.h"
#include "restore_cases.h"
#include "settings_test_support.h"
#include "vst3/orvane_vst3.h"

namespace tes {
namespace {

using test::Bytes;
using test::SettingsValues;

// Copies a byte vector into a new chunk; the size is cast because PutBytes takes an int count.
iplug::ByteChunk ChunkOf(const Bytes& bytes) {
  iplug::ByteChunk chunk;
  chunk.PutBytes(bytes.data(), static_cast<int>(bytes.size()));
  return chunk;
}

// Copies the chunk's whole contents back out, so that a test can alter single bytes before
// restoring.
Bytes BytesOf(const iplug::ByteChunk& chunk) { return Bytes(chunk.GetData(), chunk.GetData() + chunk.Size()); }

// Reads every parameter's current value in index order; reserving the count first avoids regrowth.
std::vector<double> ParameterValues(const Orvane& plugin) {
  std::vector<double> values;
  values.reserve(static_cast<std::size_t>(plugin.ParamCount()));
  for (int i = 0; i < plugin.ParamCount(); ++i) {
    values.push_back(plugin.ParamAt(i)->Value());
  }
  return values;
}

// Hands the values to test::SetAll through the FrameworkParameters view of the plug-in.
void SetParameters(Orvane& plugin, const std::vector<double>& values) {
  FrameworkParameters parameters(plugin);
  test::SetAll(parameters, values);
}

// Every plug-in here reads the defaults file when it is built: keep it away from the user's own.
using OrvaneState = test::TemporaryConfigHome;

TEST_F(OrvaneState, SaveAndRestoreGivesTheSameSettingsAndParameters) {
  OrvaneVst3 saved;
  test::Store(saved.Settings(), {0, true, 1, 8, 5});
  const std::vector<double> values{19.5, -3.25, -7, 2.5, 12.3, 99.9};
  SetParameters(saved, values);
  iplug::ByteChunk chunk;
  ASSERT_TRUE(saved.SerializeState(chunk));
  // These settings and six parameters serialize to 240 bytes; the append and VST3 tests below rely
  // on the same size.
  EXPECT_EQ(chunk.Size(), 240);

  OrvaneVst3 restored;
  // UnserializeState answers the position just past what it read, so 240 from position 0 means the
  // whole chunk was taken.
  EXPECT_EQ(restored.UnserializeState(chunk, 0), 240);
  EXPECT_EQ(test::ValuesOf(restored.Settings()), (SettingsValues{0, true, 1, 8, 5}));
  EXPECT_EQ(ParameterValues(restored), values);
  // The restore brought the processing up to date: the model's latency is announced.
  EXPECT_EQ(restored.GetLatencySamples(), static_cast<int>(restored.ModelLatencies().at(0)));
}

TEST_F(OrvaneState, SerializeAppendsAfterWhatTheChunkHolds) {
  OrvaneVst3 plugin;
  iplug::ByteChunk chunk;
  // Eight foreign bytes go first. Serializing appends after them, giving 248, and a restore that
  // starts at position 8 answers 248.
  chunk.PutBytes("CcnKhead", 8);
  ASSERT_TRUE(plugin.SerializeState(chunk));
  ASSERT_EQ(chunk.Size(), 8 + 240);
  OrvaneVst3 restored;
  EXPECT_EQ(restored.UnserializeState(chunk, 8), 248);
}

TEST_F(OrvaneState, Vst3StateIsTheDocumentThenTheBypassFlag) {
  OrvaneVst3 saved;
  test::Store(saved.Settings(), {0, true, 1, 3, 4});
  iplug::ByteChunk state;
  ASSERT_TRUE(saved.GetState(state));
  // The state is the 240-byte document followed by a 4-byte int32 bypass flag at offset 240; Get
  // answers the position after the flag, 244.
  ASSERT_EQ(state.Size(), 244);
  std::int32_t flag = -1;
  EXPECT_EQ(state.Get(flag, 240), 244);
  EXPECT_EQ(flag, 0);

  Bytes bytes = BytesOf(state);
  bytes[240] = 1; // the host bypass on
  OrvaneVst3 restored;
  ASSERT_TRUE(restored.SetState(ChunkOf(bytes)));
  EXPECT_TRUE(restored.HostBypassed());
  EXPECT_EQ(test::ValuesOf(restored.Settings()), (SettingsValues{0, true, 1, 3, 4}));

  // A broken document is refused whole: neither the settings nor the flag after it change.
  bytes[0] = 0xc1;
  // The chunk still carries the bypass flag set to 1, yet with the document refused the new
  // instance keeps its defaults and stays unbypassed.
  OrvaneVst3 refused;
  EXPECT_FALSE(refused.SetState(ChunkOf(bytes)));
  EXPECT_FALSE(refused.HostBypassed());
  EXPECT_EQ(test::ValuesOf(refused.Settings()), test::kDefaults);
}

// Joins the temporary config home with a parameterized restore case.
class OrvaneRestoreCases : public test::TemporaryConfigHome, public ::testing::WithParamInterface<test::RestoreCase> {};

TEST_P(OrvaneRestoreCases, AnswersAndStoresAsExpected) {
  const test::RestoreCase& c = GetParam();
  OrvaneVst3 plugin;
  test::Store(plugin.Settings(), test::kBefore);
  SetParameters(plugin, test::kParametersBefore);
  // A negative answer means refusal; the expected settings and parameters then equal the ones
  // stored just before.
  EXPECT_EQ(plugin.UnserializeState(ChunkOf(c.chunk), c.startPos), c.answer);
  EXPECT_EQ(test::ValuesOf(plugin.Settings()), c.settings);
  EXPECT_EQ(ParameterValues(plugin), c.parameters);
  // Only a restore that succeeded applies the settings (and with them announces the latency).
  EXPECT_EQ(plugin.GetLatencySamples(), c.answer < 0 ? 0 : static_cast<int>(plugin.ModelLatencies().at(0)));
}

// test::CaseName supplies each case's name in the test list.
INSTANTIATE_TEST_SUITE_P(Table, OrvaneRestoreCases, ::testing::ValuesIn(test::AllRestoreCases()), test::CaseName());

TEST_F(OrvaneState, HostileChunksChangeNothingWhenRefused) {
  OrvaneVst3 plugin;
  test::HostileChunks chunks(7u);
  int restored = 0;
  for (int round = 0; round < 1500; ++round) {
    // Both are reset every round because an accepted chunk changes them, and a refusal is judged
    // against these values.
    test::Store(plugin.Settings(), test::kBefore);
    SetParameters(plugin, test::kParametersBefore);
    const Bytes bytes = chunks.Next();
    const int answer = plugin.UnserializeState(ChunkOf(bytes), 0);
    if (answer < 0) {
      ASSERT_EQ(test::ValuesOf(plugin.Settings()), test::kBefore) << "round " << round;
      ASSERT_EQ(ParameterValues(plugin), test::kParametersBefore) << "round " << round;
    } else {
      ++restored;
      // An accepted restore must never claim to have read past the end of the bytes it was given.
      ASSERT_LE(static_cast<std::size_t>(answer), bytes.size());
      ASSERT_TRUE(SettingsAreValid(plugin.Settings()));
    }
  }
  // Fails unless more than 10 of the 1500 chunks are accepted, so the run also exercises the
  // accepting path.
  EXPECT_GT(restored, 10);
}

class OrvaneDefaultsFileCases : public test::TemporaryConfigHome,
                                public ::testing::WithParamInterface<test::LoadCase> {};

TEST_P(OrvaneDefaultsFileCases, ConstructorTakesWhatPasses) {
  const test::LoadCase& c = GetParam();
  // An empty text writes no defaults file, so the case checks what the constructor takes without
  // one.
  if (!c.text.empty()) {
    WriteDefaultsFile(c.text);
  }
  const OrvaneVst3 plugin;
  EXPECT_EQ(test::ValuesOf(plugin.Settings()), c.settings);
  EXPECT_EQ(ParameterValues(plugin), c.parameters);
  EXPECT_EQ(plugin.GetLatencySamples(), 0); // the constructor reports no latency
}

INSTANTIATE_TEST_SUITE_P(Table, OrvaneDefaultsFileCases, ::testing::ValuesIn(test::LoadCases()), test::CaseName());

TEST_F(OrvaneState, StoredDefaultsReachTheNextInstance) {
  OrvaneVst3 first;
  test::Store(first.Settings(), {0, true, 1, 7, 0});
  SetParameters(first, {5, -2, -3, 4, 33.3, 66.6});
  // Writes the first instance's settings and its automation as the defaults file that the next
  // constructor reads.
  WriteDefaultSettings(first.Settings(), AutomationToJson(first));
  const OrvaneVst3 next;
  // Only part of the state carries over: {0, true, 1, 7, 0} comes back as {0, false, 0, 7, 0}, and
  // the parameters {5, -2, -3, 4, 33.3, 66.6} as {0, -1, -1, 0, 33.3, 66.6}.
  EXPECT_EQ(test::ValuesOf(next.Settings()), (SettingsValues{0, false, 0, 7, 0}));
  EXPECT_EQ(ParameterValues(next), (std::vector<double>{0, -1, -1, 0, 33.3, 66.6}));
}

} // namespace
} // namespace tes
