// The VST3 editor view as hosts drive it: sizes, the frame's run loop, attaching and removing, and ends that
// come from the host or the plug-in. Attaching needs a private X server.

#include "framework/vst3/vst3_adapter.h"

#include "tests/editor/fake_plug_frame.h"
#include "tests/editor/window_test_layout.h"
#include "tests/editor/x11_test_host.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>

namespace {

using namespace Steinberg;
using tes::test::FakePlugFrame;
using tes::test::HostWindow;
using tes::test::TestEditor;

class EditorPlugin final : public iplug::IPlugVST3, public TestEditor {
public:
  static iplug::PluginConfig Config(bool hasEditor) {
    iplug::PluginConfig config;
    config.paramCount = 2;
    config.pluginName = "Test";
    config.hasEditor = hasEditor;
    config.editorWidth = kWidth;
    config.editorHeight = kHeight;
    return config;
  }
  EditorPlugin(bool* destroyed, bool hasEditor = true)
      : iplug::IPlugAPIBase(Config(hasEditor)), iplug::IPlugProcessor(Config(hasEditor)), IPlugVST3(Config(hasEditor)),
        destroyed(destroyed) {
    ParamAt(0)->Define("gain", 0.0, -20.0, 20.0, 0.1, "dB");
    ParamAt(1)->Define("other", 0.0, 0.0, 1.0, 0.01, "");
    Install(*this);
  }
  EditorPlugin(const EditorPlugin&) = delete;
  EditorPlugin& operator=(const EditorPlugin&) = delete;
  ~EditorPlugin() override {
    if (destroyed)
      *destroyed = true;
  }
  void ProcessBlock(double**, double**, int) noexcept override {}

private:
  bool* destroyed;
};

using Edges = std::array<int32, 4>; // left, top, right, bottom
Edges Rect(int width, int height) { return Edges{0, 0, width, height}; }
Edges EdgesOf(const ViewRect& r) { return Edges{r.left, r.top, r.right, r.bottom}; }

class Vst3ViewTest : public ::testing::Test {
protected:
  Vst3ViewTest() {
    auto made = std::make_unique<EditorPlugin>(&pluginDestroyed);
    plugin = made.get();
    adapter = new iplug::vst3::VST3Adapter(std::move(made));
    adapter->initialize(nullptr);
  }
  Vst3ViewTest(const Vst3ViewTest&) = delete;
  Vst3ViewTest& operator=(const Vst3ViewTest&) = delete;
  ~Vst3ViewTest() override {
    if (adapter)
      Release();
  }
  void Release() {
    adapter->terminate();
    adapter->release();
    adapter = nullptr;
  }
  IPlugView* MakeView() { return static_cast<Vst::IEditController*>(adapter)->createView(Vst::kEditorViewType); }
  void* Parent() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(host->Id())); }
  // Attaches `view` to the host window through `frame` and runs the loop until the window is on screen.
  void AttachShown(IPlugView& view) {
    view.setFrame(&frame);
    ASSERT_EQ(view.attached(Parent(), kPlatformTypeX11EmbedWindowID), kResultOk);
    ASSERT_TRUE(Run([&] { return host->Child() != 0 && host->Viewable(host->Child()); }));
  }
  bool Run(const std::function<bool()>& condition) {
    const int fd = frame.runLoop.handlers.empty() ? -1 : frame.runLoop.handlers[0].fd;
    return tes::test::PumpUntil(
        fd, [&] { frame.runLoop.Run(); }, condition);
  }

  bool pluginDestroyed = false;
  EditorPlugin* plugin = nullptr;
  iplug::vst3::VST3Adapter* adapter = nullptr;
  FakePlugFrame frame;
  std::unique_ptr<HostWindow> host;
};

