#pragma once

#include <cstdio>
#include <string>

namespace tes::control {

// A peak meter's read-out of a held level in dB: one decimal, a sign only when negative (-0.04 reads "-0.0"),
// or "-Inf" when the level is not above the meter's floor.
inline std::string MeterReadout(double db, double floorDb) {
  if (!(db > floorDb)) {
    return "-Inf";
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", db);
  return text;
}

} // namespace tes::control
