#pragma once

#include <array>
#include <cstddef>

namespace tes {

// How a feed stores an element: in single precision, which is plenty for a picture and halves the memory.
// Pack rounds to the nearest float (values beyond its range become infinities of their sign), Unpack is exact.
template <typename T>
struct CompactElement;

template <>
struct CompactElement<double> {
  using Stored = float;

  static constexpr Stored Pack(double value) noexcept { return static_cast<float>(value); }

  static constexpr double Unpack(Stored value) noexcept { return static_cast<double>(value); }
};

template <std::size_t N>
struct CompactElement<std::array<double, N>> {
  using Stored = std::array<float, N>;

  static constexpr Stored Pack(const std::array<double, N>& value) noexcept {
    Stored stored{};
    for (std::size_t c = 0; c < N; ++c) {
      stored[c] = CompactElement<double>::Pack(value[c]);
    }
    return stored;
  }

  static constexpr std::array<double, N> Unpack(const Stored& value) noexcept {
    std::array<double, N> element{};
    for (std::size_t c = 0; c < N; ++c) {
      element[c] = CompactElement<double>::Unpack(value[c]);
    }
    return element;
  }
};

} // namespace tes
