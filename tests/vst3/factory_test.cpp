// The plug-in factory on its own: class records, creation and what reaches the host when creation fails.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "framework/vst3/abi/utf16.h"
#include "framework/vst3/plugin_factory.h"
#include "framework/vst3/vst3_adapter.h"
#include "probe_plug.h"

namespace {

using namespace Steinberg;

// Counts calls of the destroy callback handed to the factory; the test compares it before and
// after the last release.
int destroyedFactories = 0;
void CountDestroyed(CPluginFactory*) { ++destroyedFactories; }

// Each create function gets a record of its own, so the factory can be driven to success, to a
// thrown exception and to an allocation failure.
FUnknown* CreateProbe(void*) {
  // The cast names one interface, so the conversion to FUnknown* goes through that single base of
  // the adapter.
  return static_cast<Vst::IAudioProcessor*>(new iplug::vst3::VST3Adapter(std::make_unique<orvane::test::ProbePlug>()));
}
FUnknown* CreateThrowing(void*) { throw std::runtime_error("construction failed"); }
FUnknown* CreateOutOfMemory(void*) { throw std::bad_alloc(); }

// Only the first byte of the class id is set and the rest stay zero, so ids built from the same
// byte are equal. Calling Record(1, "Probe") again later yields the id that was registered.
PClassInfo2 Record(std::uint8_t firstByte, const char* name) {
  PClassInfo2 info{};
  info.cid[0] = static_cast<int8>(firstByte);
  info.cardinality = kManyInstances;
  std::strcpy(info.category, "Audio Module Class");
  std::strcpy(info.name, name);
  std::strcpy(info.version, "1.2.3");
  info.classFlags = Vst::kSimpleModeSupported;
  return info;
}

TEST(PluginFactory, CreatesRegisteredClassesAndRefusesOthers) {
  PFactoryInfo factoryInfo{};
  std::strcpy(factoryInfo.vendor, "Vendor");
  factoryInfo.flags = PFactoryInfo::kUnicode;
  auto* factory = new CPluginFactory(factoryInfo, &CountDestroyed);
  factory->registerClass(Record(1, "Probe"), &CreateProbe);
  factory->registerClass(Record(2, "Throws"), &CreateThrowing);
  factory->registerClass(Record(3, "NoMemory"), &CreateOutOfMemory);
  // Registration order gives the indexes: Probe is 0, Throws is 1 and NoMemory is 2.
  ASSERT_EQ(factory->countClasses(), 3);

  PFactoryInfo readBack{};
  ASSERT_EQ(factory->getFactoryInfo(&readBack), kResultOk);
  EXPECT_STREQ(readBack.vendor, "Vendor");
  PClassInfoW wide{};
  ASSERT_EQ(factory->getClassInfoUnicode(0, &wide), kResultOk);
  // Reads at most 64 code units of the wide name field.
  EXPECT_EQ(Utf16ToUtf8(wide.name, 64), "Probe");
  EXPECT_EQ(Utf16ToUtf8(wide.version, 64), "1.2.3");
  // Only the name and version are widened in the Unicode record; the category stays narrow.
  EXPECT_STREQ(wide.category, "Audio Module Class");
  PClassInfo narrow{};
  ASSERT_EQ(factory->getClassInfo(1, &narrow), kResultOk);
  EXPECT_STREQ(narrow.name, "Throws");
  // With three classes, the valid indexes are 0 to 2.
  EXPECT_EQ(factory->getClassInfo(3, &narrow), kInvalidArgument);
  EXPECT_EQ(factory->getClassInfo2(-1, nullptr), kInvalidArgument);

  const PClassInfo2 probe = Record(1, "Probe");
  void* object = nullptr;
  ASSERT_EQ(factory->createInstance(probe.cid, AsTuid(Vst::IComponent::kIid), &object), kResultOk);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(static_cast<Vst::IComponent*>(object)->release(), 0u) << "the caller holds the only reference";

  const PClassInfo2 throwing = Record(2, "Throws");
  // A non-null value before the call shows that a failed creation writes nullptr back.
  object = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->createInstance(throwing.cid, AsTuid(Vst::IComponent::kIid), &object), kInternalError);
  EXPECT_EQ(object, nullptr);
  const PClassInfo2 noMemory = Record(3, "NoMemory");
  EXPECT_EQ(factory->createInstance(noMemory.cid, AsTuid(Vst::IComponent::kIid), &object), kOutOfMemory);
  const PClassInfo2 unknown = Record(9, "Unknown");
  // An id that was never registered and an interface the class does not offer both give
  // kNoInterface.
  EXPECT_EQ(factory->createInstance(unknown.cid, AsTuid(Vst::IComponent::kIid), &object), kNoInterface);
  EXPECT_EQ(factory->createInstance(probe.cid, AsTuid(IPluginFactory::kIid), &object), kNoInterface);
  EXPECT_EQ(object, nullptr);

  void* asFactory3 = nullptr;
  ASSERT_EQ(factory->queryInterface(AsTuid(IPluginFactory3::kIid), &asFactory3), kResultOk);
  EXPECT_EQ(asFactory3, static_cast<IPluginFactory3*>(factory));
  // The reference count is 1 from new, plus 1 from queryInterface, plus 1 from TryAddRef, so only
  // the third release reaches zero and calls CountDestroyed.
  EXPECT_FALSE(factory->TryAddRef() == false);
  factory->release();
  factory->release();
  const int before = destroyedFactories;
  EXPECT_EQ(factory->release(), 0u);
  EXPECT_EQ(destroyedFactories, before + 1);
}

} // namespace
