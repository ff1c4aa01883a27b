#pragma once

#include "framework/graphics/raster/image_target.h"

namespace iplug::igraphics {

class EditorWindow;

// What a graphics context draws into while its editor is in a window: an image of the window's size, of which
// the parts a frame painted are shown in the window at its end. The same drawing code as off-screen, so the
// window shows what an off-screen render of the same state shows. UI thread.
class WindowTarget final : public DrawTarget {
public:
  explicit WindowTarget(EditorWindow& owner) : mOwner(owner) {}

  EditorWindow& Owner() const noexcept { return mOwner; }
  const ImageTarget& Image() const noexcept { return mImage; }

  void SetSize(int width, int height, float scale) override;
  void BeginFrame() override;
  void EndFrame() override;
  bool KeepsPicture() const noexcept override { return true; }
  void BeginFrameIn(const PixelRegion& areas) override;
  void BeginCoveredFrame() override;
  void BeginCoveredFrameIn(const PixelRegion& areas) override;
  void Fill(DrawOp op, const Path& path, const Pattern& pattern, const FillOptions& options, float opacity) override {
    mImage.Fill(op, path, pattern, options, opacity);
  }
  void Stroke(DrawOp op, const Path& path, const Pattern& pattern, float thickness, const StrokeOptions& options,
              float opacity) override {
    mImage.Stroke(op, path, pattern, thickness, options, opacity);
  }
  void Text(const TextRun& run, float opacity) override { mImage.Text(run, opacity); }
  void Svg(const SvgImage& svg, const Rect& box, float opacity) override { mImage.Svg(svg, box, opacity); }

private:
  void PaintWholeWindow(); // the frame under way sends the whole window
  EditorWindow& mOwner;
  ImageTarget mImage;
  PixelRegion mPainted; // of the frame under way
};

} // namespace iplug::igraphics
