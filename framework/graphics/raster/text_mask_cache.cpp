#include "framework/graphics/raster/text_mask_cache.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>

namespace iplug::igraphics {
namespace {

// Runs whose text or place keeps changing would grow the cache without end: past this it starts afresh.
constexpr std::size_t kMaxMasks = 512;

template <typename T>
void Append(std::string& key, const T& value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  key.append(bytes, sizeof(T));
}

} // namespace

TextMaskCache::~TextMaskCache() { Clear(); }

void TextMaskCache::Clear() {
  for (auto& [key, entry] : mMasks) {
    cairo_surface_destroy(entry.mask.coverage);
    cairo_font_face_destroy(entry.face);
  }
  mMasks.clear();
}

const TextMask& TextMaskCache::Find(const TextMaskKey& key, const std::function<TextMask()>& render) {
  mKey.clear();
  Append(mKey, reinterpret_cast<std::uintptr_t>(key.face)); // the face itself, by address
  Append(mKey, key.size);
  Append(mKey, key.originX);
  Append(mKey, key.baselineY);
  for (const double d : key.userToDevice)
    Append(mKey, d);
  mKey.append(*key.text);
  if (const auto found = mMasks.find(mKey); found != mMasks.end())
    return found->second.mask;
  if (mMasks.size() >= kMaxMasks)
    Clear();
  const Entry entry{render(), cairo_font_face_reference(key.face)};
  return mMasks.emplace(mKey, entry).first->second.mask;
}

} // namespace iplug::igraphics
