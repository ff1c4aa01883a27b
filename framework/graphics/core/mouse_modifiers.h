#pragma once

namespace iplug::igraphics {

// Buttons and keys held during a mouse event: left, right, shift, control, alt.
struct MouseModifiers {
  bool L = false;
  bool R = false;
  bool S = false;
  bool C = false;
  bool A = false;

  constexpr MouseModifiers() noexcept = default;
  constexpr MouseModifiers(bool l, bool r = false, bool s = false, bool c = false, bool a = false) noexcept
      : L(l), R(r), S(s), C(c), A(a) {}

  friend constexpr bool operator==(const MouseModifiers&, const MouseModifiers&) noexcept = default;
};

using IMouseMod = MouseModifiers;

enum class MouseCursor : int { Arrow = 0, IBeam = 1, Hand = 11 };

} // namespace iplug::igraphics
