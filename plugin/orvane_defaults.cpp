#include "plugin/framework_parameters.h"
#include "plugin/orvane.h"
#include "plugin/user_defaults.h"

namespace tes {

// Construction: the user's stored defaults, when there are usable ones; every error is dropped.
void Orvane::LoadDefaultSettings() {
  FrameworkParameters parameters(*this);
  ::tes::LoadDefaultSettings(settings, parameters);
}

} // namespace tes
