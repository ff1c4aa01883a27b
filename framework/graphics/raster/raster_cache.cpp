#include "framework/graphics/raster/raster_cache.h"

#include "framework/graphics/raster/solid_over.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace iplug::igraphics {
namespace {

constexpr std::int64_t kMaxEntryPixels = std::int64_t{512} * 512;
constexpr std::int64_t kMaxTotalPixels = std::int64_t{4} * 1024 * 1024; // 16 MB of ARGB
constexpr std::size_t kMaxSeenOnce = 4096;

// FNV-1a over the values that decide what a shape looks like.
class Hasher {
public:
  template <typename T>
  void Add(const T& value) noexcept {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (const unsigned char b : bytes)
      mHash = (mHash ^ b) * 1099511628211ull;
  }
  std::uint64_t Value() const noexcept { return mHash; }

private:
  std::uint64_t mHash = 14695981039346656037ull;
};

std::uint64_t HashOf(const ShapeDrawing& shape, const std::array<double, 6>& transform) {
  Hasher h;
  for (const PathElement& e : shape.path->Elements()) {
    h.Add(static_cast<int>(e.verb));
    h.Add(e.x);
    h.Add(e.y);
    h.Add(e.radius);
    h.Add(e.startDegrees);
    h.Add(e.endDegrees);
    h.Add(e.clockwise);
    h.Add(e.newSubPath);
  }
  const Pattern& p = *shape.pattern;
  h.Add(static_cast<int>(p.mType));
  h.Add(static_cast<int>(p.mExtend));
  for (const ColorStop& stop : p.mStops) {
    h.Add(stop.mColor.A);
    h.Add(stop.mColor.R);
    h.Add(stop.mColor.G);
    h.Add(stop.mColor.B);
    h.Add(stop.mOffset);
  }
  for (const float f : {p.mX1, p.mY1, p.mX2, p.mY2, p.mRadius, shape.opacity, shape.thickness})
    h.Add(f);
  h.Add(shape.stroke);
  h.Add(static_cast<int>(shape.fillRule));
  if (shape.stroke && shape.strokeOptions) {
    const StrokeOptions& o = *shape.strokeOptions;
    h.Add(o.mMiterLimit);
    h.Add(static_cast<int>(o.mCapOption));
    h.Add(static_cast<int>(o.mJoinOption));
    for (const float d : o.mDash.mLengths)
      h.Add(d);
    h.Add(o.mDash.mOffset);
  }
  for (const double d : transform)
    h.Add(d);
  return h.Value();
}

// Device pixels the shape can touch, with a pixel of margin for antialiasing.
std::array<int, 4> DeviceBox(cairo_t* context, const ShapeDrawing& shape) {
  Rect bounds = shape.path->Bounds();
  if (shape.stroke) {
    // Half the line, grown by the longest a miter spike or square cap can reach.
    const StrokeOptions& o = *shape.strokeOptions;
    const float reach = 0.5f * shape.thickness *
                        std::max({1.f, o.mJoinOption == LineJoin::Miter ? o.mMiterLimit : 1.f,
                                  o.mCapOption == LineCap::Square ? std::sqrt(2.f) : 1.f});
    bounds = {bounds.L - reach, bounds.T - reach, bounds.R + reach, bounds.B + reach};
  }
  double xs[4] = {bounds.L, bounds.R, bounds.L, bounds.R};
  double ys[4] = {bounds.T, bounds.T, bounds.B, bounds.B};
  for (int i = 0; i < 4; ++i)
    cairo_user_to_device(context, &xs[i], &ys[i]);
  const int left = static_cast<int>(std::floor(*std::min_element(xs, xs + 4))) - 2;
  const int top = static_cast<int>(std::floor(*std::min_element(ys, ys + 4))) - 2;
  const int right = static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))) + 2;
  const int bottom = static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))) + 2;
  return {left, top, right - left, bottom - top};
}

} // namespace

bool RasterCache::Entry::Matches(const ShapeDrawing& shape, const std::array<double, 6>& otherTransform) const {
  return transform == otherTransform && opacity == shape.opacity && stroke == shape.stroke &&
         thickness == shape.thickness && fillRule == shape.fillRule &&
         (!stroke || strokeOptions == *shape.strokeOptions) && pattern == *shape.pattern && path == *shape.path;
}

RasterCache::~RasterCache() { Clear(); }

void RasterCache::Clear() {
  for (auto& [hash, entry] : mEntries)
    cairo_surface_destroy(entry.image);
  mEntries.clear();
  mSeenOnce.clear();
  mPixels = 0;
}

