/*
 * Checks IGEditorDelegate through RecordingDelegate, a two-parameter subclass that turns each hook
 * call into a string. It covers opening, which makes and lays out a graphics and then sends every
 * value, and closing. Editor edits go to the host at once and to the plug-in when changes are
 * delivered. Host changes reach the editor at its next frame, and UI tasks run at once on the UI
 * thread but wait for the next frame from other threads. None of it reaches a closed editor.
 */
#include "framework/plug/ig_editor_delegate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "fake_graphics.h"

namespace {

using iplug::ParamSource;
using iplug::igraphics::IGEditorDelegate;
using iplug::igraphics::IGraphics;
using testing::ElementsAre;

// Prints the source as its integer, so the expected strings carry enum values such as 4.
std::string Name(ParamSource source) { return std::to_string(static_cast<int>(source)); }

// Records every call it receives, into the open editor's events while there is one.
class RecordingDelegate : public IGEditorDelegate {
public:
  // "a" defaults to 0 and "b" to 5 on a 0 to 10 range, so opening sends the normalized values
  // 0.000000 and 0.500000.
  RecordingDelegate() : IGEditorDelegate(2) {
    GetParam(0)->Define("a", 0.0, 0.0, 10.0, 0.1);
    GetParam(1)->Define("b", 5.0, 0.0, 10.0, 0.1);
    // Counts the calls, so a test can see that each opening makes a new graphics.
    makeGraphicsFunc = [this] {
      ++made;
      return new IGraphics;
    };
    layoutFunc = [](IGraphics* graphics) { graphics->events.push_back("layout"); };
  }
  RecordingDelegate(const RecordingDelegate&) = delete;
  RecordingDelegate& operator=(const RecordingDelegate&) = delete;
  // Closes any open editor, so its graphics is destroyed along with the delegate.
  ~RecordingDelegate() override { CloseEditor(); }

  // While an editor is open the event goes to its graphics' list, otherwise to log.
  void Record(const std::string& event) {
    if (IGraphics* graphics = Graphics())
      graphics->events.push_back(event);
    else
      log.push_back(event);
  }
  void OnParamChange(int idx, ParamSource source, int offset) override {
    Record("change " + std::to_string(idx) + " " + Name(source) + " " + std::to_string(offset));
  }
  void OnParamChangeUI(int idx, ParamSource source) override {
    Record("changeUI " + std::to_string(idx) + " " + Name(source));
  }
  void OnUIOpen() override {
    Record("open");
    IGEditorDelegate::OnUIOpen();
  }
  void BeginInformHostOfParamChange(int idx) override { Record("begin " + std::to_string(idx)); }
  void InformHostOfParamChange(int idx, double normalized) override {
    Record("perform " + std::to_string(idx) + " " + std::to_string(normalized));
  }
  void EndInformHostOfParamChange(int idx) override { Record("end " + std::to_string(idx)); }

