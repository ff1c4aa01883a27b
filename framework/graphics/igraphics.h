#pragma once

#include "framework/graphics/core/clock.h"
#include "framework/graphics/core/draw_target.h"
#include "framework/graphics/core/graphics_types.h"
#include "framework/graphics/core/path.h"
#include "framework/graphics/core/platform_services.h"
#include "framework/graphics/core/resource_lookup.h"
#include "framework/graphics/icontrol.h"
#include "framework/graphics/raster/font_library.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace iplug::igraphics {

class IPanelControl;

// Advance width in unscaled points of `text` (UTF-8) set in `style`.
using TextMeasureFunc = std::function<float(const TextStyle& style, std::string_view text)>;

// The editor's graphics context: the controls in drawing order, the window size and scale, drawing
// (to a DrawTarget), text, input dispatch and the frame loop. UI thread only.
// Layout runs in unscaled points of Width() x Height(); Resize scales the surface and the mouse, not the
// layout.
class IGraphics {
public:
  // `target` null: an off-screen image.
  IGraphics(IEditorDelegate* delegate, int width, int height, std::unique_ptr<DrawTarget> target = nullptr);
  ~IGraphics();
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;

  // --- Services ---
  // An open menu or text field of the services being replaced is closed without a report.
  void SetPlatformServices(const PlatformServices& services);
  // Null: the steady system clock. The clock must outlive this context.
  void SetClock(const Clock* clock) noexcept { mClock = clock ? clock : &mSteadyClock; }
  const Clock& GetClock() const noexcept { return *mClock; }
  void SetResourceLookup(ResourceLookup lookup) { mResources = std::move(lookup); }
  DrawTarget& GetTarget() noexcept { return *mTarget; }
  const DrawTarget& GetTarget() const noexcept { return *mTarget; }
  void SetTarget(std::unique_ptr<DrawTarget> target);
  IEditorDelegate* GetDelegate() const noexcept { return mDelegate; }

  // --- Controls ---
  // Takes ownership. Null (and the control deleted) when `tag` is already taken.
  IControl* AttachControl(IControl* control, int tag = kNoTag);
  IControl* AttachControl(std::unique_ptr<IControl> control, int tag = kNoTag);
  // A panel over the whole window at index 0: no tag, no group, ignores the mouse.
  IPanelControl* AttachBackgroundPanel(const Pattern& pattern);
  IControl* GetControlWithTag(int tag) const noexcept;
  IControl* GetControl(int index) const noexcept;
  int NControls() const noexcept { return static_cast<int>(mControls.size()); }
  void ForEachControlInGroup(const std::string& group, const std::function<void(IControl* control)>& func) const;
  void ForEachControl(const std::function<void(IControl* control)>& func) const;
  void RemoveAllControls();
  // Every control bound to paramIdx, except one the mouse holds, takes the value and is redrawn.
  void SetControlsFromParam(int paramIdx, double normalized);

  // --- Window ---
  int Width() const noexcept { return mWidth; }
  int Height() const noexcept { return mHeight; }
  float GetDrawScale() const noexcept { return mScale; }
  // Window of width x height points at `scale` (0.75..1.5 in use; held within 0.25..4, and anything not
  // finite and above 0 means 1; sizes within 1..8192 points).
  void Resize(int width, int height, float scale);
  void EnableMouseOver(bool enable = true) noexcept { mMouseOverEnabled = enable; }
  bool MouseOverEnabled() const noexcept { return mMouseOverEnabled; }
  void SetMouseCursor(MouseCursor cursor);
  void SetMouseCursor(int cursorId);
  void HideMouseCursor(bool hide = true);
  void ReleaseMouseCapture();
  IControl* GetCapturedControl() const noexcept { return mCapturedControl; }
  IControl* GetMouseOverControl() const noexcept { return mMouseOverControl; }
  // Where the last mouse-down happened, in unscaled points.
  void GetMouseDownPoint(float& x, float& y) const noexcept;
  IControl* GetControlInTextEntry() const noexcept { return mTextEntryControl; }

  // --- Resources ---
  // Fonts and SVGs come from the resource lookup by file name. A missing font falls back to another.
  bool LoadFont(const std::string& fontId, const std::string& fileName);
  bool LoadFont(const std::string& fontId, std::span<const std::uint8_t> bytes);
  // Invalid (draws nothing) when missing or unreadable. `units` is accepted for compatibility: sizes are
  // read as CSS pixels at `dpi`.
  SvgImage LoadSVG(const std::string& fileName, const char* units = "px", float dpi = 72.f);
  void DrawSVG(const SvgImage& svg, const Rect& bounds, const Blend* blend = nullptr);

