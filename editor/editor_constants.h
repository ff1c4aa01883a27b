#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "controls/control_style.h"
#include "controls/theme_colors.h"
#include "plugin/plugin_settings.h"
#include "plugin/plugin_version.h"

namespace tes {

// The tab selector's segments and the page titles, left to right: the Limiter, Settings and About pages.
inline const std::array<std::string, 3> kTabNames{"Limiter", "Settings", "About"};

// The window scales of the scale menu, indexed by the stored scale selection. The first two apply 0.75 and 0.8
// under the texts "70 %" and "85 %"; the stored setting is always the index, never the factor.
inline constexpr auto kNumScaleChoices = static_cast<std::size_t>(kNumScales); // the stored range
inline constexpr std::array<std::string_view, kNumScaleChoices> kScaleNames{"70 %",  "85 %",  "100 %",
                                                                            "115 %", "130 %", "150 %"};
inline constexpr std::array<float, kNumScaleChoices> kScaleFactors{0.75f, 0.8f, 1.f, 1.15f, 1.3f, 1.5f};

// The theme menu's texts, indexed by the stored theme selection: entry i names palette control::kThemes[i].
using control::kThemeNames;

// The editor window's size in unscaled points.
inline constexpr int kEditorWidth = 1040;
inline constexpr int kEditorHeight = 480;

// Two string literals joined at compile time, with one terminating zero.
template <std::size_t FirstSize, std::size_t SecondSize>
constexpr std::array<char, FirstSize + SecondSize - 1> JoinText(const char (&first)[FirstSize],
                                                                const char (&second)[SecondSize]) {
  std::array<char, FirstSize + SecondSize - 1> joined{};
  std::copy_n(first, FirstSize - 1, joined.begin());
  std::copy_n(second, SecondSize, joined.begin() + (FirstSize - 1));
  return joined;
}

inline constexpr auto kAboutTextCharacters = JoinText("Tessaro - Orvane v", kPluginVersionText);
inline constexpr const char* kAboutText = kAboutTextCharacters.data();

inline constexpr char kManualLinkText[] = "Read the manual...";

// The style of every editor control whose class takes one (but the tab selector): the default theme, label
// directly below the widget, value strip below the label, 150 ms fades. A new record each call.
control::ControlStyle MakeDefaultStyle();

} // namespace tes
