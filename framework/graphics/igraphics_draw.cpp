/*
 * Records drawing commands and sends them to the render target, widening an ink rectangle around
 * everything a control paints. Each draw call first passes its geometry's bounds to NoteInk,
 * padded by how far strokes, antialiasing or glyphs may spill, and only then forwards the path,
 * SVG or text run to mTarget. The ink rectangle keeps growing until something resets mInkNoted, so
 * it ends up covering every call made since then. Fonts and SVGs are loaded through the mResources
 * callback and the font store, and text width comes from a custom measurer when one is set.
 */
#include "framework/graphics/igraphics.h"

#include "framework/graphics/core/text_layout.h"
#include "framework/graphics/core/valid_utf8.h"
#include "framework/graphics/raster/svg_document.h"

#include <algorithm>
#include <cmath>

namespace iplug::igraphics {

// Half its width, times the miter limit where corners are mitred (a miter reaches at most that far), and square
// caps reach out by half the width diagonally.
float IGraphics::StrokeReach(float thickness, const StrokeOptions& options) noexcept {
  // For example, a thickness of 2 with mitred corners and a limit of 4 gives 1 * 4 = 4, while any
  // other join gives 1 * 1.5 = 1.5.
  const float half = std::abs(thickness) * 0.5f;
  const float miter = options.mJoinOption == LineJoin::Miter ? std::max(options.mMiterLimit, 1.f) : 1.f;
  return half * std::max(miter, 1.5f);
}

// Adds half the font size plus two units, so size 12 text reaches 8 units past its box.
float IGraphics::TextReach(const TextStyle& style) noexcept { return std::abs(style.mSize) * 0.5f + 2.f; }

void IGraphics::NoteInk(const Rect& bounds, float reach) noexcept {
  const Rect widened{bounds.L - reach, bounds.T - reach, bounds.R + reach, bounds.B + reach};
  mInk = mInkNoted ? Rect{std::min(mInk.L, widened.L), std::min(mInk.T, widened.T), std::max(mInk.R, widened.R),
                          std::max(mInk.B, widened.B)}
                   : widened;
  mInkNoted = true;
}

// Uses default stroke options both for the reach and for the stroke itself, so these shapes get
// the 1.5 × half-width padding unless the defaults join with a miter.
void IGraphics::DrawShape(DrawOp op, const Path& path, const Color& color, const Blend* blend, float thickness) {
  NoteInk(path.Bounds(), StrokeReach(thickness, StrokeOptions{}));
  mTarget->Stroke(op, path, Pattern(color), thickness, StrokeOptions{}, BlendWeight(blend));
}

void IGraphics::DrawLine(const Color& color, float x1, float y1, float x2, float y2, const Blend* blend,
                         float thickness) {
  Path path;
  path.MoveTo(x1, y1);
  path.LineTo(x2, y2);
  DrawShape(DrawOp::DrawLine, path, color, blend, thickness);
}

void IGraphics::DrawRect(const Color& color, const Rect& bounds, const Blend* blend, float thickness) {
  Path path;
  path.AddRect(bounds);
  DrawShape(DrawOp::DrawRect, path, color, blend, thickness);
}

void IGraphics::DrawRoundRect(const Color& color, const Rect& bounds, float cornerRadius, const Blend* blend,
                              float thickness) {
  Path path;
  path.AddRoundRect(bounds, cornerRadius);
  DrawShape(DrawOp::DrawRoundRect, path, color, blend, thickness);
}

void IGraphics::FillRect(const Color& color, const Rect& bounds, const Blend* blend) {
  Path path;
  path.AddRect(bounds);
  NoteInk(path.Bounds(), 0.f);
  mTarget->Fill(DrawOp::FillRect, path, Pattern(color), FillOptions{}, BlendWeight(blend));
}

void IGraphics::DrawHorizontalLine(const Color& color, const Rect& bounds, float value, const Blend* blend,
                                   float thickness) {
  // A value of 0 puts the line on the bottom edge and 1 on the top edge; with T=0, B=100 and value
  // 0.25, y is 75. Values outside 0..1 are clamped first.
  const float y = bounds.B - bounds.H() * std::clamp(value, 0.f, 1.f);
  Path path;
  path.MoveTo(bounds.L, y);
  path.LineTo(bounds.R, y);
  DrawShape(DrawOp::DrawHorizontalLine, path, color, blend, thickness);
}

// The fill is still sent when the path is empty, but then it adds no ink. mPreserve keeps the path
// for a stroke that follows; otherwise it is cleared.
void IGraphics::PathFill(const Pattern& pattern, const FillOptions& options, const Blend* blend) {
  if (!mPath.IsEmpty())
    NoteInk(mPath.Bounds(), 0.f);
  mTarget->Fill(DrawOp::PathFill, mPath, pattern, options, BlendWeight(blend));
  if (!options.mPreserve)
    mPath.Clear();
}

// An empty path is not stroked at all, yet it is still cleared unless mPreserve is set.
void IGraphics::PathStroke(const Pattern& pattern, float thickness, const StrokeOptions& options, const Blend* blend) {
  if (!mPath.IsEmpty()) {
    NoteInk(mPath.Bounds(), StrokeReach(thickness, options));
    mTarget->Stroke(DrawOp::PathStroke, mPath, pattern, thickness, options, BlendWeight(blend));
  }
  if (!options.mPreserve)
    mPath.Clear();
}

// Returns false when no resource loader has been installed.
bool IGraphics::LoadFont(const std::string& fontId, const std::string& fileName) {
  if (!mResources)
    return false;
  return LoadFont(fontId, mResources(fileName));
}

bool IGraphics::LoadFont(const std::string& fontId, std::span<const std::uint8_t> bytes) {
  return mFonts.Load(fontId, bytes);
}

// The unnamed second argument is ignored. With no resource loader the result is a default
// SvgImage.
SvgImage IGraphics::LoadSVG(const std::string& fileName, const char*, float dpi) {
  if (!mResources)
    return {};
  return SvgDocument::Parse(mResources(fileName), dpi);
}

void IGraphics::DrawSVG(const SvgImage& svg, const Rect& bounds, const Blend* blend) {
  if (svg.IsValid()) {
    // One unit of padding covers antialiasing at the box edges.
    NoteInk(bounds, 1.f);
    mTarget->Svg(svg, bounds, BlendWeight(blend));
  }
}

const FontFace* IGraphics::FontFor(const TextStyle& style) const { return mFonts.Find(style.mFont); }

// A custom measurer takes priority over the font; with neither, the width is 0.
float IGraphics::TextWidth(const TextStyle& style, std::string_view text, const FontFace* font) const {
  if (mTextMeasurer)
    return mTextMeasurer(style, text);
  return font ? static_cast<float>(font->AdvanceWidth(text, style.mSize)) : 0.f;
}

// Null or empty text zeroes bounds and returns 0; otherwise bounds is replaced by the box aligned
// for the measured width.
float IGraphics::MeasureText(const TextStyle& style, const char* text, Rect& bounds) const {
  if (!text || !*text) {
    bounds = {};
    return 0.f;
  }
  const float width = TextWidth(style, ValidUtf8(text), FontFor(style));
  bounds = AlignTextBox(style, width, bounds);
  return width;
}

void IGraphics::DrawText(const TextStyle& style, const char* text, const Rect& bounds, const Blend* blend) {
  if (!text || !*text)
    return;
  TextRun run;
  run.text = ValidUtf8(text);
  run.font = FontFor(style);
  run.fontId = style.mFont;
  run.size = style.mSize;
  run.color = style.mFGColor;
  run.angle = style.mAngle;
  const float width = TextWidth(style, run.text, run.font);
  run.box = AlignTextBox(style, width, bounds);
  run.originX = run.box.L;
  // Without a font the baseline sits 0.8 of the size below the top, so size 20 text gets a
  // baseline 16 units down.
  run.baselineY = run.box.T + static_cast<float>(style.mSize * (run.font ? run.font->BaselineFraction() : 0.8));
  // Glyphs may reach past their box (bearings, accents, descenders); turned text anywhere in the circle
  // through its corners.
  const float turnedReach = run.angle != 0.f ? 0.5f * std::hypot(run.box.W(), run.box.H()) : 0.f;
  // For a turned 100×20 box the extra reach is about 51, added to the style's own reach.
  NoteInk(run.box, TextReach(style) + turnedReach);
  mTarget->Text(run, BlendWeight(blend));
}

} // namespace iplug::igraphics
