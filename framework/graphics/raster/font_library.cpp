/*
 * Turns font bytes held in memory into Cairo faces backed by FreeType, measures text with them,
 * and maps ids to faces. FromBytes copies the bytes into a FreeTypeFace that the Cairo face owns
 * through its user data, so bytes, FreeType face and library live exactly as long as Cairo keeps
 * the face. Shared deduplicates faces by content through one process-wide SharedFaces list under a
 * mutex, and FontLibrary::Load stores those shared faces. Measuring goes through ScaledFont, a
 * per-size cache that must be called with mScaledFontsMutex held.
 */
#include "framework/graphics/raster/font_library.h"

#include "framework/graphics/core/valid_utf8.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

namespace iplug::igraphics {
namespace {

// FreeType state behind one Cairo face. Cairo may keep a face alive in its caches after we let go of it,
// so the library, the face and the bytes it reads are freed together, when Cairo destroys the face.
struct FreeTypeFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::vector<std::uint8_t> bytes;

  FreeTypeFace() = default;
  FreeTypeFace(const FreeTypeFace&) = delete;
  FreeTypeFace& operator=(const FreeTypeFace&) = delete;
  ~FreeTypeFace() {
    if (face)
      FT_Done_Face(face);
    if (library)
      FT_Done_FreeType(library);
  }
};

// Only the key's address identifies the user-data slot on the Cairo face; its value is never read.
const cairo_user_data_key_t kFreeTypeFaceKey{};

void DestroyFreeTypeFace(void* data) { delete static_cast<FreeTypeFace*>(data); }

// Unhinted metrics make widths scale linearly with size, so a measurement holds at any device
// scale. The caller owns the returned options and must destroy them.
cairo_font_options_t* MeasuringOptions() {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  return options;
}

// Every face made by FontFace::Shared, for the life of the process: a face let go and made again would leave
// its old copy in Cairo's caches.
class SharedFaces {
public:
  std::shared_ptr<const FontFace> Get(std::span<const std::uint8_t> bytes) {
    // The hash only narrows the search: a match is confirmed by comparing the bytes, so two fonts
    // whose hashes collide still get separate faces.
    const std::size_t key =
        std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    const std::lock_guard lock(mMutex);
    for (const auto& [faceKey, face] : mFaces)
      if (faceKey == key && std::ranges::equal(face->Bytes(), bytes))
        return face;
    std::shared_ptr<const FontFace> face = FontFace::FromBytes(bytes);
    // A failed parse is not recorded, so the same unreadable bytes are parsed again on every
    // request.
    if (face)
      mFaces.emplace_back(key, face);
    return face;
  }

private:
  std::mutex mMutex;
  std::vector<std::pair<std::size_t, std::shared_ptr<const FontFace>>> mFaces;
};

} // namespace

std::shared_ptr<const FontFace> FontFace::Shared(std::span<const std::uint8_t> bytes) {
  if (bytes.empty())
    return nullptr;
  static SharedFaces faces;
  return faces.Get(bytes);
}

FontFace::FontFace(cairo_font_face_t* face, std::span<const std::uint8_t> bytes) : mFace(face), mBytes(bytes) {
  // Held because ScaledFont requires the lock, even though no other thread can see the face yet.
  const std::lock_guard lock(mScaledFontsMutex);
  // Measured at size 1000 only for the ratio: ascent 800 and descent 200 give 800 / 1000 = 0.8. If
  // the font cannot be made or the total is not positive, the default 0.8 stays. The size-1000
  // font stays in the cache.
  if (cairo_scaled_font_t* reference = ScaledFont(1000.0)) {
    cairo_font_extents_t extents{};
    cairo_scaled_font_extents(reference, &extents);
    const double total = extents.ascent + extents.descent;
    if (total > 0.0)
      mBaselineFraction = extents.ascent / total;
  }
}

FontFace::~FontFace() {
  for (auto& [size, font] : mScaledFonts)
    cairo_scaled_font_destroy(font);
  cairo_font_face_destroy(mFace);
}

