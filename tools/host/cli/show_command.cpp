#include "tools/host/cli/show_command.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <poll.h>
#include <signal.h>

#include "tools/host/cli/editor_host.h"
#include "tools/host/cli/interrupt.h"
#include "tools/host/cli/loop_player.h"
#include "tools/host/cli/replacing_file.h"
#include "tools/host/cli/x11_host_window.h"
#include "tools/host/loader/host_error.h"
#include "tools/host/loader/plugin_instance.h"

namespace orvane::host {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kFrameTime = std::chrono::microseconds(16667);
// A host prepares its plug-ins before their editors open: this rate and largest block.
constexpr double kSampleRate = 48000.0;
constexpr int kMaxBlock = 512;
// A plug-in that answers no size still gets a window.
constexpr EditorSize kFallbackSize{400, 300};
// Server times of the clicks we send: a clock of our own that moves with the frames.
constexpr unsigned long kClickClockStartMs = 1000;
constexpr unsigned long kClickClockMsPerFrame = 16;

// While it lives, a write to a socket whose reader is gone fails instead of ending the program: Xlib (ours
// and the editor's) writes to the server's socket, and a server that dies in the middle of a write must end
// the show through its error path.
class BrokenPipesIgnored {
public:
  BrokenPipesIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previous);
  }
  ~BrokenPipesIgnored() { sigaction(SIGPIPE, &previous, nullptr); }
  BrokenPipesIgnored(const BrokenPipesIgnored&) = delete;
  BrokenPipesIgnored& operator=(const BrokenPipesIgnored&) = delete;

private:
  struct sigaction previous {};
};

// Waits for input on the window, the editor's descriptors, or until `until`; then hands out what is readable
// and answers whether the window's connection is. `fds` and `editorFds` keep their memory from frame to frame.
bool WaitAndDispatch(X11HostWindow& window, EditorHost& editor, Clock::time_point until, std::vector<pollfd>& fds,
                     std::vector<int>& editorFds) {
  editor.Descriptors(editorFds);
  fds.clear();
  fds.push_back({window.Fd(), POLLIN, 0});
  for (int fd : editorFds)
    fds.push_back({fd, POLLIN, 0});
  // Rounded up: a wait cut down to whole milliseconds would wake early and spin through the rest of a frame.
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
  poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(0, wait)));
  for (std::size_t i = 1; i < fds.size(); ++i)
    if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
      editor.Readable(fds[i].fd);
  return (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

// The host's loop: frames, the clicks between them, until the show ends.
void RunFrames(const Options& options, X11HostWindow& window, EditorHost& editor, const LoopPlayer* player) {
  const int clicks = static_cast<int>(options.clicks.size());
  const int clicksDone = clicks == 0 ? 0 : kFramesBeforeClicks + kFramesBetweenClicks * clicks;
  const long lastFrame = options.frames > 0 ? clicksDone + options.frames : -1;
  InterruptCatcher interruptible;
  long frame = 0;
  Clock::time_point next = Clock::now() + kFrameTime;
  std::vector<pollfd> fds;
  std::vector<int> editorFds;
  for (;;) {
    InterruptCatcher::ThrowIfInterrupted();
    if (player)
      if (const std::string failure = player->Failure(); !failure.empty())
        throw HostError("playing " + options.play + " stopped: " + failure);
    const bool windowReadable = WaitAndDispatch(window, editor, next, fds, editorFds);
    if (!window.HandleEvents(windowReadable))
      return;
    if (Clock::now() < next)
      continue;
    editor.Tick();
    ++frame;
    // A slow frame does not make the next ones come in a burst.
    next = std::max(next + kFrameTime, Clock::now());
    const long sinceFirstClick = frame - kFramesBeforeClicks;
    if (sinceFirstClick >= 0 && sinceFirstClick % kFramesBetweenClicks == 0 &&
        sinceFirstClick / kFramesBetweenClicks < clicks) {
      const ClickPoint& click = options.clicks[static_cast<std::size_t>(sinceFirstClick / kFramesBetweenClicks)];
      window.Click(window.EditorWindow(), click.x, click.y,
                   kClickClockStartMs + static_cast<unsigned long>(frame) * kClickClockMsPerFrame);
    }
    if (frame == lastFrame)
      return;
  }
}

} // namespace

void RunShow(const Options& options) {
  // The screenshot's place is checked before anything opens; it is written only at the end.
  std::optional<ReplacingFile> screenshot;
  if (!options.screenshot.empty())
    screenshot.emplace(options.screenshot);
  const BrokenPipesIgnored brokenPipes;
  // Read before anything opens: a file that cannot be played opens no window.
  std::optional<LoopAudio> loop;
  if (!options.play.empty())
    loop = LoadLoopAudio(options.play);
  const std::unique_ptr<PluginInstance> plugin = OpenPlugin(options.plugin);
  plugin->Start(loop ? static_cast<double>(loop->sampleRate) : kSampleRate, kMaxBlock);
  const std::unique_ptr<EditorHost> editor = MakeEditorHost(*plugin);
  EditorSize size = editor->Size();
  if (size.width <= 0 || size.height <= 0)
    size = kFallbackSize;
  X11HostWindow window("orvane-host: " + std::filesystem::path(options.plugin).filename().string(), size.width,
                       size.height);
  editor->resize = [&window](int width, int height) {
    window.Resize(width, height);
    return true;
  };
  window.Show();
  try {
    editor->Open(window.Id());
  } catch (const HostError&) {
    // An editor cannot open on a server that went away meanwhile; the server is the error to report.
    if (!window.Reachable())
      throw HostError("the X server went away");
    throw;
  }
  try {
    window.EmbedNotify(window.EditorWindow());
    {
      std::optional<LoopPlayer> player;
      if (loop)
        player.emplace(*plugin, std::move(*loop), kMaxBlock);
      RunFrames(options, window, *editor, player ? &*player : nullptr);
    }
    if (screenshot && !window.Lost())
      window.WriteScreenshot(window.EditorWindow(), *screenshot);
  } catch (...) {
    editor->Close();
    throw;
  }
  // The editor closes while our window, its parent, still exists.
  editor->Close();
  if (window.Lost())
    throw HostError("the X server went away");
  if (screenshot) {
    screenshot->Finish();
    screenshot->Commit();
  }
}

} // namespace orvane::host
