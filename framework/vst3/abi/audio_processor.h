/*
 * Declares the processor interface a host calls and the records it passes in, with virtual methods
 * in vtable slot order. ProcessSetup is given once through setupProcessing, then each process call
 * gets ProcessData, which points to AudioBusBuffers per bus, the parameter and event queues and
 * the ProcessContext. The static_asserts at the end pin each record's size, alignment and offsets
 * to the 64-bit layout. They also check that each interface id, built from four 32-bit words,
 * gives the same sixteen bytes in order.
 */
#pragma once
// The audio processor: set-up, latency and the process call with its data records.

#include <cstddef>

#include "framework/vst3/abi/events.h"
#include "framework/vst3/abi/funknown.h"
#include "framework/vst3/abi/parameter_changes.h"

namespace Steinberg::Vst {

namespace SpeakerArr {
// Each bit is one speaker; mono has its own bit, so a mono bus is 1 << 19 = 0x80000, while stereo
// sets bits 0 and 1 = 0x3.
constexpr SpeakerArrangement kEmpty = 0;
constexpr SpeakerArrangement kMono = 1ull << 19;
constexpr SpeakerArrangement kStereo = (1ull << 0) | (1ull << 1);
} // namespace SpeakerArr

enum ProcessModes : int32 { kRealtime = 0, kPrefetch = 1, kOffline = 2 };
// Chooses which member of AudioBusBuffers' union holds the channel pointers: kSample32 the float
// ones, kSample64 the double ones.
enum SymbolicSampleSizes : int32 { kSample32 = 0, kSample64 = 1 };

// Answers for getTailSamples: 0 means output ends with input, all bits set means a tail that never
// ends; other values count samples.
constexpr uint32 kNoTail = 0;
constexpr uint32 kInfiniteTail = 0xFFFFFFFFu;

struct ProcessSetup {
  int32 processMode;
  int32 symbolicSampleSize;
  // Four bytes of padding follow, so sampleRate sits at offset 16.
  int32 maxSamplesPerBlock;
  SampleRate sampleRate;
};

struct AudioBusBuffers {
  int32 numChannels;
  // With 64 bits only the first 64 channels can be flagged; channel 2 silent sets 1 << 2 = 4.
  uint64 silenceFlags; // bit n: channel n is all zeros (a hint; the buffers stay valid)
  // Only the member named by the symbolicSampleSize of the call is meaningful; both share offset
  // 16.
  union {
    Sample32** channelBuffers32;
    Sample64** channelBuffers64;
  };
};

struct Chord {
  uint8 keyNote;
  uint8 rootNote;
  int16 chordMask;
};

struct FrameRate {
  uint32 framesPerSecond;
  uint32 flags;
};

// Transport and timing of the block. Only sampleRate and projectTimeSamples are always valid.
struct ProcessContext {
  // The low bits describe the transport; each Valid bit says one group of fields below was filled,
  // so tempo is read only when kTempoValid is set.
  enum StatesAndFlags : uint32 {
    kPlaying = 1 << 1,
    kCycleActive = 1 << 2,
    kRecording = 1 << 3,
    kSystemTimeValid = 1 << 8,
    kProjectTimeMusicValid = 1 << 9,
    kTempoValid = 1 << 10,
    kBarPositionValid = 1 << 11,
    kCycleValid = 1 << 12,
    kTimeSigValid = 1 << 13,
    kSmpteValid = 1 << 14,
    kClockValid = 1 << 15,
    kContTimeValid = 1 << 17,
    kChordValid = 1 << 18,
  };
  uint32 state;
  double sampleRate;
  TSamples projectTimeSamples;
  int64 systemTime;
  TSamples continousTimeSamples;
  TQuarterNotes projectTimeMusic;
  TQuarterNotes barPositionMusic;
  TQuarterNotes cycleStartMusic;
  TQuarterNotes cycleEndMusic;
  double tempo;
  int32 timeSigNumerator;
  int32 timeSigDenominator;
  // Chord is four bytes at 88, FrameRate eight at 96, and the record is padded from 108 to 112.
  Chord chord;
  int32 smpteOffsetSubframes;
  FrameRate frameRate;
  int32 samplesToNextClock;
};

struct ProcessData {
  int32 processMode;
  int32 symbolicSampleSize;
  // numInputs and numOutputs count the entries of the inputs and outputs arrays; padding after
  // numOutputs puts inputs at 24.
  int32 numSamples;
  int32 numInputs;  // audio input buses
  int32 numOutputs; // audio output buses
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  IParameterChanges* inputParameterChanges;  // may be null in some hosts
  IParameterChanges* outputParameterChanges; // optional
  IEventList* inputEvents;                   // optional
  IEventList* outputEvents;                  // optional
  ProcessContext* processContext;            // optional
};

class IAudioProcessor : public FUnknown {
public:
  static constexpr InterfaceId kIid = MakeInterfaceId(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
  virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                     int32 numOuts) = 0;                                                       // slot 3
  virtual tresult getBusArrangement(BusDirection direction, int32 index, SpeakerArrangement* arrangement) = 0; // slot 4
  virtual tresult canProcessSampleSize(int32 symbolicSampleSize) = 0;                                          // slot 5
  virtual uint32 getLatencySamples() = 0;                                                                      // slot 6
  virtual tresult setupProcessing(ProcessSetup* setup) = 0;                                                    // slot 7
  virtual tresult setProcessing(TBool state) = 0;                                                              // slot 8
  virtual tresult process(ProcessData* data) = 0;                                                              // slot 9
  virtual uint32 getTailSamples() = 0; // slot 10

protected:
  // Protected and non-virtual, so no one can delete an object through a pointer to this interface.
  ~IAudioProcessor() = default;
};

// Which ProcessContext fields the processor needs; hosts built on newer interface versions ask once.
class IProcessContextRequirements : public FUnknown {
public:
  static constexpr InterfaceId kIid = MakeInterfaceId(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);
  // Each bit asks the host to fill the matching ProcessContext fields; kNeedTempo |
  // kNeedTransportState is 0x40 | 0x400 = 0x440.
  enum Flags : uint32 {
    kNeedSystemTime = 1 << 0,
    kNeedContinousTimeSamples = 1 << 1,
    kNeedProjectTimeMusic = 1 << 2,
    kNeedBarPositionMusic = 1 << 3,
    kNeedCycleMusic = 1 << 4,
    kNeedSamplesToNextClock = 1 << 5,
    kNeedTempo = 1 << 6,
    kNeedTimeSignature = 1 << 7,
    kNeedChord = 1 << 8,
    kNeedFrameRate = 1 << 9,
    kNeedTransportState = 1 << 10,
  };
  virtual uint32 getProcessContextRequirements() = 0; // slot 3

protected:
  ~IProcessContextRequirements() = default;
};

} // namespace Steinberg::Vst

