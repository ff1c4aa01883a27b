/*
 * Builds a test harness around a real VST3 plug-in instance. The constructor isolates the config
 * folder, sends host callbacks into a mutex-guarded log, takes the plug-in through initialize,
 * set-up, activate and process, and wraps its graphics factory so each editor it opens uses the
 * fixture's manual clock and offscreen platform. Mouse and pixel helpers multiply unscaled layout
 * points by the current draw scale, and they go through Graphics(), which throws on a closed
 * editor. Frame moves the clock before drawing, and RunFor repeats it in 1/60 s steps. PlaySine
 * and ChangeSampleRate drive the audio side with the stored options.
 */
#include "editor_fixture.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

#include "../controls/control_test_fixture.h"
#include "editor/attach_editor.h"
#include "framework/graphics/graphics_hooks.h"
#include "framework/graphics/raster/image_target.h"
#include "plugin/zeroed_pages.h"

namespace tes::test {
namespace {

// The name joins the process id and a process-wide counter, so fixtures in one process and
// parallel test processes each get a distinct folder, such as "orvane-editor-4321-0" and then
// "-1". remove_all first clears a leftover from an earlier process that had the same id.
std::filesystem::path NewFolder() {
  static std::atomic<int> count{0};
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("orvane-editor-" + std::to_string(::getpid()) + "-" + std::to_string(count.fetch_add(1)));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

} // namespace

// Keeps any existing XDG_CONFIG_HOME so the destructor can restore it, then points the variable at
// the new folder, replacing the old value.
PrivateDefaultsFolder::PrivateDefaultsFolder() : folder(NewFolder()) {
  if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
    previous = old;
    hadPrevious = true;
  }
  ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
}

// Puts back the old value if there was one, and otherwise unsets the variable rather than leaving
// it set. The error_code overload keeps a failed removal from throwing out of a destructor.
PrivateDefaultsFolder::~PrivateDefaultsFolder() {
  if (hadPrevious) {
    ::setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

// DefaultsFile lies three levels below the folder, so its parents are created first. The temporary
// ofstream is closed at the end of the statement.
void PrivateDefaultsFolder::WriteDefaults(const std::string& text) const {
  std::filesystem::create_directories(DefaultsFile().parent_path());
  std::ofstream(DefaultsFile()) << text;
}

// Serializes a throwaway instance after setting its four settings, so a test can restore a state
// it did not build through the editor.
iplug::ByteChunk SavedStateWith(int theme, int scale, bool bypassed, int gainMode) {
  Orvane source;
  source.Settings().theme_selection.exchange(theme);
  source.Settings().scale_selection.exchange(scale);
  source.Settings().bypassed.exchange(bypassed);
  source.Settings().gain_mode.exchange(static_cast<GainMode>(gainMode));
  iplug::ByteChunk state;
  source.SerializeState(state);
  return state;
}

// The defaults file is written before the plug-in is constructed so the plug-in finds it when it
// is built. Hooks are installed before Initialize so calls made during set-up reach the log.
EditorFixture::EditorFixture(EditorFixtureOptions fixtureOptions) : options(std::move(fixtureOptions)) {
  if (!options.defaultsFile.empty()) {
    defaults.WriteDefaults(options.defaultsFile);
  }
  plugin = std::make_unique<OrvaneVst3>();
  editor = &AttachEditor(*plugin);
  iplug::VST3HostHooks hooks;
  // Each lambda holds its own copy of the shared_ptr, which keeps the log alive for as long as the
  // plug-in keeps the hooks.
  auto log = hostLog;
  hooks.latencyChanged = [log](int samples) { log->Add("latency " + std::to_string(samples)); };
  hooks.beginEdit = [log](int id) { log->Add("begin " + std::to_string(id)); };
  hooks.performEdit = [log](int id, double normalized) {
    log->Add("perform " + std::to_string(id) + " " + std::to_string(normalized));
  };
  hooks.endEdit = [log](int id) { log->Add("end " + std::to_string(id)); };
  plugin->SetHostHooks(std::move(hooks));
  // Any refused step throws, so a fixture that finishes construction has a processing plug-in.
  if (!plugin->Initialize() || !plugin->SetupProcessing(options.sampleRate, options.blockSize) ||
      !plugin->SetActive(true) || !plugin->SetProcessing(true)) {
    throw std::runtime_error("the plug-in refused its set-up");
  }
  WaitUntilZeroedPagesResident(); // the displays' feeds take blocks from the first one on
  // The plug-in's own make-graphics, with what a window would give it: a clock, menus and text entry.
  auto makeGraphics = plugin->makeGraphicsFunc;
  // Captures this, so the factory must not run after the fixture is gone. It wraps the plug-in's
  // own factory rather than replacing it, and a null graphics passes through unchanged.
  plugin->makeGraphicsFunc = [this, makeGraphics]() -> IGraphics* {
    IGraphics* graphics = makeGraphics();
    if (graphics != nullptr) {
      graphics->SetClock(&clock);
      graphics->SetPlatformServices(platform.Services());
      if (options.fixedTextWidths) {
        graphics->SetTextMeasurer(control::test::FixedTextWidth);
      }
    }
    return graphics;
  };
}

EditorFixture::~EditorFixture() { Close(); }

void EditorFixture::HostLog::Add(std::string event) {
  const std::lock_guard lock(mutex);
  events.push_back(std::move(event));
}

std::vector<std::string> EditorFixture::HostEvents() const {
  const std::lock_guard lock(hostLog->mutex);
  return hostLog->events;
}

void EditorFixture::ClearHostEvents() {
  const std::lock_guard lock(hostLog->mutex);
  hostLog->events.clear();
}

// IsOpen checks the plug-in's graphics, so a factory that returns null makes this false. The first
// frame advances the clock by zero.
bool EditorFixture::Open() {
  plugin->OpenEditor(iplug::igraphics::MakeGraphicsHooks());
  if (!IsOpen()) {
    return false;
  }
  Frame(0.0); // the first frame, drawn before the user sees anything
  return true;
}

void EditorFixture::Close() noexcept { plugin->CloseEditor(); }

// Throws logic_error when no editor is open, so every helper built on it fails loudly instead of
// dereferencing null.
IGraphics& EditorFixture::Graphics() {
  IGraphics* graphics = plugin->Graphics();
  if (graphics == nullptr) {
    throw std::logic_error("the editor is closed");
  }
  return *graphics;
}

// At scale 1.5 the point (40, 30) is sent as (60, 45).
void EditorFixture::Down(float x, float y, const MouseModifiers& mod) {
  const float scale = Graphics().GetDrawScale();
  Graphics().OnMouseDown(x * scale, y * scale, mod);
}

void EditorFixture::Up(float x, float y, const MouseModifiers& mod) {
  const float scale = Graphics().GetDrawScale();
  Graphics().OnMouseUp(x * scale, y * scale, mod);
}

void EditorFixture::Move(float x, float y) {
  const float scale = Graphics().GetDrawScale();
  Graphics().OnMouseMove(x * scale, y * scale, MouseModifiers{});
}

void EditorFixture::Click(float x, float y, const MouseModifiers& mod) {
  Down(x, y, mod);
  Up(x, y, mod);
}

// The choice is queued before the click, so it is already waiting when the click opens the menu.
void EditorFixture::ChooseFromMenu(float x, float y, int index) {
  platform.QueueMenuChoice(index);
  Click(x, y);
}

// The clock moves first, so animations see the new time in the frame that is drawn.
void EditorFixture::Frame(double ms) {
  clock.AdvanceMs(ms);
  Graphics().Frame();
}

// Whole frames run until the total reaches ms, so it can overshoot: RunFor(20) runs 2 frames,
// about 33.3 ms.
void EditorFixture::RunFor(double ms) {
  constexpr double kFrameMs = 1000.0 / 60.0;
  for (double done = 0.0; done < ms; done += kFrameMs) {
    Frame(kFrameMs);
  }
}

// Returns transparent when the target is not an ImageTarget, such as a RecordingTarget. Scaled
// points are floored to a pixel index: at scale 1.5, (0.5, 47.5) reads pixel (0, 71).
Color EditorFixture::Pixel(float x, float y) {
  auto* image = dynamic_cast<iplug::igraphics::ImageTarget*>(&Graphics().GetTarget());
  if (image == nullptr) {
    return iplug::igraphics::kColorTransparent;
  }
  const float scale = Graphics().GetDrawScale();
  return image->PixelAt(static_cast<int>(std::floor(x * scale)), static_cast<int>(std::floor(y * scale)));
}

bool EditorFixture::WritePng(const std::filesystem::path& file) {
  auto* image = dynamic_cast<iplug::igraphics::ImageTarget*>(&Graphics().GetTarget());
  return image != nullptr && image->WritePng(file.string());
}

// Only whole blocks are processed, so 100 ms at 48000 Hz needs 4800 frames and takes 10 blocks of
// 512, which is 5120 frames. phase is a member, so consecutive calls continue the sine without a
// jump. The same buffers serve as input and output.
void EditorFixture::PlaySine(double amplitude, double ms) {
  const int block = options.blockSize;
  const auto frames = static_cast<int>(std::ceil(ms * 0.001 * options.sampleRate));
  std::vector<double> left(static_cast<std::size_t>(block)), right(left.size());
  const double step = 2.0 * std::numbers::pi * 440.0 / options.sampleRate;
  for (int done = 0; done < frames; done += block) {
    for (std::size_t i = 0; i < left.size(); ++i) {
      left[i] = amplitude * std::sin(phase);
      right[i] = left[i];
      phase += step;
    }
    double* io[2] = {left.data(), right.data()};
    plugin->Process(io, 2, io, 2, block, {});
  }
}

// The new rate is stored first so later PlaySine calls use it. Processing stops in the reverse
// order of start-up before the set-up is repeated.
void EditorFixture::ChangeSampleRate(double sampleRate) {
  options.sampleRate = sampleRate;
  if (!plugin->SetProcessing(false) || !plugin->SetActive(false) ||
      !plugin->SetupProcessing(sampleRate, options.blockSize) || !plugin->SetActive(true) ||
      !plugin->SetProcessing(true)) {
    throw std::runtime_error("the plug-in refused the new rate");
  }
  WaitUntilZeroedPagesResident();
}

} // namespace tes::test
