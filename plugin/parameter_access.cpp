/*
 * Finds a parameter's index by linear search over its name, answering the first match or -1.
 */
#include "plugin/parameter_access.h"

namespace tes {

int FindParameter(const ParameterAccess& parameters, std::string_view name) {
  for (int index = 0; index < parameters.Count(); ++index) {
    if (parameters.Name(index) == name) {
      return index;
    }
  }
  return -1;
}

} // namespace tes
