// Vtable slot of every declared interface method, read from the Itanium pointer-to-member representation
// (for a virtual function: 1 + the byte offset of its vtable entry). A method declared out of order, or a
// virtual destructor slipping into an interface, moves these numbers.

#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "framework/vst3/abi/vst3_abi.h"

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Copies the member pointer's bytes into a pointer/adjustment pair. For a virtual function the
// pointer word is 1 plus the byte offset of the vtable entry. Example with 8-byte pointers: slot 3
// is stored as 1 + 24 = 25; 25 % 8 is 1, and (25 - 1) / 8 gives back 3.
template <class MemberFunction>
std::ptrdiff_t SlotOf(MemberFunction function) {
  struct Representation {
    std::uintptr_t pointer;
    std::ptrdiff_t adjustment;
  } representation{};
  // Compilation fails unless the member pointer is exactly two words, the layout this decoding
  // relies on.
  static_assert(sizeof(function) == sizeof(representation));
  std::memcpy(&representation, &function, sizeof(representation));
  // A non-virtual member holds a function address instead of a tagged offset, so the remainder 1
  // is what marks a virtual one.
  EXPECT_EQ(representation.pointer % sizeof(void*), 1u) << "not a virtual function";
  return static_cast<std::ptrdiff_t>((representation.pointer - 1) / sizeof(void*));
}

// A derived interface continues numbering after its base. FUnknown takes slots 0–2, IPluginBase
// adds 3–4, and IComponent and IEditController begin at 5.
TEST(Vst3Abi, PlugInSideSlots) {
  EXPECT_EQ(SlotOf(&FUnknown::queryInterface), 0);
  EXPECT_EQ(SlotOf(&FUnknown::addRef), 1);
  EXPECT_EQ(SlotOf(&FUnknown::release), 2);
  EXPECT_EQ(SlotOf(&IPluginBase::initialize), 3);
  EXPECT_EQ(SlotOf(&IPluginBase::terminate), 4);

  // IPluginFactory sits directly on FUnknown and starts at 3. IPluginFactory2 adds one slot at 7,
  // and IPluginFactory3 continues at 8 and 9.
  EXPECT_EQ(SlotOf(&IPluginFactory::getFactoryInfo), 3);
  EXPECT_EQ(SlotOf(&IPluginFactory::countClasses), 4);
  EXPECT_EQ(SlotOf(&IPluginFactory::getClassInfo), 5);
  EXPECT_EQ(SlotOf(&IPluginFactory::createInstance), 6);
  EXPECT_EQ(SlotOf(&IPluginFactory2::getClassInfo2), 7);
  EXPECT_EQ(SlotOf(&IPluginFactory3::getClassInfoUnicode), 8);
  EXPECT_EQ(SlotOf(&IPluginFactory3::setHostContext), 9);

  EXPECT_EQ(SlotOf(&IComponent::getControllerClassId), 5);
  EXPECT_EQ(SlotOf(&IComponent::setIoMode), 6);
  EXPECT_EQ(SlotOf(&IComponent::getBusCount), 7);
  EXPECT_EQ(SlotOf(&IComponent::getBusInfo), 8);
  EXPECT_EQ(SlotOf(&IComponent::getRoutingInfo), 9);
  EXPECT_EQ(SlotOf(&IComponent::activateBus), 10);
  EXPECT_EQ(SlotOf(&IComponent::setActive), 11);
  EXPECT_EQ(SlotOf(&IComponent::setState), 12);
  EXPECT_EQ(SlotOf(&IComponent::getState), 13);

  // Starting at 3 shows IAudioProcessor derives from FUnknown alone, not from IPluginBase.
  EXPECT_EQ(SlotOf(&IAudioProcessor::setBusArrangements), 3);
  EXPECT_EQ(SlotOf(&IAudioProcessor::getBusArrangement), 4);
  EXPECT_EQ(SlotOf(&IAudioProcessor::canProcessSampleSize), 5);
  EXPECT_EQ(SlotOf(&IAudioProcessor::getLatencySamples), 6);
  EXPECT_EQ(SlotOf(&IAudioProcessor::setupProcessing), 7);
  EXPECT_EQ(SlotOf(&IAudioProcessor::setProcessing), 8);
  EXPECT_EQ(SlotOf(&IAudioProcessor::process), 9);
  EXPECT_EQ(SlotOf(&IAudioProcessor::getTailSamples), 10);
  EXPECT_EQ(SlotOf(&IProcessContextRequirements::getProcessContextRequirements), 3);

  EXPECT_EQ(SlotOf(&IEditController::setComponentState), 5);
  EXPECT_EQ(SlotOf(&IEditController::setControllerState), 6);
  EXPECT_EQ(SlotOf(&IEditController::getControllerState), 7);
  EXPECT_EQ(SlotOf(&IEditController::getParameterCount), 8);
  EXPECT_EQ(SlotOf(&IEditController::getParameterInfo), 9);
  EXPECT_EQ(SlotOf(&IEditController::getParamStringByValue), 10);
  EXPECT_EQ(SlotOf(&IEditController::getParamValueByString), 11);
  EXPECT_EQ(SlotOf(&IEditController::normalizedParamToPlain), 12);
  EXPECT_EQ(SlotOf(&IEditController::plainParamToNormalized), 13);
  EXPECT_EQ(SlotOf(&IEditController::getParamNormalized), 14);
  EXPECT_EQ(SlotOf(&IEditController::setParamNormalized), 15);
  EXPECT_EQ(SlotOf(&IEditController::setComponentHandler), 16);
  EXPECT_EQ(SlotOf(&IEditController::createView), 17);
  // IEditController2 restarts at 3, so it does not extend IEditController.
  EXPECT_EQ(SlotOf(&IEditController2::setKnobMode), 3);
  EXPECT_EQ(SlotOf(&IEditController2::openHelp), 4);
  EXPECT_EQ(SlotOf(&IEditController2::openAboutBox), 5);

  EXPECT_EQ(SlotOf(&IPlugView::isPlatformTypeSupported), 3);
  EXPECT_EQ(SlotOf(&IPlugView::attached), 4);
  EXPECT_EQ(SlotOf(&IPlugView::removed), 5);
  EXPECT_EQ(SlotOf(&IPlugView::onWheel), 6);
  EXPECT_EQ(SlotOf(&IPlugView::onKeyDown), 7);
  EXPECT_EQ(SlotOf(&IPlugView::onKeyUp), 8);
  EXPECT_EQ(SlotOf(&IPlugView::getSize), 9);
  EXPECT_EQ(SlotOf(&IPlugView::onSize), 10);
  EXPECT_EQ(SlotOf(&IPlugView::onFocus), 11);
  EXPECT_EQ(SlotOf(&IPlugView::setFrame), 12);
  EXPECT_EQ(SlotOf(&IPlugView::canResize), 13);
  EXPECT_EQ(SlotOf(&IPlugView::checkSizeConstraint), 14);
  // Each of these single-method interfaces puts its one method at slot 3, right after FUnknown's
  // three.
  EXPECT_EQ(SlotOf(&IPlugViewContentScaleSupport::setContentScaleFactor), 3);
  EXPECT_EQ(SlotOf(&Linux::IEventHandler::onFDIsSet), 3);
  EXPECT_EQ(SlotOf(&Linux::ITimerHandler::onTimer), 3);
  EXPECT_EQ(SlotOf(&IContextMenuTarget::executeMenuItem), 3);
}