void RasterCache::EvictUntilWithinBudget(std::int64_t incomingPixels) {
  while (!mEntries.empty() && mPixels + incomingPixels > kMaxTotalPixels) {
    auto oldest = std::min_element(mEntries.begin(), mEntries.end(),
                                   [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
    mPixels -= static_cast<std::int64_t>(oldest->second.deviceBox[2]) * oldest->second.deviceBox[3];
    cairo_surface_destroy(oldest->second.image);
    mEntries.erase(oldest);
  }
}

void RasterCache::RenderInto(cairo_surface_t* image, const cairo_matrix_t& ctm, const std::array<int, 4>& box,
                             const std::function<void(cairo_t*)>& render) {
  cairo_t* imageContext = cairo_create(image);
  cairo_matrix_t shifted = ctm;
  shifted.x0 -= box[0];
  shifted.y0 -= box[1];
  cairo_set_matrix(imageContext, &shifted);
  render(imageContext);
  cairo_destroy(imageContext);
  cairo_surface_flush(image);
}

RasterCache::Ink RasterCache::FindInk(cairo_surface_t* image) {
  // Clear gaps shorter than this stay inside a run: a call per run costs more than skipping a few pixels.
  constexpr int kShortGap = 16;
  Ink ink;
  cairo_surface_flush(image);
  const int width = cairo_image_surface_get_width(image);
  const int height = cairo_image_surface_get_height(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int y = 0; data != nullptr && y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width;) {
      if (row[x] == 0) {
        ++x;
        continue;
      }
      int right = x + 1;
      for (int gap = 0; right + gap < width && gap < kShortGap;) {
        if (row[right + gap] != 0) {
          right += gap + 1;
          gap = 0;
        } else {
          ++gap;
        }
      }
      ink.runs.push_back({y, x, right, ink.pixels.size()});
      ink.pixels.insert(ink.pixels.end(), row + x, row + right);
      x = right;
    }
  }
  return ink;
}

void RasterCache::PaintImage(cairo_t* context, cairo_surface_t* image, const std::array<int, 4>& box, const Ink* ink) {
  // Most kept shapes are small and painted many times a frame: Cairo's set-up for each costs more than the
  // pixels, which are written straight where they can be.
  if (cairo_surface_t* target = StraightTarget(context, mClip);
      target != nullptr && cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32) {
    cairo_surface_flush(target);
    cairo_surface_flush(image);
    const int targetWidth = cairo_image_surface_get_width(target);
    const int targetHeight = cairo_image_surface_get_height(target);
    unsigned char* pixels = cairo_image_surface_get_data(target);
    const int pixelStride = cairo_image_surface_get_stride(target);
    const unsigned char* source = cairo_image_surface_get_data(image);
    const int sourceStride = cairo_image_surface_get_stride(image);
    // Image row y, pixels [from, to), the first of them at `first`, onto the target where the clip and the
    // target allow.
    const auto paintRow = [&](const PixelBox& clip, int y, int from, int to, const std::uint32_t* first) {
      const int targetY = box[1] + y;
      const int left = std::max({clip.left, box[0] + from, 0});
      const int right = std::min({clip.right, box[0] + to, targetWidth});
      if (left >= right || targetY < std::max(clip.top, 0) || targetY >= std::min(clip.bottom, targetHeight))
        return;
      PaintImageOver(first + (left - box[0] - from),
                     reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(targetY) * pixelStride) +
                         left,
                     static_cast<std::size_t>(right - left));
    };
    for (const PixelBox& clip : mClip) {
      if (ink != nullptr) {
        for (const InkRun& run : ink->runs)
          paintRow(clip, run.y, run.left, run.right, ink->pixels.data() + run.packed);
      } else {
        for (int y = 0; y < box[3]; ++y)
          paintRow(clip, y, 0, box[2],
                   reinterpret_cast<const std::uint32_t*>(source + static_cast<std::ptrdiff_t>(y) * sourceStride));
      }
    }
    cairo_surface_mark_dirty(target);
    return;
  }
  cairo_save(context);
  cairo_identity_matrix(context);
  cairo_new_path(context);
  cairo_rectangle(context, box[0], box[1], box[2], box[3]);
  cairo_set_source_surface(context, image, box[0], box[1]);
  cairo_fill(context);
  cairo_restore(context);
}

bool RasterCache::Paint(cairo_t* context, const ShapeDrawing& shape, const std::function<void(cairo_t*)>& render) {
  if (!shape.path || !shape.pattern || (shape.stroke && !shape.strokeOptions))
    return false;
  cairo_matrix_t ctm;
  cairo_get_matrix(context, &ctm);
  // Only a pixel-aligned, unrotated transform paints the image back 1:1.
  if (ctm.xy != 0.0 || ctm.yx != 0.0 || ctm.x0 != std::round(ctm.x0) || ctm.y0 != std::round(ctm.y0))
    return false;
  const std::array<double, 6> transform{ctm.xx, ctm.yx, ctm.xy, ctm.yy, ctm.x0, ctm.y0};
  const std::uint64_t hash = HashOf(shape, transform);
  ++mUseCounter;

  auto found = mEntries.find(hash);
  if (found == mEntries.end()) {
    // Too large a shape is always painted directly, so it too always comes out the same.
    const std::array<int, 4> box = DeviceBox(context, shape);
    const std::int64_t pixels = static_cast<std::int64_t>(box[2]) * box[3];
    if (box[2] <= 0 || box[3] <= 0 || pixels > kMaxEntryPixels)
      return false;
    // A new image of the box's size, as a kept one is: Cairo renders onto memory it knows is clear, or onto a
    // larger clipped image, a little differently.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box[2], box[3]);
    RenderInto(image, ctm, box, render);
    // First sighting: remember it, paint it through the image and let that go. Only shapes that come back are
    // worth keeping an image for.
    auto [seen, inserted] = mSeenOnce.try_emplace(hash, mUseCounter);
    if (inserted) {
      if (mSeenOnce.size() > kMaxSeenOnce)
        mSeenOnce.clear();
      PaintImage(context, image, box, nullptr);
      cairo_surface_destroy(image);
      return true;
    }
    mSeenOnce.erase(seen);
    EvictUntilWithinBudget(pixels);
    Entry entry{*shape.path,    *shape.pattern,  shape.opacity,
                shape.stroke,   shape.thickness, shape.strokeOptions ? *shape.strokeOptions : StrokeOptions{},
                shape.fillRule, transform,       box,
                image,          mUseCounter,     FindInk(image)};
    mPixels += pixels;
    found = mEntries.insert_or_assign(hash, std::move(entry)).first;
  } else if (!found->second.Matches(shape, transform)) {
    return false; // a different shape with the same hash: paint it directly
  }

  Entry& entry = found->second;
  entry.lastUse = mUseCounter;
  PaintImage(context, entry.image, entry.deviceBox, &entry.ink);
  return true;
}

} // namespace iplug::igraphics
