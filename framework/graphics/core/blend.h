#pragma once

#include <algorithm>

namespace iplug::igraphics {

enum class BlendMode : int { Default = 0 };

// Weight multiplies the opacity of everything a drawing call paints. A null Blend* means opaque.
struct Blend {
  BlendMode mMethod = BlendMode::Default;
  float mWeight = 1.f;

  constexpr Blend() noexcept = default;
  constexpr Blend(BlendMode mode, float weight) noexcept : mMethod(mode), mWeight(std::clamp(weight, 0.f, 1.f)) {}

  friend constexpr bool operator==(const Blend&, const Blend&) noexcept = default;
};

using IBlend = Blend;

// The opacity factor a drawing call applies for an optional blend.
constexpr float BlendWeight(const Blend* blend) noexcept { return blend ? std::clamp(blend->mWeight, 0.f, 1.f) : 1.f; }

} // namespace iplug::igraphics
