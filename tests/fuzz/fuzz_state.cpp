// Feeds arbitrary bytes to the host-state restore: it must never crash, hang or grow without bound, a failed
// restore must store nothing, and a successful one must leave usable settings and in-range parameters.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "plugin/parameter_access.h"
#include "plugin/plugin_settings.h"
#include "plugin/state_codec.h"
#include "table_parameters.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte picks the start position, as a binding with a header in front of the document would.
  if (size == 0) {
    return 0;
  }
  const int startPos = data[0] % 9;
  const std::span<const std::uint8_t> chunk(data + 1, size - 1);

  tes::PluginSettings settings;
  settings.bypassed = true;
  settings.gain_mode = tes::kGainModeNormalize;
  settings.theme_selection = 5;
  settings.scale_selection = 3;
  tes::test::TableParameters parameters;
  parameters.Set(0, 3);
  parameters.Set(4, 70);
  const std::vector<double> before = parameters.Values();

  const int answer = tes::RestoreState(chunk, startPos, settings, parameters);
  if (answer < 0) {
    Check(answer == -1);
    Check(settings.bypassed && settings.gain_mode == tes::kGainModeNormalize && settings.theme_selection == 5 &&
          settings.scale_selection == 3 && settings.active_limiter_model == 0);
    Check(parameters.Values() == before);
    return 0;
  }
  Check(answer > startPos && static_cast<std::size_t>(answer) <= chunk.size());
  Check(tes::SettingsAreValid(settings));
  for (const auto& entry : parameters.entries) {
    Check(entry.value >= entry.min && entry.value <= entry.max);
  }
  // What was restored saves and restores again to the same settings.
  const std::vector<std::uint8_t> saved = tes::EncodeState(settings, nlohmann::json::object());
  tes::PluginSettings again;
  tes::test::TableParameters againParameters;
  Check(tes::RestoreState(saved, 0, again, againParameters) == static_cast<int>(saved.size()));
  Check(again.active_limiter_model == settings.active_limiter_model && again.bypassed == settings.bypassed &&
        again.gain_mode == settings.gain_mode && again.theme_selection == settings.theme_selection &&
        again.scale_selection == settings.scale_selection);
  return 0;
}