TEST_F(Vst3ViewTest, OnlyTheEditorViewIsMadeAndOnlyWhenThePluginHasOne) {
  auto* controller = static_cast<Vst::IEditController*>(adapter);
  for (FIDString name : {"editor", static_cast<const char*>(nullptr)}) {
    IPlugView* view = controller->createView(name);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->release(), 0u);
  }
  EXPECT_EQ(controller->createView("parameters"), nullptr);
  plugin->makeGraphicsFunc = nullptr;
  plugin->openWindowFunc = nullptr;
  EXPECT_EQ(controller->createView("editor"), nullptr);

  bool destroyed = false;
  auto* without = new iplug::vst3::VST3Adapter(std::make_unique<EditorPlugin>(&destroyed, false));
  EXPECT_EQ(static_cast<Vst::IEditController*>(without)->createView("editor"), nullptr);
  without->release();
  EXPECT_TRUE(destroyed);
}

TEST_F(Vst3ViewTest, BeforeAttachingTheViewAnswersItsSizeAndRefusesWhatItCannotDo) {
  IPlugView* view = MakeView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
  for (FIDString other : {"HWND", "NSView", static_cast<const char*>(nullptr)})
    EXPECT_EQ(view->isPlatformTypeSupported(other), kResultFalse);
  ViewRect size{};
  EXPECT_EQ(view->getSize(&size), kResultOk);
  EXPECT_EQ(EdgesOf(size), Rect(200, 100));
  EXPECT_EQ(view->canResize(), kResultFalse);
  ViewRect wanted{10, 20, 500, 500};
  EXPECT_EQ(view->checkSizeConstraint(&wanted), kResultTrue);
  EXPECT_EQ(EdgesOf(wanted), (Edges{10, 20, 210, 120}));
  for (tresult answer : {view->getSize(nullptr), view->onSize(nullptr), view->checkSizeConstraint(nullptr)})
    EXPECT_EQ(answer, kInvalidArgument);
  EXPECT_EQ(view->onWheel(1.f), kResultFalse);
  EXPECT_EQ(view->onKeyDown(u'a', 0, 0), kResultFalse);
  EXPECT_EQ(view->onFocus(1), kResultOk);

  void* parent = reinterpret_cast<void*>(std::uintptr_t{0x1234});
  EXPECT_EQ(view->attached(parent, "HWND"), kInvalidArgument);
  EXPECT_EQ(view->attached(nullptr, kPlatformTypeX11EmbedWindowID), kInvalidArgument);
  EXPECT_EQ(view->attached(parent, kPlatformTypeX11EmbedWindowID), kResultFalse); // no frame yet
  frame.offerRunLoop = false;
  view->setFrame(&frame);
  EXPECT_EQ(view->attached(parent, kPlatformTypeX11EmbedWindowID), kResultFalse); // no run loop
  EXPECT_EQ(plugin->made, 0);
  EXPECT_EQ(view->removed(), kResultOk);
  view->setFrame(nullptr);
  EXPECT_EQ(view->release(), 0u);
}

TEST_F(Vst3ViewTest, TheHostsRunLoopDrivesFramesAndEvents) {
  ORVANE_NEEDS_X_SERVER();
  host = std::make_unique<HostWindow>();
  IPlugView* view = MakeView();
  AttachShown(*view);
  ASSERT_EQ(frame.runLoop.handlers.size(), 1u);
  ASSERT_EQ(frame.runLoop.timers.size(), 1u);
  EXPECT_EQ(frame.runLoop.timers[0].ms, 16u);
  EXPECT_GE(frame.runLoop.references.load(), 1u); // the view holds the loop while attached
  ASSERT_NE(plugin->Graphics(), nullptr);
  EXPECT_TRUE(Run([&] { return tes::test::PixelsDifferingFromImage(*host, host->Child(), *plugin->Graphics()) == 0; }));
  host->Press(host->Child(), 20, 20, 1000);
  host->Release(host->Child(), 20, 20, 1030);
  EXPECT_TRUE(Run([&] { return plugin->probe->calls.back() == "up"; }));

  EXPECT_EQ(view->removed(), kResultOk);
  EXPECT_TRUE(frame.runLoop.handlers.empty());
  EXPECT_TRUE(frame.runLoop.timers.empty());
  EXPECT_EQ(frame.runLoop.references.load(), 0u);
  EXPECT_EQ(plugin->Graphics(), nullptr);
  EXPECT_TRUE(tes::test::PumpUntil(
      -1, [] {}, [&] { return host->Child() == 0; }));
  view->setFrame(nullptr);
  EXPECT_EQ(view->release(), 0u);
}

