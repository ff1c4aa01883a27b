#include <array>
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "framework/plug/param_change_route.h"

namespace iplug {
namespace {

// One thread restores "states" (two parameters that always hold x and -x) as groups while another automates
// a third parameter on its own and the audio thread takes what comes: it never sees half a state, and the last
// state and the last automated value both arrive.
TEST(ParamRouteThreads, GroupsArriveWholeWhileSingleChangesKeepFlowing) {
  constexpr int kStates = 20000;
  ParamChangeRoute route(3);
  std::array<std::atomic<double>, 3> values{};
  std::atomic<bool> writersDone{false};

  std::thread restorer([&] {
    for (int x = 1; x <= kStates; ++x) {
      const ParamChangeGroup state(route);
      values[0].store(x, std::memory_order_relaxed);
      values[1].store(-x, std::memory_order_relaxed);
      route.RecordAll(ParamSource::kPresetRecall);
    }
  });
  std::thread automation([&] {
    for (int i = 1; i <= kStates; ++i) {
      values[2].store(i, std::memory_order_relaxed);
      route.Record(2, ParamSource::kHost);
    }
  });

  int halfStates = 0;
  int statesSeen = 0;
  double lastState = 0.0;
  double lastAutomated = 0.0;
  const auto take = [&] {
    route.Take([&](int i) { return values[static_cast<std::size_t>(i)].load(std::memory_order_relaxed); },
               [&](int i, ParamSource) {
                 if (i == 0) {
                   ++statesSeen;
                   halfStates += route.Value(0) != -route.Value(1) ? 1 : 0;
                   lastState = route.Value(0);
                 } else if (i == 2) {
                   lastAutomated = route.Value(2);
                 }
               });
  };
  std::thread audio([&] {
    while (!writersDone.load(std::memory_order_acquire)) {
      take();
    }
    take();
  });
  restorer.join();
  automation.join();
  writersDone.store(true, std::memory_order_release);
  audio.join();

  EXPECT_EQ(halfStates, 0);
  EXPECT_GT(statesSeen, 0);
  EXPECT_EQ(lastState, kStates);
  EXPECT_EQ(lastAutomated, kStates);
}

} // namespace
} // namespace iplug
