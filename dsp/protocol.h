#pragma once

#include <variant>

#include "dsp/messages.h"

namespace tes::dsp {

// A set of messages a unit understands. The variant index of a message is its kind, in the order of the
// template arguments; std::monostate, where a protocol lists it, is the empty message every handler ignores.
template <typename... Messages>
struct Protocol {
  using Message = std::variant<Messages...>;
};

// Two protocols joined: the first one's messages keep their indices and the second one's follow them.
template <typename First, typename Second>
struct CombinedProtocol;

template <typename... FirstMessages, typename... SecondMessages>
struct CombinedProtocol<Protocol<FirstMessages...>, Protocol<SecondMessages...>>
    : Protocol<FirstMessages..., SecondMessages...> {};

// 0 empty, 1 attack, 2 release, 3 hold, 4 threshold, 5 output gain.
using LimiterProtocol = Protocol<std::monostate, SetAttackSamples, SetReleaseSamples, SetHoldSamples,
                                 SetThreshold<double>, SetOutputGain<double>>;

// 0 to 5 as LimiterProtocol, 6 saturation amount: what the plug-in sends a limiter model.
using LimiterModelProtocol = CombinedProtocol<LimiterProtocol, Protocol<SaturationAmount>>;

// 0 set every channel's delay, 1 set one channel's delay, 2 clear the memory.
using DelayProtocol = Protocol<SetDelaySamples, SetChannelDelaySamples, ClearBuffers>;

// 0 set the gain target.
using GainProtocol = Protocol<SetGain<double>>;

} // namespace tes::dsp
