#pragma once

#include <atomic>
#include <memory>

#include "framework/plug/param_source.h"

namespace iplug {

// The one way a parameter change reaches the plug-in's DSP. Whoever changes a parameter (the host in either
// format, the editor, a state restore, the plug-in sending every value again) stores the value in the parameter
// first and then records the change here; at the start of its next block the audio thread takes every recorded
// change, with the parameters' values as it reads them then, and hands them to the plug-in.
//
// A group (a state restore) is taken whole or not at all: while one is open, or when one opened while the audio
// thread was reading the values, every change waits for a later block.
//
// Allocates at construction only; nothing else allocates, locks or waits.
class ParamChangeRoute {
public:
  explicit ParamChangeRoute(int paramCount);
  ParamChangeRoute(const ParamChangeRoute&) = delete;
  ParamChangeRoute& operator=(const ParamChangeRoute&) = delete;
  ParamChangeRoute(ParamChangeRoute&&) = delete;
  ParamChangeRoute& operator=(ParamChangeRoute&&) = delete;
  ~ParamChangeRoute() = default;

  // any thread, after storing the value. Of several changes to one parameter before a block, it is taken once,
  // with the last source. A bad index is ignored.
  void Record(int paramIdx, ParamSource source) noexcept;
  void RecordAll(ParamSource source) noexcept;

  // any thread: a group of changes begins and ends (ParamChangeGroup). Groups may overlap and nest.
  void BeginGroup() noexcept;
  void EndGroup() noexcept;

  // audio thread: reads every parameter's value through `read`(index), then calls `deliver`(index, source) for
  // each recorded change, in index order; Value(index) answers the value read. False, with nothing taken, while a
  // group is open or when one opened during the reading.
  template <class Read, class Deliver>
  bool Take(Read&& read, Deliver&& deliver) noexcept;

  // audio thread: the value Take read last for the parameter; 0 for a bad index.
  double Value(int paramIdx) const noexcept;

private:
  static constexpr int kNone = -1;

  bool BeginTaking(unsigned& epoch) noexcept;
  bool FinishTaking(unsigned epoch) noexcept;

  int count;
  std::unique_ptr<std::atomic<int>[]> pending; // per parameter: the source of a change not taken yet, or kNone
  std::unique_ptr<int[]> taken;                // audio thread: what Take took from `pending`
  std::unique_ptr<double[]> values;            // audio thread: what Take read
  std::atomic<unsigned> openGroups{0};
  std::atomic<unsigned> groupEpoch{0}; // counts every group's beginning and end
};

// A group of changes, open while alive.
class ParamChangeGroup {
public:
  explicit ParamChangeGroup(ParamChangeRoute& route) noexcept : route(route) { route.BeginGroup(); }
  ~ParamChangeGroup() { route.EndGroup(); }
  ParamChangeGroup(const ParamChangeGroup&) = delete;
  ParamChangeGroup& operator=(const ParamChangeGroup&) = delete;

private:
  ParamChangeRoute& route;
};

template <class Read, class Deliver>
bool ParamChangeRoute::Take(Read&& read, Deliver&& deliver) noexcept {
  unsigned epoch = 0;
  if (!BeginTaking(epoch))
    return false;
  for (int i = 0; i < count; ++i)
    values[i] = read(i);
  if (!FinishTaking(epoch))
    return false;
  for (int i = 0; i < count; ++i) {
    if (taken[i] != kNone)
      deliver(i, static_cast<ParamSource>(taken[i]));
  }
  return true;
}

} // namespace iplug
