/*
 * Shared fixtures for the graphics tests: a delegate that logs each parameter notification as a
 * line of text, a control that logs each hook it receives along with its last pointer data, and a
 * helper that reads a whole file into bytes. Tests attach ProbeControls to an IGraphics, drive it,
 * and then compare `calls` or `events` with an expected list of strings. The exact text each
 * override builds is therefore part of what those tests check.
 */
#pragma once

#include "framework/graphics/core/recording_target.h"
#include "framework/graphics/igraphics.h"
#include "framework/graphics/raster/image_target.h"
#include "framework/plug/ig_editor_delegate.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace iplug::igraphics::test {

inline constexpr const char* kTestFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Reads in binary mode through stream iterators until end of file. A file that cannot be opened
// yields an empty vector; no error is raised.
inline std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The plug-in as the graphics layer sees it, logging what the plug-in and the host are told.
class FakeDelegate : public IGEditorDelegate {
public:
  // Every parameter gets the same range of -20 to 20 with a default of 0. A normalized 0.5 is
  // therefore 0 dB and 0.625 is 5 dB (0.625 * 40 - 20).
  explicit FakeDelegate(int paramCount = 2) : IGEditorDelegate(paramCount) {
    for (int i = 0; i < paramCount; ++i)
      GetParam(i)->Define("gain", 0.0, -20.0, 20.0, 0.1, "dB");
  }

  std::vector<std::string> events;

  void OnParamChange(int paramIdx, ParamSource source, int) override {
    // The source is logged as its integer value, so expected strings such as "source 3" depend on
    // the order of ParamSource's enumerators.
    events.push_back("change " + std::to_string(paramIdx) + " source " + std::to_string(static_cast<int>(source)));
  }
  void OnParamChangeUI(int paramIdx, ParamSource source) override {
    events.push_back("changeUI " + std::to_string(paramIdx) + " source " + std::to_string(static_cast<int>(source)));
  }

protected:
  void BeginInformHostOfParamChange(int paramIdx) override {
    events.push_back("host begin " + std::to_string(paramIdx));
  }
  void InformHostOfParamChange(int paramIdx, double normalized) override {
    // std::to_string prints a double with six decimals, so a normalized 0.5 appears as "0.500000".
    events.push_back("host perform " + std::to_string(paramIdx) + " " + std::to_string(normalized));
  }
  void EndInformHostOfParamChange(int paramIdx) override { events.push_back("host end " + std::to_string(paramIdx)); }
};

// A control that logs its hooks and draws a filled rectangle in its colour.
class ProbeControl : public IControl {
public:
  explicit ProbeControl(const Rect& bounds, int paramIdx = kNoParameter, IActionFunction action = nullptr)
      : IControl(bounds, paramIdx, std::move(action)) {}

  // Attaching to a graphics first logs three entries (init, resize, rescale). Tests that count
  // calls treat a size of 3 as "saw no input".
  std::vector<std::string> calls;
  Color color{255, 200, 0, 0};
  float lastDX = 0.f;
  float lastDY = 0.f;
  float lastX = 0.f;
  float lastY = 0.f;
  float lastWheel = 0.f;
  // An optional counter that the destructor increments, so a test can observe the graphics
  // deleting a control it owns. When it is null, nothing is counted.
  int* destroyed = nullptr;

  ProbeControl(const ProbeControl&) = delete;
  ProbeControl& operator=(const ProbeControl&) = delete;
  ~ProbeControl() override {
    if (destroyed)
      ++*destroyed;
  }

  // Records whether GetUI already returns a graphics at the moment OnInit runs.
  void OnInit() override { calls.push_back(GetUI() ? "init with graphics" : "init without graphics"); }
  void OnResize() override { calls.push_back("resize"); }
  void OnRescale() override { calls.push_back("rescale"); }
  void Draw(IGraphics& g) override { g.FillRect(color, mRECT, GetBlend()); }
  void OnMouseDown(float x, float y, const MouseModifiers&) override { Log("down", x, y); }
  void OnMouseUp(float x, float y, const MouseModifiers&) override { Log("up", x, y); }
  void OnMouseDrag(float x, float y, float dX, float dY, const MouseModifiers&) override {
    lastDX = dX;
    lastDY = dY;
    Log("drag", x, y);
  }
  void OnMouseDblClick(float x, float y, const MouseModifiers&) override { Log("dblclick", x, y); }
  void OnMouseWheel(float x, float y, const MouseModifiers&, float d) override {
    lastWheel = d;
    Log("wheel", x, y);
  }
  void OnMouseOver(float x, float y, const MouseModifiers& mod) override {
    // The base class runs first so that GetMouseIsOver stays in step with the logged "over".
    IControl::OnMouseOver(x, y, mod);
    Log("over", x, y);
  }
  void OnMouseOut() override {
    IControl::OnMouseOut();
    calls.push_back("out");
  }
  void OnPopupMenuSelection(PopupMenu* menu, int) override {
    // A null menu means the menu was dismissed; otherwise the chosen index is logged.
    calls.push_back(menu ? "menu " + std::to_string(menu->GetChosenItemIdx()) : "menu dismissed");
  }
  void OnTextEntryCompletion(const char* text, int valIdx) override {
    calls.push_back("text " + std::string(text) + " " + std::to_string(valIdx));
  }

private:
  // Only the latest position is kept, while `calls` keeps the full order of hooks.
  void Log(const char* what, float x, float y) {
    lastX = x;
    lastY = y;
    calls.push_back(what);
  }
};

} // namespace iplug::igraphics::test
