// The VST2 editor as hosts drive it through the dispatcher: its size before and after opening, opening in the
// host's window, idle calls, a scale change told to the host, and every way it can end. Opening needs a
// private X server.

#include "framework/vst2/vst2_editor.h"

#include "tests/editor/window_test_layout.h"
#include "tests/editor/x11_test_host.h"
#include "tests/vst2/effect_handle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

using tes::test::EffectHandle;
using tes::test::HostWindow;
using tes::test::RecordingHost;
using tes::test::TestEditor;

struct Size {
  int width;
  int height;
  friend bool operator==(const Size&, const Size&) = default;
};

class Vst2EditorTest : public ::testing::Test {
protected:
  // Every test starts from an empty record of host calls. The editor is installed before effOpen.
  // The counts checked in AScaleChangeAsksTheHostToResize only see calls made during that test.
  Vst2EditorTest() {
    RecordingHost::Reset();
    editor.Install(*handle.plugin);
    handle.Dispatch(vst2::effOpen);
  }

  // The dispatcher writes a pointer to the editor's rectangle into `rect` and returns 1. A null
  // rectangle yields {-1, -1} so the size comparison fails instead of dereferencing null. Width
  // and height are taken as edge differences, with the origin expected at 0, 0.
  Size Rect() {
    vst2::ERect* rect = nullptr;
    EXPECT_EQ(handle.Dispatch(vst2::effEditGetRect, 0, 0, &rect), 1);
    if (!rect)
      return {-1, -1};
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    return {rect->right - rect->left, rect->bottom - rect->top};
  }
  // The parent window id travels in the dispatcher's pointer argument, widened through uintptr_t.
  vst2::IntPtr Open(unsigned long parent) {
    return handle.Dispatch(vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)));
  }
  // Idle calls, as a host makes them, until the condition holds.
  bool Idle(const std::function<bool()>& condition) {
    // With no editor window open, -1 goes to PumpUntil in place of the window's connection
    // descriptor.
    iplug::igraphics::IEditorWindow* window = handle.plugin->Editor().Window();
    return tes::test::PumpUntil(
        window ? window->ConnectionFd() : -1, [&] { handle.Dispatch(vst2::effEditIdle); }, condition);
  }
  // The ASSERTs here only return from this helper on failure. The calling test goes on past a
  // failed open.
  void OpenShown() {
    ASSERT_EQ(Open(host->Id()), 1);
    ASSERT_TRUE(Idle([&] { return host->Child() != 0 && host->Viewable(host->Child()); }));
  }

  TestEditor editor;
  EffectHandle handle;
  std::unique_ptr<HostWindow> host;
};

// Before any opening, the reported rectangle is the configured 200 by 100. Idle and close do
// nothing and return 0. A null parent is refused without the editor being made.
TEST_F(Vst2EditorTest, TheEffectReportsAnEditorWithItsSizeBeforeOpening) {
  EXPECT_NE(handle.effect->flags & vst2::kFlagHasEditor, 0);
  EXPECT_EQ(Rect(), (Size{200, 100}));
  EXPECT_EQ(handle.Dispatch(vst2::effEditIdle), 0); // nothing open: nothing happens
  EXPECT_EQ(handle.Dispatch(vst2::effEditClose), 0);
  EXPECT_EQ(handle.Dispatch(vst2::effEditOpen, 0, 0, nullptr), 0);
  EXPECT_EQ(editor.made, 0);
}

TEST_F(Vst2EditorTest, OpensInTheHostsWindowAndDrawsOnIdleCalls) {
  ORVANE_NEEDS_X_SERVER();
  host = std::make_unique<HostWindow>();
  OpenShown();
  EXPECT_EQ(Rect(), (Size{200, 100}));
  EXPECT_EQ(host->SizeOf(host->Child()), std::make_pair(200, 100));
  EXPECT_TRUE(
      Idle([&] { return tes::test::PixelsDifferingFromImage(*host, host->Child(), *handle.plugin->Graphics()) == 0; }));
  // A left press and release 30 ms apart at window pixel 20, 20, which the probe control records,
  // ending with "up".
  host->Press(host->Child(), 20, 20, 1000);
  host->Release(host->Child(), 20, 20, 1030);
  EXPECT_TRUE(Idle([&] { return editor.probe->calls.back() == "up"; }));
  EXPECT_EQ(handle.Dispatch(vst2::effEditClose), 0);
  EXPECT_EQ(handle.plugin->Graphics(), nullptr);
  // The embedded child window goes away without idle calls, so the loop only waits with no
  // descriptor.
  EXPECT_TRUE(tes::test::PumpUntil(
      -1, [] {}, [&] { return host->Child() == 0; }));
}

