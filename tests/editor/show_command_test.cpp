// `orvane-host show` on test modules of both formats, on a private X server: the screenshot it reads back
// matches the off-screen render of the same state, clicks reach the editor (through our own menu), and it
// ends cleanly when the server goes away.

#include <cairo.h>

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
#include "framework/graphics/image_target.h"
#include "tests/editor/window_test_layout.h"
#include "tests/editor/x11_test_host.h"
#include "tests/integration/shell_text.h"

namespace {

namespace fs = std::filesystem;
using iplug::igraphics::Color;
using tes::test::PrivateXServer;
using tes::test::WindowTestDelegate;

const char* const kModules[] = {WINDOW_TEST_VST3_BUNDLE, WINDOW_TEST_VST2_MODULE};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb; // 0xRRGGBB, row by row
};

Picture ReadPng(const fs::path& path) {
  Picture picture;
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    picture.width = cairo_image_surface_get_width(surface);
    picture.height = cairo_image_surface_get_height(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x)
        picture.rgb.push_back(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFFu);
  }
  cairo_surface_destroy(surface);
  return picture;
}

// The test editor drawn off-screen, after `change` (the state the clicks should have made).
Picture RenderOffscreen(const std::function<void(WindowTestDelegate&)>& change) {
  WindowTestDelegate delegate;
  iplug::igraphics::IGraphics* graphics = delegate.OpenEditor(iplug::igraphics::MakeGraphicsHooks());
  change(delegate);
  graphics->Draw();
  const auto& image = dynamic_cast<const iplug::igraphics::ImageTarget&>(graphics->GetTarget());
  Picture picture{image.PixelWidth(), image.PixelHeight(), {}};
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const Color c = image.PixelAt(x, y);
      picture.rgb.push_back(static_cast<std::uint32_t>((c.R << 16) | (c.G << 8) | c.B));
    }
  }
  return picture;
}

// Pixels whose channels differ by more than `tolerance`; -1 for pictures of different sizes.
int Differing(const Picture& a, const Picture& b, int tolerance = 2) {
  if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size())
    return -1;
  int count = 0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i) {
    for (int shift : {0, 8, 16}) {
      const int ca = static_cast<int>((a.rgb[i] >> shift) & 0xFFu);
      const int cb = static_cast<int>((b.rgb[i] >> shift) & 0xFFu);
      if (std::abs(ca - cb) > tolerance) {
        ++count;
        break;
      }
    }
  }
  return count;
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
    const fs::path log = dir / "log.txt";
    command += " > " + orvane::test::Quote(log.string()) + " 2>&1";
    const int status = std::system(command.c_str());
    if (output)
      *output = orvane::test::ReadText(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    ASSERT_TRUE(WIFEXITED(status)) << module << ": " << output;
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_NE(output.find("the X server went away"), std::string::npos) << output;
  }
}

} // namespace
