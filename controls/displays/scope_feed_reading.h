#pragma once

#include "plugin/scope_feed.h"

#include <cstddef>
#include <type_traits>

namespace tes::control {

// The feed a display of N channels reads: stereo pairs for two, single values for one.
template <std::size_t N>
using ScopeFeedFor = std::conditional_t<N == 1, MonoScopeFeed, StereoScopeFeed>;

// Channel `channel` of a feed element, as a double whatever precision the feed stores: a stereo element is read
// by index, a mono element is the sample itself.
template <typename Element>
constexpr double ChannelValue(const Element& element, std::size_t channel) noexcept {
  if constexpr (std::is_arithmetic_v<Element>) {
    static_cast<void>(channel);
    return static_cast<double>(element);
  } else {
    return static_cast<double>(element[channel]);
  }
}

} // namespace tes::control
