#include "plugin/plugin_settings.h"

namespace tes {

PluginSettings::PluginSettings(const PluginSettings& other) noexcept
    : active_limiter_model(other.active_limiter_model.load()), bypassed(other.bypassed.load()),
      gain_mode(other.gain_mode.load()), theme_selection(other.theme_selection.load()),
      scale_selection(other.scale_selection.load()) {}

PluginSettings& PluginSettings::operator=(const PluginSettings& other) noexcept {
  active_limiter_model.exchange(other.active_limiter_model.load());
  bypassed.exchange(other.bypassed.load());
  gain_mode.exchange(other.gain_mode.load());
  theme_selection.exchange(other.theme_selection.load());
  scale_selection.exchange(other.scale_selection.load());
  return *this;
}

bool SettingsAreValid(const PluginSettings& settings) noexcept {
  const auto inRange = [](std::int32_t value, std::int32_t count) { return value >= 0 && value < count; };
  return inRange(settings.active_limiter_model.load(), kNumLimiterModels) &&
         inRange(settings.theme_selection.load(), kNumThemes) && inRange(settings.scale_selection.load(), kNumScales);
}

} // namespace tes