TEST_F(Vst3ViewTest, AScaleChangeAsksTheHostToResize) {
  ORVANE_NEEDS_X_SERVER();
  host = std::make_unique<HostWindow>();
  IPlugView* view = MakeView();
  ViewRect size{};
  view->getSize(&size);
  AttachShown(*view);
  EXPECT_TRUE(frame.requests.empty()); // it opened at the size the host made room for

  frame.answerWithOnSize = false;
  plugin->Graphics()->Resize(200, 100, 1.5f);
  frame.runLoop.Run();
  ASSERT_EQ(frame.requests.size(), 1u);
  EXPECT_EQ(EdgesOf(frame.requests[0]), Rect(300, 150));
  view->getSize(&size);
  EXPECT_EQ(EdgesOf(size), Rect(200, 100)); // until the host calls onSize
  frame.runLoop.Run();
  EXPECT_EQ(frame.requests.size(), 1u); // asked once

  frame.answerWithOnSize = true;
  plugin->Graphics()->Resize(200, 100, 0.75f);
  frame.runLoop.Run();
  ASSERT_EQ(frame.requests.size(), 2u);
  view->getSize(&size);
  EXPECT_EQ(EdgesOf(size), Rect(150, 75));
  EXPECT_TRUE(Run([&] { return host->SizeOf(host->Child()) == std::make_pair(150, 75); }));

  view->removed();
  view->release();
  // The next view opens at the last size.
  IPlugView* next = MakeView();
  next->getSize(&size);
  EXPECT_EQ(EdgesOf(size), Rect(150, 75));
  next->release();
}

TEST_F(Vst3ViewTest, OneEditorAtATime) {
  ORVANE_NEEDS_X_SERVER();
  host = std::make_unique<HostWindow>();
  IPlugView* first = MakeView();
  AttachShown(*first);
  EXPECT_EQ(first->attached(Parent(), kPlatformTypeX11EmbedWindowID), kResultFalse);
  IPlugView* second = MakeView();
  second->setFrame(&frame);
  EXPECT_EQ(second->attached(Parent(), kPlatformTypeX11EmbedWindowID), kResultFalse);
  EXPECT_EQ(frame.runLoop.timers.size(), 1u);
  EXPECT_EQ(plugin->made, 1);
  second->release();
  first->removed();
  first->release();
}

TEST_F(Vst3ViewTest, ThePluginEndingUnderAnOpenViewLeavesNothingBehind) {
  ORVANE_NEEDS_X_SERVER();
  host = std::make_unique<HostWindow>();
  IPlugView* view = MakeView();
  AttachShown(*view);
  // A host that terminates and lets go of the plug-in while its view is still attached.
  Release();
  EXPECT_FALSE(pluginDestroyed); // the view keeps it
  frame.runLoop.Run();
  EXPECT_TRUE(frame.runLoop.handlers.empty()); // the closed editor stopped the loop's calls
  EXPECT_TRUE(frame.runLoop.timers.empty());
  EXPECT_TRUE(tes::test::PumpUntil(
      -1, [] {}, [&] { return host->Child() == 0; }));
  EXPECT_EQ(view->removed(), kResultOk);
  EXPECT_EQ(view->release(), 0u);
  EXPECT_TRUE(pluginDestroyed);
}

