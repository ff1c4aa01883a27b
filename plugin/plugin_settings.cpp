/*
 * Checks that each index the settings select lies within the bounds of its table.
 */
#include "plugin/plugin_settings.h"

namespace tes {

bool SettingsAreValid(const PluginSettings& settings) noexcept {
  // Half-open range: with kNumLimiterModels at 1, only model index 0 passes.
  const auto inRange = [](std::int32_t value, std::int32_t count) { return value >= 0 && value < count; };
  return inRange(settings.active_limiter_model.load(), kNumLimiterModels) &&
         inRange(settings.theme_selection.load(), kNumThemes) && inRange(settings.scale_selection.load(), kNumScales);
}

} // namespace tes