TEST_F(Vst2EditorTest, AScaleChangeAsksTheHostToResize) {
  ORVANE_NEEDS_X_SERVER();
  host = std::make_unique<HostWindow>();
  OpenShown();
  EXPECT_EQ(RecordingHost::CountOf(vst2::audioMasterSizeWindow), 0);
  // Scale 1.5 on 200 by 100 gives 300 by 150. The next idle call sends audioMasterSizeWindow with
  // the width as index and the height as value.
  handle.plugin->Graphics()->Resize(200, 100, 1.5f);
  handle.Dispatch(vst2::effEditIdle);
  ASSERT_EQ(RecordingHost::CountOf(vst2::audioMasterSizeWindow), 1);
  for (const RecordingHost::Call& call : RecordingHost::Recorded()) {
    if (call.opcode == vst2::audioMasterSizeWindow) {
      EXPECT_EQ(call.index, 300);
      EXPECT_EQ(call.value, 150);
    }
  }
  EXPECT_EQ(Rect(), (Size{300, 150}));
  // A second idle call at the same scale sends no further resize request.
  handle.Dispatch(vst2::effEditIdle);
  EXPECT_EQ(RecordingHost::CountOf(vst2::audioMasterSizeWindow), 1);
  handle.Dispatch(vst2::effEditClose);
  EXPECT_EQ(Rect(), (Size{300, 150})); // the next opening's size
}

TEST_F(Vst2EditorTest, OpeningAgainReplacesTheWindowAndABadParentOpensNothing) {
  ORVANE_NEEDS_X_SERVER();
  host = std::make_unique<HostWindow>();
  OpenShown();
  // Opening again on the same parent makes a second editor. The host ends up with a single child.
  ASSERT_EQ(Open(host->Id()), 1);
  EXPECT_EQ(editor.made, 2);
  EXPECT_TRUE(Idle([&] { return host->ChildCount() == 1 && host->Viewable(host->Child()); }));
  // A bad parent makes the open return 0 and also leaves no editor open at all, not even the
  // earlier one.
  EXPECT_EQ(Open(0x7fffff), 0);
  EXPECT_EQ(handle.plugin->Graphics(), nullptr);
  EXPECT_FALSE(handle.plugin->Editor().IsOpen());
}

TEST_F(Vst2EditorTest, ClosingTheEffectWithItsEditorOpen) {
  ORVANE_NEEDS_X_SERVER();
  host = std::make_unique<HostWindow>();
  OpenShown();
  handle.Dispatch(vst2::effClose);
  handle.effect = nullptr; // gone with the plug-in
  EXPECT_TRUE(tes::test::PumpUntil(
      -1, [] {}, [&] { return host->Child() == 0; }));
}

TEST_F(Vst2EditorTest, AnEditorClosedUnderItsWindowEndsAtTheNextIdleCall) {
  ORVANE_NEEDS_X_SERVER();
  host = std::make_unique<HostWindow>();
  OpenShown();
  // Closing from the plug-in side is only completed by the following idle call.
  handle.plugin->CloseEditor();
  handle.Dispatch(vst2::effEditIdle);
  EXPECT_FALSE(handle.plugin->Editor().IsOpen());
  OpenShown();     // and it opens again
  // With the parent destroyed under an open editor, idle calls alone end it. The later
  // effEditClose returns 0.
  host->Destroy(); // a host that drops its window before closing the editor
  EXPECT_TRUE(Idle([&] { return !handle.plugin->Editor().IsOpen(); }));
  EXPECT_EQ(handle.Dispatch(vst2::effEditClose), 0);
}

} // namespace
