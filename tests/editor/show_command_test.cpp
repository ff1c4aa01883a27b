// `orvane-host show` on test modules of both formats, on a private X server: the screenshot it reads back
// matches the off-screen render of the same state, clicks reach the editor (through our own menu), and it
// ends cleanly when the server goes away.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "framework/graphics/graphics_hooks.h"
#include "tests/editor/window_picture.h"
#include "tests/editor/window_test_layout.h"
#include "tests/editor/x11_test_host.h"
#include "tests/integration/shell_text.h"

namespace {

namespace fs = std::filesystem;
using tes::test::Differing;
using tes::test::Picture;
using tes::test::PictureOf;
using tes::test::PrivateXServer;
using tes::test::ReadPng;
using tes::test::WindowTestDelegate;

const char* const kModules[] = {WINDOW_TEST_VST3_BUNDLE, WINDOW_TEST_VST2_MODULE};

// The test editor drawn off-screen, after `change` (the state the clicks should have made).
Picture RenderOffscreen(const std::function<void(WindowTestDelegate&)>& change) {
  WindowTestDelegate delegate;
  iplug::igraphics::IGraphics* graphics = delegate.OpenEditor(iplug::igraphics::MakeGraphicsHooks());
  change(delegate);
  graphics->Draw();
  return PictureOf(*graphics);
}

class ShowCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    ORVANE_NEEDS_X_SERVER();
    dir = fs::temp_directory_path() / ("orvane_show_" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (!dir.empty())
      fs::remove_all(dir);
  }
  // orvane-host with these arguments on `display`; its exit status, and what it printed in `output`.
  int Run(const std::vector<std::string>& arguments, std::string* output = nullptr,
          const std::string& display = tes::test::SharedXServer().Name()) {
    std::string command = "DISPLAY=" + orvane::test::Quote(display) + " " + orvane::test::Quote(ORVANE_HOST_EXECUTABLE);
    for (const std::string& argument : arguments)
      command += " " + orvane::test::Quote(argument);
    return orvane::test::RunLogged(command, dir / "log.txt", output);
  }

  fs::path dir;
};

TEST_F(ShowCommandTest, TheScreenshotShowsWhatTheEditorDrawsOffScreen) {
  const Picture expected = RenderOffscreen([](WindowTestDelegate&) {});
  for (const char* module : kModules) {
    const fs::path shot = dir / "shown.png";
    std::string output;
    ASSERT_EQ(Run({"show", module, "--frames", "5", "--screenshot", shot.string()}, &output), 0) << output;
    const Picture shown = ReadPng(shot);
    EXPECT_EQ(shown.width, 200) << module;
    EXPECT_EQ(shown.height, 100) << module;
    EXPECT_EQ(Differing(shown, expected), 0) << module;
  }
}

TEST_F(ShowCommandTest, ClicksPickAnItemOfTheMenuDrawnInTheWindow) {
  using tes::test::TestEditor;
  const Picture untouched = RenderOffscreen([](WindowTestDelegate&) {});
  const Picture chosen = RenderOffscreen([](WindowTestDelegate& d) { d.probe->color = TestEditor::ChoiceColor(0); });
  for (const char* module : kModules) {
    const fs::path shot = dir / "clicked.png";
    std::string output;
    // The menu button, then the menu's first item: the menu opens at the press, moved up to fit the window.
    ASSERT_EQ(
        Run({"show", module, "--click", "20,70", "--click", "40,21", "--frames", "5", "--screenshot", shot.string()},
            &output),
        0)
        << output;
    const Picture shown = ReadPng(shot);
    EXPECT_EQ(Differing(shown, chosen), 0) << module;
    EXPECT_GT(Differing(shown, untouched), 100) << module;
  }
}

TEST_F(ShowCommandTest, FailuresAreOneLineAndAnExitStatus) {
  const struct {
    std::vector<std::string> arguments;
    const char* display;
    const char* message;
  } cases[] = {
      {{"show", WINDOW_TEST_VST2_MODULE, "--frames", "2"}, ":65000", "cannot connect to the X server"},
      {{"show", WINDOW_TEST_VST3_BUNDLE, "--screenshot", "/no/such/folder/shot.png"}, nullptr, "/no/such/folder"},
      {{"show", WINDOW_TEST_VST3_BUNDLE, "--click", "12"}, nullptr, "--click needs X,Y"},
      {{"show", WINDOW_TEST_VST3_BUNDLE, "--frames", "0"}, nullptr, "--frames needs a number"},
      {{"show"}, nullptr, "usage: orvane-host show PATH"},
  };
  for (const auto& c : cases) {
    std::string output;
    EXPECT_EQ(Run(c.arguments, &output, c.display ? c.display : tes::test::SharedXServer().Name()), 1) << output;
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
  }
}

// A server of its own for each module, since the test kills it.
TEST(ShowCommandServerTest, AServerThatGoesAwayEndsTheShowWithAnError) {
  for (const char* module : kModules) {
    PrivateXServer server;
    ORVANE_SKIP_WITHOUT_X_SERVER(server);
    server.Export();
    const fs::path log = fs::temp_directory_path() / ("orvane_show_gone_" + std::to_string(getpid()) + ".txt");
    const pid_t child = fork();
    if (child == 0) {
      const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
      execl(ORVANE_HOST_EXECUTABLE, ORVANE_HOST_EXECUTABLE, "show", module, static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_GT(child, 0);
    {
      // Until the editor is in the show's window.
      tes::test::HostWindow watcher;
      const auto showing = [&] {
        for (unsigned long window : watcher.TopLevelWindows())
          if (watcher.ChildCountOf(window) > 0)
            return true;
        return false;
      };
      EXPECT_TRUE(tes::test::PumpUntil(
          -1, [] {}, showing))
          << module;
      server.Kill();
    }
    int status = 0;
    waitpid(child, &status, 0);
    const std::string output = orvane::test::ReadText(log);
    fs::remove(log);
    ASSERT_TRUE(WIFEXITED(status)) << module << ": signal " << WTERMSIG(status) << ": " << output;
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_NE(output.find("the X server went away"), std::string::npos) << output;
  }
}

} // namespace
