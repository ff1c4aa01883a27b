/*
 * Returns each DrawOp's enumerator spelling, for the names a recording logs or a test prints; a
 * value that names no enumerator gets "?".
 */
#include "framework/graphics/core/draw_target.h"

namespace iplug::igraphics {

const char* DrawOpName(DrawOp op) noexcept {
  switch (op) {
  case DrawOp::DrawLine:
    return "DrawLine";
  case DrawOp::DrawRect:
    return "DrawRect";
  case DrawOp::DrawRoundRect:
    return "DrawRoundRect";
  case DrawOp::FillRect:
    return "FillRect";
  case DrawOp::DrawHorizontalLine:
    return "DrawHorizontalLine";
  case DrawOp::PathFill:
    return "PathFill";
  case DrawOp::PathStroke:
    return "PathStroke";
  case DrawOp::DrawText:
    return "DrawText";
  case DrawOp::DrawSVG:
    return "DrawSVG";
  }
  // Reached only by a value cast from an int outside the enumeration, since the switch covers
  // every enumerator.
  return "?";
}

} // namespace iplug::igraphics