std::unique_ptr<FontFace> FontFace::FromBytes(std::span<const std::uint8_t> bytes) {
  if (bytes.empty())
    return nullptr;
  auto state = std::make_unique<FreeTypeFace>();
  // FreeType reads a memory face from the buffer it is given without copying it, so the bytes must
  // outlive the FreeType face; the copy also frees the caller's span.
  state->bytes.assign(bytes.begin(), bytes.end());
  // On an early return the unique_ptr still owns the state, and its destructor frees whichever of
  // library and face were made.
  if (FT_Init_FreeType(&state->library) != 0)
    return nullptr;
  if (FT_New_Memory_Face(state->library, state->bytes.data(), static_cast<FT_Long>(state->bytes.size()), 0,
                         &state->face) != 0)
    return nullptr;
  cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(state->face, 0);
  // If the user data could not be attached, Cairo does not own the state, so destroying the Cairo
  // face leaves it to the unique_ptr.
  if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS ||
      cairo_font_face_set_user_data(face, &kFreeTypeFaceKey, state.get(), DestroyFreeTypeFace) !=
          CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    return nullptr;
  }
  // Taken before the release; it points into the vector the Cairo face now owns, which stays alive
  // while mFace is held.
  const std::span<const std::uint8_t> ownedBytes(state->bytes);
  static_cast<void>(state.release()); // owned by the Cairo face from here on
  return std::unique_ptr<FontFace>(new FontFace(face, ownedBytes));
}

std::unique_ptr<FontFace> FontFace::SystemSans() {
  // The toy face has no bytes, so Bytes() stays empty for it.
  cairo_font_face_t* face = cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    return nullptr;
  }
  return std::unique_ptr<FontFace>(new FontFace(face, {}));
}

cairo_scaled_font_t* FontFace::ScaledFont(double size) const {
  if (auto found = mScaledFonts.find(size); found != mScaledFonts.end())
    return found->second;
  // When full, every cached size is dropped rather than one: a 33rd distinct size frees all 32 and
  // starts again, invalidating pointers returned earlier, which is why callers use the result only
  // under the lock.
  constexpr std::size_t kMaxCachedSizes = 32; // a handful of sizes are in use; never grow without bound
  if (mScaledFonts.size() >= kMaxCachedSizes) {
    for (auto& [cachedSize, font] : mScaledFonts)
      cairo_scaled_font_destroy(font);
    mScaledFonts.clear();
  }
  cairo_matrix_t fontMatrix;
  cairo_matrix_t identity;
  // The font matrix scales by size and the device matrix is identity, so extents come out in units
  // of that size.
  cairo_matrix_init_scale(&fontMatrix, size, size);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = MeasuringOptions();
  cairo_scaled_font_t* font = cairo_scaled_font_create(mFace, &fontMatrix, &identity, options);
  cairo_font_options_destroy(options);
  if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) {
    cairo_scaled_font_destroy(font);
    return nullptr;
  }
  // Only a successfully made font is cached; a failed size is tried again on the next call.
  return mScaledFonts.emplace(size, font).first->second;
}

double FontFace::AdvanceWidth(std::string_view utf8, double size) const {
  // The negated comparison also rejects NaN sizes.
  if (utf8.empty() || !(size > 0.0))
    return 0.0;
  const std::string text = ValidUtf8(utf8);
  const std::lock_guard lock(mScaledFontsMutex);
  cairo_scaled_font_t* font = ScaledFont(size);
  if (!font)
    return 0.0;
  cairo_text_extents_t extents{};
  // x_advance is the pen movement after the text, including trailing spacing, not the inked width.
  cairo_scaled_font_text_extents(font, text.c_str(), &extents);
  return extents.x_advance;
}

FontLibrary::FontLibrary() = default;
FontLibrary::~FontLibrary() = default;

bool FontLibrary::Load(const std::string& id, std::span<const std::uint8_t> bytes) {
  std::shared_ptr<const FontFace> face = FontFace::Shared(bytes);
  if (!face)
    return false;
  // Only a successful load can become the fallback; reloading an id replaces its face but keeps
  // mFirstId.
  if (mFirstId.empty())
    mFirstId = id;
  mFonts[id] = std::move(face);
  return true;
}

const FontFace* FontLibrary::Find(const std::string& id) const {
  if (auto found = mFonts.find(id); found != mFonts.end())
    return found->second.get();
  if (auto first = mFonts.find(mFirstId); first != mFonts.end())
    return first->second.get();
  // Made on first need, only when no loaded font matches; if it could not be made it stays null
  // and is tried again on each such call.
  if (!mSystemFallback)
    mSystemFallback = FontFace::SystemSans();
  return mSystemFallback.get();
}

} // namespace iplug::igraphics
