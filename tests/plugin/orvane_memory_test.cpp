#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstddef>
#include <iostream>

#include <gtest/gtest.h>

#include "orvane_test_host.h"
#include "own_heap.h"
#include "plugin/zeroed_pages.h"
#include "signals.h"

namespace tes::test {
namespace {

// Bytes the C library's heap hands out now, small blocks and mapped ones alike, and the pages the display feeds
// map for themselves. The test reads differences, so what the process held before cancels out.
std::size_t HeapInUse() noexcept {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd + ZeroedPagesBytes();
}

TEST(OrvaneMemory, OneInstanceAt48kHzHoldsLessThan20MB) {
  if (!ORVANE_OWN_HEAP) {
    GTEST_SKIP() << "a sanitizer's allocator keeps its own accounts";
  }
  constexpr std::size_t kLimit = 20'000'000;
  const std::vector<double> signal = Sine(48000, 0.9, 997.0, 48000.0);
  const std::size_t before = HeapInUse();
  std::size_t peak = 0;
  const auto note = [&peak, before] { peak = std::max(peak, HeapInUse() - before); };
  {
    // Built, set up for 48 kHz and 512 frames, then a second of audio fills the feeds' queues.
    OrvaneTestHost host(48000.0, 512);
    note();
    host.Run(signal);
    note();
  }
  std::cout << "one instance at 48 kHz: " << peak << " bytes at its peak\n";
  RecordProperty("peak_bytes", static_cast<int>(std::min<std::size_t>(peak, 1u << 30)));
  EXPECT_LT(peak, kLimit);
}

// Page faults the calling thread has taken so far, those the kernel served without reading a file included.
long PageFaultsOfThisThread() noexcept {
  struct rusage usage {};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// A fault on a fresh page can wait for the kernel's lock on the address space; the feeds' pages are resident
// before the first block, so filling them takes none.
TEST(OrvaneMemory, FillingTheDisplayFeedsTakesNoPageFaultOnTheAudioThread) {
  if (!ORVANE_OWN_HEAP) {
    GTEST_SKIP() << "a sanitizer's allocator maps its pages its own way";
  }
  constexpr int kFrames = 512;
  OrvaneTestHost host(48000.0, kFrames);
  std::vector<double> left(kFrames), right(kFrames), outLeft(kFrames), outRight(kFrames);
  double* inputs[] = {left.data(), right.data()};
  double* outputs[] = {outLeft.data(), outRight.data()};
  const std::vector<double> signal = Sine(kFrames, 0.9, 997.0, 48000.0);
  std::copy(signal.begin(), signal.end(), left.begin());
  std::copy(signal.begin(), signal.end(), right.begin());
  host.ProcessBlock(inputs, outputs, kFrames); // the code's own pages come in here
  const long before = PageFaultsOfThisThread();
  for (int block = 0; block < 4 * 48000 / kFrames; ++block) { // longer than the feeds' longest history
    host.ProcessBlock(inputs, outputs, kFrames);
  }
  // Not zero: the stack or a code path first taken later may still bring in a page or two.
  EXPECT_LT(PageFaultsOfThisThread() - before, 32);
  // The blocks did reach the feeds.
  EXPECT_GT(host.Plugin().InputScopeFeed().Pending(), 0);
  EXPECT_GT(host.Plugin().GainReductionFeed().Pending(), 0);
}

} // namespace
} // namespace tes::test
