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
// The audio thread must never take a page fault (it may wait for the kernel's lock on the address space).
void PrefaultForWriting(void* pages, std::size_t bytes) noexcept {
#ifndef MADV_POPULATE_WRITE
  constexpr int MADV_POPULATE_WRITE = 23; // Linux 5.14
#endif
  // 2 MB at a time: populating holds the address space's lock for reading, and a thread that maps or unmaps
  // memory meanwhile (the host, building or opening more) waits until it is let go.
  constexpr std::size_t kChunk = std::size_t{2} << 20;
  auto* const start = static_cast<unsigned char*>(pages);
  std::size_t done = 0;
  while (done < bytes) {
    const std::size_t chunk = std::min(bytes - done, kChunk);
    if (madvise(start + done, chunk, MADV_POPULATE_WRITE) != 0) {
      break;
    }
    done += chunk;
  }
  if (done == bytes) {
    return;
  }
  // Older kernels: one write per page. Zero is what the page already reads, so nothing changes; nobody else
  // touches the pages before they are marked resident.
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  auto* const bytesOfPages = static_cast<unsigned char*>(pages);
  for (std::size_t offset = 0; offset < bytes; offset += page) {
    std::atomic_ref<unsigned char>(bytesOfPages[offset]).store(0, std::memory_order_relaxed);
  }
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
  address = std::calloc(bytes, 1);
  if (address == nullptr) {
    throw std::bad_alloc();
  }
#else
  address = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (address == MAP_FAILED) {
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
  std::free(address);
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
