/*
 * Declares what a VST3 module exports: a factory the host gets from the C entry point, asks for
 * vendor data and a class list, and uses to create instances by class id. IPluginFactory2 and
 * IPluginFactory3 extend the vtable in order, each adding slots after the last. Each level comes
 * with a wider class record: PClassInfo, PClassInfo2, then PClassInfoW. The asserts fix every size
 * and offset so the records keep the byte layout the host reads.
 */
#pragma once
// The module's plug-in factory and the records it hands out.

#include <cstddef>

#include "framework/vst3/abi/funknown.h"

namespace Steinberg {

// Character arrays of 64 + 256 + 128 = 448 bytes come before flags.
struct PFactoryInfo {
  enum FactoryFlags : int32 {
    kNoFlags = 0,
    kClassesDiscardable = 1 << 0,
    kLicenseCheck = 1 << 1,
    kComponentNonDiscardable = 1 << 3,
    kUnicode = 1 << 4,
  };
  char8 vendor[64];
  char8 url[256];
  char8 email[128];
  int32 flags;
};

// Cardinality of a class that may be instantiated any number of times.
constexpr int32 kManyInstances = 0x7FFFFFFF;

// Returned by getClassInfo for an index below countClasses(); cid is the 16 bytes createInstance
// takes back.
struct PClassInfo {
  int8 cid[16];
  int32 cardinality;
  char8 category[32];
  char8 name[64];
};

// Starts with PClassInfo's four fields at the same offsets, then adds flags and strings from
// offset 116 on.
struct PClassInfo2 {
  int8 cid[16];
  int32 cardinality;
  char8 category[32];
  char8 name[64];
  uint32 classFlags;
  char8 subCategories[128];
  char8 vendor[64];
  char8 version[64];
  char8 sdkVersion[64];
};

// The UTF-16 variant: category and sub-categories stay 8-bit.
struct PClassInfoW {
  int8 cid[16];
  int32 cardinality;
  char8 category[32];
  // 64 char16 are 128 bytes, so classFlags moves to 52 + 128 = 180.
  char16 name[64];
  uint32 classFlags;
  char8 subCategories[128];
  char16 vendor[64];
  char16 version[64];
  char16 sdkVersion[64];
};

class IPluginFactory : public FUnknown {
public:
  static constexpr InterfaceId kIid = MakeInterfaceId(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
  virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;          // slot 3
  virtual int32 countClasses() = 0;                                // slot 4
  virtual tresult getClassInfo(int32 index, PClassInfo* info) = 0; // slot 5
  // `cid` and `interfaceId` each point at 16 bytes; the new object comes back queried for `interfaceId`,
  // with one reference owned by the caller.
  virtual tresult createInstance(FIDString cid, FIDString interfaceId, void** object) = 0; // slot 6

protected:
  ~IPluginFactory() = default;
};

// getClassInfo2 takes the next slot, 7, so a host that knows only IPluginFactory still finds slots
// 3 to 6 where it expects them.
class IPluginFactory2 : public IPluginFactory {
public:
  static constexpr InterfaceId kIid = MakeInterfaceId(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
  virtual tresult getClassInfo2(int32 index, PClassInfo2* info) = 0; // slot 7

protected:
  ~IPluginFactory2() = default;
};

// Adds slots 8 and 9 after IPluginFactory2's; setHostContext gives the factory a host object.
class IPluginFactory3 : public IPluginFactory2 {
public:
  static constexpr InterfaceId kIid = MakeInterfaceId(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);
  virtual tresult getClassInfoUnicode(int32 index, PClassInfoW* info) = 0; // slot 8
  virtual tresult setHostContext(FUnknown* context) = 0;                   // slot 9

protected:
  ~IPluginFactory3() = default;
};

// Exported by the module with C linkage: the factory with one reference for the caller, or null.
using GetFactoryProc = IPluginFactory* (*)();
// Exported on Linux: called with the dlopen handle right after loading, and before unloading.
using ModuleEntryFunc = bool (*)(void* sharedLibraryHandle);
using ModuleExitFunc = bool (*)();

} // namespace Steinberg

// 64 + 256 + 128 + 4 = 452; there is no padding, as every field starts on a 4-byte boundary.
static_assert(sizeof(Steinberg::PFactoryInfo) == 452 && alignof(Steinberg::PFactoryInfo) == 4);
static_assert(offsetof(Steinberg::PFactoryInfo, vendor) == 0);
static_assert(offsetof(Steinberg::PFactoryInfo, url) == 64);
static_assert(offsetof(Steinberg::PFactoryInfo, email) == 320);
static_assert(offsetof(Steinberg::PFactoryInfo, flags) == 448);

static_assert(sizeof(Steinberg::PClassInfo) == 116 && alignof(Steinberg::PClassInfo) == 4);
static_assert(offsetof(Steinberg::PClassInfo, cid) == 0);
static_assert(offsetof(Steinberg::PClassInfo, cardinality) == 16);
static_assert(offsetof(Steinberg::PClassInfo, category) == 20);
static_assert(offsetof(Steinberg::PClassInfo, name) == 52);

// From 120, 128 bytes of sub-categories reach 248, then three 64-byte strings end at 440.
static_assert(sizeof(Steinberg::PClassInfo2) == 440 && alignof(Steinberg::PClassInfo2) == 4);
static_assert(offsetof(Steinberg::PClassInfo2, cid) == 0);
static_assert(offsetof(Steinberg::PClassInfo2, cardinality) == 16);
static_assert(offsetof(Steinberg::PClassInfo2, category) == 20);
static_assert(offsetof(Steinberg::PClassInfo2, name) == 52);
static_assert(offsetof(Steinberg::PClassInfo2, classFlags) == 116);
static_assert(offsetof(Steinberg::PClassInfo2, subCategories) == 120);
static_assert(offsetof(Steinberg::PClassInfo2, vendor) == 248);
static_assert(offsetof(Steinberg::PClassInfo2, version) == 312);
static_assert(offsetof(Steinberg::PClassInfo2, sdkVersion) == 376);

// The three char16[64] strings take 128 bytes each, starting at 312, 440 and 568 and ending at
// 696.
static_assert(sizeof(Steinberg::PClassInfoW) == 696 && alignof(Steinberg::PClassInfoW) == 4);
static_assert(offsetof(Steinberg::PClassInfoW, cid) == 0);
static_assert(offsetof(Steinberg::PClassInfoW, cardinality) == 16);
static_assert(offsetof(Steinberg::PClassInfoW, category) == 20);
static_assert(offsetof(Steinberg::PClassInfoW, name) == 52);
static_assert(offsetof(Steinberg::PClassInfoW, classFlags) == 180);
static_assert(offsetof(Steinberg::PClassInfoW, subCategories) == 184);
static_assert(offsetof(Steinberg::PClassInfoW, vendor) == 312);
static_assert(offsetof(Steinberg::PClassInfoW, version) == 440);
static_assert(offsetof(Steinberg::PClassInfoW, sdkVersion) == 568);

static_assert(Steinberg::IPluginFactory::kIid == Steinberg::InterfaceId{0x7A, 0x4D, 0x81, 0x1C, 0x52, 0x11, 0x4A, 0x1F,
                                                                        0xAE, 0xD9, 0xD2, 0xEE, 0x0B, 0x43, 0xBF,
                                                                        0x9F});
static_assert(Steinberg::IPluginFactory2::kIid == Steinberg::InterfaceId{0x00, 0x07, 0xB6, 0x50, 0xF2, 0x4B, 0x4C, 0x0B,
                                                                         0xA4, 0x64, 0xED, 0xB9, 0xF0, 0x0B, 0x2A,
                                                                         0xBB});
static_assert(Steinberg::IPluginFactory3::kIid == Steinberg::InterfaceId{0x45, 0x55, 0xA2, 0xAB, 0xC1, 0x23, 0x4E, 0x57,
                                                                         0x9B, 0x12, 0x29, 0x10, 0x36, 0x87, 0x89,
                                                                         0x31});
