#pragma once

namespace iplug::igraphics {
class IControl;
class IGraphics;
} // namespace iplug::igraphics

namespace tes {

class Orvane;
class OrvaneEditor;

// What the editor does when its controls are used. Each runs on the UI thread, does nothing while the window is
// closed, and tests a control's class before it uses it. Settings are written by atomic exchange; the audio
// thread takes them at its next block.

// Shows the page of the tab the tab selector (`caller`) has selected and fades the other two out.
void OnTabSelected(Orvane& plugin, iplug::igraphics::IControl* caller);
// Fades the page group with `tag` (kTagLimiterPage, kTagSettingsPage or kTagAboutPage) in or out.
void FadeInPage(Orvane& plugin, int tag);
void FadeOutPage(Orvane& plugin, int tag);
// Disables or enables the two meters and the three oscilloscopes.
void SetDisplaysDisabled(iplug::igraphics::IGraphics& graphics, bool disabled);
// Recolours the background and every control with theme `themeIndex`; with `store` it also becomes the stored
// theme. An index outside the theme table changes nothing.
void ApplyTheme(Orvane& plugin, int themeIndex, bool store);
// The window at scale `scaleIndex` of the scale table; nothing for an index outside it.
void ApplyScale(iplug::igraphics::IGraphics& graphics, int scaleIndex);

// Menu choices. An index that names no choosable item (outside the table, the model menu's separator or
// disabled item) changes nothing.
void OnThemeSelected(OrvaneEditor& editor, int index);
void OnScaleSelected(OrvaneEditor& editor, int index);
void OnModelSelected(OrvaneEditor& editor, int index);

// Control actions, given the control that ran them.
void TabSelectorAction(OrvaneEditor& editor, iplug::igraphics::IControl* caller);
void BypassButtonAction(OrvaneEditor& editor, iplug::igraphics::IControl* caller);
void GainModeSwitchAction(OrvaneEditor& editor, iplug::igraphics::IControl* caller);
// Writes the theme, scale, model and six parameters to the user's defaults file; a failure shows nothing.
void StoreDefault(OrvaneEditor& editor);
// Alt-click on the control with `tag`: its parameter back to the default, the host told.
void ResetToDefault(OrvaneEditor& editor, int tag);

} // namespace tes
