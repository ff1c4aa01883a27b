/*
 * Checks MultiChannelBuffer, an owning channels-by-frames block of samples, and MultiBufferView,
 * which lends spans over arrays the caller owns, both read through IMultiChannelBuffer. The buffer
 * tests cover shape and zeroing on construction, independent channels, move construction, move
 * assignment and self-move. A last test checks that a default ProcessContext describes an empty
 * block.
 */
#include "dsp/multi_channel_buffer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <utility>

#include "dsp/process_context.h"

namespace tes::dsp {
namespace {

TEST(MultiChannelBuffer, StartsZeroedWithTheGivenShape) {
  MultiChannelBuffer<double> buffer(3, 17);
  ASSERT_EQ(buffer.GetNumChannels(), 3u);
  ASSERT_EQ(buffer.GetNumFrames(), 17u);
  for (std::size_t c = 0; c < 3; ++c) {
    // std::as_const selects the const GetChannel overload, so the read-only path is checked too.
    const auto channel = std::as_const(buffer).GetChannel(c);
    ASSERT_EQ(channel.size(), 17u);
    for (const double x : channel) {
      EXPECT_EQ(x, 0.0);
    }
  }
}

TEST(MultiChannelBuffer, ZeroFramesGivesEmptyChannels) {
  MultiChannelBuffer<double> buffer(2, 0);
  EXPECT_EQ(buffer.GetNumChannels(), 2u);
  EXPECT_EQ(buffer.GetNumFrames(), 0u);
  // Channel 1 still exists with zero frames; only its span is empty.
  EXPECT_TRUE(buffer.GetChannel(1).empty());
}

TEST(MultiChannelBuffer, ChannelsAreSeparateAndKeepTheirContents) {
  MultiChannelBuffer<double> buffer(2, 4);
  buffer.GetChannel(0)[3] = 1.5;
  buffer.GetChannel(1)[0] = -2.0;
  EXPECT_EQ(std::as_const(buffer).GetChannel(0)[3], 1.5);
  EXPECT_EQ(std::as_const(buffer).GetChannel(0)[0], 0.0);
  EXPECT_EQ(std::as_const(buffer).GetChannel(1)[0], -2.0);
  // Distinct data pointers show each channel has storage of its own, so a write to one cannot show
  // up in another.
  EXPECT_NE(buffer.GetChannel(0).data(), buffer.GetChannel(1).data());
}

TEST(MultiChannelBuffer, MoveAssignmentTakesTheSourceShapeAndContents) {
  MultiChannelBuffer<double> target(1, 8);
  MultiChannelBuffer<double> source(2, 64);
  source.GetChannel(1)[63] = 0.25;
  // Taken before the move, this pointer later proves the target took over the source's storage
  // instead of copying it.
  const double* sourceData = source.GetChannel(1).data();

  target = std::move(source);
  EXPECT_EQ(target.GetNumChannels(), 2u);
  EXPECT_EQ(target.GetNumFrames(), 64u);
  EXPECT_EQ(target.GetChannel(1).data(), sourceData);
  EXPECT_EQ(target.GetChannel(1)[63], 0.25);
  EXPECT_EQ(source.GetNumChannels(), 0u); // NOLINT(bugprone-use-after-move): the moved-from state is guaranteed
  EXPECT_EQ(source.GetNumFrames(), 0u);

  MultiChannelBuffer<double> constructed(std::move(target));
  EXPECT_EQ(constructed.GetNumChannels(), 2u);
  EXPECT_EQ(constructed.GetNumFrames(), 64u);
  EXPECT_EQ(target.GetNumChannels(), 0u); // NOLINT(bugprone-use-after-move)
}

TEST(MultiChannelBuffer, SelfMoveAssignmentKeepsTheBuffer) {
  MultiChannelBuffer<double> buffer(2, 5);
  buffer.GetChannel(0)[4] = 3.0;
  MultiChannelBuffer<double>& alias = buffer;
  // Assigning through an alias is a self-move; the buffer must come out with its shape and samples
  // unchanged.
  buffer = std::move(alias);
  EXPECT_EQ(buffer.GetNumChannels(), 2u);
  EXPECT_EQ(buffer.GetChannel(0)[4], 3.0);
}

TEST(MultiBufferView, SpansPointAtTheCallersChannels) {
  std::array<double, 64> left{};
  std::array<double, 64> right{};
  std::array<double*, 2> pointers{left.data(), right.data()};
  // The view is filled by hand with a channel count, an array of per-channel pointers and a frame
  // count; its spans point straight into the caller's arrays.
  MultiBufferView<double> view;
  view.channels = 2;
  view.channelPointers = pointers.data();
  view.frames = 64;

  const IMultiChannelBuffer<double>& asInterface = view;
  EXPECT_EQ(asInterface.GetNumChannels(), 2u);
  EXPECT_EQ(asInterface.GetNumFrames(), 64u);
  for (std::size_t c = 0; c < 2; ++c) {
    const auto span = asInterface.GetChannel(c);
    EXPECT_EQ(span.data(), pointers[c]);
    EXPECT_EQ(span.size(), 64u);
  }
  view.GetChannel(1)[7] = 0.5;
  EXPECT_EQ(right[7], 0.5);
}

// A default context covers zero frames, with input, output and gain all null; the other tests set
// all four fields and pass a null gain when none applies.
TEST(ProcessContext, DefaultsToAnEmptyBlockWithoutGain) {
  const ProcessContext context;
  EXPECT_EQ(context.frames, 0u);
  EXPECT_EQ(context.input, nullptr);
  EXPECT_EQ(context.output, nullptr);
  EXPECT_EQ(context.gain, nullptr);
}

} // namespace
} // namespace tes::dsp
