/*
 * Checks each byte-plane routine against a plain per-byte version of the same rule, on buffers of
 * Noise padded past the range the routine may touch. Every byte outside that range must come back
 * unchanged, so a routine that writes past its count or misses a tail byte fails the comparison.
 * ResolveBlock16 is checked against MergeSubColumns and TransposeBlock16 run in sequence.
 */
#include "framework/graphics/raster/byte_planes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace iplug::igraphics {
namespace {

// Bytes that look like a plane in use: coverage left by earlier segments.
std::vector<std::uint8_t> Noise(std::size_t count, std::uint32_t seed) {
  std::vector<std::uint8_t> bytes(count);
  for (std::uint8_t& b : bytes) {
    // A linear congruential step; the top byte of the state becomes the output byte.
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(seed >> 24);
  }
  return bytes;
}

// One line of RaiseBand, written out plainly.
std::uint8_t BandAt(int m, float pixelCentre, float centreAtZero, float slope, float reach, float peak) {
  // The band's centre moves by `slope` per line m. For the first band at m = 20 the centre is 3.25
  // + 20 × 0.37 = 10.65, which is 0.15 from the pixel centre 10.5. So reach minus distance is 1.1,
  // capped at peak 1 and written as 255.
  const float distance = std::abs(pixelCentre - (centreAtZero + static_cast<float>(m) * slope));
  const float value = std::max(std::min(reach - distance, peak), 0.f);
  return static_cast<std::uint8_t>(value * 255.f + 0.5f); // NOLINT(bugprone-incorrect-roundings)
}

TEST(BytePlanes, RaiseBandRaisesOnlyItsLines) {
  struct Band {
    float pixelCentre, centreAtZero, slope, reach, peak;
  };
  const Band bands[] = {
      {10.5f, 3.25f, 0.37f, 1.25f, 1.f}, // crossing the column
      {40.5f, 80.f, -1.9f, 0.75f, 0.5f}, // thin: the peak below 1
      {5.5f, 5.2f, 0.02f, 2.f, 1.f},     // nearly upright, covering every line
      {100.5f, 0.f, 0.5f, 1.f, 1.f},     // far from most lines
      {7.5f, 7.4f, -0.015f, 1.1f, 1.f},  // nearly upright, the other way
  };
  constexpr int kPlane = 96;
  for (const Band& b : bands) {
    for (int from = 0; from < 20; ++from) {
      for (int to = from; to < from + 40 && to < kPlane; ++to) {
        // Seeded per (from, to), so every range starts from different bytes; the kBandSlack bytes
        // past the plane are compared too and must keep their values.
        std::vector<std::uint8_t> plane = Noise(kPlane + kBandSlack, static_cast<std::uint32_t>(from * 131 + to));
        std::vector<std::uint8_t> expected = plane;
        for (int m = from; m <= to; ++m) {
          const auto i = static_cast<std::size_t>(m);
          expected[i] = std::max(expected[i], BandAt(m, b.pixelCentre, b.centreAtZero, b.slope, b.reach, b.peak));
        }
        RaiseBand(plane.data(), from, to, b.pixelCentre, b.centreAtZero, b.slope, b.reach, b.peak);
        ASSERT_EQ(plane, expected) << "lines " << from << " to " << to << " of the band at " << b.centreAtZero;
      }
    }
  }
}

TEST(BytePlanes, MergeSubColumnsTakesTheShareOfBitsAndClearsThem) {
  for (std::size_t count = 0; count <= 40; ++count) {
    std::vector<std::uint8_t> cover = Noise(count + 16, static_cast<std::uint32_t>(count));
    std::vector<std::uint8_t> bits = Noise(count + 16, static_cast<std::uint32_t>(count + 1000));
    std::vector<std::uint8_t> expectedCover = cover;
    std::vector<std::uint8_t> expectedBits = bits;
    for (std::size_t i = 0; i < count; ++i) {
      // Each set bit counts 32: three bits give 96, and a full byte's 256 is held to 255; cover
      // only ever rises.
      expectedCover[i] =
          std::max(expectedCover[i], static_cast<std::uint8_t>(std::min(255, std::popcount(bits[i]) * 32)));
      expectedBits[i] = 0;
    }
    MergeSubColumns(cover.data(), bits.data(), count);
    EXPECT_EQ(cover, expectedCover) << count;
    EXPECT_EQ(bits, expectedBits) << count;
  }
}

TEST(BytePlanes, OrRunSetsTheBitsOfEveryByteOfTheRunOnly) {
  for (std::size_t count = 0; count <= 70; ++count) {
    // Offset 3 starts the run three bytes into the buffer, leaving bytes before it as well as
    // after it that must keep their values.
    for (std::size_t offset : {std::size_t{0}, std::size_t{3}}) {
      std::vector<std::uint8_t> run = Noise(count + 24, static_cast<std::uint32_t>(count * 7 + offset));
      std::vector<std::uint8_t> expected = run;
      for (std::size_t i = 0; i < count; ++i) {
        expected[offset + i] = static_cast<std::uint8_t>(expected[offset + i] | 0x3c);
      }
      OrRun(run.data() + offset, count, 0x3c);
      EXPECT_EQ(run, expected) << count << " from " << offset;
    }
  }
}

TEST(BytePlanes, TransposeBlock16SwapsRowsAndColumns) {
  const std::vector<std::uint8_t> source = Noise(std::size_t{20} * 16, 5);
  std::vector<std::uint8_t> out(std::size_t{24} * 16, 0xee);
  // A 16 × 16 block is read from rows 20 bytes apart and written to rows 24 apart; only the first
  // 16 bytes of each out row are written, so columns 16 to 23 keep the 0xee filler.
  TransposeBlock16(source.data(), 20, out.data(), 24);
  for (std::size_t i = 0; i < 16; ++i) {
    for (std::size_t j = 0; j < 24; ++j) {
      const std::uint8_t expected = j < 16 ? source[j * 20 + i] : std::uint8_t{0xee};
      EXPECT_EQ(out[i * 24 + j], expected) << i << ", " << j;
    }
  }
}

TEST(BytePlanes, ResolveBlock16MergesTransposesAndClears) {
  constexpr std::size_t kStride = 40;
  std::vector<std::uint8_t> cover = Noise(kStride * 16, 11);
  std::vector<std::uint8_t> bits = Noise(kStride * 16, 12);
  std::vector<std::uint8_t> expectedCover = cover;
  std::vector<std::uint8_t> expectedBits = bits;
  std::vector<std::uint8_t> expected(std::size_t{24} * 16, 0xee);
  // The expected result is built from the primitives: merge each of the 16 rows of 16 bytes,
  // transpose the merged cover into out, then zero that block of cover. Bytes 16 to 39 of every
  // row stay untouched.
  for (std::size_t i = 0; i < 16; ++i) {
    MergeSubColumns(expectedCover.data() + i * kStride, expectedBits.data() + i * kStride, 16);
  }
  TransposeBlock16(expectedCover.data(), kStride, expected.data(), 24);
  for (std::size_t i = 0; i < 16; ++i) {
    std::fill_n(expectedCover.begin() + static_cast<std::ptrdiff_t>(i * kStride), 16, std::uint8_t{0});
  }
  std::vector<std::uint8_t> out(std::size_t{24} * 16, 0xee);
  ResolveBlock16(cover.data(), bits.data(), kStride, out.data(), 24);
  EXPECT_EQ(out, expected);
  EXPECT_EQ(cover, expectedCover); // the block cleared, the bytes beside it kept
  EXPECT_EQ(bits, expectedBits);
}

} // namespace
} // namespace iplug::igraphics
