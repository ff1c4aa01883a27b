/*
 * A fixed pool of value queues, allocated at construction. The list hands the queues out in order
 * as parameters appear, and Clear empties it by resetting the count alone. A reused queue is
 * renamed and emptied by Reset. Add appends a point to a parameter's queue, and Set uses Replace
 * at offset 0 to leave a single point.
 */
#include "tools/host/loader/parameter_change_list.h"

namespace orvane::host {

using namespace Steinberg;
using namespace Steinberg::Vst;

// All point slots exist from here on, so later adds only overwrite slots.
ParameterValueQueue::ParameterValueQueue(int maxPoints) : points_(static_cast<std::size_t>(maxPoints)) {}

void ParameterValueQueue::Reset(ParamID id) noexcept {
  id_ = id;
  count_ = 0;
}

tresult ParameterValueQueue::getPoint(int32 index, int32* sampleOffset, ParamValue* value) {
  if (index < 0 || index >= count_ || sampleOffset == nullptr || value == nullptr)
    return kInvalidArgument;
  *sampleOffset = points_[static_cast<std::size_t>(index)].offset;
  *value = points_[static_cast<std::size_t>(index)].value;
  return kResultOk;
}

tresult ParameterValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32* index) {
  // A full queue returns kOutOfMemory and never grows. Points are stored in call order, with no
  // check on their offsets.
  if (count_ >= static_cast<int32>(points_.size()))
    return kOutOfMemory;
  points_[static_cast<std::size_t>(count_)] = {sampleOffset, value};
  if (index != nullptr)
    *index = count_;
  ++count_;
  return kResultOk;
}

void ParameterValueQueue::Replace(int32 sampleOffset, ParamValue value) noexcept {
  // Drops trailing points at or after the new offset. With offsets 0, 32 and 64, Replace at 32
  // keeps 0 and then adds 32.
  while (count_ > 0 && points_[static_cast<std::size_t>(count_ - 1)].offset >= sampleOffset)
    --count_;
  addPoint(sampleOffset, value, nullptr); // a point was freed, or the queue had room
}

ParameterChangeList::ParameterChangeList(int maxParameters, int maxPointsPerParameter) {
  // Each queue sits behind a unique_ptr, so its address stays the same while the list holds it.
  queues_.reserve(static_cast<std::size_t>(maxParameters));
  for (int i = 0; i < maxParameters; ++i)
    queues_.push_back(std::make_unique<ParameterValueQueue>(maxPointsPerParameter));
}

bool ParameterChangeList::Add(ParamID id, int32 sampleOffset, ParamValue value) noexcept {
  int32 queueIndex = 0;
  // Goes through addParameterData, so each parameter keeps a single queue.
  IParamValueQueue* queue = addParameterData(&id, &queueIndex);
  int32 pointIndex = 0;
  return queue != nullptr && queue->addPoint(sampleOffset, value, &pointIndex) == kResultOk;
}

bool ParameterChangeList::Set(ParamID id, ParamValue value) noexcept {
  int32 queueIndex = 0;
  if (addParameterData(&id, &queueIndex) == nullptr)
    return false;
  queues_[static_cast<std::size_t>(queueIndex)]->Replace(0, value);
  return true;
}

IParamValueQueue* ParameterChangeList::getParameterData(int32 index) {
  // Only the first count_ queues belong to the current block.
  if (index < 0 || index >= count_)
    return nullptr;
  return queues_[static_cast<std::size_t>(index)].get();
}

IParamValueQueue* ParameterChangeList::addParameterData(const ParamID* idPointer, int32* indexPointer) {
  if (idPointer == nullptr)
    return nullptr;
  const ParamID id = *idPointer;
  int32 unused = 0;
  int32& index = indexPointer != nullptr ? *indexPointer : unused;
  // Linear search over the live queues. An id already present returns its queue and index.
  for (int32 i = 0; i < count_; ++i) {
    if (queues_[static_cast<std::size_t>(i)]->getParameterId() == id) {
      index = i;
      return queues_[static_cast<std::size_t>(i)].get();
    }
  }
  // Every queue is in use, so Add and Set return false.
  if (count_ >= static_cast<int32>(queues_.size()))
    return nullptr;
  // Renames a queue that an earlier block may have used and drops its points.
  queues_[static_cast<std::size_t>(count_)]->Reset(id);
  index = count_;
  return queues_[static_cast<std::size_t>(count_++)].get();
}

} // namespace orvane::host
