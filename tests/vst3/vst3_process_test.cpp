/*
 * Drives IPlugVST3::Process with a stereo ramp and checks what reaches ProcessBlock. It covers
 * parameter changes applied before the block, how long host blocks are split, the floating-point
 * control word, silence for broken or missing buffers, the host bypass delay line, and that no
 * allocation happens while processing. The log kinds of TestVst3Plugin show which blocks ran and
 * in what order.
 */
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <array>
#include <cmath>
#include <vector>

#include "allocation_counter.h"
#include "tests/vst3/test_vst3_plugin.h"

namespace {

using iplug::ParamChange;
using tes::test::TestVst3Plugin;
using Kind = TestVst3Plugin::Kind;

// Two input channels holding a ramp (left i + 1, right -(i + 1)) and two output channels.
struct StereoBlock {
  // Inputs hold i + 1 on the left and -(i + 1) on the right. Outputs start at 99, so any sample
  // left unwritten differs from both the processed value and silence.
  explicit StereoBlock(int frames) : frames(frames) {
    for (int c = 0; c < 2; ++c) {
      in[c].resize(static_cast<std::size_t>(frames));
      out[c].assign(static_cast<std::size_t>(frames), 99.0);
      for (int i = 0; i < frames; ++i)
        in[c][static_cast<std::size_t>(i)] = (c == 0 ? 1.0 : -1.0) * (i + 1.0);
      inPtrs[c] = in[c].data();
      outPtrs[c] = out[c].data();
    }
  }
  double Out(int c, int i) const { return out[c][static_cast<std::size_t>(i)]; }

