#pragma once

#include <string>
#include <vector>

#include "framework/plug/ig_editor_delegate.h"

// The plug-in side only passes graphics around; the tests stand a plain object in for it.
namespace iplug::igraphics {
class IGraphics {
public:
  std::vector<std::string> events;
};
} // namespace iplug::igraphics

namespace tes::test {

struct FakeGraphicsHooks {
  static inline int destroyed = 0;
  static iplug::igraphics::GraphicsHooks Make() {
    iplug::igraphics::GraphicsHooks hooks;
    hooks.destroy = [](iplug::igraphics::IGraphics* graphics) noexcept {
      ++destroyed;
      delete graphics;
    };
    hooks.setControlsFromParam = [](iplug::igraphics::IGraphics* graphics, int paramIdx, double normalized) {
      graphics->events.push_back("controls " + std::to_string(paramIdx) + "=" + std::to_string(normalized));
    };
    return hooks;
  }
};

} // namespace tes::test
