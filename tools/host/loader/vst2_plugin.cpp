/*
 * Drives one VST2 effect through its dispatcher and answers the effect's calls to the host. While
 * the entry point runs, the constructor is reachable through a thread-local slot. It then stores
 * its own address in the effect's resvd1, so the static HostCallback can route every later call to
 * Answer, which logs each opcode under a mutex. Start sizes the buffers that Process copies
 * through, and Process refuses to run before Start. State travels through effGetChunk and
 * effSetChunk, with a round-trip check when the effect answers 0.
 */
#include "tools/host/loader/vst2_plugin.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstddef>

#include "framework/text/fixed_text.h"
#include "tools/host/loader/host_error.h"

namespace orvane::host {

namespace {

// The effect being made on this thread: its calls arrive before we know its record.
thread_local Vst2Plugin* creating = nullptr;

// Host string buffers: larger than any limit of the interface, as real hosts allocate them.
constexpr std::size_t kTextBufferSize = 256;

// Compares byte by byte after tolower. Strings of different lengths never match.
bool SameText(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

} // namespace

// Reads the four bytes most significant first. If any byte is unprintable, the decimal number is
// printed instead: id 1 has bytes 0,0,0,1 and prints "1".
std::string FormatUniqueId(vst2::Int32 id) {
  const auto bits = static_cast<std::uint32_t>(id);
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const auto c = static_cast<char>((bits >> shift) & 0xff);
    if (!std::isprint(static_cast<unsigned char>(c)))
      return std::to_string(id);
    text += c;
  }
  return text;
}

Vst2Plugin::Vst2Plugin(const Vst2Module& module) {
  // The entry point may call the host before it returns the record, so the callback finds this
  // object through creating until resvd1 is set. Clearing it right afterwards stops later calls
  // that carry no record from reaching this object.
  creating = this;
  effect_ = module.Entry()(&Vst2Plugin::HostCallback);
  creating = nullptr;
  if (effect_ == nullptr)
    throw HostError(module.ModulePath().string() + ": the entry point made no effect");
  if (effect_->magic != vst2::kEffectMagic || effect_->dispatcher == nullptr) {
    throw HostError(module.ModulePath().string() + ": the entry point answered no VST2 effect record");
  }
  // The field hosts keep for themselves: how our callback finds this object.
  effect_->resvd1 = reinterpret_cast<vst2::IntPtr>(this);
  // effOpen comes only after resvd1 is set, so any calls the effect makes while opening reach
  // Answer through its record.
  Dispatch(vst2::effOpen);
}

Vst2Plugin::~Vst2Plugin() {
  // Stop runs before effClose, so an effect that is still processing first gets effStopProcess and
  // mains off.
  Stop();
  Dispatch(vst2::effClose);
}

vst2::IntPtr Vst2Plugin::HostCallback(vst2::AEffect* effect, vst2::Int32 opcode, vst2::Int32 index, vst2::IntPtr value,
                                      void*, float) {
  // resvd1 is set by the constructor. Before that, during the entry point, the thread-local
  // creating is used.
  Vst2Plugin* self =
      effect != nullptr && effect->resvd1 != 0 ? reinterpret_cast<Vst2Plugin*>(effect->resvd1) : creating;
  if (self == nullptr)
    return opcode == vst2::audioMasterVersion ? vst2::kVstVersion : 0;
  return self->Answer(opcode, index, value);
}

vst2::IntPtr Vst2Plugin::Answer(vst2::Int32 opcode, vst2::Int32 index, vst2::IntPtr value) {
  {
    // The lock is needed because the effect can call back during Process on the audio thread while
    // HostOpcodes reads from the host thread.
    const std::lock_guard<std::mutex> lock(opcodesMutex_);
    opcodes_.push_back(opcode);
  }
  switch (opcode) {
  case vst2::audioMasterVersion:
    return vst2::kVstVersion;
  case vst2::audioMasterGetSampleRate:
    // The rate is truncated to an integer, so 44100.5 answers 44100. Before Start this returns the
    // default of 48000.
    return static_cast<vst2::IntPtr>(sampleRate_);
  case vst2::audioMasterGetBlockSize:
    return maxBlockSize_;
  case vst2::audioMasterSizeWindow:
    // The handler is never called when it is missing or when a size falls outside 1 to 32767; the
    // request is answered with 0.
    return sizeWindow && index >= 1 && index <= 32767 && value >= 1 && value <= 32767 &&
                   sizeWindow(index, static_cast<int>(value))
               ? 1
               : 0;
  default:
    return 0;
  }
}

std::vector<vst2::Int32> Vst2Plugin::HostOpcodes() const {
  const std::lock_guard<std::mutex> lock(opcodesMutex_);
  return opcodes_;
}

vst2::IntPtr Vst2Plugin::Dispatch(vst2::Int32 opcode, vst2::Int32 index, vst2::IntPtr value, void* ptr,
                                  float opt) const {
  return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

std::string Vst2Plugin::DispatchText(vst2::Int32 opcode, vst2::Int32 index) const {
  char text[kTextBufferSize] = {};
  // The buffer is zero-filled, so text shorter than the buffer always ends in a terminator.
  Dispatch(opcode, index, 0, text);
  return std::string(iplug::ReadFixed(text));
}

std::vector<Vst2Parameter> Vst2Plugin::Parameters() const {
  std::vector<Vst2Parameter> parameters;
  // A negative numParams reserves nothing, and the loop below then runs no times.
  parameters.reserve(static_cast<std::size_t>(std::max(effect_->numParams, 0)));
  for (int index = 0; index < effect_->numParams; ++index) {
    // Each entry costs three dispatcher calls plus getParameter. FindParameter rebuilds this whole
    // list on every lookup.
    parameters.push_back({index, DispatchText(vst2::effGetParamName, index),
                          DispatchText(vst2::effGetParamLabel, index), DispatchText(vst2::effGetParamDisplay, index),
                          effect_->getParameter(effect_, index)});
  }
  return parameters;
}

Vst2Parameter Vst2Plugin::FindParameter(const std::string& name) const {
  const auto parameters = Parameters();
  for (const Vst2Parameter& parameter : parameters) {
    if (SameText(parameter.name, name))
      return parameter;
  }
  // A stored name of exactly cut characters matches any longer request that it begins. If cut is
  // 7, a stored "Feedbac" matches a request for "feedback".
  const std::size_t cut = vst2::kMaxParamStrLen - 1;
  for (const Vst2Parameter& parameter : parameters) {
    if (parameter.name.size() == cut && name.size() > cut && SameText(parameter.name, name.substr(0, cut))) {
      return parameter;
    }
  }
  // The text is read as an index only after no name matched, so a parameter named "3" wins over
  // index 3. Text such as "3x" or "-1", or an index at or past numParams, falls through to the
  // error.
  int index = -1;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
  if (error == std::errc{} && end == name.data() + name.size() && index >= 0 && index < effect_->numParams) {
    return parameters[static_cast<std::size_t>(index)];
  }
  throw HostError("unknown parameter \"" + name + "\" (see: orvane-host info)");
}

void Vst2Plugin::SetParameterText(const Vst2Parameter& parameter, const std::string& text) const {
  // The dispatcher takes a non-const pointer, so it is given a writable copy. A nonzero answer
  // counts as accepted.
  std::string typed = text;
  if (Dispatch(vst2::effString2Parameter, parameter.index, 0, typed.data()) == 0) {
    throw HostError("value \"" + text + "\" is not understood by parameter \"" + parameter.name + "\"");
  }
}

void Vst2Plugin::Start(double sampleRate, int maxBlockSize) {
  // Calling Start while already started stops the effect first, so the new rate and block size
  // always arrive with mains off.
  Stop();
  sampleRate_ = sampleRate;
  maxBlockSize_ = maxBlockSize;
  const auto frames = static_cast<std::size_t>(maxBlockSize);
  // The buffers are four float channels (two in, two out) and two double inputs. For 512 frames
  // that is 2048 floats and 1024 doubles, so Process never allocates.
  floatBuffers_.assign(4 * frames, 0.0f);
  doubleBuffers_.assign(2 * frames, 0.0);
  // The order is rate, block size, optional 64-bit precision, then mains on and start. started_ is
  // set only after all of these.
  Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
  Dispatch(vst2::effSetBlockSize, 0, maxBlockSize);
  if ((effect_->flags & vst2::kFlagCanDoubleReplacing) != 0) {
    Dispatch(vst2::effSetProcessPrecision, 0, vst2::kProcessPrecision64);
  }
  Dispatch(vst2::effMainsChanged, 0, 1);
  Dispatch(vst2::effStartProcess);
  started_ = true;
}

void Vst2Plugin::Stop() {
  if (!started_)
    return;
  Dispatch(vst2::effStopProcess);
  Dispatch(vst2::effMainsChanged, 0, 0);
  started_ = false;
}

void Vst2Plugin::Process(const double* const* input, double* const* output, int frames) {
  // A block of 0 frames passes this check and still reaches the effect.
  if (!started_ || frames < 0 || frames > maxBlockSize_)
    throw HostError("block of " + std::to_string(frames) + " frames not prepared");
  if (effect_->numInputs != 2 || effect_->numOutputs != 2)
    throw HostError("the plug-in is not stereo in and out");
  const auto size = static_cast<std::size_t>(maxBlockSize_);
  const auto count = static_cast<std::size_t>(frames);
  if ((effect_->flags & vst2::kFlagCanDoubleReplacing) != 0 && effect_->processDoubleReplacing != nullptr) {
    // Inputs are copied into owned buffers, which keeps the caller's const input untouched.
    // Outputs go straight into the caller's buffers.
    double* in[2] = {doubleBuffers_.data(), doubleBuffers_.data() + size};
    std::copy_n(input[0], count, in[0]);
    std::copy_n(input[1], count, in[1]);
    double* out[2] = {output[0], output[1]};
    effect_->processDoubleReplacing(effect_, in, out, frames);
    return;
  }
  if ((effect_->flags & vst2::kFlagCanReplacing) == 0 || effect_->processReplacing == nullptr) {
    throw HostError("the plug-in offers no replacing process");
  }
  // The float path narrows the inputs into the first two quarters of floatBuffers_ and lets the
  // effect write the last two. The outputs are then widened back into the caller's doubles.
  float* in[2] = {floatBuffers_.data(), floatBuffers_.data() + size};
  float* out[2] = {floatBuffers_.data() + 2 * size, floatBuffers_.data() + 3 * size};
  for (int c = 0; c < 2; ++c) {
    std::transform(input[c], input[c] + count, in[c], [](double x) { return static_cast<float>(x); });
  }
  effect_->processReplacing(effect_, in, out, frames);
  for (int c = 0; c < 2; ++c)
    std::copy_n(out[c], count, output[c]);
}

std::vector<std::uint8_t> Vst2Plugin::SaveState() const {
  if ((effect_->flags & vst2::kFlagProgramChunks) == 0)
    throw HostError("the plug-in keeps no state chunk");
  std::vector<std::uint8_t> state = SaveStateOrEmpty();
  if (state.empty())
    throw HostError("the plug-in gave no state");
  return state;
}

void Vst2Plugin::LoadState(std::span<const std::uint8_t> bytes) const {
  if ((effect_->flags & vst2::kFlagProgramChunks) == 0)
    throw HostError("the plug-in keeps no state chunk");
  std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
  // A nonzero answer is taken as acceptance without any further check.
  if (Dispatch(vst2::effSetChunk, 0, static_cast<vst2::IntPtr>(copy.size()), copy.data()) != 0)
    return;
  // 0 is a refusal, but some effects answer 0 whatever happened: they took the chunk only when they now
  // give back the very same one.
  if (SaveStateOrEmpty() != copy)
    throw HostError("the plug-in refused the state (not its state, or damaged)");
}

std::vector<std::uint8_t> Vst2Plugin::SaveStateOrEmpty() const {
  void* data = nullptr;
  // The bytes are copied out at once. A size of zero or less, or a null pointer, gives an empty
  // vector, which SaveState turns into an error.
  const vst2::IntPtr size = Dispatch(vst2::effGetChunk, 0, 0, &data);
  if (size <= 0 || data == nullptr)
    return {};
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  return {bytes, bytes + size};
}

} // namespace orvane::host
