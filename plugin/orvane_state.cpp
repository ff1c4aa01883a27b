#include <cstdint>
#include <span>
#include <vector>

#include "plugin/framework_parameters.h"
#include "plugin/orvane.h"
#include "plugin/orvane_config.h"
#include "plugin/plugin_settings.h"
#include "plugin/state_codec.h"

namespace tes {

// The validity test bounds the model index by the models the plug-in has.
static_assert(kNumLimiterModels == static_cast<std::int32_t>(kModelNames.size()));

// host thread
bool Orvane::SerializeState(iplug::ByteChunk& chunk) const {
  const std::vector<std::uint8_t> bytes = EncodeState(settings, AutomationToJson(*this));
  chunk.PutBytes(bytes.data(), static_cast<int>(bytes.size()));
  return true;
}

// host thread. The whole document is checked before anything is stored, so a restore that fails leaves the
// plug-in as it was.
int Orvane::UnserializeState(const iplug::ByteChunk& chunk, int startPos) {
  const std::span<const std::uint8_t> bytes(chunk.GetData(), static_cast<std::size_t>(chunk.Size()));
  FrameworkParameters parameters(*this);
  const int end = RestoreState(bytes, startPos, settings, parameters);
  if (end < 0) {
    return -1;
  }
  try {
    ApplySettings();
  } catch (...) {
    return -1;
  }
  return end;
}

} // namespace tes
