#pragma once

// The editor as tests drive it: a plug-in with a defaults folder of its own, set up as a VST3 host does, whose
// editor opens off-screen through the real path (MakeGraphics, the layout, OnUIOpen). Mouse events are given in
// unscaled points, frames run on a clock the test moves, pixels are read in unscaled points.

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/control_tags.h"
#include "editor/orvane_editor.h"
#include "framework/graphics/core/clock.h"
#include "framework/graphics/core/color.h"
#include "framework/graphics/core/mouse_modifiers.h"
#include "framework/graphics/igraphics.h"
#include "framework/graphics/offscreen_platform.h"
#include "framework/plug/byte_chunk.h"
#include "vst3/orvane_vst3.h"

namespace tes::test {

using iplug::igraphics::Color;
using iplug::igraphics::IControl;
using iplug::igraphics::IGraphics;
using iplug::igraphics::MouseModifiers;

// XDG_CONFIG_HOME points at a new empty folder while this lives; the folder goes with it.
class PrivateDefaultsFolder {
public:
  PrivateDefaultsFolder();
  ~PrivateDefaultsFolder();
  PrivateDefaultsFolder(const PrivateDefaultsFolder&) = delete;
  PrivateDefaultsFolder& operator=(const PrivateDefaultsFolder&) = delete;

  const std::filesystem::path& Folder() const noexcept { return folder; }
  std::filesystem::path DefaultsFile() const { return folder / "Tessaro" / "Orvane" / "Default.json"; }
  // Writes `text` as the defaults file, creating its folders.
  void WriteDefaults(const std::string& text) const;

private:
  std::filesystem::path folder;
  std::string previous;
  bool hadPrevious = false;
};

// A state with these settings (and default parameters), as another instance saves it.
iplug::ByteChunk SavedStateWith(int theme, int scale, bool bypassed, int gainMode);

inline const MouseModifiers kLeft{true};
inline const MouseModifiers kAltLeft{true, false, false, false, true};

struct EditorFixtureOptions {
  double sampleRate = 48000.0;
  int blockSize = 512;
  // Text widths by a fixed rule (10 points a character) instead of the fonts, for geometry tests.
  bool fixedTextWidths = false;
  // The defaults file the plug-in finds when it is built; empty: none.
  std::string defaultsFile;
};

class EditorFixture {
public:
  explicit EditorFixture(EditorFixtureOptions options = {});
  ~EditorFixture();
  EditorFixture(const EditorFixture&) = delete;
  EditorFixture& operator=(const EditorFixture&) = delete;

  OrvaneVst3& Plugin() noexcept { return *plugin; }
  OrvaneEditor& Editor() noexcept { return *editor; }
  const PrivateDefaultsFolder& Defaults() const noexcept { return defaults; }

  // Opens the editor through the plug-in's own make-graphics, layout and OnUIOpen. True when it is open.
  bool Open();
  void Close() noexcept;
  bool IsOpen() const noexcept { return plugin->Graphics() != nullptr; }
  IGraphics& Graphics();

  // The open editor's control with `tag` as a T, or null.
  template <class T>
  T* Find(int tag) const {
    IGraphics* graphics = plugin->Graphics();
    return graphics != nullptr ? dynamic_cast<T*>(graphics->GetControlWithTag(tag)) : nullptr;
  }

  // Mouse events in unscaled points of the 1040 x 480 layout, whatever the window's scale.
  void Down(float x, float y, const MouseModifiers& mod = kLeft);
  void Up(float x, float y, const MouseModifiers& mod = kLeft);
  void Move(float x, float y);
  void Click(float x, float y, const MouseModifiers& mod = kLeft);
  // Clicks a popup menu at (x, y) and picks item `index` of the menu it shows.
  void ChooseFromMenu(float x, float y, int index);

  // Moves the test clock by `ms` and runs one frame.
  void Frame(double ms = 1000.0 / 60.0);
  // Frames of 1/60 s covering `ms`.
  void RunFor(double ms);

  // The window's pixel at (x, y) in unscaled points, as the last frame drew it.
  Color Pixel(float x, float y);
  bool WritePng(const std::filesystem::path& file);

  iplug::igraphics::OffscreenPlatform& Platform() noexcept { return platform; }
  iplug::igraphics::ManualClock& Clock() noexcept { return clock; }

  // What the host heard, in order: "latency 96", "begin 5", "perform 5 0.000000", "end 5". Any thread.
  std::vector<std::string> HostEvents() const;
  void ClearHostEvents();

  // Host blocks of a stereo sine at `amplitude` (440 Hz) covering `ms` of audio.
  void PlaySine(double amplitude, double ms);
  // A new host rate: processing stopped, set up again and restarted, as a host does.
  void ChangeSampleRate(double sampleRate);

private:
  PrivateDefaultsFolder defaults;
  EditorFixtureOptions options;
  // Written by the host's calls on any thread.
  struct HostLog {
    std::mutex mutex;
    std::vector<std::string> events;
    void Add(std::string event);
  };
  std::shared_ptr<HostLog> hostLog = std::make_shared<HostLog>();
  iplug::igraphics::ManualClock clock;
  iplug::igraphics::OffscreenPlatform platform;
  std::unique_ptr<OrvaneVst3> plugin;
  OrvaneEditor* editor = nullptr;
  double phase = 0.0;
};

} // namespace tes::test
