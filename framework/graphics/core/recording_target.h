#pragma once

#include "framework/graphics/core/draw_target.h"

#include <string>
#include <vector>

namespace iplug::igraphics {

// One logged drawing call: what was drawn, where (bounds in unscaled points), in which colour (a pattern's
// first stop; the whole pattern and path for fills and strokes), the text with its font id and size for text
// calls, and the blend weight.
struct DrawCall {
  DrawOp op = DrawOp::PathFill;
  Rect bounds;
  Color color;
  std::string text;
  float blendWeight = 1.f;
  PatternType patternType = PatternType::Solid;
  float thickness = 0.f; // strokes only
  std::string font;      // text only
  float size = 0.f;      // text only
  Pattern pattern;       // fills and strokes only
  Path path;             // fills and strokes only
};

// A target that paints nothing and keeps a log of the calls of the current frame, so that tests can check
// what a control drew without comparing pixels.
class RecordingTarget final : public DrawTarget {
public:
  void SetSize(int width, int height, float scale) override;
  void BeginFrame() override { mCalls.clear(); }
  void EndFrame() override { ++mFrames; }
  void Fill(DrawOp op, const Path& path, const Pattern& pattern, const FillOptions& options, float opacity) override;
  void Stroke(DrawOp op, const Path& path, const Pattern& pattern, float thickness, const StrokeOptions& options,
              float opacity) override;
  void Text(const TextRun& run, float opacity) override;
  void Svg(const SvgImage& svg, const Rect& box, float opacity) override;

  const std::vector<DrawCall>& Calls() const noexcept { return mCalls; }
  void ClearCalls() noexcept { mCalls.clear(); }
  int FramesDrawn() const noexcept { return mFrames; }
  int Width() const noexcept { return mWidth; }
  int Height() const noexcept { return mHeight; }
  float Scale() const noexcept { return mScale; }

private:
  std::vector<DrawCall> mCalls;
  int mFrames = 0;
  int mWidth = 0;
  int mHeight = 0;
  float mScale = 1.f;
};

} // namespace iplug::igraphics
