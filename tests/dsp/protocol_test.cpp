/*
 * Pins, at compile time, the index of each message kind in each protocol's message variant and the
 * number of kinds, and checks that the messages stay trivially copyable. SilentUnit implements the
 * processor interface for a protocol with no messages. The two runtime tests check that a combined
 * protocol's messages keep their index and payload, and that such a unit can be processed through
 * the interface.
 */
#include "dsp/protocol.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>
#include <variant>

#include "dsp/audio_unit.h"

namespace tes::dsp {
namespace {

// The message indices are what senders and receivers agree on; pin them.
template <typename Protocol, std::size_t Index>
using Kind = std::variant_alternative_t<Index, typename Protocol::Message>;

// Index 0 of the limiter's messages is std::monostate, so a default-constructed message holds no
// command; the five commands follow it in this order.
static_assert(std::variant_size_v<LimiterProtocol::Message> == 6);
static_assert(std::is_same_v<Kind<LimiterProtocol, 0>, std::monostate>);
static_assert(std::is_same_v<Kind<LimiterProtocol, 1>, SetAttackSamples>);
static_assert(std::is_same_v<Kind<LimiterProtocol, 2>, SetReleaseSamples>);
static_assert(std::is_same_v<Kind<LimiterProtocol, 3>, SetHoldSamples>);
static_assert(std::is_same_v<Kind<LimiterProtocol, 4>, SetThreshold<double>>);
static_assert(std::is_same_v<Kind<LimiterProtocol, 5>, SetOutputGain<double>>);

// The model protocol keeps the limiter's threshold at index 4 and adds SaturationAmount as its
// seventh and last kind, at index 6.
static_assert(std::variant_size_v<LimiterModelProtocol::Message> == 7);
static_assert(std::is_same_v<Kind<LimiterModelProtocol, 4>, SetThreshold<double>>);
static_assert(std::is_same_v<Kind<LimiterModelProtocol, 6>, SaturationAmount>);

static_assert(std::variant_size_v<DelayProtocol::Message> == 3);
static_assert(std::is_same_v<Kind<DelayProtocol, 0>, SetDelaySamples>);
static_assert(std::is_same_v<Kind<DelayProtocol, 1>, SetChannelDelaySamples>);
static_assert(std::is_same_v<Kind<DelayProtocol, 2>, ClearBuffers>);

static_assert(std::variant_size_v<GainProtocol::Message> == 1);
static_assert(std::is_same_v<Kind<GainProtocol, 0>, SetGain<double>>);

// A protocol with no template arguments has no message kinds at all.
static_assert(std::variant_size_v<Protocol<>::Message> == 0);

// Messages are copied by value into queues on the audio path: they must never throw or allocate.
static_assert(std::is_trivially_copyable_v<LimiterModelProtocol::Message>);
static_assert(std::is_trivially_copyable_v<DelayProtocol::Message>);
static_assert(std::is_trivially_copyable_v<GainProtocol::Message>);

// A unit without messages still implements the whole interface.
struct SilentUnit final : IAudioProcessor<double, Protocol<>> {
  // Every push is refused with false, and nothing is ever queued, so HandleMessage and
  // DrainMessages have nothing to do.
  bool PushMessage(const Message&) noexcept override { return false; }
  void HandleMessage(const Message&) noexcept override {}
  void DrainMessages() noexcept override {}
  // Counts the calls, so the test can see that Process reached this override.
  void Process(const ProcessContext&) noexcept override { ++processed; }
  int processed = 0;
};

TEST(Protocol, CombinedMessagesKeepTheirValues) {
  const LimiterModelProtocol::Message threshold = SetThreshold<double>{0.5};
  const LimiterModelProtocol::Message saturation = SaturationAmount{0.25};
  // Indices 4 and 6 match the static_asserts above; reading the values back through std::get shows
  // the payload survives the conversion into the variant.
  EXPECT_EQ(threshold.index(), 4u);
  EXPECT_EQ(std::get<SetThreshold<double>>(threshold).value, 0.5);
  EXPECT_EQ(saturation.index(), 6u);
  EXPECT_EQ(std::get<SaturationAmount>(saturation).amount, 0.25);
}

TEST(Protocol, UnitWithoutMessagesProcesses) {
  SilentUnit unit;
  // The calls go through the base reference, so the overrides are reached by virtual dispatch.
  IAudioProcessor<double, Protocol<>>& asInterface = unit;
  asInterface.DrainMessages();
  asInterface.Process(ProcessContext{});
  EXPECT_EQ(unit.processed, 1);
}

} // namespace
} // namespace tes::dsp
