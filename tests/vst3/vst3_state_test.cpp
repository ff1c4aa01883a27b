/*
 * Checks the byte layout of the state that GetState writes and SetState reads: the serialized
 * document, then a four-byte bypass flag, with both values restored in a fresh plug-in. It also
 * checks what SetState does with other input. A state without the flag still loads and leaves the
 * current bypass as it was. A state shorter than the document, an empty state, or an unserialize
 * that throws is refused. A failing serialize makes GetState answer false.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "tests/vst3/test_vst3_plugin.h"

namespace {

using iplug::ByteChunk;
using iplug::ParamChange;
using tes::test::TestVst3Plugin;

// The test expects SerializeState to write exactly two doubles, so with 8-byte doubles the
// document is 16 bytes and the flag sits at offset 16.
constexpr int kDocumentSize = 2 * static_cast<int>(sizeof(double));

void SetBypass(TestVst3Plugin& plugin, bool on) {
  const ParamChange change[] = {{plugin.BypassParamId(), on ? 1.0 : 0.0}};
  // Bypass changes only through a processed block that carries a parameter change, so a block of
  // zero frames with null buffers is enough to apply it.
  plugin.Process(nullptr, 0, nullptr, 0, 0, change);
}

TEST(Vst3State, StateIsTheDocumentThenTheBypassFlag) {
  for (const bool bypass : {false, true}) {
    TestVst3Plugin plugin;
    plugin.ParamAt(1)->Set(3.5);
    SetBypass(plugin, bypass);
    ByteChunk state;
    ASSERT_TRUE(plugin.GetState(state));
    ASSERT_EQ(state.Size(), kDocumentSize + 4);
    ByteChunk document;
    plugin.SerializeState(document);
    EXPECT_EQ(std::memcmp(state.GetData(), document.GetData(), static_cast<std::size_t>(kDocumentSize)), 0);
    std::int32_t flag = -1;
    // Get reads the int32 at offset 16, and the test expects it to return 20, the offset just past
    // the flag, so the flag ends the state.
    EXPECT_EQ(state.Get(flag, kDocumentSize), kDocumentSize + 4);
    EXPECT_EQ(flag, bypass ? 1 : 0);

    TestVst3Plugin restored;
    ASSERT_TRUE(restored.SetState(state));
    EXPECT_EQ(restored.ParamAt(1)->Value(), 3.5);
    EXPECT_EQ(restored.HostBypassed(), bypass);
  }
}

TEST(Vst3State, MissingFlagKeepsTheBypassAndBadStateIsRefused) {
  TestVst3Plugin source;
  source.ParamAt(0)->Set(0.5);
  ByteChunk document;
  source.SerializeState(document);

  TestVst3Plugin plugin;
  // Bypass is switched on first so the check below can tell a kept flag from a reset one.
  SetBypass(plugin, true);
  ASSERT_TRUE(plugin.SetState(document)); // no flag after the document
  EXPECT_TRUE(plugin.HostBypassed());
  EXPECT_EQ(plugin.ParamAt(0)->Value(), 0.5);

  ByteChunk shortState;
  // One byte short of the document, so even the document cannot be read and SetState must answer
  // false.
  shortState.PutBytes(document.GetData(), kDocumentSize - 1);
  EXPECT_FALSE(plugin.SetState(shortState));
  EXPECT_FALSE(plugin.SetState(ByteChunk{}));

  // The document that loaded above now fails only because unserializing throws, so SetState must
  // turn the exception into false.
  plugin.throwOnUnserialize = true;
  EXPECT_FALSE(plugin.SetState(document));
}

TEST(Vst3State, AFailingSaveAnswersFalse) {
  TestVst3Plugin plugin;
  plugin.failSerialize = true;
  ByteChunk state;
  EXPECT_FALSE(plugin.GetState(state));
}

} // namespace
