#include "vst3/vst3_factory_entry.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string_view>
#include <utility>

#include "framework/text/fixed_text.h"
#include "framework/vst3/abi/component.h"
#include "framework/vst3/plugin_factory.h"
#include "framework/vst3/vst3_adapter.h"
#include "plugin/editor_library.h"
#include "plugin/orvane_config.h"
#include "plugin/plugin_version.h"
#include "vst3/orvane_vst3.h"

namespace tes::vst3 {

using namespace Steinberg;

namespace {

void PutFourCharCode(uint8* target, std::int32_t code) noexcept {
  for (int i = 0; i < 4; ++i)
    target[i] = static_cast<uint8>(static_cast<std::uint32_t>(code) >> (24 - 8 * i));
}

// The factory hosts currently hold, or null. Guarded by FactoryMutex: a host thread asking for the
// factory and another releasing the last reference meet there, so a dying factory is never handed out.
CPluginFactory* currentFactory = nullptr;

std::mutex& FactoryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::mutex& CreationMutex() {
  static std::mutex mutex;
  return mutex;
}

void ForgetFactory(CPluginFactory* factory) {
  std::lock_guard lock(FactoryMutex());
  if (currentFactory == factory)
    currentFactory = nullptr;
}

const PClassInfo2& OrvaneClassInfo() noexcept {
  static const PClassInfo2 info = MakeClassInfo(OrvaneClassId());
  return info;
}

} // namespace

InterfaceId OrvaneClassId() noexcept {
  InterfaceId id{0x0D, 0xE7, 0xAE, 0xF2, 0xDE, 0x00, 0x4E, 0x4F};
  PutFourCharCode(id.data() + 8, kPluginMakerId);
  PutFourCharCode(id.data() + 12, kPluginUniqueId);
  return id;
}

PFactoryInfo OrvaneFactoryInfo() noexcept {
  PFactoryInfo info{};
  iplug::CopyToFixed(info.vendor, "Tessaro");
  // The maker has published no web or e-mail address: hosts show empty fields rather than a made-up one.
  iplug::CopyToFixed(info.url, "");
  iplug::CopyToFixed(info.email, "");
  info.flags = PFactoryInfo::kUnicode;
  return info;
}

PClassInfo2 MakeClassInfo(const InterfaceId& classId) noexcept {
  PClassInfo2 info{};
  std::memcpy(info.cid, classId.data(), sizeof(info.cid));
  info.cardinality = kManyInstances;
  iplug::CopyToFixed(info.category, "Audio Module Class");
  iplug::CopyToFixed(info.name, "Orvane");
  info.classFlags = Vst::kSimpleModeSupported;
  iplug::CopyToFixed(info.subCategories, "Fx");
  iplug::CopyToFixed(info.vendor, "");
  iplug::CopyToFixed(info.version, kPluginVersionText);
  iplug::CopyToFixed(info.sdkVersion, "VST 3.7.4");
  return info;
}

FUnknown* CreateInstance(void*) {
  std::lock_guard lock(CreationMutex());
  auto plugin = std::make_unique<OrvaneVst3>();
  UseEditorLibrary(*plugin);
  auto* adapter = new iplug::vst3::VST3Adapter(std::move(plugin));
  return static_cast<Vst::IAudioProcessor*>(adapter);
}

} // namespace tes::vst3

extern "C" {

Steinberg::IPluginFactory* GetPluginFactory() {
  using namespace tes::vst3;
  Steinberg::CPluginFactory* failed = nullptr;
  {
    std::lock_guard lock(FactoryMutex());
    if (currentFactory != nullptr && currentFactory->TryAddRef())
      return currentFactory;
    // None yet, or the host released the last one: a new factory with the same class record.
    auto* created = new (std::nothrow) Steinberg::CPluginFactory(OrvaneFactoryInfo(), &ForgetFactory);
    if (created == nullptr)
      return nullptr;
    try {
      created->registerClass(OrvaneClassInfo(), &CreateInstance);
      currentFactory = created;
      return created;
    } catch (...) {
      failed = created;
    }
  }
  failed->release(); // outside the lock: the destructor takes it
  return nullptr;
}

namespace {
std::mutex moduleMutex;
int moduleEntries = 0; // guarded by moduleMutex
} // namespace

bool ModuleEntry(void*) {
  std::lock_guard lock(moduleMutex);
  ++moduleEntries;
  return true;
}

bool ModuleExit() {
  // Unpaired or repeated exits do nothing: the module holds no resource that outlives its factories.
  std::lock_guard lock(moduleMutex);
  if (moduleEntries > 0)
    --moduleEntries;
  return true;
}
}
