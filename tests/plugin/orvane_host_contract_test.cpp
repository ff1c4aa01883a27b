// What a host sees of the plug-in: its shape (channels, parameters, latency) and its six parameters.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvane_test_host.h"
#include "plugin/orvane.h"
#include "signals.h"

namespace tes::test {
namespace {

// The configuration makes a stereo effect of six parameters with no latency until it is set up; the set-up's
// latency then reaches the host, and the two channels stay apart.
TEST(OrvaneHostContract, StereoEffectWithSixParametersAndTheLatencyOfItsSetUp) {
  const std::unique_ptr<Orvane> made = binding::MakePlugin();
  Orvane& plugin = *made;
  // The plug-in is opened before its shape is read, so the first shape is the one a host sees
  // before any set-up.
  binding::Open(plugin);
  const binding::HostShape fresh = binding::ShapeSeenByHost(plugin);
  EXPECT_EQ(fresh.inputs, 2);
  EXPECT_EQ(fresh.outputs, 2);
  EXPECT_EQ(fresh.parameters, kNumParams);
  // No latency is reported until a set-up has built the DSP for a rate and block size.
  EXPECT_EQ(fresh.latency, 0);
  // After a set-up at 48 kHz with 512-frame blocks, the shape must carry the plug-in's own
  // latency.
  ASSERT_TRUE(binding::Start(plugin, 48000.0, 512));
  const binding::HostShape started = binding::ShapeSeenByHost(plugin);
  EXPECT_GT(started.latency, 0);
  EXPECT_EQ(started.latency, plugin.GetLatency());
  EXPECT_EQ(started.parameters, kNumParams);
  binding::Stop(plugin);

  // A separate test host builds its own instance at the same rate and block size to check the
  // channels.
  OrvaneTestHost host(48000.0, 512);
  const auto latency = static_cast<std::size_t>(host.Latency());
  constexpr std::size_t position = 3;
  // The buffer must hold the impulse after its delay: with latency L, the peak falls at 3 + L,
  // well inside L + 1024 frames.
  const std::size_t frames = latency + 1024;
  const std::vector<double> impulse = Impulse(frames, position, 0.5);
  const std::vector<double> silence(frames, 0.0);
  const StereoSignal leftOnly = host.Run(StereoSignal{impulse, silence});
  // The left impulse comes out delayed by exactly the latency, and none of it reaches the right
  // channel.
  EXPECT_EQ(ArgPeak(leftOnly.left), position + latency);
  EXPECT_EQ(Peak(leftOnly.right), 0.0);
  const StereoSignal rightOnly = host.Run(StereoSignal{silence, impulse});
  EXPECT_EQ(Peak(rightOnly.left), 0.0);
  EXPECT_EQ(ArgPeak(rightOnly.right), position + latency);
}

TEST(OrvaneHostContract, ParametersAsTheHostSeesThem) {
  struct Expected {
    const char* name;
    const char* unit;
    double min, max, defaultValue, step;
    int unitCode, precision;
    const char* defaultText;
  };
  // Rows follow the parameter index, so table[k] describes ParamAt(k).
  const Expected table[] = {
      {"drive", "dB", -10.0, 20.0, 0.0, 0.01, 4, 2, "0.00"},
      {"threshold", "dB", -20.0, 0.0, -1.0, 0.01, 4, 2, "-1.00"},
      {"normalize", "dB", -20.0, 0.0, -1.0, 0.01, 4, 2, "-1.00"},
      {"compensate", "dB", -10.0, 20.0, 0.0, 0.01, 4, 2, "0.00"},
      {"Hal:preserve", "%", 0.0, 100.0, 50.0, 0.1, 21, 1, "50.0"},
      {"Hal:saturate", "%", 0.0, 100.0, 0.0, 0.1, 21, 1, "0.0"},
  };
  const std::unique_ptr<Orvane> made = binding::MakePlugin();
  Orvane& plugin = *made;
  ASSERT_EQ(plugin.NParams(), 6);
  for (int k = 0; k < 6; ++k) {
    const Expected& e = table[k];
    SCOPED_TRACE(e.name);
    const iplug::IParam* param = plugin.ParamAt(k);
    EXPECT_STREQ(param->Name(), e.name);
    EXPECT_STREQ(param->GetLabel(), e.unit);
    EXPECT_EQ(param->GetMin(), e.min);
    EXPECT_EQ(param->GetMax(), e.max);
    EXPECT_EQ(param->GetDefault(), e.defaultValue);
    EXPECT_EQ(param->Value(), e.defaultValue);
    EXPECT_EQ(param->GetStep(), e.step);
    EXPECT_EQ(param->Unit(), e.unitCode);
    // None of the six has flags, steps or a group, and a host may automate each one.
    EXPECT_EQ(param->Flags(), 0);
    EXPECT_FALSE(param->IsStepped());
    EXPECT_TRUE(param->CanAutomate());
    EXPECT_STREQ(param->GetGroup(), "");
    EXPECT_EQ(param->DisplayPrecision(), e.precision);
    // The display precision sets the default's text: precision 2 shows 0.0 as "0.00", and
    // precision 1 shows 50.0 as "50.0".
    EXPECT_EQ(param->GetDisplayText(e.defaultValue), e.defaultText);
    // The host's name must equal the parameter's name in full, prefix included.
    EXPECT_EQ(binding::HostParameterName(plugin, k), e.name) << "the whole name reaches the host";
  }
}

} // namespace
} // namespace tes::test
