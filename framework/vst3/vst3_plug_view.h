#pragma once
// The editor view a VST3 host embeds on Linux: an X11 window inside the host's ("X11EmbedWindowID"), driven
// by the run loop the host's frame lends (a 16 ms timer for frames, the X connection's descriptor for
// events). No thread of its own. The editor has a fixed size that follows its scale setting: a scale change
// asks the host with IPlugFrame::resizeView; the host cannot resize it freely. Every call comes on the host's
// UI thread; every entry point checks its arguments and catches everything.

#include <atomic>
#include <cstdint>
#include <memory>

#include "framework/plug/editor_window_port.h"
#include "framework/vst3/abi/plug_view.h"
#include "framework/vst3/iplug_vst3.h"

namespace iplug::vst3 {

class VST3Adapter;

class PlugView final : public Steinberg::IPlugView {
public:
  static constexpr Steinberg::Linux::TimerInterval kFrameIntervalMs = 16;

  // The new view holds one reference, owned by the caller, and one to `owner` (the plug-in's object), so that
  // the plug-in outlives its view. The owner hears when the view starts and stops showing the editor.
  PlugView(IPlugVST3& plug, VST3Adapter& owner);
  PlugView(const PlugView&) = delete;
  PlugView& operator=(const PlugView&) = delete;

  // FUnknown, any thread
  Steinberg::tresult queryInterface(const Steinberg::TUID interfaceId, void** object) override;
  Steinberg::uint32 addRef() override;
  Steinberg::uint32 release() override;

  // IPlugView, UI thread
  Steinberg::tresult isPlatformTypeSupported(Steinberg::FIDString type) override;
  Steinberg::tresult attached(void* parent, Steinberg::FIDString type) override;
  Steinberg::tresult removed() override;
  Steinberg::tresult onWheel(float) override { return Steinberg::kResultFalse; }
  Steinberg::tresult onKeyDown(Steinberg::char16, Steinberg::int16, Steinberg::int16) override {
    return Steinberg::kResultFalse; // keys reach our window through its own connection
  }
  Steinberg::tresult onKeyUp(Steinberg::char16, Steinberg::int16, Steinberg::int16) override {
    return Steinberg::kResultFalse;
  }
  Steinberg::tresult getSize(Steinberg::ViewRect* size) override;
  Steinberg::tresult onSize(Steinberg::ViewRect* newSize) override;
  Steinberg::tresult onFocus(Steinberg::TBool) override { return Steinberg::kResultOk; }
  Steinberg::tresult setFrame(Steinberg::IPlugFrame* frame) override;
  Steinberg::tresult canResize() override { return Steinberg::kResultFalse; }
  Steinberg::tresult checkSizeConstraint(Steinberg::ViewRect* rect) override;

  // What the run loop calls, UI thread.
  void OnConnectionReadable();
  void OnTimer();

private:
  // The run loop's handlers: the host may hold references to them, which keep the view alive.
  class EventHandler final : public Steinberg::Linux::IEventHandler {
  public:
    explicit EventHandler(PlugView& view) : view(view) {}
    Steinberg::tresult queryInterface(const Steinberg::TUID interfaceId, void** object) override;
    Steinberg::uint32 addRef() override { return view.addRef(); }
    Steinberg::uint32 release() override { return view.release(); }
    void onFDIsSet(Steinberg::Linux::FileDescriptor) override { view.OnConnectionReadable(); }

  private:
    PlugView& view;
  };
  class TimerHandler final : public Steinberg::Linux::ITimerHandler {
  public:
    explicit TimerHandler(PlugView& view) : view(view) {}
    Steinberg::tresult queryInterface(const Steinberg::TUID interfaceId, void** object) override;
    Steinberg::uint32 addRef() override { return view.addRef(); }
    Steinberg::uint32 release() override { return view.release(); }
    void onTimer() override { view.OnTimer(); }

  private:
    PlugView& view;
  };

  ~PlugView();

  // One reference to the view for as long as it lives.
  class KeepAlive {
  public:
    explicit KeepAlive(PlugView& view) noexcept : view(view) { view.addRef(); }
    ~KeepAlive() { view.release(); }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

  private:
    PlugView& view;
  };

  // Stops the run loop's calls and lets the window go (after the call in progress, if any).
  void CloseWindow() noexcept;
  // Runs `work` on the open window; closes a window that the plug-in, the host or the server closed.
  template <class Work>
  void WithWindow(Work&& work) noexcept;
  void FollowSizeChange();
  // Whether the host's container may be this size: the editor's own, the one asked for, or within the
  // plug-in's limits.
  bool EditorCanBe(std::int64_t width, std::int64_t height) const noexcept;
  igraphics::PixelSize CurrentSize() const noexcept;

  IPlugVST3& plug;
  VST3Adapter& owner;
  std::atomic<Steinberg::uint32> references{1};
  EventHandler eventHandler{*this};
  TimerHandler timerHandler{*this};
  Steinberg::IPlugFrame* frame = nullptr;            // the host's, not referenced (the host clears it)
  Steinberg::Linux::IRunLoop* runLoop = nullptr;     // referenced while attached
  std::unique_ptr<igraphics::IEditorWindow> window;  // while attached
  std::unique_ptr<igraphics::IEditorWindow> closing; // let go once the call in progress returns
  igraphics::PixelSize hostSize;                     // what the host made room for
  igraphics::PixelSize requestedSize;                // what we last asked it for
  int callDepth = 0;
};

} // namespace iplug::vst3