  std::vector<std::string> log;
  int made = 0;
};

TEST(EditorDelegate, OpeningMakesLaysOutThenSendsEveryValue) {
  RecordingDelegate delegate;
  EXPECT_EQ(delegate.Graphics(), nullptr);
  IGraphics* graphics = delegate.OpenEditor(tes::test::FakeGraphicsHooks::Make());
  ASSERT_NE(graphics, nullptr);
  EXPECT_EQ(delegate.Graphics(), graphics);
  EXPECT_THAT(graphics->events, ElementsAre("layout", "open", "controls 0=0.000000", "changeUI 0 4",
                                            "controls 1=0.500000", "changeUI 1 4"));
  // Opening while already open answers the same graphics and makes no second one.
  EXPECT_EQ(delegate.OpenEditor(tes::test::FakeGraphicsHooks::Make()), graphics); // already open
  const int destroyedBefore = tes::test::FakeGraphicsHooks::destroyed;
  delegate.CloseEditor();
  EXPECT_EQ(delegate.Graphics(), nullptr);
  EXPECT_EQ(tes::test::FakeGraphicsHooks::destroyed, destroyedBefore + 1);
  delegate.OpenEditor(tes::test::FakeGraphicsHooks::Make());
  EXPECT_EQ(delegate.made, 2); // a new graphics each opening
}

TEST(EditorDelegate, NoGraphicsFunctionOrNoGraphicsMeansClosed) {
  RecordingDelegate delegate;
  // A factory answering null, or no factory at all, leaves the editor closed with nothing
  // recorded.
  delegate.makeGraphicsFunc = [] { return static_cast<IGraphics*>(nullptr); };
  EXPECT_EQ(delegate.OpenEditor(tes::test::FakeGraphicsHooks::Make()), nullptr);
  delegate.makeGraphicsFunc = nullptr;
  EXPECT_EQ(delegate.OpenEditor(tes::test::FakeGraphicsHooks::Make()), nullptr);
  EXPECT_TRUE(delegate.log.empty());
}

TEST(EditorDelegate, ALayoutThatThrowsLeavesTheEditorClosed) {
  RecordingDelegate delegate;
  // The exception reaches the caller, and the graphics just made is destroyed, raising the counter
  // by one.
  delegate.layoutFunc = [](IGraphics*) { throw std::runtime_error("layout"); };
  const int destroyedBefore = tes::test::FakeGraphicsHooks::destroyed;
  EXPECT_THROW(delegate.OpenEditor(tes::test::FakeGraphicsHooks::Make()), std::runtime_error);
  EXPECT_EQ(delegate.Graphics(), nullptr);
  EXPECT_EQ(tes::test::FakeGraphicsHooks::destroyed, destroyedBefore + 1);
}

TEST(EditorDelegate, AValueFromTheEditorReachesHostThenPlugin) {
  RecordingDelegate delegate;
  delegate.BeginInformHostOfParamChangeFromUI(1);
  delegate.SendParameterValueFromUI(1, 0.25);
  delegate.EndInformHostOfParamChangeFromUI(1);
  // Normalized 0.25 on the 0 to 10 range is 2.5, set on the parameter at once.
  EXPECT_EQ(delegate.GetParam(1)->Value(), 2.5);
  EXPECT_THAT(delegate.log, ElementsAre("begin 1", "perform 1 0.250000", "changeUI 1 3", "end 1"));
  delegate.log.clear();
  delegate.DeliverParamChanges(); // the audio thread, at the start of the next block
  // The delivered change carries offset -1.
  EXPECT_THAT(delegate.log, ElementsAre("change 1 3 -1"));
  EXPECT_EQ(delegate.DeliveredParamValue(1), 2.5);
  delegate.log.clear();
  // Index 7, index -1, index 2 (the delegate has only two parameters) and a NaN value are all
  // ignored: nothing is recorded, delivered or set.
  delegate.BeginInformHostOfParamChangeFromUI(7);
  delegate.SendParameterValueFromUI(-1, 0.5);
  delegate.SendParameterValueFromUI(0, std::nan(""));
  delegate.EndInformHostOfParamChangeFromUI(2);
  delegate.DeliverParamChanges();
  EXPECT_TRUE(delegate.log.empty());
  EXPECT_EQ(delegate.GetParam(0)->Value(), 0.0);
}

TEST(EditorDelegate, HostChangesReachTheOpenEditorAtItsNextFrame) {
  RecordingDelegate delegate;
  delegate.NotifyUIOfParamChange(0, ParamSource::kHost); // closed: forgotten at opening
  IGraphics* graphics = delegate.OpenEditor(tes::test::FakeGraphicsHooks::Make());
  graphics->events.clear();
  delegate.GetParam(1)->Set(10.0);
  delegate.NotifyUIOfParamChange(1, ParamSource::kHost);
  delegate.NotifyUIOfParamChange(1, ParamSource::kPresetRecall); // the latest source wins
  delegate.NotifyUIOfParamChange(9, ParamSource::kHost);         // no such parameter
  EXPECT_TRUE(graphics->events.empty());
  // Notifications only gather until the frame start; parameter 1 at 10.0 is sent as 1.000000 with
  // the later source.
  delegate.RunFrameStart();
  EXPECT_THAT(graphics->events, ElementsAre("controls 1=1.000000", "changeUI 1 2"));
  graphics->events.clear();
  delegate.RunFrameStart();
  // A second frame repeats nothing, so gathered notifications are sent once.
  EXPECT_TRUE(graphics->events.empty());
}

TEST(EditorDelegate, UITasksRunAtOnceOnTheUIThreadAndAtTheNextFrameElsewhere) {
  RecordingDelegate delegate;
  IGraphics* graphics = delegate.OpenEditor(tes::test::FakeGraphicsHooks::Make());
  graphics->events.clear();
  // The thread that opened the editor counts as the UI thread.
  ASSERT_TRUE(delegate.IsUIThread());
  delegate.RunOnUIThread([](IGraphics& g) { g.events.push_back("ui now"); });
  std::thread([&] {
    EXPECT_FALSE(delegate.IsUIThread());
    delegate.RunOnUIThread([](IGraphics& g) { g.events.push_back("posted 1"); });
    delegate.RunOnUIThread([](IGraphics& g) { g.events.push_back("posted 2"); });
  }).join();
  // Tasks posted from the other thread wait, so far only the immediate one has run.
  EXPECT_THAT(graphics->events, ElementsAre("ui now"));
  delegate.RunFrameStart();
  EXPECT_THAT(graphics->events, ElementsAre("ui now", "posted 1", "posted 2"));
}

TEST(EditorDelegate, AClosedEditorIsNeverTouched) {
  RecordingDelegate delegate;
  int ran = 0;
  delegate.RunOnUIThread([&](IGraphics&) { ++ran; }); // never opened
  delegate.OpenEditor(tes::test::FakeGraphicsHooks::Make());
  std::thread([&] { delegate.RunOnUIThread([&](IGraphics&) { ++ran; }); }).join();
  delegate.CloseEditor(); // drops the queued task
  std::thread([&] { delegate.RunOnUIThread([&](IGraphics&) { ++ran; }); }).join();
  delegate.RunOnUIThread([&](IGraphics&) { ++ran; });
  delegate.RunFrameStart();
  // With the editor closed, sending all values records nothing.
  delegate.SendAllParamValuesToUI();
  EXPECT_EQ(ran, 0);
  EXPECT_TRUE(delegate.log.empty());
}

TEST(EditorDelegate, ATaskThatClosesTheEditorStopsTheRest) {
  RecordingDelegate delegate;
  delegate.OpenEditor(tes::test::FakeGraphicsHooks::Make());
  int ran = 0;
  std::thread([&] {
    // The task closes the editor, so the task queued after it in the same frame never runs.
    delegate.RunOnUIThread([&](IGraphics&) { delegate.CloseEditor(); });
    delegate.RunOnUIThread([&](IGraphics&) { ++ran; });
  }).join();
  delegate.RunFrameStart();
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(delegate.Graphics(), nullptr);
}

} // namespace
