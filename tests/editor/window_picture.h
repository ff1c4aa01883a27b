#pragma once
// Pictures the window tests compare: a PNG that orvane-host show wrote, or what an editor drew off-screen.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace iplug::igraphics {
class IGraphics;
}

namespace tes::test {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb; // 0xRRGGBB, row by row

  // The pixels from row `top` (inclusive) to `bottom` (exclusive), clipped to the picture.
  Picture Rows(int top, int bottom) const;
};

// Empty when the file cannot be read as PNG.
Picture ReadPng(const std::filesystem::path& path);
// The pixels of an editor drawn into an image target; empty for any other target.
Picture PictureOf(const iplug::igraphics::IGraphics& graphics);

// Pixels with a channel more than `tolerance` apart; -1 for pictures of different sizes.
int Differing(const Picture& a, const Picture& b, int tolerance = 2);

} // namespace tes::test
