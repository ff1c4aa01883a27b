#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/graphics/igraphics.h"
#include "framework/graphics/x11/editor_window.h"
#include "framework/vst3/iplug_vst3.h"
#include "tests/editor/window_test_plugin.h"
#include "tests/editor/x11_test_host.h"

namespace {

using iplug::ParamChange;
using iplug::igraphics::EditorWindow;
using Plugin = tes::test::WindowTestPlugin<iplug::IPlugVST3>;

// The UI thread opens the editor in a window, runs frames and closes it, again and again, while the audio
// thread processes blocks with host changes and the host's control thread posts editor updates and sets
// parameters. Under ThreadSanitizer this must be free of data races; no update may reach a closed editor.
TEST(EditorWindowThreads, OpeningAndClosingWhileTheHostProcessesAndPosts) {
  tes::test::PrivateXServer server;
  ORVANE_SKIP_WITHOUT_X_SERVER(server);
  server.Export();
  tes::test::HostWindow host;
  Plugin plugin;
  plugin.SetupProcessing(48000.0, 128);
  plugin.Initialize();
  plugin.SetProcessing(true);

  std::atomic<bool> stop{false};
  std::atomic<int> updatesRun{0};
  std::thread audio([&] {
    std::array<double, 128> silence{};
    std::array<double, 128> left{};
    std::array<double, 128> right{};
    double* inputs[2] = {silence.data(), silence.data()};
    double* outputs[2] = {left.data(), right.data()};
    for (int block = 0; !stop.load(std::memory_order_acquire); ++block) {
      const ParamChange change{0, (block % 100) / 100.0};
      plugin.Process(inputs, 2, outputs, 2, 128, std::span<const ParamChange>(&change, 1));
    }
  });
  std::thread control([&] {
    for (int i = 0; !stop.load(std::memory_order_acquire); ++i) {
      plugin.RunOnUIThread([&](iplug::igraphics::IGraphics& graphics) {
        graphics.SetAllControlsDirty();
        updatesRun.fetch_add(1, std::memory_order_relaxed);
      });
      plugin.SetParamNormalized(1, (i % 10) / 10.0);
      std::this_thread::yield();
    }
  });

  for (int opening = 0; opening < 20; ++opening) {
    std::string error;
    std::unique_ptr<EditorWindow> window = EditorWindow::Open(plugin, host.Id(), error);
    ASSERT_TRUE(window) << error;
    // Frames until an update that the control thread posted meanwhile has run in this opening (it posts
    // without pause, but a loaded machine may keep it waiting); at most a bound that no machine needs.
    const int updatesBefore = updatesRun.load(std::memory_order_relaxed);
    for (int frame = 0; frame < 5 || (updatesRun.load(std::memory_order_relaxed) == updatesBefore && frame < 100000);
         ++frame) {
      window->HandleEvents();
      window->Frame();
      std::this_thread::yield();
    }
    EXPECT_GT(updatesRun.load(std::memory_order_relaxed), updatesBefore);
    window.reset();
    EXPECT_EQ(plugin.Graphics(), nullptr);
  }
  stop.store(true, std::memory_order_release);
  audio.join();
  control.join();
  EXPECT_GT(updatesRun.load(), 0);
}

} // namespace
