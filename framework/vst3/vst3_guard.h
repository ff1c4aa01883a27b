#pragma once
// Nothing thrown may cross into a host: every entry point of the adapter runs its body through one of
// these, which turns an exception into an error answer.

#include <new>

#include "framework/vst3/abi/types.h"

namespace iplug::vst3 {

// Runs `body` (returning a tresult); bad_alloc answers kOutOfMemory, anything else kInternalError.
template <class Body>
Steinberg::tresult Guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return Steinberg::kOutOfMemory;
  } catch (...) {
    return Steinberg::kInternalError;
  }
}

// For entry points that answer a value: `fallback` when `body` throws.
template <class Result, class Body>
Result GuardedValue(Result fallback, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return fallback;
  }
}

} // namespace iplug::vst3
