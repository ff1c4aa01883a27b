#pragma once

#include <cstdint>

#include "dsp/copyable_atomic.h"
#include "plugin/gain_mode.h"

namespace tes {

// Bounds of the indices the settings select, for the validity test.
inline constexpr std::int32_t kNumLimiterModels = 1; // entries of kModelNames
inline constexpr std::int32_t kNumThemes = 9;        // entries of the theme table
inline constexpr std::int32_t kNumScales = 6;        // entries of the window scale factors

// The user settings that are not host parameters. Shared by the host thread, the UI thread and the audio thread
// through the atomics alone: every write is an exchange, every read a plain load. A reader on another thread can
// see a mix of old and new fields while a writer stores them one after the other. A copy loads each field of
// the source; an assignment exchanges each in, in field order.
struct PluginSettings {
  dsp::CopyableAtomic<std::int32_t> active_limiter_model{0};
  dsp::CopyableAtomic<bool> bypassed{false};
  dsp::CopyableAtomic<GainMode> gain_mode{kGainModeCompensate};
  dsp::CopyableAtomic<std::int32_t> theme_selection{0};
  dsp::CopyableAtomic<std::int32_t> scale_selection{2}; // the factor 1.0
};

// True when the settings may be used: a known model, theme and scale. `bypassed` and `gain_mode` are not tested.
bool SettingsAreValid(const PluginSettings& settings) noexcept;

} // namespace tes
