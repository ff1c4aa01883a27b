#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

typedef struct _cairo_font_face cairo_font_face_t;
typedef struct _cairo_scaled_font cairo_scaled_font_t;

namespace iplug::igraphics {

// One TrueType face made from font bytes held in memory, usable by Cairo. Faces may be shared between
// editors (and so between threads): measuring is safe from any thread.
class FontFace {
public:
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // Null when the bytes are not a font FreeType can read.
  static std::unique_ptr<FontFace> FromBytes(std::span<const std::uint8_t> bytes);
  // The process's one face of these bytes, made at the first request: every editor draws with the same face,
  // so reopening an editor adds nothing to Cairo's font caches. Null as for FromBytes.
  static std::shared_ptr<const FontFace> Shared(std::span<const std::uint8_t> bytes);
  // The system's generic sans-serif face, the last resort when no font was loaded.
  static std::unique_ptr<FontFace> SystemSans();

  cairo_font_face_t* CairoFace() const noexcept { return mFace; }
  // The font file the face reads (empty for the system's face).
  std::span<const std::uint8_t> Bytes() const noexcept { return mBytes; }

  // Advance width of UTF-8 text at `size` points (hinting off, so independent of any scale).
  double AdvanceWidth(std::string_view utf8, double size) const;
  // Where the baseline sits in a box of height `size`: ascent / (ascent + descent) of the face.
  double BaselineFraction() const noexcept { return mBaselineFraction; }

private:
  FontFace(cairo_font_face_t* face, std::span<const std::uint8_t> bytes);
  // With mScaledFontsMutex held.
  cairo_scaled_font_t* ScaledFont(double size) const;

  cairo_font_face_t* mFace = nullptr;
  std::span<const std::uint8_t> mBytes; // owned with the Cairo face
  double mBaselineFraction = 0.8;
  mutable std::mutex mScaledFontsMutex;
  mutable std::map<double, cairo_scaled_font_t*> mScaledFonts; // per size, for measuring
};

// Fonts by id. A missing id falls back to the first font loaded, then to the system's sans-serif face. The
// faces are the process's shared ones.
class FontLibrary {
public:
  FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;
  ~FontLibrary();

  bool Load(const std::string& id, std::span<const std::uint8_t> bytes);
  bool Has(const std::string& id) const { return mFonts.contains(id); }
  // Null only when not even the system face is available.
  const FontFace* Find(const std::string& id) const;

private:
  std::map<std::string, std::shared_ptr<const FontFace>> mFonts;
  std::string mFirstId;
  mutable std::unique_ptr<FontFace> mSystemFallback;
};

} // namespace iplug::igraphics
