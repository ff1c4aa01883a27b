#pragma once

#include <filesystem>

namespace tes::test {

struct PngComparison {
  bool sameSize = false;          // both read, of the same size
  double meanDifference = 0.0;    // mean absolute difference over every channel of every pixel, 0..255
  double differingFraction = 0.0; // pixels with a channel more than 32 apart, 0..1
};

PngComparison ComparePngs(const std::filesystem::path& a, const std::filesystem::path& b);

} // namespace tes::test
