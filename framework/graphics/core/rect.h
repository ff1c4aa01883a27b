#pragma once

#include <algorithm>

namespace iplug::igraphics {

// A rectangle in unscaled points: x grows right, y grows down. All four edges 0 means "empty"; a rectangle
// of zero width or height elsewhere is not empty (it still takes part in unions).
struct Rect {
  float L = 0.f;
  float T = 0.f;
  float R = 0.f;
  float B = 0.f;

  constexpr Rect() noexcept = default;
  constexpr Rect(float l, float t, float r, float b) noexcept : L(l), T(t), R(r), B(b) {}

  constexpr float W() const noexcept { return R - L; }
  constexpr float H() const noexcept { return B - T; }
  constexpr float MW() const noexcept { return 0.5f * (L + R); }
  constexpr float MH() const noexcept { return 0.5f * (T + B); }

  constexpr bool Empty() const noexcept { return L == 0.f && T == 0.f && R == 0.f && B == 0.f; }

  // Half-open: the left and top edges belong to the rectangle, the right and bottom edges do not.
  constexpr bool Contains(float x, float y) const noexcept { return L <= x && x < R && T <= y && y < B; }

  // Smallest rectangle enclosing both; an empty operand does not count.
  constexpr Rect Union(const Rect& other) const noexcept {
    if (other.Empty())
      return *this;
    if (Empty())
      return other;
    return {std::min(L, other.L), std::min(T, other.T), std::max(R, other.R), std::max(B, other.B)};
  }

  constexpr Rect Translated(float dx, float dy) const noexcept { return {L + dx, T + dy, R + dx, B + dy}; }
  constexpr Rect Scaled(float factor) const noexcept { return {L * factor, T * factor, R * factor, B * factor}; }

  friend constexpr bool operator==(const Rect&, const Rect&) noexcept = default;
};

using IRECT = Rect;

} // namespace iplug::igraphics
