/*
 * Builds the editor window once per opening. It attaches the background, fonts and logo, the
 * header, the meters and scopes reading the plug-in's feeds, the tab selector and the threshold
 * slider, then the three page groups. Controls are attached in drawing order, so each one draws
 * over those attached before it. Tagged controls are the ones the actions find again. Only the
 * Limiter page is faded in at this point.
 */
#include <array>
#include <memory>
#include <string>

#include "controls/control_style.h"
#include "controls/custom_draw_control.h"
#include "controls/displays/oscilloscope.h"
#include "controls/displays/oscilloscope_grid.h"
#include "controls/displays/scope_label.h"
#include "controls/displays/signal_drawer.h"
#include "controls/displays/signal_meter.h"
#include "controls/group_control.h"
#include "controls/line_control.h"
#include "controls/scope_slider.h"
#include "controls/text_multi_switch_control.h"
#include "controls/theme_colors.h"
#include "dsp/oversampling.h"
#include "editor/control_tags.h"
#include "editor/editor_actions.h"
#include "editor/editor_constants.h"
#include "editor/editor_drawing.h"
#include "editor/editor_pages.h"
#include "editor/orvane_editor.h"
#include "plugin/orvane.h"

namespace tes {
namespace {

using iplug::igraphics::IControl;
using iplug::igraphics::IGraphics;
using iplug::igraphics::Rect;

// Both scopes show 2.8 s, the feeds hold 2.9 s: the buffer needs a tenth of a second more than it shows.
constexpr double kScopeSpanSec = 2.8;
// Grid lines every 0.56 s split the 2.8 s span into five columns.
constexpr double kScopeTimeStepSec = 0.56;

template <std::size_t N>
std::unique_ptr<control::Oscilloscope<N>> Scope(const Rect& bounds, typename control::Oscilloscope<N>::Feed* feed,
                                                double rate, const char* caption, double levelStepDb) {
  auto scope = std::make_unique<control::Oscilloscope<N>>(bounds, feed, rate, kScopeSpanSec, kScopeSpanSec);
  auto grid = std::make_unique<control::OscilloscopeGrid<N>>(scope.get());
  grid->SetTimeStep(kScopeTimeStepSec);
  grid->SetLevelStep(levelStepDb);
  // Indices 0, 1 and 2 hold the grid, the trace and the caption, in that order.
  scope->AddComponent(0, std::move(grid));
  scope->AddComponent(1, std::make_unique<control::SignalDrawer<N>>(scope.get()));
  scope->AddComponent(2, std::make_unique<control::ScopeLabel>(caption, 96.f, 0.f));
  return scope;
}

std::unique_ptr<control::SignalMeter<2>> Meter(const Rect& bounds, StereoScopeFeed* feed, double rate) {
  return std::make_unique<control::SignalMeter<2>>(bounds, feed, rate, std::array<std::string, 2>{"L", "R"});
}

// Meters and scopes, left to right; they read the plug-in's feeds, which outlive them.
void AttachDisplays(IGraphics& graphics, Orvane& plugin, const LayoutFrame& frame) {
  // All five displays get the oversampled rate, read once while laying out.
  const double rate = dsp::OversampledRate(plugin.SampleRate());
  const float top = 96.f;
  const float bottom = frame.BandTop();
  const float right = frame.RightDisplays();
  // The meters are 32 points wide and sit 32 points in from each edge. The input scope spans from
  // x 80 to x 512.
  Attach(graphics, Meter(Rect{32.f, top, 64.f, bottom}, &plugin.InputMeterFeed(), rate), kTagInputMeter);
  Attach(graphics, Scope<2>(Rect{80.f, top, 512.f, bottom}, &plugin.InputScopeFeed(), rate, "Input", 3.0),
         kTagInputScope);
  Attach(graphics, Meter(Rect{frame.width - 64.f, top, frame.width - 32.f, bottom}, &plugin.OutputMeterFeed(), rate),
         kTagOutputMeter);
  // The gain-reduction scope has one channel and a 1 dB level step. It ends at y 176, leaving a
  // 16-point gap above the output scope, which starts at y 192.
  Attach(graphics,
         Scope<1>(Rect{right, top, frame.width - 80.f, 176.f}, &plugin.GainReductionFeed(), rate, "G.R.", 1.0),
         kTagGainReductionScope);
  Attach(graphics,
         Scope<2>(Rect{right, 192.f, frame.width - 80.f, bottom}, &plugin.OutputScopeFeed(), rate, "Output", 3.0),
         kTagOutputScope);
}

std::unique_ptr<control::GroupControl> Page(const LayoutFrame& frame) {
  return std::make_unique<control::GroupControl>(frame.PageBand(), control::GroupControl::DrawFunction{},
                                                 MakeDefaultStyle());
}

} // namespace

// UI thread, once per opening, on a graphics context without controls.
void OrvaneEditor::Layout(IGraphics* graphics) {
  // A null context lays out nothing.
  if (graphics == nullptr) {
    return;
  }
  IGraphics& g = *graphics;
  // The tab selector's action captures this pointer, so it relies on the editor outliving the
  // window's controls.
  OrvaneEditor* const self = this;
  // The frame is taken from the context's current size, so positions derived from the width follow
  // it.
  const LayoutFrame frame{static_cast<float>(g.Width()), static_cast<float>(g.Height())};

  g.AttachBackgroundPanel(iplug::igraphics::Pattern(control::kDefaultTheme[control::PaletteRole::kFace]));
  // A font that does not load falls back to another; the editor works without it.
  g.LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
  g.LoadFont("Montserrat-Medium", "Montserrat-Medium.ttf");
  g.LoadFont("Abel-Regular", "Abel-Regular.ttf");
  g.LoadFont("forkawesome", "forkawesome-webfont.ttf");
  g.EnableMouseOver();
  // The logo is loaded once and shared by value with the header and About drawers.
  const iplug::igraphics::SvgImage logo = g.LoadSVG("TessaroLogo.svg", "px", 72.f);

  const Rect header{0.f, 0.f, frame.width, 48.f};
  Attach(g,
         std::make_unique<control::CustomDrawControl>(
             header, DrawHeader{header, logo, Rect{frame.width - 70.f, 5.f, frame.width - 32.f, 43.f}},
             MakeDefaultStyle()),
         kTagHeader);
  AttachDisplays(g, *plugin, frame);
  Attach(g,
         std::make_unique<control::TextMultiSwitchControl<3>>(
             Rect{168.f, 56.f, 424.f, 88.f}, kTabNames, [self](IControl* caller) { TabSelectorAction(*self, caller); },
             control::kTabSelectorStyle),
         kTagTabSelector);
  // Over the input meter and scope, so that it takes the mouse there.
  Attach(g,
         std::make_unique<control::ScopeSlider>(Rect{32.f, 88.f, 512.f, frame.BandTop() + 8.f}, kParamThreshold,
                                                MakeDefaultStyle(), "threshold"),
         kTagThreshold);

  // All three pages cover the same band from PageBand; fading decides which one shows.
  auto limiterPage = Page(frame);
  auto settingsPage = Page(frame);
  auto aboutPage = Page(frame);

  AttachLimiterPage(g, *this, frame, *limiterPage);
  // Only the Limiter page is faded in before attaching, so it is the page shown when the window
  // opens.
  limiterPage->FadeIn();
  Attach(g, std::move(limiterPage), kTagLimiterPage);

  AttachSettingsPage(g, *this, frame, *settingsPage);
  Attach(g, std::move(settingsPage), kTagSettingsPage);

  // The rule along the output scope's top edge, drawn over it, on every page.
  const float right = frame.RightDisplays();
  // The rule is attached after the Limiter and Settings pages so it draws above them, but before
  // the About page. It has no tag.
  Attach(g, std::make_unique<control::LineControl>(Rect{right, 192.f, frame.width - 80.f, 192.f}, MakeDefaultStyle(),
                                                   control::PaletteRole::kFrame));

  // The About page gets the shared logo but no editor, so it is wired to no editor actions.
  AttachAboutPage(g, frame, logo, *aboutPage);
  Attach(g, std::move(aboutPage), kTagAboutPage);
}

} // namespace tes
