#pragma once

#include "controls/control_base.h"

#include <functional>

namespace tes::control {

// A control whose drawing is its owner's function: it draws everything, label and value included, reading
// what it needs (rectangle, palette, blend) from the control. Binds no parameter. UI thread only.
class CustomDrawControl : public ControlBase {
public:
  using DrawFunction = std::function<void(CustomDrawControl* control, IGraphics& g)>;

  // An empty function draws nothing.
  CustomDrawControl(const Rect& bounds, const DrawFunction& drawFunction, const ControlStyle& style);

  void Draw(IGraphics& g) override;

private:
  DrawFunction drawFunction;
};

} // namespace tes::control
