#pragma once

#include <memory>
#include <utility>

namespace iplug::igraphics {

class SvgDocument; // parsed document, defined by the SVG renderer

// A handle to a parsed SVG resource; copies share the document. A default or failed load is invalid and
// draws nothing.
class SvgImage {
public:
  SvgImage() = default;
  explicit SvgImage(std::shared_ptr<const SvgDocument> document) noexcept : mDocument(std::move(document)) {}

  bool IsValid() const noexcept { return mDocument != nullptr; }
  explicit operator bool() const noexcept { return IsValid(); }
  const SvgDocument* Document() const noexcept { return mDocument.get(); }

private:
  std::shared_ptr<const SvgDocument> mDocument;
};

using ISVG = SvgImage;

} // namespace iplug::igraphics
