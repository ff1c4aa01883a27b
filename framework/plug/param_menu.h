#pragma once

#include <functional>
#include <string>

namespace iplug {

// One of the framework's own items in a parameter's context menu: its text and the tag a pick reports.
struct ParamMenuItem {
  std::string text;
  int tag = 0;
};

// Told the tag of the framework's item the user picked from a parameter's context menu. UI thread.
using ParamMenuPick = std::function<void(int tag)>;

} // namespace iplug
