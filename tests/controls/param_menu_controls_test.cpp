// The framework's parameter menu on the library's bound controls (knob, threshold slider, switch): a right click
// never reaches them; "Reset to default" sets the parameter's default and "Type a value..." opens the same text
// entry as a click on the value box, each reaching the plug-in and the host as one edit.
#include "control_test_fixture.h"

#include "controls/knob_control.h"
#include "controls/scope_slider.h"
#include "controls/switch_control.h"
#include "framework/plug/iparam.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tes::control {
namespace {

using test::ControlHarness;
using test::ControlTest;
using test::EditorStyle;

struct BoundCase {
  const char* name;
  int paramIdx;
  std::function<ControlBase*(ControlHarness&)> attach;
  float x; // a point on the widget
  float y;
};

const BoundCase kCases[] = {
    {"knob", test::kDrive,
     [](ControlHarness& h) -> ControlBase* {
       return h.Attach<KnobControl>(Rect{196, 372, 252, 428}, test::kDrive, nullptr, EditorStyle(), "drive",
                                    KnobAngles{225.f, 495.f}, nullptr, 4.0);
     },
     224, 400},
    {"threshold slider", test::kThreshold,
     [](ControlHarness& h) -> ControlBase* {
       return h.Attach<ScopeSlider>(Rect{32, 88, 512, 360}, test::kThreshold, EditorStyle(), "threshold");
     },
     470, 300},
    {"switch", test::kSaturate,
     [](ControlHarness& h) -> ControlBase* {
       return h.Attach<SwitchControl>(Rect{146, 386, 174, 414}, nullptr, "states", test::kSaturate);
     },
     160, 400},
};

class ParamMenuControlsTest : public ControlTest {
protected:
  ParamMenuControlsTest() { plugin.GetParam(test::kSaturate)->Define("states", 0.0, 0.0, 2.0, 1.0); }

  ControlBase* Start(const BoundCase& c, double normalized) {
    graphics.RemoveAllControls();
    ControlBase* control = c.attach(*this);
    plugin.SendParameterValueFromUI(c.paramIdx, normalized);
    control->SetValue(normalized);
    plugin.events.clear();
    return control;
  }
  // The host saw exactly one edit of the parameter.
  void ExpectOneEdit(int paramIdx) {
    const std::vector<std::string> host = plugin.HostEvents();
    ASSERT_EQ(host.size(), 3u);
    EXPECT_EQ(host[0], "host begin " + std::to_string(paramIdx));
    EXPECT_EQ(host[1].rfind("host perform " + std::to_string(paramIdx) + " ", 0), 0u);
    EXPECT_EQ(host[2], "host end " + std::to_string(paramIdx));
  }
};

TEST_F(ParamMenuControlsTest, ResetSetsTheParametersDefault) {
  for (const BoundCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ControlBase* control = Start(c, 0.5);
    platform.QueueMenuChoice(0);
    Click(c.x, c.y, test::kRightButton);
    const iplug::IParam& param = *plugin.GetParam(c.paramIdx);
    EXPECT_DOUBLE_EQ(param.Value(), param.GetDefault());
    EXPECT_DOUBLE_EQ(control->GetValue(), param.GetDefault(true));
    EXPECT_FALSE(control->IsPressed()); // its own mouse-down never ran
    ExpectOneEdit(c.paramIdx);
  }
}

TEST_F(ParamMenuControlsTest, TypeOpensTheSameEntryAsAClickOnTheValue) {
  for (const BoundCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ControlBase* control = Start(c, 0.5);
    const iplug::IParam& param = *plugin.GetParam(c.paramIdx);
    const Rect valueBox = control->GetValueRect();
    ASSERT_GT(valueBox.W(), 0.f);
    platform.QueueMenuChoice(1);
    Click(c.x, c.y, test::kRightButton);
    ASSERT_TRUE(platform.IsTextEntryOpen());
    const iplug::igraphics::TextEntryRequest fromMenu = platform.LastTextEntry();
    EXPECT_EQ(fromMenu.bounds, valueBox);
    EXPECT_EQ(fromMenu.initialText, param.GetDisplayText(param.Value(), false, false));
    EXPECT_EQ(fromMenu.style.mSize, control->GetStyle().valueText.mSize);
    EXPECT_TRUE(plugin.events.empty());

    if (c.paramIdx != test::kSaturate) { // the switch's value box is its face: a click there switches it
      platform.Cancel();
      Click(valueBox.MW(), valueBox.MH());
      ASSERT_TRUE(platform.IsTextEntryOpen());
      EXPECT_EQ(platform.LastTextEntry().bounds, fromMenu.bounds);
      EXPECT_EQ(platform.LastTextEntry().initialText, fromMenu.initialText);
      plugin.events.clear(); // the click's own gesture, with no value in it
    }
    platform.Type(param.GetDisplayText(param.GetMin(), false, false));
    EXPECT_DOUBLE_EQ(param.Value(), param.GetMin());
    EXPECT_DOUBLE_EQ(control->GetValue(), 0.0);
    ExpectOneEdit(c.paramIdx);
  }
}

} // namespace
} // namespace tes::control
