/*
 * Checks where a scope caption box lands on each edge of the input scope and how a ScopeLabel
 * draws into it. PlaceCaption is tested on its own as a pure layout function. ScopeLabel is tested
 * end to end: a style is applied to it, and then it draws through a recording target on behalf of
 * a host control. The host draws nothing, so every recorded call comes from the label.
 */
#include "controls/displays/scope_label.h"

#include "framework/graphics/core/recording_target.h"
#include "framework/graphics/igraphics.h"

#include <gtest/gtest.h>

#include <memory>

namespace tes::control {
namespace {

using namespace iplug::igraphics;

// Shared by the caption cases and the host. It is 432 wide (80..512) and 256 high (96..352), so
// its horizontal centre is at 296.
constexpr Rect kInputScope{80, 96, 512, 352};

TEST(ScopeLabel, CaptionBoxesAlongEachEdge) {
  struct Case {
    int placement;
    Rect box;
    float angle;
  };
  // Each box is 22 thick, matching the fifth argument. The horizontal boxes run 176..416, which is
  // 240 long and centred on 296. The side boxes keep that same x span but turn to -90 or 90
  // degrees. The top box starts at 100, which is the scope's 96 plus the 4 inset.
  for (const Case& c : {Case{kPlaceBelow, {176, 330, 416, 352}, 0.f}, Case{kPlaceAbove, {176, 100, 416, 122}, 0.f},
                        Case{kPlaceLeft, {176, 100, 198, 348}, -90.f}, Case{kPlaceRight, {394, 100, 416, 348}, 90.f}}) {
    // The bool promotes to 0 or 1, so only the bottom placement gets no inset; the other three get
    // 4.
    const auto caption = PlaceCaption(c.placement, kInputScope, 96.f, 4.f * (c.placement != kPlaceBelow), 22.f, 0.f);
    ASSERT_TRUE(caption) << c.placement;
    EXPECT_EQ(caption->box, c.box) << c.placement;
    EXPECT_EQ(caption->angle, c.angle) << c.placement;
  }
  // A centred caption and an unknown placement value both give an empty result rather than a box.
  EXPECT_FALSE(PlaceCaption(kPlaceCenter, kInputScope, 96.f, 0.f, 22.f, 0.f));
  EXPECT_FALSE(PlaceCaption(7, kInputScope, 96.f, 0.f, 22.f, 0.f));
}

// Stands for the oscilloscope: a control that draws nothing itself.
class Host final : public IControl {
public:
  Host() : IControl(kInputScope) {}
  void Draw(IGraphics&) override {}
};

// Holds a recording graphics context with one host attached, so a component's draw can be captured
// as a list of calls.
struct Drawing {
  IGraphics graphics{nullptr, 1040, 480, std::make_unique<RecordingTarget>()};
  IControl* host = graphics.AttachControl(std::make_unique<Host>());

  const std::vector<DrawCall>& Draw(IOscilloscopeComponent& component) {
    graphics.GetTarget().BeginFrame();
    // The frame is begun before the component draws and ended after it, so the recorded calls
    // belong to exactly this one draw.
    component.Draw(*host, kInputScope, ScopeView(2));
    graphics.GetTarget().EndFrame();
    // The cast holds because the target was built as a RecordingTarget in the initialiser above.
    return static_cast<RecordingTarget&>(graphics.GetTarget()).Calls();
  }
};

TEST(ScopeLabel, DrawsInTheLabelFontAtHalfOpacityOfTextColour) {
  ScopeLabel label("Input", 96.f, 0.f);
  ControlStyle style = kScopeStyle;
  // An opaque text colour, so the halving of the alpha can be seen: 255 becomes 127.
  style.colors[PaletteRole::kText] = Color{255, 10, 20, 30};
  label.ApplyStyle(style);
  EXPECT_EQ(label.GetTextStyle().mFont, "Abel-Regular");
  EXPECT_EQ(label.GetTextStyle().mSize, 22.f);
  EXPECT_EQ(label.GetTextStyle().mFGColor, (Color{127, 10, 20, 30}));
  EXPECT_EQ(label.Placement(), kPlaceBelow);

  Drawing drawing;
  // The host's blend is set separately from the colour. The recorded call shows both at once:
  // alpha 127 in the colour and a weight of 0.5.
  drawing.host->SetBlend(Blend{BlendMode::Default, 0.5f});
  const auto& calls = drawing.Draw(label);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].op, DrawOp::DrawText);
  EXPECT_EQ(calls[0].text, "Input");
  EXPECT_EQ(calls[0].color, (Color{127, 10, 20, 30}));
  EXPECT_EQ(calls[0].blendWeight, 0.5f);
  EXPECT_GE(calls[0].bounds.L, 176.f); // near-aligned in the box along the bottom edge
  EXPECT_LE(calls[0].bounds.B, 352.f);
}

// Empty text and a centred placement each lead to no draw call at all, rather than an empty or
// misplaced one.
TEST(ScopeLabel, NothingForEmptyTextOrNoEdge) {
  Drawing drawing;
  ScopeLabel empty("", 96.f, 0.f);
  empty.ApplyStyle(kScopeStyle);
  EXPECT_TRUE(drawing.Draw(empty).empty());
  ScopeLabel centred("G.R.", 96.f, 0.f);
  ControlStyle style = kScopeStyle;
  style.labelPosition = kPlaceCenter;
  centred.ApplyStyle(style);
  EXPECT_TRUE(drawing.Draw(centred).empty());
}

} // namespace
} // namespace tes::control