  int frames;
  std::array<std::vector<double>, 2> in, out;
  double* inPtrs[2];
  double* outPtrs[2];
};

// Returns the frame count of each logged block, in the order the blocks ran.
std::vector<int> BlockFrames(const TestVst3Plugin& plugin) {
  std::vector<int> frames;
  for (int i = 0; i < plugin.EventCount(); ++i) {
    if (plugin.EventAt(i).kind == Kind::kBlock)
      frames.push_back(plugin.EventAt(i).value);
  }
  return frames;
}

// The block and its parameter changes run with flush-to-zero and denormals-are-zero; the caller gets its own
// control word back, status flags included.
TEST(Vst3Process, BlocksRunWithFlushToZeroAndTheCallerKeepsItsControlWord) {
  // kFlushModes holds the two mode bits the block and the change handling must both have set.
  constexpr unsigned kFlushModes = 0x8040;
  const unsigned saved = _mm_getcsr();
  TestVst3Plugin plugin;
  plugin.SetupProcessing(48000.0, 64);
  StereoBlock block(16);
  const ParamChange changes[] = {{0, 0.75}};
  // A known control word is set before the call, and the test expects exactly that word
  // afterwards.
  _mm_setcsr(0x1F80);
  plugin.Process(block.inPtrs, 2, block.outPtrs, 2, block.frames, changes);
  const unsigned after = _mm_getcsr();
  _mm_setcsr(saved);
  EXPECT_EQ(after, 0x1F80u);
  EXPECT_EQ(plugin.BlockControlWord() & kFlushModes, kFlushModes);
  EXPECT_EQ(plugin.ChangeControlWord() & kFlushModes, kFlushModes);
}

TEST(Vst3Process, HostChangesReachThePluginBeforeItsBlock) {
  TestVst3Plugin plugin;
  plugin.SetupProcessing(48000.0, 64);
  plugin.ClearEvents();
  StereoBlock block(16);
  // Ids 7 and -1 are unknown and the NaN value is refused, so only the first two changes are
  // logged, followed by the block.
  const ParamChange changes[] = {{0, 0.75}, {1, 0.25}, {7, 1.0}, {-1, 1.0}, {0, std::nan("")}};
  plugin.Process(block.inPtrs, 2, block.outPtrs, 2, block.frames, changes);
  ASSERT_EQ(plugin.EventCount(), 3);
  EXPECT_EQ(plugin.EventAt(0).kind, Kind::kChange);
  EXPECT_EQ(plugin.EventAt(0).value, 0);
  EXPECT_EQ(plugin.EventAt(0).source, static_cast<int>(iplug::ParamSource::kHost));
  EXPECT_EQ(plugin.EventAt(1).value, 1);
  EXPECT_EQ(plugin.EventAt(2).kind, Kind::kBlock);
  // Normalized 0.75 on 0..2 gives 1.5, and 0.25 on -10..10 gives -5.
  EXPECT_DOUBLE_EQ(plugin.ParamAt(0)->Value(), 1.5);
  EXPECT_DOUBLE_EQ(plugin.ParamAt(1)->Value(), -5.0);
  // Input sample 3 is 4.0, so the output is 4.0 × 1.5 once the change is applied before the block.
  EXPECT_DOUBLE_EQ(block.Out(0, 3), 4.0 * 1.5); // the block already uses the new gain
  EXPECT_FALSE(plugin.HostBypassed());
}

// A flush (no frames, no buffers) is a block start like any other: the plug-in sees its buses connected, so it
// applies what waits for the block start. A host that names its channels for an empty block is believed.
TEST(Vst3Process, AFlushWithoutBuffersShowsTheConfiguredBuses) {
  struct Case {
    const char* what;
    int nInputs;
    int nOutputs;
    int seenInputs;
    int seenOutputs;
  };
  StereoBlock block(0);
  const Case cases[] = {
      {"flush without buffers", 0, 0, 2, 2},
      {"empty block on one input", 1, 2, 1, 2},
      {"empty stereo block", 2, 2, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestVst3Plugin plugin;
    plugin.SetupProcessing(48000.0, 64);
    plugin.ClearEvents();
    const ParamChange changes[] = {{0, 0.75}};
    plugin.Process(c.nInputs > 0 ? block.inPtrs : nullptr, c.nInputs, c.nOutputs > 0 ? block.outPtrs : nullptr,
                   c.nOutputs, 0, changes);
    ASSERT_EQ(plugin.EventCount(), 2);
    EXPECT_EQ(plugin.EventAt(0).kind, Kind::kChange);
    EXPECT_EQ(plugin.EventAt(1).kind, Kind::kBlock);
    EXPECT_EQ(plugin.EventAt(1).value, 0);
    // The source of a block record is the number of inputs the plug-in saw connected.
    EXPECT_EQ(plugin.EventAt(1).source, c.seenInputs);
    EXPECT_EQ(plugin.ConnectedChannelCount(iplug::kOutput), c.seenOutputs);
  }
}

TEST(Vst3Process, LongBlocksArriveInPiecesOfTheBlockSize) {
  struct Case {
    int announced;
    int frames;
    std::vector<int> pieces;
  };
  const Case cases[] = {
      {512, 512, {512}},
      {512, 100, {100}},
      {512, 1300, {512, 512, 276}},        // longer than announced
      {100000, 20000, {8192, 8192, 3616}}, // huge announced size: DSP built for 8192
      {64, 0, {0}},                        // a parameter-only call still reaches the plug-in
  };
  for (const Case& c : cases) {
    TestVst3Plugin plugin;
    plugin.SetupProcessing(48000.0, c.announced);
    plugin.ClearEvents();
    StereoBlock block(c.frames);
    plugin.Process(block.inPtrs, 2, block.outPtrs, 2, block.frames, {});
    EXPECT_EQ(BlockFrames(plugin), c.pieces) << c.announced << " " << c.frames;
    for (int i = 0; i < c.frames; ++i) {
      // With the default gain of 1, each output equals its input across every piece.
      ASSERT_EQ(block.Out(0, i), i + 1.0) << i;
      ASSERT_EQ(block.Out(1, i), -(i + 1.0)) << i;
    }
  }
}

TEST(Vst3Process, BrokenHostBuffersGiveSilenceOnTheOutputsThatExist) {
  TestVst3Plugin plugin;
  plugin.SetupProcessing(48000.0, 64);
  StereoBlock block(32);
  double* oneNull[2] = {block.inPtrs[0], nullptr};
  std::vector<double*> tooMany(65, block.inPtrs[0]);
  struct Case {
    const char* what;
    double** inputs;
    int nInputs;
    int nOutputs;
    bool pluginCalled;
  };
  const Case cases[] = {
      {"null input array", nullptr, 2, 2, false},
      {"null input channel", oneNull, 2, 2, false},
      {"too many input channels", tooMany.data(), 65, 2, false},
      {"one input channel", block.inPtrs, 1, 2, true},
      {"no input", nullptr, 0, 2, true},
  };
  for (const Case& c : cases) {
    plugin.ClearEvents();
    std::fill(block.out[0].begin(), block.out[0].end(), 99.0);
    std::fill(block.out[1].begin(), block.out[1].end(), 99.0);
    plugin.Process(c.inputs, c.nInputs, block.outPtrs, c.nOutputs, block.frames, {});
    EXPECT_EQ(plugin.CountOf(Kind::kBlock), c.pluginCalled ? 1 : 0) << c.what;
    for (int i = 0; i < block.frames; ++i) {
      ASSERT_EQ(block.Out(0, i), 0.0) << c.what;
      ASSERT_EQ(block.Out(1, i), 0.0) << c.what;
    }
  }
  // Outputs with a null channel: the other channel is silenced, the plug-in is not called.
  plugin.ClearEvents();
  double* outOneNull[2] = {block.outPtrs[0], nullptr};
  block.out[0].assign(32, 99.0);
  plugin.Process(block.inPtrs, 2, outOneNull, 2, block.frames, {});
  EXPECT_EQ(block.Out(0, 5), 0.0);
  EXPECT_EQ(plugin.CountOf(Kind::kBlock), 0);
  // Null outputs and a negative frame count both return without calling the plug-in.
  plugin.Process(block.inPtrs, 2, nullptr, 2, block.frames, {}); // nowhere to write: nothing happens
  plugin.Process(block.inPtrs, 2, block.outPtrs, 2, -5, {});
  EXPECT_EQ(plugin.CountOf(Kind::kBlock), 0);
}

TEST(Vst3Process, WithoutSetupOnlySilenceComesOut) {
  TestVst3Plugin plugin;
  StereoBlock block(32);
  const ParamChange changes[] = {{0, 0.0}};
  plugin.Process(block.inPtrs, 2, block.outPtrs, 2, block.frames, changes);
  EXPECT_EQ(block.Out(0, 10), 0.0);
  // A normalized 0.0 on the gain range gives plain 0.0.
  EXPECT_EQ(plugin.ParamAt(0)->Value(), 0.0); // the changes are still taken
  EXPECT_EQ(plugin.CountOf(Kind::kBlock), 0);
}

TEST(Vst3Process, HostBypassDelaysTheInputByTheLatencyInsteadOfProcessing) {
  const int latency = 37;
  for (const int hostBlock : {16, 64, 300}) {
    TestVst3Plugin plugin;
    plugin.SetupProcessing(48000.0, 64);
    plugin.ReportLatency(latency);
    plugin.ClearEvents();
    const ParamChange on[] = {{plugin.BypassParamId(), 1.0}};
    const int total = 600;
    StereoBlock whole(total);
    // The input is fed in host blocks of 16, 64 or 300 frames, so the delay has to carry across
    // calls.
    for (int offset = 0; offset < total; offset += hostBlock) {
      const int n = std::min(hostBlock, total - offset);
      double* in[2] = {whole.inPtrs[0] + offset, whole.inPtrs[1] + offset};
      double* out[2] = {whole.outPtrs[0] + offset, whole.outPtrs[1] + offset};
      plugin.Process(in, 2, out, 2, n, offset == 0 ? std::span<const ParamChange>(on) : std::span<const ParamChange>());
    }
    EXPECT_TRUE(plugin.HostBypassed());
    EXPECT_EQ(plugin.CountOf(Kind::kBlock), 0);
    for (int i = 0; i < total; ++i) {
      // Output i is input i - 37, which is (i - 37) + 1; for example, sample 100 gives 64. The
      // first 37 samples are silent.
      const double expected = i < latency ? 0.0 : i - latency + 1.0;
      ASSERT_EQ(whole.Out(0, i), expected) << hostBlock << " at " << i;
      ASSERT_EQ(whole.Out(1, i), -expected);
    }
  }
}

TEST(Vst3Process, EnteringHostBypassStartsFromSilenceNotStaleAudio) {
  TestVst3Plugin plugin;
  plugin.SetupProcessing(48000.0, 64);
  plugin.ReportLatency(8);
  const ParamChange on[] = {{plugin.BypassParamId(), 1.0}};
  const ParamChange off[] = {{plugin.BypassParamId(), 0.0}};
  StereoBlock block(32);
  plugin.Process(block.inPtrs, 2, block.outPtrs, 2, block.frames, on);
  plugin.Process(block.inPtrs, 2, block.outPtrs, 2, block.frames, off);
  // Only the call with bypass off reached the plug-in.
  EXPECT_EQ(plugin.CountOf(Kind::kBlock), 1);
  plugin.Process(block.inPtrs, 2, block.outPtrs, 2, block.frames, on);
  // On entering bypass again, the first 8 samples are silent rather than input left over from the
  // earlier bypass.
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(block.Out(0, i), 0.0) << i;
  EXPECT_EQ(block.Out(0, 8), 1.0);
}

TEST(Vst3Process, ProcessingAllocatesNothing) {
  TestVst3Plugin plugin;
  plugin.SetupProcessing(48000.0, 64);
  plugin.ReportLatency(20);
  StereoBlock block(1000);
  double* oneNull[2] = {block.inPtrs[0], nullptr};
  const ParamChange changes[] = {{0, 0.3}, {1, 0.9}};
  const ParamChange on[] = {{plugin.BypassParamId(), 1.0}};
  const ParamChange off[] = {{plugin.BypassParamId(), 0.0}};
  // The first call runs before the guard, so any one-time allocation it makes is not counted.
  plugin.Process(block.inPtrs, 2, block.outPtrs, 2, 64, changes); // warm up
  tes::test::AllocationGuard guard;
  plugin.Process(block.inPtrs, 2, block.outPtrs, 2, 64, changes);
  plugin.Process(block.inPtrs, 2, block.outPtrs, 2, 1000, changes); // in pieces
  plugin.Process(block.inPtrs, 2, block.outPtrs, 2, 1000, on);      // bypassed
  plugin.Process(block.inPtrs, 2, block.outPtrs, 2, 1000, off);
  plugin.Process(oneNull, 2, block.outPtrs, 2, 1000, changes); // broken buffers
  // The guard covers split blocks, bypass on and off, and broken buffers.
  EXPECT_EQ(guard.Count(), 0u);
}

} // namespace
