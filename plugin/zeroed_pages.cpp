#include "plugin/zeroed_pages.h"

#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

// Under AddressSanitizer the pages come from its allocator, which checks every access against their bounds.
#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_ZEROED_PAGES_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_ZEROED_PAGES_FROM_HEAP 1
#endif
#endif

namespace tes {
namespace {

std::atomic<std::size_t>& MappedBytes() noexcept {
  static std::atomic<std::size_t> bytes{0};
  return bytes;
}

#ifndef ORVANE_ZEROED_PAGES_FROM_HEAP
constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t PageSize() noexcept { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

unsigned char* AlignUp(unsigned char* address, std::size_t alignment) noexcept {
  const auto value = reinterpret_cast<std::uintptr_t>(address);
  return address + ((alignment - value % alignment) % alignment);
}

unsigned char* AlignDown(unsigned char* address, std::size_t alignment) noexcept {
  return address - reinterpret_cast<std::uintptr_t>(address) % alignment;
}

// One write per page. Zero is what the page already reads, so nothing changes; nobody else touches the pages
// before they are marked resident.
void TouchEveryPage(unsigned char* from, unsigned char* to) noexcept {
  const std::size_t page = PageSize();
  for (unsigned char* p = from; p < to; p += page) {
    std::atomic_ref<unsigned char>(*p).store(0, std::memory_order_relaxed);
  }
}

// Small pages in batches. Populating holds the address space's lock, and a thread that maps or unmaps memory
// meanwhile (the host, building or opening more) waits until it is let go: 64 kB at a time keeps that short.
void PopulateSmallPages(unsigned char* from, unsigned char* to) noexcept {
#ifndef MADV_POPULATE_WRITE
  constexpr int MADV_POPULATE_WRITE = 23; // Linux 5.14
#endif
  constexpr std::size_t kChunk = std::size_t{64} << 10;
  while (from < to) {
    const std::size_t chunk = std::min(static_cast<std::size_t>(to - from), kChunk);
    if (madvise(from, chunk, MADV_POPULATE_WRITE) != 0) {
      TouchEveryPage(from, to); // older kernels
      return;
    }
    from += chunk;
  }
}

// The audio thread must never take a page fault (it may wait for the kernel's lock on the address space).
// Whole huge pages come in by one write each: a fault takes only its own mapping's lock (Linux 6.4 on), so the
// host's threads never wait behind a huge page being cleared, as they would behind a populating call.
void PrefaultForWriting(void* pages, std::size_t bytes) noexcept {
  auto* const start = static_cast<unsigned char*>(pages);
  auto* const end = start + bytes;
  unsigned char* const hugeBegin = AlignUp(start, kHugePage);
  unsigned char* const hugeEnd = hugeBegin < end ? AlignDown(end, kHugePage) : hugeBegin;
  if (hugeBegin >= hugeEnd) {
    PopulateSmallPages(start, end);
    return;
  }
  // The small pages first: the run's first fault readies the mapping under the address space's lock, which
  // should be for a small page, not while a huge one is cleared.
  PopulateSmallPages(start, hugeBegin);
  PopulateSmallPages(hugeEnd, end);
  TouchEveryPage(hugeBegin, hugeEnd);
}

// Fresh pages; a run of a huge page or more starts on a huge-page boundary, so that all but its last part can
// come in as huge pages. Null when the system has none.
void* MapPages(std::size_t bytes) noexcept {
  const std::size_t length = (bytes + PageSize() - 1) / PageSize() * PageSize();
  if (length < kHugePage) {
    void* const address = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return address == MAP_FAILED ? nullptr : address;
  }
  void* const mapped = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) {
    return nullptr;
  }
  auto* const raw = static_cast<unsigned char*>(mapped);
  unsigned char* const aligned = AlignUp(raw, kHugePage);
  if (aligned > raw) {
    munmap(raw, static_cast<std::size_t>(aligned - raw));
  }
  unsigned char* const rawEnd = raw + length + kHugePage;
  if (aligned + length < rawEnd) {
    munmap(aligned + length, static_cast<std::size_t>(rawEnd - (aligned + length)));
  }
  return aligned;
}
#endif

// The pages are wanted soon, not now: woken by a reset, the worker must not take the core from the host's thread
// that goes on building the instance. A batch thread never preempts on waking, yet keeps a normal share of the
// processor, so that it is never starved while it holds one of the kernel's memory locks.
void YieldToTheHostOnWaking() noexcept {
  const sched_param none{};
  pthread_setschedparam(pthread_self(), SCHED_BATCH, &none); // best effort: the worker runs either way
}

// One thread for the whole process, started with the first request, that makes queued runs resident in turn.
// It holds a run only while it works on it: a run freed before its turn is skipped.
class ResidencyWorker {
public:
  static ResidencyWorker& Shared() {
    static ResidencyWorker worker;
    return worker;
  }