// Hosts may let go of the view without removed() while their run loop still holds its handlers; the window
// then ends inside one of the view's own calls (its parent destroyed, or the plug-in terminated), whose
// unregistering drops the last references. The view lives until that call is done, then goes.
TEST_F(Vst3ViewTest, AViewTheHostLetGoOfOutlivesTheCallThatEndsIt) {
  ORVANE_NEEDS_X_SERVER();
  for (const bool terminated : {false, true}) {
    SCOPED_TRACE(terminated ? "the plug-in terminated" : "the parent destroyed");
    if (!adapter) {
      auto made = std::make_unique<EditorPlugin>(&pluginDestroyed);
      plugin = made.get();
      adapter = new iplug::vst3::VST3Adapter(std::move(made));
      adapter->initialize(nullptr);
    }
    host = std::make_unique<HostWindow>();
    frame.runLoop.holdsHandlers = true;
    frame.runLoop.droppedLastReference = false;
    IPlugView* view = MakeView();
    AttachShown(*view);
    EXPECT_EQ(view->release(), 2u); // the loop's references to the event handler and the timer
    if (terminated) {
      Release();
    } else {
      host->Destroy();
    }
    EXPECT_TRUE(Run([&] { return frame.runLoop.timers.empty(); }));
    EXPECT_TRUE(frame.runLoop.handlers.empty());
    EXPECT_FALSE(frame.runLoop.droppedLastReference) << "the view went inside its own call";
    EXPECT_EQ(frame.runLoop.references.load(), 0u);
    if (terminated) {
      EXPECT_TRUE(pluginDestroyed); // the view, gone after its call, let go of the plug-in
    }
  }
}

// A host's container size near the limits of 32 bits, empty, negative or far beyond the editor: refused,
// and getSize keeps reporting a size the editor can be.
TEST_F(Vst3ViewTest, ContainerSizesTheEditorCannotBeAreRefused) {
  ORVANE_NEEDS_X_SERVER();
  host = std::make_unique<HostWindow>();
  IPlugView* view = MakeView();
  AttachShown(*view);
  constexpr int32 kLeast = std::numeric_limits<int32>::min();
  constexpr int32 kMost = std::numeric_limits<int32>::max();
  for (ViewRect rect : {ViewRect{kLeast, kLeast, kMost, kMost}, ViewRect{kMost, kMost, kLeast, kLeast},
                        ViewRect{0, 0, 0, 0}, ViewRect{0, 0, -200, -100}, ViewRect{0, 0, 100000, 100000}}) {
    SCOPED_TRACE(testing::Message() << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom);
    EXPECT_EQ(view->onSize(&rect), kResultFalse);
    ViewRect size{};
    EXPECT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(EdgesOf(size), Rect(200, 100));
  }
  ViewRect moved{kMost - 300, kLeast, kMost - 100, kLeast + 100}; // the editor's size, anywhere
  EXPECT_EQ(view->onSize(&moved), kResultOk);

  // Constraints: the editor's size from the given corner, or no answer where it would not fit in 32 bits.
  ViewRect corner{kMost - 50, 0, 0, 0};
  EXPECT_EQ(view->checkSizeConstraint(&corner), kResultFalse);
  EXPECT_EQ(EdgesOf(corner), (Edges{kMost - 50, 0, 0, 0}));
  ViewRect lowest{kLeast, kLeast, 0, 0};
  EXPECT_EQ(view->checkSizeConstraint(&lowest), kResultTrue);
  EXPECT_EQ(EdgesOf(lowest), (Edges{kLeast, kLeast, kLeast + 200, kLeast + 100}));
  view->removed();
  view->release();
}

TEST_F(Vst3ViewTest, AnAttachThatCannotRegisterWithTheLoopOpensNothing) {
  ORVANE_NEEDS_X_SERVER();
  host = std::make_unique<HostWindow>();
  IPlugView* view = MakeView();
  frame.runLoop.refuseTimers = true;
  view->setFrame(&frame);
  EXPECT_EQ(view->attached(Parent(), kPlatformTypeX11EmbedWindowID), kResultFalse);
  EXPECT_TRUE(frame.runLoop.handlers.empty());
  EXPECT_EQ(plugin->Graphics(), nullptr);
  EXPECT_EQ(frame.runLoop.references.load(), 0u);
  view->release();
}

} // namespace
