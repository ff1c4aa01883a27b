/*
 * Tests the VST2 wrapper's state chunks, latency reporting and editor gestures by driving
 * TestVst2Plugin through EffectHandle and the dispatcher opcodes. The chunk tests read bytes with
 * effGetChunk, check the header, then restore them into a second instance. The latency and gesture
 * tests inspect what reached RecordingHost. They call Reset first, because its record is a single
 * list shared by every instance in the process.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/vst2/effect_handle.h"

namespace {

using tes::test::EffectHandle;
using tes::test::RecordingHost;

// Copies the plug-in's chunk into a vector the test owns. A non-positive size or a null data
// pointer gives an empty vector, so callers can test emptiness.
std::vector<std::uint8_t> ChunkOf(EffectHandle& handle, vst2::Int32 index = 0) {
  void* data = nullptr;
  const vst2::IntPtr size = handle.Dispatch(vst2::effGetChunk, index, 0, &data);
  if (size <= 0 || data == nullptr)
    return {};
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  return {bytes, bytes + size};
}

// Parameter 0 gets normalized 0.75 and parameter 1 gets 0.1. For both chunk indices 0 and 1, the
// chunk must be an 8-byte header plus one double per parameter: 8 + 2 × 8 = 24 bytes when double
// is 8 bytes.
TEST(Vst2State, ChunkRoundTripBetweenTwoInstances) {
  EffectHandle source;
  EffectHandle target;
  source.effect->setParameter(source.effect, 0, 0.75f);
  source.effect->setParameter(source.effect, 1, 0.1f);
  for (const vst2::Int32 index : {0, 1}) {
    std::vector<std::uint8_t> chunk = ChunkOf(source, index);
    ASSERT_EQ(chunk.size(), 8u + 2 * sizeof(double));
    std::int32_t marker = 0;
    std::int32_t version = 0;
    std::memcpy(&marker, chunk.data(), 4);
    std::memcpy(&version, chunk.data() + 4, 4);
    // Bytes 0–3 hold the marker and bytes 4–7 hold the config's vendorVersion, 0x00020304.
    EXPECT_EQ(marker, iplug::IPlugVST2::kChunkMarker);
    EXPECT_EQ(version, 0x00020304);

    target.Dispatch(vst2::effSetChunk, index, static_cast<vst2::IntPtr>(chunk.size()), chunk.data());
    // A chunk with a header is unserialized from offset 8, just past the marker and version.
    EXPECT_EQ(target.plugin->lastUnserializeStart, 8);
    EXPECT_DOUBLE_EQ(target.plugin->ParamAt(0)->Value(), source.plugin->ParamAt(0)->Value());
    EXPECT_DOUBLE_EQ(target.plugin->ParamAt(1)->Value(), source.plugin->ParamAt(1)->Value());
    // Serializing equal values gives identical bytes, so the target's own chunk must match the
    // source chunk exactly.
    EXPECT_EQ(ChunkOf(target, index), chunk);
  }
}

// Raw doubles with no marker are read from offset 0 as plain parameter values: 1.5 lies inside
// gain's 0..2 range and -2.0 inside parameter 1's ±1000.
TEST(Vst2State, ChunkWithoutHeaderIsReadFromItsStart) {
  EffectHandle handle;
  const double values[2] = {1.5, -2.0};
  handle.Dispatch(vst2::effSetChunk, 0, sizeof(values), const_cast<double*>(values));
  EXPECT_EQ(handle.plugin->lastUnserializeStart, 0);
  EXPECT_DOUBLE_EQ(handle.plugin->ParamAt(0)->Value(), 1.5);
  EXPECT_DOUBLE_EQ(handle.plugin->ParamAt(1)->Value(), -2.0);
}

TEST(Vst2State, BadChunksAreRefused) {
  EffectHandle handle;
  // On gain's 0..2 range, normalized 0.5 is plain 1.0, the value the throwing restore must leave
  // in place.
  handle.effect->setParameter(handle.effect, 0, 0.5f);
  std::uint8_t shortChunk[5] = {1, 2, 3, 4, 5};
  // Each refusal is answered 0; the restore that works below is answered 1.
  EXPECT_EQ(handle.Dispatch(vst2::effSetChunk, 0, 0, shortChunk), 0);
  EXPECT_EQ(handle.Dispatch(vst2::effSetChunk, 0, -8, shortChunk), 0);
  EXPECT_EQ(handle.Dispatch(vst2::effSetChunk, 0, 64, nullptr), 0);
  EXPECT_EQ(handle.Dispatch(vst2::effSetChunk, 0, sizeof(shortChunk), shortChunk), 0);
  EXPECT_EQ(handle.Dispatch(vst2::effSetChunk, 0, iplug::IPlugVST2::kMaxChunkSize + 1, shortChunk), 0);
  // Taken while gain is 1.0, so a later successful restore brings back the same value.
  std::vector<std::uint8_t> chunk = ChunkOf(handle);
  handle.plugin->throwOnUnserialize = true;
  // UnserializeState records its start and then throws. The dispatcher must turn that into 0 and
  // leave gain unchanged.
  EXPECT_EQ(handle.Dispatch(vst2::effSetChunk, 0, static_cast<vst2::IntPtr>(chunk.size()), chunk.data()), 0);
  EXPECT_DOUBLE_EQ(handle.plugin->ParamAt(0)->Value(), 1.0);
  handle.plugin->throwOnUnserialize = false;
  EXPECT_EQ(handle.Dispatch(vst2::effSetChunk, 0, static_cast<vst2::IntPtr>(chunk.size()), chunk.data()), 1);
  // With a null pointer where the data pointer's address should be, effGetChunk answers 0.
  EXPECT_EQ(handle.Dispatch(vst2::effGetChunk, 0, 0, nullptr), 0);
}

// The record decides: a plug-in that keeps no state chunks tells hosts so and refuses the chunk opcodes.
TEST(Vst2State, WithoutStateChunksNoFlagAndNoChunks) {
  // The chunk comes from a default instance inside a scope. It outlives that handle and is then
  // offered to an instance built without state chunks.
  std::vector<std::uint8_t> chunk;
  {
    EffectHandle withChunks;
    EXPECT_NE(withChunks.effect->flags & vst2::kFlagProgramChunks, 0);
    chunk = ChunkOf(withChunks);
    ASSERT_FALSE(chunk.empty());
  }
  // Built directly rather than through EffectHandle, so that stateChunks can be false. The
  // arguments are the recording callback, one preset, event recording on, and state chunks off.
  // The test ends by dispatching effClose.
  tes::test::TestVst2Plugin* plugin = new tes::test::TestVst2Plugin(&RecordingHost::Callback, 1, true, false);
  vst2::AEffect* effect = plugin->Effect();
  EXPECT_EQ(effect->flags & vst2::kFlagProgramChunks, 0);
  EXPECT_NE(effect->flags & vst2::kFlagCanDoubleReplacing, 0);
  // Starts non-null, so a null pointer afterwards proves the refused effGetChunk cleared it.
  void* data = &chunk;
  EXPECT_EQ(effect->dispatcher(effect, vst2::effGetChunk, 0, 0, &data, 0.0f), 0);
  EXPECT_EQ(data, nullptr);
  // Normalized 0.25 on the 0..2 range is plain 0.5, the value the refused chunk must not
  // overwrite.
  effect->setParameter(effect, 0, 0.25f);
  EXPECT_EQ(
      effect->dispatcher(effect, vst2::effSetChunk, 0, static_cast<vst2::IntPtr>(chunk.size()), chunk.data(), 0.0f), 0);
  EXPECT_DOUBLE_EQ(plugin->ParamAt(0)->Value(), 0.5); // untouched by the refused chunk
  // Still -1, its initial value, so UnserializeState was never reached.
  EXPECT_EQ(plugin->lastUnserializeStart, -1);
  effect->dispatcher(effect, vst2::effClose, 0, 0, nullptr, 0.0f);
}

// One ReportLatency call sets initialDelay and sends exactly one audioMasterIOChanged carrying
// this effect. A negative latency such as -4 is stored as 0.
TEST(Vst2Latency, ReportedThroughInitialDelayAndIoChanged) {
  RecordingHost::Reset();
  EffectHandle handle;
  handle.plugin->ReportLatency(123);
  EXPECT_EQ(handle.effect->initialDelay, 123);
  const std::vector<RecordingHost::Call> calls = RecordingHost::Recorded();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].opcode, vst2::audioMasterIOChanged);
  EXPECT_EQ(calls[0].effect, handle.effect);
  handle.plugin->ReportLatency(-4);
  EXPECT_EQ(handle.effect->initialDelay, 0);
}

// A begin/value/end gesture from the UI reaches the host as BeginEdit, Automate and EndEdit, in
// that order. Automate carries index 1 and opt 0.25.
TEST(Vst2Latency, EditorGesturesReachTheHost) {
  RecordingHost::Reset();
  EffectHandle handle;
  handle.plugin->BeginInformHostOfParamChangeFromUI(1);
  handle.plugin->SendParameterValueFromUI(1, 0.25);
  handle.plugin->EndInformHostOfParamChangeFromUI(1);
  const std::vector<RecordingHost::Call> calls = RecordingHost::Recorded();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].opcode, vst2::audioMasterBeginEdit);
  EXPECT_EQ(calls[1].opcode, vst2::audioMasterAutomate);
  EXPECT_EQ(calls[1].index, 1);
  EXPECT_FLOAT_EQ(calls[1].opt, 0.25f);
  EXPECT_EQ(calls[2].opcode, vst2::audioMasterEndEdit);
}

} // namespace