  ResidencyWorker() = default;
  ResidencyWorker(const ResidencyWorker&) = delete;
  ResidencyWorker& operator=(const ResidencyWorker&) = delete;
  // At exit or when the module is unloaded: the queue is worked off, then the thread ends.
  ~ResidencyWorker() {
    {
      const std::lock_guard lock(mutex);
      stopping = true;
    }
    workArrived.notify_all();
    if (thread.joinable()) {
      thread.join();
    }
  }

  // Throws when the thread cannot start or the queue cannot grow.
  void Queue(std::weak_ptr<detail::PageRun> run) {
    {
      const std::lock_guard lock(mutex);
      if (!thread.joinable()) {
        thread = std::thread([this] {
          pthread_setname_np(pthread_self(), "orvane-pages"); // for whoever lists the host's threads
          YieldToTheHostOnWaking();
          Work();
        });
      }
      queue.push_back(std::move(run));
      ++queued;
    }
    workArrived.notify_all();
  }

  void WaitForQueued() {
    std::unique_lock lock(mutex);
    const std::uint64_t target = queued;
    workDone.wait(lock, [&] { return finished >= target; });
  }

private:
  void Work() {
    std::unique_lock lock(mutex);
    while (true) {
      workArrived.wait(lock, [this] { return stopping || !queue.empty(); });
      if (queue.empty()) {
        return;
      }
      const std::weak_ptr<detail::PageRun> next = std::move(queue.front());
      queue.pop_front();
      lock.unlock();
      if (const std::shared_ptr<detail::PageRun> run = next.lock()) {
        run->MakeResident();
      } // when its owner let go meanwhile, the run is unmapped here
      lock.lock();
      ++finished;
      workDone.notify_all();
    }
  }

  std::mutex mutex;
  std::condition_variable workArrived;
  std::condition_variable workDone;
  std::deque<std::weak_ptr<detail::PageRun>> queue;
  std::uint64_t queued = 0;
  std::uint64_t finished = 0;
  bool stopping = false;
  std::thread thread;
};

} // namespace

std::size_t ZeroedPagesBytes() noexcept { return MappedBytes().load(std::memory_order_relaxed); }

void WaitUntilZeroedPagesResident() { ResidencyWorker::Shared().WaitForQueued(); }

namespace detail {

PageRun::PageRun(std::size_t size) : bytes(size) {
#ifdef ORVANE_ZEROED_PAGES_FROM_HEAP
  address = std::calloc(bytes, 1); // NOLINT(cppcoreguidelines-no-malloc): the heap stand-in sanitizers can see
  if (address == nullptr) {
    throw std::bad_alloc();
  }
#else
  address = MapPages(bytes);
  if (address == nullptr) {
    throw std::bad_alloc();
  }
  MappedBytes().fetch_add(bytes, std::memory_order_relaxed);
#ifdef MADV_HUGEPAGE
  madvise(address, bytes, MADV_HUGEPAGE);
#endif
#endif
}

PageRun::~PageRun() {
#ifdef ORVANE_ZEROED_PAGES_FROM_HEAP
  std::free(address); // NOLINT(cppcoreguidelines-no-malloc): the heap stand-in sanitizers can see
#else
  munmap(address, bytes);
  MappedBytes().fetch_sub(bytes, std::memory_order_relaxed);
#endif
}

void PageRun::MakeResident() noexcept {
#ifndef ORVANE_ZEROED_PAGES_FROM_HEAP
  PrefaultForWriting(address, bytes);
#endif
  resident.store(true, std::memory_order_release);
}

void MakeResidentInBackground(const std::shared_ptr<PageRun>& run) noexcept {
  try {
    ResidencyWorker::Shared().Queue(run);
  } catch (...) {
    run->MakeResident();
  }
}

} // namespace detail
} // namespace tes
