/*
 * Drives the test plug-in through its effect record to check both process entries. They must agree
 * with each other and apply parameter 0 as a gain. They must run with flush-to-zero and
 * denormals-are-zero while handing the caller back its control word. They must split blocks longer
 * than the announced size, work in place, give silence for unusable buffers or a missing set-up,
 * and allocate nothing. The plug-in's event log, read through EventAt and CountOf, shows which
 * blocks and changes it saw.
 */
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <vector>

#include "tests/support/allocation_counter.h"
#include "tests/vst2/effect_handle.h"

namespace {

using tes::test::EffectHandle;
using Kind = tes::test::TestVst2Plugin::Kind;

// Two channels of frames, in the host's float or double format.
template <typename Sample>
struct StereoBuffers {
  explicit StereoBuffers(int frames) : left(static_cast<std::size_t>(frames)), right(static_cast<std::size_t>(frames)) {
    for (int i = 0; i < frames; ++i) {
      // Left holds a 0.7 sine and right a 0.3 cosine, so outputs can be checked sample by sample
      // against known, mostly non-zero input.
      left[static_cast<std::size_t>(i)] = static_cast<Sample>(std::sin(0.01 * i) * 0.7);
      right[static_cast<std::size_t>(i)] = static_cast<Sample>(std::cos(0.013 * i) * 0.3);
    }
  }
  Sample** Channels() { return pointers; }
  std::vector<Sample> left, right;
  // pointers is declared after left and right, so the vectors already exist when their data() is
  // taken. Declaring it first would capture pointers from vectors not yet built.
  Sample* pointers[2] = {left.data(), right.data()};
};

// Gives the kBlock event values in log order, that is, the frame counts the plug-in was actually
// run with.
std::vector<int> BlockSizes(const tes::test::TestVst2Plugin& plugin) {
  std::vector<int> sizes;
  for (int i = 0; i < plugin.EventCount(); ++i) {
    if (plugin.EventAt(i).kind == Kind::kBlock)
      sizes.push_back(plugin.EventAt(i).value);
  }
  return sizes;
}

TEST(Vst2Process, ReplacingAndDoubleReplacingGiveTheSameAudio) {
  constexpr int kFrames = 700;
  EffectHandle single;
  EffectHandle twice;
  for (EffectHandle* handle : {&single, &twice}) {
    handle->Prepare(48000.0f, 256);
    // Parameter 0 acts as the gain, and both instances get the same value.
    handle->effect->setParameter(handle->effect, 0, 0.3f);
  }
  StereoBuffers<float> floatIn(kFrames), floatOut(kFrames);
  StereoBuffers<double> doubleIn(kFrames), doubleOut(kFrames);
  for (int i = 0; i < kFrames; ++i) {
    // The double inputs are overwritten with the float values, so both paths start from the same
    // numbers rather than from sines computed in double.
    doubleIn.left[static_cast<std::size_t>(i)] = floatIn.left[static_cast<std::size_t>(i)];
    doubleIn.right[static_cast<std::size_t>(i)] = floatIn.right[static_cast<std::size_t>(i)];
  }
  // The gain is read back from the plug-in, so the check below does not depend on how 0.3 maps to
  // a gain.
  const double gain = twice.plugin->ParamAt(0)->Value();
  single.effect->processReplacing(single.effect, floatIn.Channels(), floatOut.Channels(), kFrames);
  twice.effect->processDoubleReplacing(twice.effect, doubleIn.Channels(), doubleOut.Channels(), kFrames);
  for (std::size_t i = 0; i < kFrames; ++i) {
    EXPECT_NEAR(floatOut.left[i], doubleOut.left[i], 1e-7);
    EXPECT_NEAR(floatOut.right[i], doubleOut.right[i], 1e-7);
    // The double path must equal input times gain to 1e-15, while the float path only needs to
    // come within 1e-7 of it.
    EXPECT_NEAR(doubleOut.left[i], doubleIn.left[i] * gain, 1e-15);
  }
}

// Both process entries, and the host changes they apply, run with flush-to-zero and denormals-are-zero; the
// caller gets its own control word back, status flags included.
TEST(Vst2Process, BlocksRunWithFlushToZeroAndTheCallerKeepsItsControlWord) {
  // 0x8040 covers the flush-to-zero and denormals-are-zero bits of MXCSR. 0x1F80 has neither bit
  // set, so finding both in the plug-in's recorded words shows that the entries set them.
  constexpr unsigned kFlushModes = 0x8040;
  const unsigned saved = _mm_getcsr();
  EffectHandle handle;
  handle.Prepare(48000.0f, 64);
  StereoBuffers<float> floats(32);
  StereoBuffers<double> doubles(32);
  // This first block takes up the changes Prepare queued, so after ClearEvents each pass sees only
  // the change from its own setParameter.
  handle.effect->processReplacing(handle.effect, floats.Channels(), floats.Channels(), 32); // the set-up's changes
  for (const bool doublePrecision : {false, true}) {
    SCOPED_TRACE(doublePrecision ? "processDoubleReplacing" : "processReplacing");
    handle.plugin->ClearEvents();
    // The two passes use different values, so each pass queues one fresh change.
    handle.effect->setParameter(handle.effect, 0, doublePrecision ? 0.25f : 0.75f);
    _mm_setcsr(0x1F80);
    if (doublePrecision)
      handle.effect->processDoubleReplacing(handle.effect, doubles.Channels(), doubles.Channels(), 32);
    else
      handle.effect->processReplacing(handle.effect, floats.Channels(), floats.Channels(), 32);
    const unsigned after = _mm_getcsr();
    // The caller's word is restored before any EXPECT runs, so the test framework never runs under
    // 0x1F80 or under the plug-in's modes.
    _mm_setcsr(saved);
    // Any bit the plug-in left behind, whether a flush mode or a raised status flag, would break
    // this equality.
    EXPECT_EQ(after, 0x1F80u);
    EXPECT_EQ(handle.plugin->CountOf(Kind::kChange), 1);
    EXPECT_EQ(handle.plugin->BlockControlWord() & kFlushModes, kFlushModes);
    EXPECT_EQ(handle.plugin->ChangeControlWord() & kFlushModes, kFlushModes);
  }
}

TEST(Vst2Process, BlocksLongerThanAnnouncedArePiecesOfTheAnnouncedSize) {
  EffectHandle handle;
  handle.Prepare(44100.0f, 256);
  StereoBuffers<float> in(600), out(600);
  StereoBuffers<double> doubleIn(600), doubleOut(600);
  handle.plugin->ClearEvents();
  handle.effect->processReplacing(handle.effect, in.Channels(), out.Channels(), 600);
  // With 256 announced, 600 frames run as 256 + 256 + 88, and both precisions split the same way.
  EXPECT_EQ(BlockSizes(*handle.plugin), (std::vector<int>{256, 256, 88}));
  handle.plugin->ClearEvents();
  handle.effect->processDoubleReplacing(handle.effect, doubleIn.Channels(), doubleOut.Channels(), 600);
  EXPECT_EQ(BlockSizes(*handle.plugin), (std::vector<int>{256, 256, 88}));
  // Parameter 0 keeps its default here, and the last frame, which comes from the 88-frame piece,
  // still equals the input.
  EXPECT_FLOAT_EQ(out.left[599], in.left[599]);
}

TEST(Vst2Process, InPlaceFloatBuffers) {
  EffectHandle handle;
  handle.Prepare(48000.0f, 64);
  // Input and output are the same arrays. With parameter 0 at 1.0, each sample must come out as
  // double the value it held before the call.
  handle.effect->setParameter(handle.effect, 0, 1.0f);
  StereoBuffers<float> buffers(100);
  const std::vector<float> original = buffers.left;
  handle.effect->processReplacing(handle.effect, buffers.Channels(), buffers.Channels(), 100);
  for (std::size_t i = 0; i < 100; ++i)
    EXPECT_FLOAT_EQ(buffers.left[i], 2.0f * original[i]);
}

TEST(Vst2Process, UnusableBuffersGiveSilence) {
  EffectHandle handle;
  handle.Prepare(48000.0f, 64);
  StereoBuffers<float> in(32), out(32);
  // One null channel makes the call unusable. The left output must be zero even though the left
  // input at frame 5 is not.
  float* missing[2] = {in.left.data(), nullptr};
  handle.plugin->ClearEvents();
  handle.effect->processReplacing(handle.effect, missing, out.Channels(), 32);
  EXPECT_EQ(out.left[5], 0.0f);
  // A null input, a null output, a negative frame count, a null double pair and a null effect must
  // each return without running a block.
  handle.effect->processReplacing(handle.effect, nullptr, out.Channels(), 32);
  handle.effect->processReplacing(handle.effect, in.Channels(), nullptr, 32);
  handle.effect->processReplacing(handle.effect, in.Channels(), out.Channels(), -5);
  handle.effect->processDoubleReplacing(handle.effect, nullptr, nullptr, 32);
  handle.effect->processReplacing(nullptr, in.Channels(), out.Channels(), 32);
  EXPECT_EQ(handle.plugin->CountOf(Kind::kBlock), 0);
}

TEST(Vst2Process, NoSetUpGivesSilence) {
  EffectHandle handle;
  StereoBuffers<float> in(32), out(32);
  // Without Prepare, no block runs, but the output is still written with zeros, since
  // out.right[31] starts non-zero.
  handle.effect->processReplacing(handle.effect, in.Channels(), out.Channels(), 32);
  EXPECT_EQ(out.right[31], 0.0f);
  EXPECT_EQ(handle.plugin->CountOf(Kind::kBlock), 0);
}

TEST(Vst2Process, ProcessingAllocatesNothing) {
  EffectHandle handle;
  handle.Prepare(48000.0f, 128);
  StereoBuffers<float> in(500), out(500);
  StereoBuffers<double> doubleIn(500), doubleOut(500);
  // The guard counts heap allocations only while it lives, so the set-up above is excluded. At 128
  // frames, each 500-frame call runs four pieces: 128, 128, 128 and 116.
  tes::test::AllocationGuard guard;
  handle.effect->processReplacing(handle.effect, in.Channels(), out.Channels(), 500);
  handle.effect->processDoubleReplacing(handle.effect, doubleIn.Channels(), doubleOut.Channels(), 500);
  EXPECT_EQ(guard.Count(), 0u);
}

} // namespace