// Every host-side interface here begins at slot 3. IComponentHandler2 and IComponentHandler3 start
// at 3 too, so neither extends IComponentHandler.
TEST(Vst3Abi, HostSideSlots) {
  EXPECT_EQ(SlotOf(&IHostApplication::getName), 3);
  EXPECT_EQ(SlotOf(&IHostApplication::createInstance), 4);
  EXPECT_EQ(SlotOf(&IComponentHandler::beginEdit), 3);
  EXPECT_EQ(SlotOf(&IComponentHandler::performEdit), 4);
  EXPECT_EQ(SlotOf(&IComponentHandler::endEdit), 5);
  EXPECT_EQ(SlotOf(&IComponentHandler::restartComponent), 6);
  EXPECT_EQ(SlotOf(&IComponentHandler2::setDirty), 3);
  EXPECT_EQ(SlotOf(&IComponentHandler2::requestOpenEditor), 4);
  EXPECT_EQ(SlotOf(&IComponentHandler2::startGroupEdit), 5);
  EXPECT_EQ(SlotOf(&IComponentHandler2::finishGroupEdit), 6);
  EXPECT_EQ(SlotOf(&IComponentHandler3::createContextMenu), 3);
  EXPECT_EQ(SlotOf(&IContextMenu::getItemCount), 3);
  EXPECT_EQ(SlotOf(&IContextMenu::getItem), 4);
  EXPECT_EQ(SlotOf(&IContextMenu::addItem), 5);
  EXPECT_EQ(SlotOf(&IContextMenu::removeItem), 6);
  EXPECT_EQ(SlotOf(&IContextMenu::popup), 7);
  EXPECT_EQ(SlotOf(&IBStream::read), 3);
  EXPECT_EQ(SlotOf(&IBStream::write), 4);
  EXPECT_EQ(SlotOf(&IBStream::seek), 5);
  EXPECT_EQ(SlotOf(&IBStream::tell), 6);
  EXPECT_EQ(SlotOf(&IParameterChanges::getParameterCount), 3);
  EXPECT_EQ(SlotOf(&IParameterChanges::getParameterData), 4);
  EXPECT_EQ(SlotOf(&IParameterChanges::addParameterData), 5);
  EXPECT_EQ(SlotOf(&IParamValueQueue::getParameterId), 3);
  EXPECT_EQ(SlotOf(&IParamValueQueue::getPointCount), 4);
  EXPECT_EQ(SlotOf(&IParamValueQueue::getPoint), 5);
  EXPECT_EQ(SlotOf(&IParamValueQueue::addPoint), 6);
  EXPECT_EQ(SlotOf(&IEventList::getEventCount), 3);
  EXPECT_EQ(SlotOf(&IEventList::getEvent), 4);
  EXPECT_EQ(SlotOf(&IEventList::addEvent), 5);
  EXPECT_EQ(SlotOf(&IPlugFrame::resizeView), 3);
  EXPECT_EQ(SlotOf(&Linux::IRunLoop::registerEventHandler), 3);
  EXPECT_EQ(SlotOf(&Linux::IRunLoop::unregisterEventHandler), 4);
  EXPECT_EQ(SlotOf(&Linux::IRunLoop::registerTimer), 5);
  EXPECT_EQ(SlotOf(&Linux::IRunLoop::unregisterTimer), 6);
}

// Each 32-bit argument is laid out most significant byte first. 0x01020304 … 0x0D0E0F10 therefore
// gives bytes 1 to 16 in order.
TEST(Vst3Abi, IdentifierBytesFollowTheNumbersMostSignificantFirst) {
  const InterfaceId id = MakeInterfaceId(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10);
  for (std::size_t i = 0; i < id.size(); ++i)
    EXPECT_EQ(id[i], i + 1);
  EXPECT_TRUE(SameId(AsTuid(IComponent::kIid), IComponent::kIid));
  EXPECT_FALSE(SameId(AsTuid(IComponent::kIid), IEditController::kIid));
  // A null identifier never matches.
  EXPECT_FALSE(SameId(nullptr, FUnknown::kIid));
}

} // namespace