  // --- Text ---
  // Writes the text's box (advance width x style size) aligned by the style inside `bounds` back into
  // `bounds`; empty text leaves {0,0,0,0}. Returns the width.
  float MeasureText(const TextStyle& style, const char* text, Rect& bounds) const;
  // The same box placed inside `bounds`, glyphs in the style's colour; no wrapping, no clipping.
  void DrawText(const TextStyle& style, const char* text, const Rect& bounds, const Blend* blend = nullptr);
  // How far past its box unturned text may paint, in points (bearings, accents, descenders). A frame counts
  // this much around each text as painted: a control lays out its area to hold it, so that one pass paints it.
  static float TextReach(const TextStyle& style) noexcept;
  // Where text widths come from, for MeasureText and DrawText alike. Null (the default): the advance width
  // of the style's font. Tests install a fixed measurer so that text geometry does not depend on fonts.
  void SetTextMeasurer(TextMeasureFunc measurer) { mTextMeasurer = std::move(measurer); }

  // --- Shapes (they leave the current path alone) ---
  // How far past its path a stroke may paint, in points; a frame counts this much around it as painted.
  static float StrokeReach(float thickness, const StrokeOptions& options) noexcept;
  void DrawLine(const Color& color, float x1, float y1, float x2, float y2, const Blend* blend = nullptr,
                float thickness = 1.f);
  void DrawRect(const Color& color, const Rect& bounds, const Blend* blend = nullptr, float thickness = 1.f);
  void DrawRoundRect(const Color& color, const Rect& bounds, float cornerRadius, const Blend* blend = nullptr,
                     float thickness = 1.f);
  void FillRect(const Color& color, const Rect& bounds, const Blend* blend = nullptr);
  // Line across the rect at y = B - H * clamp(value, 0, 1).
  void DrawHorizontalLine(const Color& color, const Rect& bounds, float value, const Blend* blend = nullptr,
                          float thickness = 1.f);

  // --- The current path ---
  void PathClear() noexcept { mPath.Clear(); }
  void PathMoveTo(float x, float y) { mPath.MoveTo(x, y); }
  void PathLineTo(float x, float y) { mPath.LineTo(x, y); }
  // Degrees, 0 straight up, growing clockwise; sweeps a1 -> a2 in the given direction.
  void PathArc(float cx, float cy, float r, float a1, float a2, bool clockwise = true) {
    mPath.Arc(cx, cy, r, a1, a2, clockwise);
  }
  void PathCircle(float cx, float cy, float r) { mPath.Circle(cx, cy, r); }
  void PathRadialLine(float cx, float cy, float angle, float rMin, float rMax) {
    mPath.RadialLine(cx, cy, angle, rMin, rMax);
  }
  void PathRect(const Rect& bounds) { mPath.AddRect(bounds); }
  void PathRoundRect(const Rect& bounds, float cornerRadius) { mPath.AddRoundRect(bounds, cornerRadius); }
  void PathClose() { mPath.Close(); }
  void PathFill(const Pattern& pattern, const FillOptions& options = {}, const Blend* blend = nullptr);
  void PathStroke(const Pattern& pattern, float thickness, const StrokeOptions& options = {},
                  const Blend* blend = nullptr);
  const Path& CurrentPath() const noexcept { return mPath; }

  // --- Text entry, menus, addresses ---
  // Opens a field over `bounds`. Commit: a bound control gets the typed value (parameter conversion) by
  // SetValue + SetDirty(true) when it differs; an unbound one gets OnTextEntryCompletion. Cancel: nothing.
  void CreateTextEntry(IControl& control, const TextStyle& style, const Rect& bounds, const char* initialText = "",
                       int valIdx = 0);
  // Shows the menu at (bounds.L, bounds.T); the control's OnPopupMenuSelection gets the menu with the chosen
  // index, or null when dismissed or when the pick was a separator or disabled item. That happens before
  // returning with a presenter that answers at once, else when the user chooses; a menu still open is
  // dismissed first. The menu must live as long as the control.
  void CreatePopupMenu(IControl& control, PopupMenu& menu, const Rect& bounds, int valIdx = 0);
  IControl* GetControlInPopupMenu() const noexcept { return mMenuControl; }

  // The context menu the framework opens for a right click on a control bound to a parameter, in place of the
  // control's own mouse handling: the host's menu for the parameter with these items added, where the delegate
  // offers one, else the menu presenter's. Picking "reset" sets the control to the parameter's default, picking
  // "type" opens the control's text entry (IControl::PromptUserInput); both reach the plug-in and the host as
  // the control's own edits do.
  enum ParamMenuTag : int { kParamMenuReset = 1, kParamMenuType = 2 };
  static constexpr const char* kParamMenuResetText = "Reset to default";
  static constexpr const char* kParamMenuTypeText = "Type a value...";
  // The control whose parameter menu is open (or, for a host's menu, was last popped up and not yet picked
  // from), else null.
  IControl* GetControlInParamMenu() const noexcept { return mParamMenuControl; }
  bool OpenURL(const char* url, const char* windowTitle = nullptr, const char* confirmMessage = nullptr,
               const char* errorMessage = nullptr);

  // --- Frames ---
  // Start-of-frame tasks of the delegate, every control's animation (hidden ones too), then a redraw when
  // any control or the overlay is dirty. True when it drew. On a target that keeps its picture only the
  // changed areas are painted again: those of the dirty controls and of controls hidden since they were
  // drawn, old and new, with every control that lies under or over them; the picture is the one a whole
  // redraw gives.
  bool Frame();
  // Draws every visible control now, in list order, then the overlay.
  void Draw();
  // The device pixels the last frame painted (the whole window after a whole redraw).
  const PixelRegion& LastPaintedRegion() const noexcept { return mPainted; }
  // How often the last frame painted: 0 for none, 1 normally, more when controls painted past the area and it
  // was widened and painted again.
  int LastFramePasses() const noexcept { return mPasses; }
  void SetAllControlsDirty();

