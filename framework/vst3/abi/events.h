/*
 * Lays out the event record and the IEventList interface through which events reach or leave the
 * processor. An Event carries its bus, its sample offset in the block and a type tag saying which
 * union member holds the payload. IEventList hands events out by index and takes new ones by
 * pointer.
 */
#pragma once
// Event lists. An effect without event buses never reads them; they are declared so that ProcessData is
// complete and a host can pass them.

#include <cstddef>

#include "framework/vst3/abi/funknown.h"

namespace Steinberg::Vst {

struct NoteOnEvent {
  int16 channel;
  int16 pitch;
  float tuning;
  float velocity;
  int32 length;
  int32 noteId;
};

// Same fields as NoteOnEvent without length, but in another order with tuning last, so the two
// layouts are not interchangeable.
struct NoteOffEvent {
  int16 channel;
  int16 pitch;
  float velocity;
  int32 noteId;
  float tuning;
};

struct DataEvent {
  uint32 size;
  uint32 type;
  const uint8* bytes;
};

// type selects the union member: noteOn for kNoteOnEvent, noteOff for kNoteOffEvent, data for
// kDataEvent.
struct Event {
  enum EventFlags : uint16 { kIsLive = 1 << 0 };
  enum EventTypes : uint16 {
    kNoteOnEvent = 0,
    kNoteOffEvent = 1,
    kDataEvent = 2,
    kPolyPressureEvent = 3,
    kNoteExpressionValueEvent = 4,
    kNoteExpressionTextEvent = 5,
    kChordEvent = 6,
    kScaleEvent = 7,
    kLegacyMIDICCOutEvent = 65535,
  };
  int32 busIndex;
  int32 sampleOffset;
  TQuarterNotes ppqPosition;
  uint16 flags;
  uint16 type;
  union {
    NoteOnEvent noteOn;
    NoteOffEvent noteOff;
    DataEvent data;
  };
};

class IEventList : public FUnknown {
public:
  static constexpr InterfaceId kIid = MakeInterfaceId(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);
  virtual int32 getEventCount() = 0;                   // slot 3
  virtual tresult getEvent(int32 index, Event* e) = 0; // slot 4
  virtual tresult addEvent(Event* e) = 0;              // slot 5

protected:
  ~IEventList() = default;
};

} // namespace Steinberg::Vst

static_assert(sizeof(Steinberg::Vst::NoteOnEvent) == 20);
static_assert(sizeof(Steinberg::Vst::NoteOffEvent) == 16);
static_assert(sizeof(Steinberg::Vst::DataEvent) == 16);
// The header fields take 24 bytes, then the union: NoteOnEvent's 20 bytes rounded up to 24 by
// 8-byte alignment, 48 in all. DataEvent's 16 = 4 + 4 + 8 holds only where a pointer is 8 bytes.
static_assert(sizeof(Steinberg::Vst::Event) == 48 && alignof(Steinberg::Vst::Event) == 8);
static_assert(offsetof(Steinberg::Vst::Event, busIndex) == 0);
static_assert(offsetof(Steinberg::Vst::Event, sampleOffset) == 4);
static_assert(offsetof(Steinberg::Vst::Event, ppqPosition) == 8);
static_assert(offsetof(Steinberg::Vst::Event, flags) == 16);
static_assert(offsetof(Steinberg::Vst::Event, type) == 18);
static_assert(offsetof(Steinberg::Vst::Event, noteOn) == 24);
static_assert(Steinberg::Vst::IEventList::kIid == Steinberg::InterfaceId{0x3A, 0x2C, 0x42, 0x14, 0x34, 0x63, 0x49, 0xFE,
                                                                         0xB2, 0xC4, 0xF3, 0x97, 0xB9, 0x69, 0x5A,
                                                                         0x44});
