#pragma once

#include "framework/graphics/pattern.h"

#include <array>
#include <cstdint>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace iplug::igraphics {

// Radial gradients are costly to evaluate per pixel and controls repaint the same ones every frame, so a
// Cairo target keeps each one it fills, rendered once into a small image in device pixels, and paints
// from that. Exact: the image is sampled 1:1 at the pixels the gradient would have been evaluated at.
class GradientCache {
public:
  GradientCache() = default;
  ~GradientCache();
  GradientCache(const GradientCache&) = delete;
  GradientCache& operator=(const GradientCache&) = delete;

  // A source for filling the current path of `context` with `pattern` at `opacity`, or null when the
  // pattern is not worth caching (solid, linear, or a fill too large); the cache keeps ownership.
  cairo_pattern_t* SourceFor(cairo_t* context, const Pattern& pattern, float opacity);
  void Clear();
  std::size_t Size() const noexcept { return mEntries.size(); }

private:
  struct Entry {
    Pattern pattern;
    float opacity = 1.f;
    std::array<double, 6> transform{};
    std::array<int, 4> deviceBox{}; // x, y, width, height
    cairo_pattern_t* source = nullptr;
    std::uint64_t lastUse = 0;
  };

  std::vector<Entry> mEntries;
  std::uint64_t mUseCounter = 0;
};

} // namespace iplug::igraphics
