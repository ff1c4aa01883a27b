// Hosts answer a latency report (restartComponent) in their own ways: at once on the reporting thread, calling
// the plug-in back, or on another thread the reporting one waits for. Neither may deadlock or re-enter a
// rebuild half done.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "vst3/orvane_vst3.h"

namespace tes::test {
namespace {

// Runs `work` on a thread of its own. A deadlock must fail the test, not hang the run: the process ends
// with a message after the timeout, as nothing stuck can be cleaned up.
void RunWithin(std::chrono::seconds timeout, const std::function<void()>& work) {
  std::packaged_task<void()> task(work);
  std::future<void> done = task.get_future();
  std::thread runner(std::move(task));
  if (done.wait_for(timeout) != std::future_status::ready) {
    std::fprintf(stderr, "deadlock: the host's call did not return within %lld s\n",
                 static_cast<long long>(timeout.count()));
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
  }
  runner.join();
  done.get();
}

constexpr auto kTimeout = std::chrono::seconds(20);

bool ProcessesFinite(OrvaneVst3& plugin, int frames) {
  std::vector<double> left(static_cast<std::size_t>(frames)), right(left.size());
  for (std::size_t i = 0; i < left.size(); ++i) {
    left[i] = 1.5 * std::sin(0.01 * static_cast<double>(i));
    right[i] = -left[i];
  }
  double* io[2] = {left.data(), right.data()};
  plugin.Process(io, 2, io, 2, frames, {});
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (!std::isfinite(left[i]) || !std::isfinite(right[i])) {
      return false;
    }
  }
  return true;
}

// The host deactivates, sets up anew (a second rebuild inside the first one's report) and reads the latency,
// all on the thread that reported it.
TEST(OrvaneHostCallback, AHostCallingBackFromTheReportRebuildsWithoutDeadlock) {
  OrvaneVst3 plugin;
  int reports = 0;
  std::vector<int> latenciesRead;
  iplug::VST3HostHooks hooks;
  hooks.latencyChanged = [&](int) {
    ++reports;
    plugin.SetActive(false);
    if (reports == 1) {
      EXPECT_TRUE(plugin.SetupProcessing(96000.0, 256));
    }
    latenciesRead.push_back(plugin.GetLatencySamples());
    EXPECT_TRUE(plugin.LatencyOfModel(0).has_value());
  };
  plugin.SetHostHooks(hooks);
  ASSERT_TRUE(plugin.Initialize());

  RunWithin(kTimeout, [&] { EXPECT_TRUE(plugin.SetupProcessing(48000.0, 512)); });

  EXPECT_EQ(reports, 2);
  EXPECT_EQ(plugin.DspSampleRate(), 96000.0);
  EXPECT_EQ(plugin.DspBlockSize(), 256);
  ASSERT_EQ(latenciesRead.size(), 2u);
  // Both reads come after the inner rebuild reported its latency, the one in force.
  EXPECT_EQ(latenciesRead[0], static_cast<int>(plugin.ModelLatencies()[0]));
  EXPECT_EQ(latenciesRead[1], latenciesRead[0]);
  EXPECT_EQ(plugin.GetLatencySamples(), static_cast<int>(plugin.ModelLatencies()[0]));
  ASSERT_TRUE(plugin.SetActive(true));
  ASSERT_TRUE(plugin.SetProcessing(true));
  EXPECT_TRUE(ProcessesFinite(plugin, 256));
}

// The host forwards the restart to its UI thread and waits for it there; that thread first finishes an edit
// in the editor (a parameter, a gain mode, the latency read-out), and a model choice that reports again.
TEST(OrvaneHostCallback, AHostWaitingOnItsUIThreadWhileTheEditorEditsDoesNotDeadlock) {
  OrvaneVst3 plugin;
  int reports = 0;
  bool restartHandled = false;
  iplug::VST3HostHooks hooks;
  hooks.latencyChanged = [&](int) {
    if (++reports > 1) {
      return; // the report of the model choice below: nothing more to forward
    }
    std::thread ui([&] {
      plugin.SendParameterValueFromUI(kParamThreshold, plugin.ParamAt(kParamThreshold)->ToNormalized(-9.0));
      plugin.Settings().gain_mode.exchange(kGainModeNormalize);
      plugin.UpdateOutputGain(kGainModeNormalize);
      EXPECT_TRUE(plugin.LatencyOfModel(0).has_value());
      plugin.ApplyModeLatency(0);
      restartHandled = plugin.GetLatencySamples() == static_cast<int>(plugin.ModelLatencies()[0]);
    });
    ui.join();
  };
  plugin.SetHostHooks(hooks);
  ASSERT_TRUE(plugin.Initialize());

  RunWithin(kTimeout, [&] { EXPECT_TRUE(plugin.SetupProcessing(48000.0, 128)); });

  EXPECT_TRUE(restartHandled);
  EXPECT_EQ(reports, 2);
  EXPECT_EQ(plugin.ParamAt(kParamThreshold)->Value(), -9.0);
  ASSERT_TRUE(plugin.SetActive(true));
  ASSERT_TRUE(plugin.SetProcessing(true));
  EXPECT_TRUE(ProcessesFinite(plugin, 128));
}

} // namespace
} // namespace tes::test
