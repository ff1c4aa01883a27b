#include "framework/plug/param_change_route.h"

#include <algorithm>

namespace iplug {

ParamChangeRoute::ParamChangeRoute(int paramCount)
    : count(std::max(paramCount, 0)), pending(std::make_unique<std::atomic<int>[]>(static_cast<std::size_t>(count))),
      taken(std::make_unique<int[]>(static_cast<std::size_t>(count))),
      values(std::make_unique<double[]>(static_cast<std::size_t>(count))) {
  for (int i = 0; i < count; ++i) {
    pending[i].store(kNone, std::memory_order_relaxed);
    taken[i] = kNone;
    values[i] = 0.0;
  }
}

void ParamChangeRoute::Record(int paramIdx, ParamSource source) noexcept {
  if (paramIdx >= 0 && paramIdx < count)
    pending[paramIdx].store(static_cast<int>(source), std::memory_order_release);
}

void ParamChangeRoute::RecordAll(ParamSource source) noexcept {
  for (int i = 0; i < count; ++i)
    Record(i, source);
}

// The epoch moves before the group writes anything and again after: a reader that saw any value the group wrote
// sees the epoch moved (the fences pair up) and drops what it read.
void ParamChangeRoute::BeginGroup() noexcept {
  openGroups.fetch_add(1, std::memory_order_seq_cst);
  groupEpoch.fetch_add(1, std::memory_order_seq_cst);
  std::atomic_thread_fence(std::memory_order_release);
}

void ParamChangeRoute::EndGroup() noexcept {
  groupEpoch.fetch_add(1, std::memory_order_seq_cst);
  openGroups.fetch_sub(1, std::memory_order_seq_cst);
}

// Changes are taken before the values are read: a change recorded after its value was stored is then never
// taken with an older value.
bool ParamChangeRoute::BeginTaking(unsigned& epoch) noexcept {
  epoch = groupEpoch.load(std::memory_order_seq_cst);
  if (openGroups.load(std::memory_order_seq_cst) != 0)
    return false;
  for (int i = 0; i < count; ++i)
    taken[i] = pending[i].exchange(kNone, std::memory_order_acq_rel);
  return true;
}

bool ParamChangeRoute::FinishTaking(unsigned epoch) noexcept {
  std::atomic_thread_fence(std::memory_order_acquire);
  if (groupEpoch.load(std::memory_order_relaxed) == epoch)
    return true;
  // A group wrote meanwhile: the changes go back, unless a newer one took their place.
  for (int i = 0; i < count; ++i) {
    int expected = kNone;
    if (taken[i] != kNone)
      pending[i].compare_exchange_strong(expected, taken[i], std::memory_order_acq_rel, std::memory_order_relaxed);
  }
  return false;
}

double ParamChangeRoute::Value(int paramIdx) const noexcept {
  return paramIdx >= 0 && paramIdx < count ? values[paramIdx] : 0.0;
}

} // namespace iplug
