#pragma once

#include "framework/graphics/core/color.h"

#include <string>
#include <string_view>

namespace iplug::igraphics {

enum class HAlign : int { Near = 0, Center = 1, Far = 2 };
enum class VAlign : int { Top = 0, Middle = 1, Bottom = 2 };

// How text is set: font id, size (the text box height, in points), colours and alignment inside a rectangle.
struct TextStyle {
  static constexpr std::size_t kMaxFontIdLength = 63;

  std::string mFont;
  float mSize = 14.f;
  Color mFGColor = kColorBlack;
  Color mTextEntryBGColor = kColorWhite;
  Color mTextEntryFGColor = kColorBlack;
  float mAngle = 0.f; // degrees, clockwise on screen
  HAlign mAlign = HAlign::Center;
  VAlign mVAlign = VAlign::Middle;

  TextStyle() = default;
  TextStyle(float size, const Color& color, std::string_view font = {}, HAlign align = HAlign::Center,
            VAlign valign = VAlign::Middle, float angle = 0.f, const Color& entryBackground = kColorWhite,
            const Color& entryText = kColorBlack)
      : mFont(font.substr(0, kMaxFontIdLength)), mSize(size), mFGColor(color), mTextEntryBGColor(entryBackground),
        mTextEntryFGColor(entryText), mAngle(angle), mAlign(align), mVAlign(valign) {}

  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

using IText = TextStyle;

} // namespace iplug::igraphics
