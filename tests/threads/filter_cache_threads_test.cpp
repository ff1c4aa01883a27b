#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "framework/resample/cdsp_resampler.h"
#include "framework/resample/filter_cache.h"

namespace {

// Hosts build instances on several threads at once: they must all get the one design, and build their
// resamplers from it without a race (ThreadSanitizer runs this).
TEST(FilterCacheThreads, ConcurrentRequestsShareOneDesign) {
  constexpr int kThreads = 6;
  std::vector<const r8b::detail::ResamplerFilters*> seen(kThreads);
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &seen] {
      r8b::CDSPResampler up(29000, 232000, 512, 1.0, 184.48, r8b::PhaseResponse::Linear);
      r8b::CDSPResampler down(232000, 29000, 4096, 1.0, 184.48, r8b::PhaseResponse::Linear);
      const double edge = 29000 / 2.0 * (1.0 - 0.01) / (29000 * 2.0);
      seen[static_cast<std::size_t>(t)] = r8b::detail::SharedFilters(8, true, edge, 184.48).get();
      EXPECT_GT(up.getInLenBeforeOutPos(0), 0);
      EXPECT_GT(down.getInLenBeforeOutPos(0), 0);
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (const auto* filters : seen) {
    EXPECT_EQ(filters, seen[0]);
  }
}

} // namespace
