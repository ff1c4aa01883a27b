#pragma once
// A VST3 host's frame around a view and the run loop it lends, under the test's control: registered handlers
// are called when the test says so.

#include <algorithm>
#include <atomic>
#include <vector>

#include "framework/vst3/abi/plug_view.h"

namespace tes::test {

template <class Interface>
class CountedObject : public Interface {
public:
  Steinberg::uint32 addRef() override { return ++references; }
  Steinberg::uint32 release() override { return --references; }
  std::atomic<Steinberg::uint32> references{0};
};

class FakeRunLoop final : public CountedObject<Steinberg::Linux::IRunLoop> {
public:
  Steinberg::tresult queryInterface(const Steinberg::TUID, void** object) override {
    *object = nullptr;
    return Steinberg::kNoInterface;
  }
  Steinberg::tresult registerEventHandler(Steinberg::Linux::IEventHandler* handler, int fd) override {
    handlers.push_back({handler, fd});
    Hold(handler);
    return Steinberg::kResultOk;
  }
  Steinberg::tresult unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override {
    if (std::erase_if(handlers, [&](const Handler& h) { return h.handler == handler; }) > 0)
      LetGo(handler);
    return Steinberg::kResultOk;
  }
  Steinberg::tresult registerTimer(Steinberg::Linux::ITimerHandler* handler, Steinberg::uint64 ms) override {
    if (refuseTimers)
      return Steinberg::kResultFalse;
    timers.push_back({handler, ms});
    Hold(handler);
    return Steinberg::kResultOk;
  }
  Steinberg::tresult unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override {
    if (std::erase_if(timers, [&](const Timer& t) { return t.handler == handler; }) > 0)
      LetGo(handler);
    return Steinberg::kResultOk;
  }

  // One round of the host's loop: every event handler, then every timer; one that a call before it
  // unregistered is left out.
  void Run() {
    for (const Handler handler : std::vector<Handler>(handlers))
      if (std::any_of(handlers.begin(), handlers.end(), [&](const Handler& h) { return h.handler == handler.handler; }))
        handler.handler->onFDIsSet(handler.fd);
    for (const Timer timer : std::vector<Timer>(timers))
      if (std::any_of(timers.begin(), timers.end(), [&](const Timer& t) { return t.handler == timer.handler; }))
        timer.handler->onTimer();
  }

  struct Handler {
    Steinberg::Linux::IEventHandler* handler;
    int fd;
  };
  struct Timer {
    Steinberg::Linux::ITimerHandler* handler;
    Steinberg::uint64 ms;
  };
  std::vector<Handler> handlers;
  std::vector<Timer> timers;
  bool refuseTimers = false;
  // As the reference run loop does: a reference to every registered handler until it is unregistered.
  bool holdsHandlers = false;
  // Whether unregistering dropped the last reference to an object, which then went inside the call.
  bool droppedLastReference = false;

private:
  void Hold(Steinberg::FUnknown* handler) {
    if (holdsHandlers)
      handler->addRef();
  }
  void LetGo(Steinberg::FUnknown* handler) {
    if (holdsHandlers && handler->release() == 0)
      droppedLastReference = true;
  }
};

class FakePlugFrame final : public CountedObject<Steinberg::IPlugFrame> {
public:
  Steinberg::tresult queryInterface(const Steinberg::TUID interfaceId, void** object) override {
    *object = nullptr;
    if (offerRunLoop && Steinberg::SameId(interfaceId, Steinberg::Linux::IRunLoop::kIid)) {
      runLoop.addRef();
      *object = static_cast<Steinberg::Linux::IRunLoop*>(&runLoop);
      return Steinberg::kResultOk;
    }
    return Steinberg::kNoInterface;
  }
  Steinberg::tresult resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* size) override {
    requests.push_back(*size);
    if (answerWithOnSize)
      view->onSize(size);
    return Steinberg::kResultOk;
  }

  FakeRunLoop runLoop;
  bool offerRunLoop = true;
  bool answerWithOnSize = true;
  std::vector<Steinberg::ViewRect> requests;
};

} // namespace tes::test
