/*
 * Keeps the factory information and registered classes and answers a host's queries for them, both
 * in the narrow form of each class entry and in one with UTF-16 text. Objects are made by the
 * registered create functions and handed out through the interface they are asked for. The
 * factory's own lifetime is an atomic reference count starting at 1: the last release deletes it,
 * and the destructor tells the module through the destroyed callback.
 */
#include "framework/vst3/plugin_factory.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "framework/text/fixed_text.h"
#include "framework/vst3/abi/utf16.h"

namespace Steinberg {

namespace {

// Both arrays share N, so the narrow text is cut to fit N UTF-16 code units with a terminating
// zero.
template <std::size_t N>
void WideFromFixed(const char8 (&source)[N], char16 (&target)[N]) noexcept {
  Utf8ToUtf16(iplug::ReadFixed(source), target, N);
}

} // namespace

CPluginFactory::CPluginFactory(const PFactoryInfo& info, DestroyedCallback destroyed) noexcept
    : factoryInfo(info), onDestroyed(destroyed) {}

CPluginFactory::~CPluginFactory() {
  if (onDestroyed != nullptr)
    onDestroyed(this);
}

void CPluginFactory::registerClass(const PClassInfo2& info, CreateFunction create) {
  classes.push_back({info, create});
}

// A failed compare_exchange_weak reloads count, so if a release reaches 0 meanwhile the loop ends
// with false; a spurious failure just retries. From 2 it yields 3 and true.
bool CPluginFactory::TryAddRef() noexcept {
  uint32 count = references.load(std::memory_order_relaxed);
  while (count > 0) {
    if (references.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel))
      return true;
  }
  return false;
}

tresult CPluginFactory::queryInterface(const TUID interfaceId, void** object) {
  if (object == nullptr)
    return kInvalidArgument;
  *object = nullptr;
  // All four identifiers yield the same pointer, as the interfaces form one chain; the added
  // reference belongs to the caller.
  if (SameId(interfaceId, FUnknown::kIid) || SameId(interfaceId, IPluginFactory::kIid) ||
      SameId(interfaceId, IPluginFactory2::kIid) || SameId(interfaceId, IPluginFactory3::kIid)) {
    *object = static_cast<IPluginFactory3*>(this);
    addRef();
    return kResultOk;
  }
  return kNoInterface;
}

uint32 CPluginFactory::addRef() { return references.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32 CPluginFactory::release() {
  // fetch_sub gives the count before the call, so from 1 it leaves 0 and deletes; only the local
  // left is read afterwards.
  const uint32 left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0)
    delete this;
  return left;
}

tresult CPluginFactory::getFactoryInfo(PFactoryInfo* info) {
  if (info == nullptr)
    return kInvalidArgument;
  *info = factoryInfo;
  return kResultOk;
}

int32 CPluginFactory::countClasses() { return static_cast<int32>(classes.size()); }

tresult CPluginFactory::getClassInfo(int32 index, PClassInfo* info) {
  if (info == nullptr || index < 0 || index >= countClasses())
    return kInvalidArgument;
  const PClassInfo2& source = classes[static_cast<std::size_t>(index)].info;
  *info = {};
  std::memcpy(info->cid, source.cid, sizeof(info->cid));
  info->cardinality = source.cardinality;
  std::memcpy(info->category, source.category, sizeof(info->category));
  std::memcpy(info->name, source.name, sizeof(info->name));
  return kResultOk;
}

tresult CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info) {
  if (info == nullptr || index < 0 || index >= countClasses())
    return kInvalidArgument;
  *info = classes[static_cast<std::size_t>(index)].info;
  return kResultOk;
}

tresult CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
  if (info == nullptr || index < 0 || index >= countClasses())
    return kInvalidArgument;
  const PClassInfo2& source = classes[static_cast<std::size_t>(index)].info;
  *info = {};
  std::memcpy(info->cid, source.cid, sizeof(info->cid));
  info->cardinality = source.cardinality;
  std::memcpy(info->category, source.category, sizeof(info->category));
  // Name, vendor and both versions become UTF-16; category and subcategories are copied narrow.
  WideFromFixed(source.name, info->name);
  info->classFlags = source.classFlags;
  std::memcpy(info->subCategories, source.subCategories, sizeof(info->subCategories));
  WideFromFixed(source.vendor, info->vendor);
  WideFromFixed(source.version, info->version);
  WideFromFixed(source.sdkVersion, info->sdkVersion);
  return kResultOk;
}

tresult CPluginFactory::createInstance(FIDString cid, FIDString interfaceId, void** object) {
  if (object == nullptr)
    return kInvalidArgument;
  *object = nullptr;
  if (cid == nullptr || interfaceId == nullptr)
    return kInvalidArgument;
  const auto match = std::find_if(classes.begin(), classes.end(), [cid](const RegisteredClass& registered) {
    // Compares as many bytes as a class id holds, read from the host's pointer.
    return std::memcmp(registered.info.cid, cid, sizeof(registered.info.cid)) == 0;
  });
  if (match == classes.end() || match->create == nullptr)
    return kNoInterface;
  FUnknown* instance = nullptr;
  try {
    instance = match->create(nullptr);
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  } catch (...) {
    return kInternalError;
  }
  if (instance == nullptr)
    return kInternalError;
  const tresult result = instance->queryInterface(interfaceId, object);
  instance->release(); // the caller's reference is the one queryInterface added
  return result;
}

// Nothing to take from the host's context yet: the plug-in opens no editor.
tresult CPluginFactory::setHostContext(FUnknown*) { return kResultOk; }

} // namespace Steinberg
