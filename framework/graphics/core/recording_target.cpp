/*
 * Turns each target call into a DrawCall appended to the current frame's log. Fills and strokes
 * share one builder that stores the path's bounds, the first-stop colour, the pattern and a copy
 * of the path. Text keeps its run's box, text, font id and size, and an SVG call keeps only its
 * box.
 */
#include "framework/graphics/core/recording_target.h"

#include <utility>

namespace iplug::igraphics {

void RecordingTarget::SetSize(int width, int height, float scale) {
  mWidth = width;
  mHeight = height;
  mScale = scale;
}

namespace {

DrawCall Shape(DrawOp op, const Path& path, const Pattern& pattern, float opacity, float thickness) {
  DrawCall call;
  call.op = op;
  call.bounds = path.Bounds();
  call.color = pattern.GetColor();
  call.blendWeight = opacity;
  call.patternType = pattern.mType;
  call.thickness = thickness;
  call.pattern = pattern;
  call.path = path;
  return call;
}

} // namespace

void RecordingTarget::Fill(DrawOp op, const Path& path, const Pattern& pattern, const FillOptions&, float opacity) {
  mCalls.push_back(Shape(op, path, pattern, opacity, 0.f));
}

void RecordingTarget::Stroke(DrawOp op, const Path& path, const Pattern& pattern, float thickness, const StrokeOptions&,
                             float opacity) {
  mCalls.push_back(Shape(op, path, pattern, opacity, thickness));
}

void RecordingTarget::Text(const TextRun& run, float opacity) {
  DrawCall call;
  call.op = DrawOp::DrawText;
  call.bounds = run.box;
  call.color = run.color;
  call.text = run.text;
  call.blendWeight = opacity;
  // The requested font id is logged, not the face found, so a fallback face leaves the record
  // unchanged.
  call.font = run.fontId;
  call.size = run.size;
  mCalls.push_back(std::move(call));
}

void RecordingTarget::Svg(const SvgImage&, const Rect& box, float opacity) {
  DrawCall call;
  call.op = DrawOp::DrawSVG;
  call.bounds = box;
  // SVG calls log a transparent colour, since the image supplies its own colours.
  call.color = kColorTransparent;
  call.blendWeight = opacity;
  mCalls.push_back(std::move(call));
}

} // namespace iplug::igraphics
