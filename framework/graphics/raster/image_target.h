#pragma once

#include "framework/graphics/core/draw_target.h"
#include "framework/graphics/raster/raster_cache.h"
#include "framework/graphics/raster/text_mask_cache.h"
#include "framework/graphics/raster/thin_stroke.h"

#include <string>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace iplug::igraphics {

// An off-screen ARGB image of the window at its scale: what tests and screenshots render into.
class ImageTarget final : public DrawTarget {
public:
  ImageTarget();
  ~ImageTarget() override;
  ImageTarget(const ImageTarget&) = delete;
  ImageTarget& operator=(const ImageTarget&) = delete;

  void SetSize(int width, int height, float scale) override;
  void BeginFrame() override;
  void EndFrame() override;
  bool KeepsPicture() const noexcept override { return true; }
  void BeginFrameIn(const PixelRegion& areas) override;
  void BeginCoveredFrame() override;
  void BeginCoveredFrameIn(const PixelRegion& areas) override;
  void Fill(DrawOp op, const Path& path, const Pattern& pattern, const FillOptions& options, float opacity) override;
  void Stroke(DrawOp op, const Path& path, const Pattern& pattern, float thickness, const StrokeOptions& options,
              float opacity) override;
  void Text(const TextRun& run, float opacity) override;
  void Svg(const SvgImage& svg, const Rect& box, float opacity) override;

  int PixelWidth() const noexcept { return mPixelWidth; }
  int PixelHeight() const noexcept { return mPixelHeight; }
  // Straight-alpha colour of a device pixel; transparent outside the image.
  Color PixelAt(int x, int y) const;
  // False when the file cannot be written.
  bool WritePng(const std::string& path) const;
  // The image itself, for a window to show; owned by the target, replaced when the size changes.
  cairo_surface_t* Surface() const noexcept { return mSurface; }

private:
  // Starts a frame in `areas` (null: the whole image), clearing them first when `clear`.
  void Begin(const PixelRegion* areas, bool clear);

  cairo_surface_t* mSurface = nullptr;
  cairo_t* mContext = nullptr;
  int mPixelWidth = 0;
  int mPixelHeight = 0;
  float mScale = 1.f;
  RasterCache mShapes;
  ThinStroker mThinStrokes;
  TextMaskCache mTextMasks;
};

} // namespace iplug::igraphics
