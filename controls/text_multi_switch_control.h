#pragma once

#include "controls/control_base.h"
#include "framework/graphics/igraphics.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tes::control {

// A row of N text segments (equal slices of the bounds, left to right) of which exactly one is selected. A
// mouse-down on another segment selects it, sets the value to index / (N - 1) and runs the action; the owner
// reads GetSelectedIndex() there. Only the texts are drawn, with the style's value text: colour 8 for the
// selected segment, 7 for the one under the mouse, 14 for the rest. Binds no parameter. N must be at least 2
// (the value step divides by N - 1): fewer does not compile. UI thread only.
template <std::size_t N>
requires(N >= 2) class TextMultiSwitchControl : public ControlBase {
public:
  TextMultiSwitchControl(const Rect& bounds, const std::array<std::string, N>& labels, IActionFunction action,
                         const ControlStyle& style)
      : ControlBase(bounds, iplug::igraphics::kNoParameter, std::move(action), style, ""), labels(labels) {
    SetDblAsSingleClick(true);
    const float w = (mRECT.R - mRECT.L) / static_cast<float>(N);
    segments.reserve(N);
    for (std::size_t i = 0; i < N; ++i) {
      const float left = mRECT.L + static_cast<float>(i) * w;
      segments.push_back(Rect{left, mRECT.T, left + w, mRECT.B});
    }
  }

  void OnInit() override { PlaceLabel(*GetUI(), label); }

  void OnMouseDown(float x, float y, const MouseModifiers&) override {
    const int i = SegmentAt(x, y);
    if (i < 0 || i == selectedIndex)
      return;
    selectedIndex = i;
    SetValue(1.0 / static_cast<double>(N - 1) * i, 0);
    SetDirty(true, iplug::igraphics::kAllValues);
  }

  // Sets the hover flag; redraws only when the point is over a segment, which becomes the hovered one.
  void OnMouseOver(float x, float y, const MouseModifiers&) override {
    mMouseIsOver = true;
    const int i = SegmentAt(x, y);
    if (i < 0)
      return;
    hoveredIndex = i;
    SetDirty(false, iplug::igraphics::kAllValues);
  }

  void Draw(IGraphics& g) override {
    for (std::size_t i = 0; i < N; ++i) {
      const int index = static_cast<int>(i);
      PaletteRole role = PaletteRole::kIdleLabel;
      if (index == selectedIndex)
        role = PaletteRole::kLevel;
      else if (mMouseIsOver && index == hoveredIndex)
        role = PaletteRole::kAccent;
      TextStyle text = style.valueText;
      text.mFGColor = PaletteColor(role);
      if (!labels[i].empty())
        g.DrawText(text, labels[i].c_str(), segments[i], GetBlend());
    }
    DrawLabel(g);
  }

  int GetSelectedIndex() const noexcept { return selectedIndex; }
  int GetHoveredIndex() const noexcept { return hoveredIndex; }
  std::uint32_t GetCount() const noexcept { return count; }
  const std::vector<Rect>& GetSegments() const noexcept { return segments; }
  const std::array<std::string, N>& GetLabels() const noexcept { return labels; }

private:
  // The first segment holding the point, or -1.
  int SegmentAt(float x, float y) const noexcept {
    for (std::size_t i = 0; i < segments.size(); ++i)
      if (segments[i].Contains(x, y))
        return static_cast<int>(i);
    return -1;
  }

  std::array<std::string, N> labels;
  std::vector<Rect> segments;
  std::uint32_t count = static_cast<std::uint32_t>(N);
  int selectedIndex = 0;
  int hoveredIndex = 0;
};

// The editor's page tabs.
using TabSelector = TextMultiSwitchControl<3>;

} // namespace tes::control
