/*
 * Declares the editor window contract. The host asks IPlugView whether it supports a platform
 * type, attaches it to a parent window, and drives size, focus and input through it. It also hands
 * the view an IPlugFrame, which the view calls to ask for a new size, while the content-scale
 * interface passes the display scale factor. Under Linux the view registers IEventHandler and
 * ITimerHandler objects with IRunLoop to be called back.
 */
#pragma once
// The editor view, the host's frame around it and the Linux run loop the host lends to it.

#include <cstddef>

#include "framework/vst3/abi/funknown.h"

namespace Steinberg {

// Holds edges, not a size: width is right - left and height bottom - top, so {10, 20, 810, 620} is
// 800 by 600.
struct ViewRect {
  int32 left;
  int32 top;
  int32 right;
  int32 bottom;
};

// Platform type of an X11 parent: `attached` receives the parent's window id cast to a pointer.
inline constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

// Declared ahead because IPlugView::setFrame takes it before its definition below.
class IPlugFrame;

class IPlugView : public FUnknown {
public:
  static constexpr InterfaceId kIid = MakeInterfaceId(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
  virtual tresult isPlatformTypeSupported(FIDString type) = 0;               // slot 3
  // The host checks type with isPlatformTypeSupported first; removed undoes attached.
  virtual tresult attached(void* parent, FIDString type) = 0;                // slot 4
  virtual tresult removed() = 0;                                             // slot 5
  virtual tresult onWheel(float distance) = 0;                               // slot 6
  virtual tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0; // slot 7
  virtual tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;   // slot 8
  // getSize reports the view's rectangle, onSize gives it the size the host chose, and
  // checkSizeConstraint lets the view adjust a proposed rectangle in place.
  virtual tresult getSize(ViewRect* size) = 0;                               // slot 9
  virtual tresult onSize(ViewRect* newSize) = 0;                             // slot 10
  virtual tresult onFocus(TBool state) = 0;                                  // slot 11
  virtual tresult setFrame(IPlugFrame* frame) = 0;                           // slot 12
  virtual tresult canResize() = 0;                                           // slot 13
  virtual tresult checkSizeConstraint(ViewRect* rect) = 0;                   // slot 14

protected:
  ~IPlugView() = default;
};

class IPlugFrame : public FUnknown {
public:
  static constexpr InterfaceId kIid = MakeInterfaceId(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
  // Called by the view to ask the host for a new size; the host answers by calling the view's
  // onSize.
  virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0; // slot 3

protected:
  ~IPlugFrame() = default;
};

class IPlugViewContentScaleSupport : public FUnknown {
public:
  static constexpr InterfaceId kIid = MakeInterfaceId(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);
  // A factor of 1.5 asks the view to draw at one and a half times its base size.
  virtual tresult setContentScaleFactor(float factor) = 0; // slot 3

protected:
  ~IPlugViewContentScaleSupport() = default;
};

namespace Linux {

using FileDescriptor = int;
using TimerInterval = uint64;

class IEventHandler : public FUnknown {
public:
  static constexpr InterfaceId kIid = MakeInterfaceId(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
  // Called with the descriptor registered for this handler through registerEventHandler.
  virtual void onFDIsSet(FileDescriptor fd) = 0; // slot 3

protected:
  ~IEventHandler() = default;
};

class ITimerHandler : public FUnknown {
public:
  static constexpr InterfaceId kIid = MakeInterfaceId(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);
  virtual void onTimer() = 0; // slot 3

protected:
  ~ITimerHandler() = default;
};

// The host's UI-thread loop: calls handlers back on the UI thread.
class IRunLoop : public FUnknown {
public:
  static constexpr InterfaceId kIid = MakeInterfaceId(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
  virtual tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;   // slot 3
  virtual tresult unregisterEventHandler(IEventHandler* handler) = 0;                    // slot 4
  // milliseconds is the period: with 16, onTimer runs about every 16 ms until unregisterTimer.
  virtual tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0; // slot 5
  virtual tresult unregisterTimer(ITimerHandler* handler) = 0;                           // slot 6

protected:
  ~IRunLoop() = default;
};

} // namespace Linux
} // namespace Steinberg

// Four int32 fields, 16 bytes with no padding.
static_assert(sizeof(Steinberg::ViewRect) == 16);
static_assert(offsetof(Steinberg::ViewRect, left) == 0);
static_assert(offsetof(Steinberg::ViewRect, top) == 4);
static_assert(offsetof(Steinberg::ViewRect, right) == 8);
static_assert(offsetof(Steinberg::ViewRect, bottom) == 12);

static_assert(Steinberg::IPlugView::kIid == Steinberg::InterfaceId{0x5B, 0xC3, 0x25, 0x07, 0xD0, 0x60, 0x49, 0xEA, 0xA6,
                                                                   0x15, 0x1B, 0x52, 0x2B, 0x75, 0x5B, 0x29});
static_assert(Steinberg::IPlugFrame::kIid == Steinberg::InterfaceId{0x36, 0x7F, 0xAF, 0x01, 0xAF, 0xA9, 0x46, 0x93,
                                                                    0x8D, 0x4D, 0xA2, 0xA0, 0xED, 0x08, 0x82, 0xA3});
static_assert(Steinberg::IPlugViewContentScaleSupport::kIid ==
              Steinberg::InterfaceId{0x65, 0xED, 0x96, 0x90, 0x8A, 0xC4, 0x45, 0x25, 0x8A, 0xAD, 0xEF, 0x7A, 0x72, 0xEA,
                                     0x70, 0x3F});
static_assert(Steinberg::Linux::IRunLoop::kIid == Steinberg::InterfaceId{0x18, 0xC3, 0x53, 0x66, 0x97, 0x76, 0x4F, 0x1A,
                                                                         0x9C, 0x5B, 0x83, 0x85, 0x7A, 0x87, 0x13,
                                                                         0x89});
static_assert(Steinberg::Linux::IEventHandler::kIid == Steinberg::InterfaceId{0x56, 0x1E, 0x65, 0xC9, 0x13, 0xA0, 0x49,
                                                                              0x6F, 0x81, 0x3A, 0x2C, 0x35, 0x65, 0x4D,
                                                                              0x79, 0x83});
static_assert(Steinberg::Linux::ITimerHandler::kIid == Steinberg::InterfaceId{0x10, 0xBD, 0xD9, 0x4F, 0x41, 0x42, 0x47,
                                                                              0x74, 0x82, 0x1F, 0xAD, 0x8F, 0xEC, 0xA7,
                                                                              0x2C, 0xA9});
