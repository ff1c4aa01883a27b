#include "plugin/orvane.h"

namespace tes {

// The user's defaults file is read by the settings code; until then the plug-in starts from its own defaults.
void Orvane::LoadDefaultSettings() {}

} // namespace tes
