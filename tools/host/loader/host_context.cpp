/*
 * Gives the plug-in the host's name, declines every request to create objects, and counts the
 * calls on the component handler. Each begin, perform and end edit adds one to the edit count.
 * Each restart adds one to the restart count and merges its flags into the stored flags.
 */
#include "tools/host/loader/host_context.h"

#include <algorithm>
#include <string_view>

namespace orvane::host {

using namespace Steinberg;
using namespace Steinberg::Vst;

tresult HostApplication::getName(String128 name) {
  if (name == nullptr)
    return kInvalidArgument;
  constexpr std::u16string_view kName = u"orvane-host";
  // All 128 units are zeroed first, so the 11-unit name ends with a terminator.
  std::fill(name, name + 128, u'\0');
  std::copy(kName.begin(), kName.end(), name);
  return kResultOk;
}

tresult HostApplication::createInstance(TUID, TUID, void** object) {
  // No host-made objects (messages, attribute lists) on offer: a single-component plug-in needs none.
  if (object != nullptr)
    *object = nullptr;
  return kNoInterface;
}

tresult ComponentHandler::beginEdit(ParamID) {
  ++editCount_;
  return kResultOk;
}

tresult ComponentHandler::performEdit(ParamID, ParamValue) {
  ++editCount_;
  return kResultOk;
}

tresult ComponentHandler::endEdit(ParamID) {
  ++editCount_;
  return kResultOk;
}

tresult ComponentHandler::restartComponent(int32 flags) {
  ++restartCount_;
  // An atomic OR, so flags 1 and then 4 leave 5.
  restartFlags_.fetch_or(flags);
  return kResultOk;
}

} // namespace orvane::host
