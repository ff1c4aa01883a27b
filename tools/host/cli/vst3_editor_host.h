#pragma once
// A VST3 editor view hosted on Linux: our frame around it lends a run loop, whose timers and descriptors the
// show command's loop drives; a resize the view asks for goes to our window, then back to the view (onSize).

#include <chrono>
#include <vector>

#include "framework/vst3/abi/vst3_abi.h"
#include "tools/host/cli/editor_host.h"
#include "tools/host/loader/host_object.h"
#include "tools/host/loader/vst3_plugin.h"

namespace orvane::host {

class HostRunLoop final : public HostObject<Steinberg::Linux::IRunLoop> {
public:
  Steinberg::tresult registerEventHandler(Steinberg::Linux::IEventHandler* handler, int fd) override;
  Steinberg::tresult unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
  Steinberg::tresult registerTimer(Steinberg::Linux::ITimerHandler* handler, Steinberg::uint64 milliseconds) override;
  Steinberg::tresult unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

  // The descriptors to watch, into `fds` (its memory reused).
  void Descriptors(std::vector<int>& fds) const;
  // The handlers of `fd`, and the timers that are due; each checked again before its call, since a call may
  // unregister the next one.
  void Readable(int fd);
  void RunDueTimers(std::chrono::steady_clock::time_point now);

private:
  struct Handler {
    Steinberg::Linux::IEventHandler* handler;
    int fd;
  };
  struct Timer {
    Steinberg::Linux::ITimerHandler* handler;
    std::chrono::milliseconds interval;
    std::chrono::steady_clock::time_point due;
  };
  std::vector<Handler> handlers;
  std::vector<Timer> timers;
  // Memory for the copies the calls go through, reused frame after frame.
  std::vector<Handler> handlersToCall;
  std::vector<Timer> timersToCall;
};

class HostPlugFrame final : public HostObject<Steinberg::IPlugFrame> {
public:
  HostPlugFrame(HostRunLoop& runLoop, EditorHost& editor) : runLoop(runLoop), editor(editor) {}
  // The frame also lends its run loop.
  Steinberg::tresult queryInterface(const Steinberg::TUID interfaceId, void** object) override;
  Steinberg::tresult resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

private:
  HostRunLoop& runLoop;
  EditorHost& editor;
};

class Vst3EditorHost final : public EditorHost {
public:
  // Throws HostError when the plug-in makes no editor view for X11.
  explicit Vst3EditorHost(Vst3Plugin& plugin);
  Vst3EditorHost(const Vst3EditorHost&) = delete;
  Vst3EditorHost& operator=(const Vst3EditorHost&) = delete;
  ~Vst3EditorHost() override;

  EditorSize Size() override;
  void Open(unsigned long parent) override;
  void Close() noexcept override;
  void Descriptors(std::vector<int>& fds) const override { runLoop.Descriptors(fds); }
  void Readable(int fd) override { runLoop.Readable(fd); }
  void Tick() override { runLoop.RunDueTimers(std::chrono::steady_clock::now()); }

private:
  HostRunLoop runLoop;
  HostPlugFrame frame{runLoop, *this};
  Steinberg::IPlugView* view = nullptr;
  bool attached = false;
};

} // namespace orvane::host
