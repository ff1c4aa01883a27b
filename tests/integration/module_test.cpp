// The module's factory and class record, as a host reads them after dlopen.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <thread>
#include <vector>

#include "framework/vst3/abi/utf16.h"
#include "framework/vst3/abi/vst3_abi.h"
#include "orvane_bundle.h"
#include "tools/host/loader/vst3_module.h"
#include "tools/host/loader/vst3_plugin.h"

namespace {

using namespace Steinberg;
using orvane::host::Vst3ClassInfo;
using orvane::host::Vst3Module;
using orvane::host::Vst3Plugin;

// Given the bundle folder instead of the shared object, the module must resolve to the same file
// that OrvaneModulePath names, three levels below that folder.
TEST(OrvaneModule, LoadsFromTheBundleFolder) {
  Vst3Module module(orvane::test::OrvaneBundlePath());
  EXPECT_EQ(module.ModulePath(), orvane::test::OrvaneModulePath());
  EXPECT_NE(module.Factory3(), nullptr) << "hosts prefer the Unicode class information";
}

// The factory reports one class, and each field of its record is compared with what the build
// declares; the same class is then read through both the Unicode and the narrow getClassInfo so
// the two views are seen to agree.
TEST(OrvaneModule, FactoryInformationAndTheOneClassRecord) {
  Vst3Module module(orvane::test::OrvaneModulePath());
  const auto factory = module.FactoryInfo();
  EXPECT_EQ(factory.vendor, "Tessaro");
  EXPECT_EQ(factory.url, "") << "no placeholder address";
  EXPECT_EQ(factory.email, "");
  EXPECT_EQ(factory.flags, PFactoryInfo::kUnicode);

  const std::vector<Vst3ClassInfo> classes = module.Classes();
  ASSERT_EQ(classes.size(), 1u);
  const Vst3ClassInfo& info = classes[0];
  const InterfaceId expectedId{0x0D, 0xE7, 0xAE, 0xF2, 0xDE, 0x00, 0x4E, 0x4F, 'T', 's', 'r', 'o', 'O', 'r', 'v', 'n'};
  EXPECT_EQ(info.cid, expectedId) << "the identifier ends with the maker code Tsro and the plug-in code Orvn";
  EXPECT_EQ(info.cardinality, kManyInstances);
  EXPECT_EQ(info.category, "Audio Module Class");
  EXPECT_EQ(info.name, "Orvane");
  EXPECT_EQ(info.classFlags, static_cast<uint32>(Vst::kSimpleModeSupported));
  EXPECT_EQ(info.subCategories, "Fx");
  EXPECT_EQ(info.vendor, "");
  EXPECT_EQ(info.version, "1.0.1");
  EXPECT_EQ(info.sdkVersion, "VST 3.7.4");

  PClassInfoW wide{};
  ASSERT_EQ(module.Factory3()->getClassInfoUnicode(0, &wide), kResultOk);
  // The limit of 64 keeps each conversion inside the fixed-size name, version and SDK fields of
  // the Unicode record.
  EXPECT_EQ(Utf16ToUtf8(wide.name, 64), "Orvane");
  EXPECT_EQ(Utf16ToUtf8(wide.version, 64), "1.0.1");
  EXPECT_EQ(Utf16ToUtf8(wide.sdkVersion, 64), "VST 3.7.4");
  PClassInfo narrow{};
  ASSERT_EQ(module.Factory()->getClassInfo(0, &narrow), kResultOk);
  EXPECT_STREQ(narrow.name, "Orvane");
  // Index 1 lies past the single class, so the factory must answer kInvalidArgument instead of
  // filling the record.
  EXPECT_EQ(module.Factory()->getClassInfo(1, &narrow), kInvalidArgument);
}

TEST(OrvaneModule, EveryCallHandsOutTheSameFactoryWithOneMoreReference) {
  Vst3Module module(orvane::test::OrvaneModulePath());
  const GetFactoryProc entry = module.GetFactoryEntry();
  IPluginFactory* first = entry();
  IPluginFactory* second = entry();
  EXPECT_EQ(first, module.Factory());
  EXPECT_EQ(second, first);
  // addRef returns the new count, so withBoth counts both entry() references plus this one and
  // becomes the baseline for the check below.
  const uint32 withBoth = first->addRef();
  first->release();
  second->release();
  // Three releases since withBoth was taken and one addRef leave the count one lower: if withBoth
  // is 4, the count is back to 3 here.
  EXPECT_EQ(first->addRef(), withBoth - 1);
  // These two releases undo the addRef just made and the remaining entry() reference, leaving only
  // what was held before the test's calls.
  first->release();
  first->release();
}

// With the module's own reference dropped by ReleaseFactory, the same entry point must build a new
// factory that still describes the same class.
TEST(OrvaneModule, AFactoryAskedForAfterTheLastReleaseIsNewWithTheSameClass) {
  Vst3Module module(orvane::test::OrvaneModulePath());
  const std::vector<Vst3ClassInfo> before = module.Classes();
  const GetFactoryProc entry = module.GetFactoryEntry();
  module.ReleaseFactory();
  IPluginFactory* fresh = entry();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->addRef(), 2u) << "a new factory: the caller's reference and this one";
  fresh->release();
  ASSERT_EQ(fresh->countClasses(), 1);
  PClassInfo info{};
  ASSERT_EQ(fresh->getClassInfo(0, &info), kResultOk);
  // The 16 identifier bytes match those recorded before the release, so the rebuilt factory offers
  // the same class.
  EXPECT_EQ(std::memcmp(info.cid, before[0].cid.data(), 16), 0);
  EXPECT_STREQ(info.name, "Orvane");
  // The caller's reference from entry() is the last one, so releasing it brings the count to zero.
  EXPECT_EQ(fresh->release(), 0u);
}