  // --- Input from the window, in device pixels ---
  void OnMouseDown(float x, float y, const MouseModifiers& mod);
  void OnMouseUp(float x, float y, const MouseModifiers& mod);
  // Movement: a drag while a control holds the mouse, else mouse-over.
  void OnMouseMove(float x, float y, const MouseModifiers& mod);
  void OnMouseDblClick(float x, float y, const MouseModifiers& mod);
  // `movement`: wheel units, 120 per notch.
  void OnMouseWheel(float x, float y, const MouseModifiers& mod, float movement);
  void OnMouseLeftWindow();
  // The topmost visible control that takes the mouse at (x, y) unscaled points, or null.
  IControl* HitTest(float x, float y) const noexcept;

  // A control's value to its bound parameter (plug-in and host), inside the running gesture if one is open
  // for that parameter, else as a gesture of its own.
  void SendParameterValueFromControl(const IControl& control);

private:
  void RunAttachHooks(IControl& control);
  void DrawShape(DrawOp op, const Path& path, const Color& color, const Blend* blend, float thickness);
  void RunAnimations();
  // Paints the changed areas only; false when nothing changed.
  bool DrawChanges();
  // The areas where changed controls (and the overlay) painted and will paint; false when none.
  bool CollectChanges(PixelRegion& region);
  // One control's drawing, noting where it painted (device pixels).
  PixelRect DrawControl(IControl& control);
  PixelRect PaintOverlay();
  // Where drawing calls may paint: `bounds` (points) widened by `reach` points and antialiasing.
  void NoteInk(const Rect& bounds, float reach) noexcept;
  PixelRect ToPixels(const Rect& bounds) const noexcept;
  PixelRect WindowPixels() const noexcept;
  // Device pixels the first control paints whole and opaque when it draws (empty when it does not).
  PixelRect OpaqueBackdrop() const noexcept;
  void BeginGesture(const IControl& control);
  void EndGesture();
  void FinishTextEntry(std::optional<std::string> text);
  void FinishPopupMenu(int choice);
  void CloseOpenPresenters();
  // x, y in device pixels.
  void OpenParamContextMenu(IControl& control, float x, float y);
  // Menu number `serial`'s pick (-1: none); picks from an older menu are ignored.
  void FinishParamContextMenu(unsigned serial, int tag);
  // Closes any menu still open: a control's (reported as dismissed) and the parameter menu.
  void CloseMenus();
  // A right click on a control bound to a parameter belongs to its parameter menu.
  static bool IsParamMenuClick(const IControl& control, const MouseModifiers& mod) noexcept {
    return mod.R && control.GetParamIdx() != kNoParameter;
  }
  const FontFace* FontFor(const TextStyle& style) const;
  float TextWidth(const TextStyle& style, std::string_view text, const FontFace* font) const;

  IEditorDelegate* mDelegate = nullptr;
  int mWidth = 0;
  int mHeight = 0;
  float mScale = 1.f;
  std::unique_ptr<DrawTarget> mTarget;
  std::vector<std::unique_ptr<IControl>> mControls;
  Path mPath;
  FontLibrary mFonts;
  TextMeasureFunc mTextMeasurer;
  ResourceLookup mResources;
  PlatformServices mServices;
  SteadyClock mSteadyClock;
  const Clock* mClock = &mSteadyClock;

  bool mMouseOverEnabled = false;
  bool mCursorHidden = false;
  IControl* mCapturedControl = nullptr;
  IControl* mMouseOverControl = nullptr;
  int mGestureParamIdx = kNoParameter;
  float mMouseDownX = 0.f;
  float mMouseDownY = 0.f;
  float mLastMouseX = 0.f;
  float mLastMouseY = 0.f;
  bool mForceRedraw = true;

  // Where each control (by list index) and the overlay painted in the frames so far, device pixels.
  std::vector<PixelRect> mInkOf;
  PixelRect mOverlayInk;
  std::vector<char> mChanged; // by list index, during a frame
  Rect mInk;                  // points, of the drawing calls since it was last reset
  bool mInkNoted = false;
  PixelRegion mPainted;
  int mPasses = 0;

  IControl* mTextEntryControl = nullptr;
  int mTextEntryValIdx = 0;
  IControl* mMenuControl = nullptr;
  PopupMenu* mMenu = nullptr;
  int mMenuValIdx = 0;

  PopupMenu mParamMenu;
  IControl* mParamMenuControl = nullptr;
  unsigned mParamMenuSerial = 0;
  bool mParamMenuDrawn = false; // shown by our menu presenter, not the host
  // Lets a host's menu, which may outlive this context, find out whether it is still there.
  std::shared_ptr<IGraphics*> mSelf = std::make_shared<IGraphics*>(this);
};

} // namespace iplug::igraphics
