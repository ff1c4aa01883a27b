#pragma once
// The parameter changes a host hands to one process call: one queue per parameter, points in offset order.
// Capacity is fixed at construction so that filling the list between blocks allocates nothing.

#include <memory>
#include <vector>

#include "framework/vst3/abi/parameter_changes.h"
#include "tools/host/loader/host_object.h"

namespace orvane::host {

class ParameterValueQueue final : public HostObject<Steinberg::Vst::IParamValueQueue> {
public:
  explicit ParameterValueQueue(int maxPoints);
  void Reset(Steinberg::Vst::ParamID id) noexcept;

  Steinberg::Vst::ParamID getParameterId() override { return id_; }
  Steinberg::int32 getPointCount() override { return count_; }
  Steinberg::tresult getPoint(Steinberg::int32 index, Steinberg::int32* sampleOffset,
                              Steinberg::Vst::ParamValue* value) override;
  Steinberg::tresult addPoint(Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                              Steinberg::int32* index) override;
  // The point at `sampleOffset`, in place of every point from there on.
  void Replace(Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value) noexcept;

private:
  struct Point {
    Steinberg::int32 offset;
    Steinberg::Vst::ParamValue value;
  };
  Steinberg::Vst::ParamID id_ = Steinberg::Vst::kNoParamId;
  std::vector<Point> points_;
  Steinberg::int32 count_ = 0;
};

class ParameterChangeList final : public HostObject<Steinberg::Vst::IParameterChanges> {
public:
  explicit ParameterChangeList(int maxParameters = 64, int maxPointsPerParameter = 16);
  ParameterChangeList(const ParameterChangeList&) = delete;
  ParameterChangeList& operator=(const ParameterChangeList&) = delete;
  ~ParameterChangeList() = default;

  // Adds a point to the parameter's queue (made on first use). False when the list is full.
  bool Add(Steinberg::Vst::ParamID id, Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value) noexcept;
  // The parameter's value from the block's start on, in place of any given before. False when the list
  // is full.
  bool Set(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) noexcept;
  void Clear() noexcept { count_ = 0; }
  bool Empty() const noexcept { return count_ == 0; }

  Steinberg::int32 getParameterCount() override { return count_; }
  Steinberg::Vst::IParamValueQueue* getParameterData(Steinberg::int32 index) override;
  Steinberg::Vst::IParamValueQueue* addParameterData(const Steinberg::Vst::ParamID* id,
                                                     Steinberg::int32* index) override;

private:
  std::vector<std::unique_ptr<ParameterValueQueue>> queues_;
  Steinberg::int32 count_ = 0;
};

} // namespace orvane::host