// Three int32 fields take 12 bytes, 4 bytes pad, then the 8-byte sampleRate ends at 24.
static_assert(sizeof(Steinberg::Vst::ProcessSetup) == 24 && alignof(Steinberg::Vst::ProcessSetup) == 8);
static_assert(offsetof(Steinberg::Vst::ProcessSetup, processMode) == 0);
static_assert(offsetof(Steinberg::Vst::ProcessSetup, symbolicSampleSize) == 4);
static_assert(offsetof(Steinberg::Vst::ProcessSetup, maxSamplesPerBlock) == 8);
static_assert(offsetof(Steinberg::Vst::ProcessSetup, sampleRate) == 16);

static_assert(sizeof(Steinberg::Vst::AudioBusBuffers) == 24 && alignof(Steinberg::Vst::AudioBusBuffers) == 8);
static_assert(offsetof(Steinberg::Vst::AudioBusBuffers, numChannels) == 0);
static_assert(offsetof(Steinberg::Vst::AudioBusBuffers, silenceFlags) == 8);
static_assert(offsetof(Steinberg::Vst::AudioBusBuffers, channelBuffers32) == 16);
static_assert(offsetof(Steinberg::Vst::AudioBusBuffers, channelBuffers64) == 16);

// Five int32 fields fill 20 bytes, 4 bytes pad, then seven pointers run from 24 to 80.
static_assert(sizeof(Steinberg::Vst::ProcessData) == 80 && alignof(Steinberg::Vst::ProcessData) == 8);
static_assert(offsetof(Steinberg::Vst::ProcessData, processMode) == 0);
static_assert(offsetof(Steinberg::Vst::ProcessData, symbolicSampleSize) == 4);
static_assert(offsetof(Steinberg::Vst::ProcessData, numSamples) == 8);
static_assert(offsetof(Steinberg::Vst::ProcessData, numInputs) == 12);
static_assert(offsetof(Steinberg::Vst::ProcessData, numOutputs) == 16);
static_assert(offsetof(Steinberg::Vst::ProcessData, inputs) == 24);
static_assert(offsetof(Steinberg::Vst::ProcessData, outputs) == 32);
static_assert(offsetof(Steinberg::Vst::ProcessData, inputParameterChanges) == 40);
static_assert(offsetof(Steinberg::Vst::ProcessData, outputParameterChanges) == 48);
static_assert(offsetof(Steinberg::Vst::ProcessData, inputEvents) == 56);
static_assert(offsetof(Steinberg::Vst::ProcessData, outputEvents) == 64);
static_assert(offsetof(Steinberg::Vst::ProcessData, processContext) == 72);

