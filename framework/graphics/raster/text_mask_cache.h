#pragma once

#include "framework/graphics/raster/straight_paint.h"

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_font_face cairo_font_face_t;

namespace iplug::igraphics {

// Where and how a run of text is drawn: together they decide its coverage mask to the bit.
struct TextMaskKey {
  const std::string* text = nullptr;
  cairo_font_face_t* face = nullptr;
  float size = 0.f;
  float originX = 0.f;
  float baselineY = 0.f;
  double userToDevice[6] = {}; // xx, yx, xy, yy, x0, y0
};

// A run's coverage in device pixels, its corner at (x, y); no mask when the run has no ink.
struct TextMask {
  cairo_surface_t* coverage = nullptr;
  double x = 0.0;
  double y = 0.0;
};

// Labels, scales and captions are drawn again every frame in the same place, and rendering their glyphs into
// a coverage mask costs far more than painting the mask. The cache keeps each run's mask; a run whose text or
// place changes (a readout) is rendered anew. Holds a reference to each face it keeps a mask of, so that a face
// cannot be freed and another take its address. UI thread.
class TextMaskCache {
public:
  TextMaskCache() = default;
  ~TextMaskCache();
  TextMaskCache(const TextMaskCache&) = delete;
  TextMaskCache& operator=(const TextMaskCache&) = delete;

  // The kept mask of `key`, or the one `render` makes (kept from now on). The mask stays the cache's.
  const TextMask& Find(const TextMaskKey& key, const std::function<TextMask()>& render);
  void Clear();
  std::size_t Size() const noexcept { return mMasks.size(); }
  // Room for a context's clip while a mask is painted straight (see StraightTarget), kept between runs.
  std::vector<PixelBox>& ClipBoxes() noexcept { return mClip; }

private:
  struct Entry {
    TextMask mask;
    cairo_font_face_t* face = nullptr;
  };

  std::unordered_map<std::string, Entry> mMasks;
  std::string mKey; // reused, so that a lookup allocates nothing
  std::vector<PixelBox> mClip;
};

} // namespace iplug::igraphics
