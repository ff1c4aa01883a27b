#pragma once

#include "framework/graphics/core/graphics_types.h"
#include "framework/graphics/core/path.h"
#include "framework/graphics/core/pixel_region.h"

#include <string>

namespace iplug::igraphics {

class FontFace;

// The graphics context's operation a target call comes from (what a recording logs).
enum class DrawOp : int {
  DrawLine,
  DrawRect,
  DrawRoundRect,
  FillRect,
  DrawHorizontalLine,
  PathFill,
  PathStroke,
  DrawText,
  DrawSVG,
};

const char* DrawOpName(DrawOp op) noexcept;

// Text placed by the graphics context: the glyphs start at (originX, baselineY) inside `box`, which is
// rotated by `angle` degrees about its centre.
struct TextRun {
  std::string text;
  const FontFace* font = nullptr; // null: no font could be found, nothing is painted
  std::string fontId;             // the id the style asked for (the face may be a fallback)
  float size = 0.f;
  Color color;
  Rect box;
  float originX = 0.f;
  float baselineY = 0.f;
  float angle = 0.f;
};

// Where drawing goes. All geometry arrives in unscaled points; the target applies the window scale.
// `opacity` is the call's blend weight (1 without a blend). UI thread only.
class DrawTarget {
public:
  virtual ~DrawTarget() = default;

  // The window is `width` x `height` points at factor `scale`.
  virtual void SetSize(int width, int height, float scale) = 0;
  virtual void BeginFrame() = 0;
  virtual void EndFrame() = 0;
  // True when the picture stays between frames, so that a frame may repaint only parts of it.
  virtual bool KeepsPicture() const noexcept { return false; }
  // A frame that repaints only `areas` (device pixels): drawing reaches nothing outside them, and the rest
  // of the picture stays as it was. Ends with EndFrame. Only called when KeepsPicture().
  virtual void BeginFrameIn(const PixelRegion& areas) {
    static_cast<void>(areas);
    BeginFrame();
  }
  // As BeginFrame and BeginFrameIn, for a frame whose first drawing paints every pixel it repaints opaque: what
  // the picture held there may stay until then instead of being cleared.
  virtual void BeginCoveredFrame() { BeginFrame(); }
  virtual void BeginCoveredFrameIn(const PixelRegion& areas) { BeginFrameIn(areas); }

  virtual void Fill(DrawOp op, const Path& path, const Pattern& pattern, const FillOptions& options, float opacity) = 0;
  virtual void Stroke(DrawOp op, const Path& path, const Pattern& pattern, float thickness,
                      const StrokeOptions& options, float opacity) = 0;
  virtual void Text(const TextRun& run, float opacity) = 0;
  virtual void Svg(const SvgImage& svg, const Rect& box, float opacity) = 0;
};

} // namespace iplug::igraphics
