#pragma once
// The module's plug-in factory: factory information and a list of registered classes, each with the
// function that creates its objects. Hosts query it as IPluginFactory, 2 and 3 (one object, one chain).

#include <atomic>
#include <vector>

#include "framework/vst3/abi/factory.h"

namespace Steinberg {

class CPluginFactory final : public IPluginFactory3 {
public:
  // Makes one object of a class; returns it with one reference, or throws.
  using CreateFunction = FUnknown* (*)(void* context);
  // Called from the destructor, so that the module can forget a factory the host has released.
  using DestroyedCallback = void (*)(CPluginFactory* factory);

  // The new factory holds one reference, owned by the caller.
  CPluginFactory(const PFactoryInfo& info, DestroyedCallback onDestroyed) noexcept;
  CPluginFactory(const CPluginFactory&) = delete;
  CPluginFactory& operator=(const CPluginFactory&) = delete;

  // host thread, before the factory is handed out. Throws std::bad_alloc.
  void registerClass(const PClassInfo2& info, CreateFunction create);
  // Adds a reference unless the count has already fallen to 0 (the factory is being destroyed).
  bool TryAddRef() noexcept;

  tresult queryInterface(const TUID interfaceId, void** object) override;
  uint32 addRef() override;
  uint32 release() override;

  tresult getFactoryInfo(PFactoryInfo* info) override;
  int32 countClasses() override;
  tresult getClassInfo(int32 index, PClassInfo* info) override;
  // Unknown class or interface: *object = null and kNoInterface. A creation that throws answers
  // kOutOfMemory or kInternalError: nothing thrown reaches the host.
  tresult createInstance(FIDString cid, FIDString interfaceId, void** object) override;
  tresult getClassInfo2(int32 index, PClassInfo2* info) override;
  tresult getClassInfoUnicode(int32 index, PClassInfoW* info) override;
  tresult setHostContext(FUnknown* context) override;

private:
  ~CPluginFactory();

  struct RegisteredClass {
    PClassInfo2 info;
    CreateFunction create;
  };

  PFactoryInfo factoryInfo;
  DestroyedCallback onDestroyed;
  std::vector<RegisteredClass> classes;
  std::atomic<uint32> references{1};
};

} // namespace Steinberg
