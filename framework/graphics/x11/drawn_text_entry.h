#pragma once

#include "framework/graphics/core/graphics_types.h"
#include "framework/graphics/core/platform_services.h"
#include "framework/graphics/core/window_input.h"

#include <cstddef>
#include <string>

namespace iplug::igraphics {

// A one-line text field drawn by our own layer over the editor, in the style's entry colours. It opens with
// its whole text selected (typing replaces it); Enter commits, Escape cancels, a press outside commits.
// Geometry in unscaled points. UI thread.
class DrawnTextEntry final : public TextEntryPresenter {
public:
  // Measures with `graphics`, which must outlive the field.
  explicit DrawnTextEntry(IGraphics& graphics) : mGraphics(graphics) {}

  void Open(const TextEntryRequest& request, TextEntryDone done) override;
  void Close() override;
  bool IsOpen() const noexcept { return static_cast<bool>(mDone); }

  void Key(const KeyInput& key);
  // A press inside moves the caret to the nearest character boundary.
  void MouseDown(float x, float y);
  void Commit();
  void Cancel();

  bool Dirty() const noexcept { return mDirty; }
  void Paint(IGraphics& g);

  const Rect& Bounds() const noexcept { return mRequest.bounds; }
  const std::string& Text() const noexcept { return mText; }
  // Byte offset of the caret in Text(), always at a character boundary.
  std::size_t Caret() const noexcept { return mCaret; }
  bool AllSelected() const noexcept { return mAllSelected; }

private:
  void Finish(bool commit);
  void Insert(const std::string& text);
  void Erase(bool before);
  float TextLeft() const;

  IGraphics& mGraphics;
  TextEntryRequest mRequest;
  TextEntryDone mDone;
  std::string mText;
  std::size_t mCaret = 0;
  bool mAllSelected = false;
  bool mDirty = false;
};

} // namespace iplug::igraphics
