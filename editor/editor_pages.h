#pragma once

// The layout's pieces, used by OrvaneEditor::Layout only. Each attaches its controls in drawing order; the
// page pieces also add each page control to `page`, which is attached afterwards.

#include <memory>
#include <utility>

#include "controls/control_base.h"
#include "controls/group_control.h"
#include "framework/graphics/core/svg_image.h"
#include "framework/graphics/igraphics.h"

namespace tes {

class OrvaneEditor;

// Where things go in a W x H window (1040 x 480 whenever the layout runs).
struct LayoutFrame {
  float width;
  float height;

  float BandTop() const noexcept { return height - 128.f; }      // top of the page band and the displays' bottom
  float BandCentre() const noexcept { return height - 64.f; }    // page titles, Settings and About rows
  float KnobRowCentre() const noexcept { return height - 80.f; } // Limiter page row
  float RightColumn() const noexcept { return width - 480.f; }   // Limiter page's right column
  float RightDisplays() const noexcept { return width - 512.f; } // left edge of the right-hand scopes
  iplug::igraphics::Rect PageBand() const noexcept { return {32.f, BandTop(), width - 32.f, height}; }
};

// Attaches `control` under `tag` and answers it as the type it was made as (null when the tag was taken).
template <class T>
T* Attach(iplug::igraphics::IGraphics& graphics, std::unique_ptr<T> control, int tag = iplug::igraphics::kNoTag) {
  return static_cast<T*>(graphics.AttachControl(std::move(control), tag));
}

// Attaches `control` and makes it a child of `page`.
template <class T>
T* AttachToPage(iplug::igraphics::IGraphics& graphics, control::GroupControl& page, std::unique_ptr<T> control,
                int tag = iplug::igraphics::kNoTag) {
  T* attached = Attach(graphics, std::move(control), tag);
  page.AddChild(attached);
  return attached;
}

void AttachLimiterPage(iplug::igraphics::IGraphics& graphics, OrvaneEditor& editor, const LayoutFrame& frame,
                       control::GroupControl& page);
void AttachSettingsPage(iplug::igraphics::IGraphics& graphics, OrvaneEditor& editor, const LayoutFrame& frame,
                        control::GroupControl& page);
void AttachAboutPage(iplug::igraphics::IGraphics& graphics, const LayoutFrame& frame,
                     const iplug::igraphics::SvgImage& logo, control::GroupControl& page);

} // namespace tes
