#pragma once

#include <atomic>
#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace tes {

// Bytes all ZeroedPages hold now in pages of their own, process-wide: memory the C library's heap statistics
// do not see. (Under AddressSanitizer they come from its heap instead, and this stays 0.)
std::size_t ZeroedPagesBytes() noexcept;

// When the pages of a ZeroedPages become resident, i.e. writable without a page fault.
enum class Residency {
  kNow,       // before its constructor returns
  kOnRequest, // after RequestResidency, on one worker thread the whole process shares; Resident() says when
};

// host thread: waits until every ZeroedPages whose residency was requested so far is resident or freed.
void WaitUntilZeroedPagesResident();

namespace detail {

// Fresh zero pages of their own, unmapped when the last owner lets go (the worker holds them while it works).
class PageRun {
public:
  // `bytes` > 0; throws std::bad_alloc when the system has none.
  explicit PageRun(std::size_t bytes);
  ~PageRun();
  PageRun(const PageRun&) = delete;
  PageRun& operator=(const PageRun&) = delete;

  void* Address() const noexcept { return address; }
  // any thread: acquire, so that a true answer orders every access after the pages came in.
  bool Resident() const noexcept { return resident.load(std::memory_order_acquire); }
  // Brings the pages in (huge pages where the system allows: a few faults, not thousands), then says so.
  void MakeResident() noexcept;

private:
  void* address;
  std::size_t bytes;
  std::atomic<bool> resident{false};
};

// host thread: the shared worker makes the run resident, unless every other owner has let it go by then. Should
// the worker not start, the run is made resident here.
void MakeResidentInBackground(const std::shared_ptr<PageRun>& run) noexcept;

} // namespace detail

// `count` elements of all zero bits in pages mapped from the system for them alone. Unlike std::vector's
// value-initialisation, creating them writes nothing: the kernel makes the pages resident, already zero, now or later
// in the background (`Residency`), so that the audio thread, which checks Resident() first, never faults one in. The
// pages go straight back to the system when freed; freeing a block that large through the C library would raise its
// threshold for mapping blocks, and its later zeroed blocks would come from reused heap memory that it clears page
// by page.
template <typename T>
class ZeroedPages {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>);

public:
  ZeroedPages() noexcept = default;
  explicit ZeroedPages(std::size_t count, Residency residency = Residency::kNow) : size(count) {
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) {
      throw std::bad_alloc();
    }
    if (count > 0) {
      run = std::make_shared<detail::PageRun>(count * sizeof(T));
      elements = static_cast<T*>(run->Address());
      if (residency == Residency::kNow) {
        run->MakeResident();
        residencyRequested = true;
      }
    }
  }
  ~ZeroedPages() = default;
  ZeroedPages(ZeroedPages&& other) noexcept
      : run(std::move(other.run)), elements(std::exchange(other.elements, nullptr)), size(std::exchange(other.size, 0)),
        residencyRequested(std::exchange(other.residencyRequested, false)) {}
  ZeroedPages& operator=(ZeroedPages&& other) noexcept {
    if (this != &other) {
      run = std::move(other.run);
      elements = std::exchange(other.elements, nullptr);
      size = std::exchange(other.size, 0);
      residencyRequested = std::exchange(other.residencyRequested, false);
    }
    return *this;
  }
  ZeroedPages(const ZeroedPages&) = delete;
  ZeroedPages& operator=(const ZeroedPages&) = delete;

  T* data() noexcept { return elements; }
  const T* data() const noexcept { return elements; }
  std::size_t Size() const noexcept { return size; }
  // any thread: whether the elements may be touched without a page fault (no elements: true).
  bool Resident() const noexcept { return run == nullptr || run->Resident(); }
  // The owner's thread (not the audio thread): has the shared worker make the pages resident. Only the first
  // request counts.
  void RequestResidency() noexcept {
    if (run != nullptr && !residencyRequested) {
      detail::MakeResidentInBackground(run);
      residencyRequested = true;
    }
  }

private:
  std::shared_ptr<detail::PageRun> run;
  T* elements = nullptr;
  std::size_t size = 0;
  bool residencyRequested = false;
};

} // namespace tes
