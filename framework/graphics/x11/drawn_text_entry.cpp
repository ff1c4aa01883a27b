/*
 * Edits a one-line field held as UTF-8 bytes, with the caret at a byte offset and a flag for the
 * whole text being selected. Open cleans and caps the initial text and stores the callback, whose
 * presence is what IsOpen tests. Key and MouseDown edit the text and move the caret, and Finish
 * hands the text, or nothing on cancel, to the callback once. The caret steps by whole characters
 * through PreviousBoundary and NextBoundary, which skip continuation bytes. Paint places the
 * selection and caret by widths measured through IGraphics.
 */
#include "framework/graphics/x11/drawn_text_entry.h"

#include "framework/graphics/core/text_layout.h"
#include "framework/graphics/core/valid_utf8.h"
#include "framework/graphics/igraphics.h"

#include <cmath>
#include <optional>
#include <utility>

namespace iplug::igraphics {
namespace {

constexpr Color kSelection{255, 168, 200, 240};
constexpr std::size_t kMaxTextBytes = 256; // a value typed by hand; more is a stuck key

bool IsContinuationByte(char c) noexcept { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }

// Steps back to the lead byte of the previous character. With "a" followed by a two-byte
// character, pos 3 goes to 1; pos 0 stays at 0.
std::size_t PreviousBoundary(const std::string& text, std::size_t pos) noexcept {
  if (pos == 0)
    return 0;
  --pos;
  while (pos > 0 && IsContinuationByte(text[pos]))
    --pos;
  return pos;
}

// Steps to just past the character at pos; at or beyond the end it answers the size.
std::size_t NextBoundary(const std::string& text, std::size_t pos) noexcept {
  if (pos >= text.size())
    return text.size();
  ++pos;
  while (pos < text.size() && IsContinuationByte(text[pos]))
    ++pos;
  return pos;
}

} // namespace

void DrawnTextEntry::Open(const TextEntryRequest& request, TextEntryDone done) {
  mRequest = request;
  mText = ValidUtf8(request.initialText).substr(0, kMaxTextBytes);
  mText = ValidUtf8(mText); // the cut may have split a character
  mCaret = mText.size();
  // Selection starts only when there is text, so an empty field opens showing its caret.
  mAllSelected = !mText.empty();
  // IsOpen tests mDone, so a missing callback is replaced by one that ignores the result.
  mDone = done ? std::move(done) : [](const std::optional<std::string>&) {};
  mDirty = true;
}

void DrawnTextEntry::Close() {
  if (!IsOpen())
    return;
  // Unlike Commit and Cancel, Close never calls the callback.
  mDone = nullptr;
  mDirty = true;
}

void DrawnTextEntry::Commit() { Finish(true); }

void DrawnTextEntry::Cancel() { Finish(false); }

void DrawnTextEntry::Finish(bool commit) {
  if (!IsOpen())
    return;
  // The callback may open the next field, so this one is gone first.
  TextEntryDone done = std::exchange(mDone, nullptr);
  mDirty = true;
  // Commit hands over a copy of the text; Cancel passes an empty optional.
  done(commit ? std::optional<std::string>(mText) : std::nullopt);
}

void DrawnTextEntry::Insert(const std::string& text) {
  // With everything selected, typing replaces the whole text.
  if (mAllSelected) {
    mText.clear();
    mCaret = 0;
    mAllSelected = false;
  }
  const std::string valid = ValidUtf8(text);
  // Input that would go past kMaxTextBytes is dropped whole, not cut. If a selection was just
  // cleared, the field stays empty.
  if (mText.size() + valid.size() > kMaxTextBytes)
    return;
  mText.insert(mCaret, valid);
  mCaret += valid.size();
}

void DrawnTextEntry::Erase(bool before) {
  // With everything selected, Backspace or Delete erases all of it and nothing else happens.
  if (mAllSelected) {
    mText.clear();
    mCaret = 0;
    mAllSelected = false;
    return;
  }
  if (before) {
    const std::size_t from = PreviousBoundary(mText, mCaret);
    mText.erase(from, mCaret - from);
    mCaret = from;
  } else {
    // At the end of the text NextBoundary answers the size, so nothing is erased.
    mText.erase(mCaret, NextBoundary(mText, mCaret) - mCaret);
  }
}

void DrawnTextEntry::Key(const KeyInput& key) {
  if (!IsOpen())
    return;
  switch (key.command) {
  case KeyCommand::kCommit:
    Commit();
    return;
  case KeyCommand::kCancel:
    Cancel();
    return;
  case KeyCommand::kText:
    Insert(key.text);
    break;
  case KeyCommand::kBackspace:
    Erase(true);
    break;
  case KeyCommand::kDelete:
    Erase(false);
    break;
  case KeyCommand::kLeft:
    // Left from a selection goes to the start and Right goes to the end, without stepping further.
    mCaret = mAllSelected ? 0 : PreviousBoundary(mText, mCaret);
    mAllSelected = false;
    break;
  case KeyCommand::kRight:
    mCaret = mAllSelected ? mText.size() : NextBoundary(mText, mCaret);
    mAllSelected = false;
    break;
  case KeyCommand::kHome:
  // In a single line, Up and Down act as Home and End.
  case KeyCommand::kUp:
    mCaret = 0;
    mAllSelected = false;
    break;
  case KeyCommand::kEnd:
  case KeyCommand::kDown:
    mCaret = mText.size();
    mAllSelected = false;
    break;
  }
  // Commit and Cancel returned above, so only edits and caret moves mark the field dirty here.
  mDirty = true;
}

float DrawnTextEntry::TextLeft() const {
  Rect measured;
  // The text's left edge comes from aligning its measured width within the field, as Paint does.
  const float width = mGraphics.MeasureText(mRequest.style, mText.c_str(), measured);
  return AlignTextBox(mRequest.style, width, mRequest.bounds).L;
}

void DrawnTextEntry::MouseDown(float x, float) {
  if (!IsOpen())
    return;
  // The character boundary nearest to the press.
  const float left = TextLeft();
  std::size_t best = 0;
  // The search starts from boundary 0 at the left edge and tries each later boundary by measuring
  // the text before it. With prefixes 6 and 13 wide and a press 10 past the left edge, 13 wins at
  // distance 3 over 6 at distance 4; ties keep the earlier boundary.
  float bestDistance = std::abs(x - left);
  for (std::size_t pos = 0; pos < mText.size();) {
    pos = NextBoundary(mText, pos);
    Rect measured;
    const float distance =
        std::abs(x - left - mGraphics.MeasureText(mRequest.style, mText.substr(0, pos).c_str(), measured));
    if (distance < bestDistance) {
      best = pos;
      bestDistance = distance;
    }
  }
  mCaret = best;
  mAllSelected = false;
  mDirty = true;
}

void DrawnTextEntry::Paint(IGraphics& g) {
  mDirty = false;
  if (!IsOpen())
    return;
  const Rect& field = mRequest.bounds;
  g.FillRect(mRequest.style.mTextEntryBGColor, field);
  TextStyle style = mRequest.style;
  style.mFGColor = style.mTextEntryFGColor;
  // The angle is zeroed so that the field's text is drawn level.
  style.mAngle = 0.f;
  Rect measured;
  const float width = g.MeasureText(style, mText.c_str(), measured);
  const Rect box = AlignTextBox(style, width, field);
  // The selection fills the box of the text itself, not the whole field.
  if (mAllSelected)
    g.FillRect(kSelection, box);
  g.DrawText(style, mText.c_str(), field);
  if (!mAllSelected) {
    // The caret goes at the width of the text before it, rounded to a whole point and offset by
    // half so the one-wide line covers one column: a left of 20.3 plus 11.4 gives 32.5.
    const float caretX = std::round(box.L + g.MeasureText(style, mText.substr(0, mCaret).c_str(), measured)) + 0.5f;
    g.DrawLine(style.mTextEntryFGColor, caretX, box.T, caretX, box.B);
  }
}

} // namespace iplug::igraphics