TEST(OrvaneModule, UnknownClassesAndInterfacesAreRefused) {
  Vst3Module module(orvane::test::OrvaneModulePath());
  const InterfaceId wrongClass{};
  // A non-null dummy lets the test see that a refused createInstance writes nullptr through the
  // out-pointer.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(module.Factory()->createInstance(reinterpret_cast<const char*>(wrongClass.data()),
                                             AsTuid(Vst::IComponent::kIid), &object),
            kNoInterface);
  EXPECT_EQ(object, nullptr);
  // A known class asked for an interface it does not implement is refused the same way, and a null
  // out-pointer is kInvalidArgument.
  const Vst3ClassInfo orvane = module.FirstAudioModuleClass();
  EXPECT_EQ(module.Factory()->createInstance(reinterpret_cast<const char*>(orvane.cid.data()),
                                             AsTuid(IPluginFactory::kIid), &object),
            kNoInterface);
  EXPECT_EQ(module.Factory()->createInstance(reinterpret_cast<const char*>(orvane.cid.data()),
                                             AsTuid(Vst::IComponent::kIid), nullptr),
            kInvalidArgument);
}

TEST(OrvaneModule, TwoThreadsCreatingInstancesAtOnceEachGetAWorkingPlugIn) {
  Vst3Module module(orvane::test::OrvaneModulePath());
  const Vst3ClassInfo orvane = module.FirstAudioModuleClass();
  constexpr int kThreads = 2;
  constexpr int kPerThread = 3;
  std::array<std::vector<Vst::IComponent*>, kThreads> made;
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        void* object = nullptr;
        if (module.Factory()->createInstance(reinterpret_cast<const char*>(orvane.cid.data()),
                                             AsTuid(Vst::IComponent::kIid), &object) == kResultOk) {
          // Each thread appends only to its own vector, so the factory under test is the only
          // thing the threads share.
          made[static_cast<std::size_t>(t)].push_back(static_cast<Vst::IComponent*>(object));
        }
      }
    });
  }
  for (auto& thread : threads)
    thread.join();
  std::vector<Vst::IComponent*> all;
  for (const auto& list : made)
    all.insert(all.end(), list.begin(), list.end());
  ASSERT_EQ(all.size(), static_cast<std::size_t>(kThreads * kPerThread));
  for (Vst::IComponent* component : all) {
    // A count of one shows no two calls returned the same instance; getBusCount shows each one
    // works, and release reaching zero shows the test held its only reference.
    EXPECT_EQ(std::count(all.begin(), all.end(), component), 1);
    EXPECT_EQ(component->getBusCount(Vst::kAudio, Vst::kInput), 1);
    EXPECT_EQ(component->release(), 0u);
  }
}

// Both objects share one loaded module and therefore one factory, and destroying the inner one
// must leave the outer one able to use it.
TEST(OrvaneModule, ModuleEntryAndExitNestAndRepeat) {
  Vst3Module outer(orvane::test::OrvaneModulePath());
  {
    Vst3Module inner(orvane::test::OrvaneModulePath()); // a second ModuleEntry on the same loaded module
    EXPECT_EQ(inner.Factory(), outer.Factory());
  }
  EXPECT_EQ(outer.Factory()->countClasses(), 1) << "the inner ModuleExit left the module working";
}

} // namespace