static_assert(sizeof(Steinberg::Vst::ProcessContext) == 112 && alignof(Steinberg::Vst::ProcessContext) == 8);
static_assert(offsetof(Steinberg::Vst::ProcessContext, state) == 0);
static_assert(offsetof(Steinberg::Vst::ProcessContext, sampleRate) == 8);
static_assert(offsetof(Steinberg::Vst::ProcessContext, projectTimeSamples) == 16);
static_assert(offsetof(Steinberg::Vst::ProcessContext, systemTime) == 24);
static_assert(offsetof(Steinberg::Vst::ProcessContext, continousTimeSamples) == 32);
static_assert(offsetof(Steinberg::Vst::ProcessContext, projectTimeMusic) == 40);
static_assert(offsetof(Steinberg::Vst::ProcessContext, barPositionMusic) == 48);
static_assert(offsetof(Steinberg::Vst::ProcessContext, cycleStartMusic) == 56);
static_assert(offsetof(Steinberg::Vst::ProcessContext, cycleEndMusic) == 64);
static_assert(offsetof(Steinberg::Vst::ProcessContext, tempo) == 72);
static_assert(offsetof(Steinberg::Vst::ProcessContext, timeSigNumerator) == 80);
static_assert(offsetof(Steinberg::Vst::ProcessContext, timeSigDenominator) == 84);
static_assert(offsetof(Steinberg::Vst::ProcessContext, chord) == 88);
static_assert(offsetof(Steinberg::Vst::ProcessContext, smpteOffsetSubframes) == 92);
static_assert(offsetof(Steinberg::Vst::ProcessContext, frameRate) == 96);
static_assert(offsetof(Steinberg::Vst::ProcessContext, samplesToNextClock) == 104);

// The id must equal these sixteen bytes in written order, so each word's most significant byte
// comes first: 0x42043F99 gives 0x42, 0x04, 0x3F, 0x99.
static_assert(Steinberg::Vst::IAudioProcessor::kIid == Steinberg::InterfaceId{0x42, 0x04, 0x3F, 0x99, 0xB7, 0xDA, 0x45,
                                                                              0x3C, 0xA5, 0x69, 0xE7, 0x9D, 0x9A, 0xAE,
                                                                              0xC3, 0x3D});
static_assert(Steinberg::Vst::IProcessContextRequirements::kIid ==
              Steinberg::InterfaceId{0x2A, 0x65, 0x43, 0x03, 0xEF, 0x76, 0x4E, 0x3D, 0x95, 0xB5, 0xFE, 0x83, 0x73, 0x0E,
                                     0xF6, 0xD0});
