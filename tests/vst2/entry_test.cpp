/*
 * Exercises CreateVST2Effect, which takes a host callback, a plug-in factory, a mutex and the
 * single preset's name, and answers an effect record or null. The tests cover a missing host, a
 * factory that throws, and the preset holding the fresh state. They also check that creation calls
 * the host for nothing and that the mutex keeps concurrent factories apart. Each effect made here
 * is closed through its own dispatcher with effClose.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "framework/vst2/vst2_entry.h"
#include "tests/vst2/effect_handle.h"

namespace {

using tes::test::RecordingHost;
using tes::test::TestVst2Plugin;

void Close(vst2::AEffect* effect) { effect->dispatcher(effect, vst2::effClose, 0, 0, nullptr, 0.0f); }

std::unique_ptr<iplug::IPlugVST2> MakeTestPlugin(vst2::HostCallback host) {
  return std::make_unique<TestVst2Plugin>(host);
}

// This factory always throws, so the tests can see CreateVST2Effect turn the exception into a null
// result.
std::unique_ptr<iplug::IPlugVST2> FailToMake(vst2::HostCallback) { throw std::runtime_error("no memory"); }

// Counts plug-ins under construction at once, with a construction slow enough for threads to meet.
std::atomic<int> constructing{0};
std::atomic<int> mostAtOnce{0};

std::unique_ptr<iplug::IPlugVST2> MakeSlowly(vst2::HostCallback host) {
  // now counts the constructions in progress, this one included.
  const int now = constructing.fetch_add(1) + 1;
  int seen = mostAtOnce.load();
  // The loop raises mostAtOnce to now unless another thread has already stored a value at least as
  // high. A failed compare_exchange_weak reloads seen, so the condition is rechecked against the
  // current peak.
  while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
  }
  // Yielding keeps this construction in progress long enough for an unserialised second thread to
  // overlap it.
  for (int i = 0; i < 2000; ++i)
    std::this_thread::yield();
  auto plugin = std::make_unique<TestVst2Plugin>(host);
  // The count drops only after the plug-in exists, so the whole construction counts as in
  // progress.
  constructing.fetch_sub(1);
  return plugin;
}

// Whatever the host would answer to a version query, it gets its effect, and the entry asks it nothing.
TEST(Vst2Entry, MakesTheEffectWhateverTheHostsVersionAnswer) {
  // The two values cover a host that answers 0 and one that answers the current version. Reset
  // sets what RecordingHost would answer.
  for (const vst2::IntPtr version : {vst2::IntPtr{0}, vst2::IntPtr{vst2::kVstVersion}}) {
    SCOPED_TRACE(version);
    RecordingHost::Reset(version);
    std::mutex lock;
    vst2::AEffect* effect = iplug::CreateVST2Effect(&RecordingHost::Callback, MakeTestPlugin, lock, "Empty");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->numPrograms, 1);
    EXPECT_EQ(iplug::IPlugVST2::FromEffect(effect)->PresetAt(0)->name, "Empty");
    // An empty record shows that creation made no host call at all, not just no version query.
    EXPECT_TRUE(RecordingHost::Recorded().empty());
    Close(effect);
  }
  // The default answer is restored so later tests do not inherit the last version.
  RecordingHost::Reset();
}

TEST(Vst2Entry, RefusesWithoutAHost) {
  std::mutex lock;
  EXPECT_EQ(iplug::CreateVST2Effect(nullptr, MakeTestPlugin, lock, "Empty"), nullptr);
}

TEST(Vst2Entry, AFailedConstructionAnswersNullAndReleasesTheLock) {
  RecordingHost::Reset();
  std::mutex lock;
  EXPECT_EQ(iplug::CreateVST2Effect(&RecordingHost::Callback, FailToMake, lock, "Empty"), nullptr);
  // try_lock succeeds only if CreateVST2Effect released the mutex when the factory's exception
  // left it.
  EXPECT_TRUE(lock.try_lock());
  lock.unlock();
}

TEST(Vst2Entry, TheOnePresetHoldsTheFreshState) {
  RecordingHost::Reset();
  std::mutex lock;
  vst2::AEffect* effect = iplug::CreateVST2Effect(&RecordingHost::Callback, MakeTestPlugin, lock, "Empty");
  ASSERT_NE(effect, nullptr);
  auto* plugin = static_cast<TestVst2Plugin*>(iplug::IPlugVST2::FromEffect(effect));
  EXPECT_EQ(effect->numPrograms, 1);
  const iplug::PresetSlot* slot = plugin->PresetAt(0);
  ASSERT_NE(slot, nullptr);
  EXPECT_TRUE(slot->initialised);
  EXPECT_EQ(slot->name, "Empty");
  TestVst2Plugin fresh;
  iplug::ByteChunk expected;
  fresh.SerializeState(expected);
  // The preset chunk must equal what a plug-in built without a host serialises, so the preset
  // holds the state straight after construction.
  EXPECT_EQ(slot->chunk, expected);
  Close(effect);
}

TEST(Vst2Entry, TwoThreadsConstructOneAfterTheOther) {
  RecordingHost::Reset();
  std::mutex lock;
  // The counters are globals, so they are zeroed before the threads start.
  constructing = 0;
  mostAtOnce = 0;
  vst2::AEffect* effects[4] = {};
  std::thread threads[4];
  for (int i = 0; i < 4; ++i)
    threads[i] = std::thread(
        [&, i] { effects[i] = iplug::CreateVST2Effect(&RecordingHost::Callback, MakeSlowly, lock, "Empty"); });
  for (std::thread& thread : threads)
    thread.join();
  // A peak of 1 means the shared mutex let only one factory run at a time, even with four threads
  // started together.
  EXPECT_EQ(mostAtOnce.load(), 1);
  for (vst2::AEffect* effect : effects) {
    ASSERT_NE(effect, nullptr);
    Close(effect);
  }
}

} // namespace
