#pragma once

#include <atomic>

namespace tes::dsp {

// An atomic that a class holding it can copy and move member by member (so its own copies and moves can be
// defaulted): a copy loads the source, an assignment exchanges the source's value in. The two steps together
// are not one atomic step: copy only while nobody else writes the source.
template <typename T>
class CopyableAtomic : public std::atomic<T> {
public:
  using std::atomic<T>::atomic;
  using std::atomic<T>::operator=;

  CopyableAtomic() noexcept = default;
  CopyableAtomic(const CopyableAtomic& other) noexcept : std::atomic<T>(other.load()) {}
  CopyableAtomic& operator=(const CopyableAtomic& other) noexcept {
    this->exchange(other.load());
    return *this;
  }
  CopyableAtomic(CopyableAtomic&& other) noexcept : std::atomic<T>(other.load()) {}
  CopyableAtomic& operator=(CopyableAtomic&& other) noexcept {
    this->exchange(other.load());
    return *this;
  }
  ~CopyableAtomic() = default;
};

} // namespace tes::dsp
