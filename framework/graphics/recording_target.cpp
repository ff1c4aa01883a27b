/*
 * Records each draw call as one entry in mCalls, with the operation, a bounding box, colour, text,
 * opacity, pattern type and thickness; paths keep only their bounds, not their shape.
 */
#include "framework/graphics/recording_target.h"

namespace iplug::igraphics {

void RecordingTarget::SetSize(int width, int height, float scale) {
  mWidth = width;
  mHeight = height;
  mScale = scale;
}

void RecordingTarget::Fill(DrawOp op, const Path& path, const Pattern& pattern, const FillOptions&, float opacity) {
  // Fills keep a thickness of 0 and no text, and the fill options are not kept.
  mCalls.push_back({op, path.Bounds(), pattern.GetColor(), {}, opacity, pattern.mType, 0.f});
}

void RecordingTarget::Stroke(DrawOp op, const Path& path, const Pattern& pattern, float thickness, const StrokeOptions&,
                             float opacity) {
  mCalls.push_back({op, path.Bounds(), pattern.GetColor(), {}, opacity, pattern.mType, thickness});
}

void RecordingTarget::Text(const TextRun& run, float opacity) {
  mCalls.push_back({DrawOp::DrawText, run.box, run.color, run.text, opacity, PatternType::Solid, 0.f});
}

void RecordingTarget::Svg(const SvgImage&, const Rect& box, float opacity) {
  // An SVG keeps only its box, with a transparent colour and the solid type in the remaining
  // slots.
  mCalls.push_back({DrawOp::DrawSVG, box, kColorTransparent, {}, opacity, PatternType::Solid, 0.f});
}

} // namespace iplug::igraphics
