// What only the VST3 binding offers: channel counts per block, the host bypass parameter and the
// controller's description of the parameters.
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "allocation_counter.h"
#include "dsp/message_queue.h"
#include "orvane_test_host.h"
#include "signals.h"
#include "vst3/orvane_vst3.h"

namespace tes::test {
namespace {

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

TEST(OrvaneVst3Binding, OnlyStereoInAndOutIsProcessed) {
  OrvaneTestHost host(kRate, kBlock);
  std::vector<double> in(kBlock, 0.5), outLeft(kBlock, 1.0), outRight(kBlock, 1.0);
  double* inputs[1] = {in.data()};
  double* outputs[2] = {outLeft.data(), outRight.data()};
  {
    AllocationGuard guard;
    static_cast<OrvaneVst3&>(host.Plugin()).Process(inputs, 1, outputs, 2, kBlock, {});
    EXPECT_EQ(guard.Count(), 0u);
  }
  EXPECT_EQ(Peak(outLeft), 0.0);
  EXPECT_EQ(Peak(outRight), 0.0);
  EXPECT_EQ(host.Plugin().InputScopeFeed().Pending(), 0);
}

// Hosts flush parameter changes with calls of no frames and no buffers, for instance while the transport stands
// still. Each flush is a block start: the editor's edits since reach the units there, more of them than a unit's
// queue holds lose none, and the last one is in force when audio comes.
TEST(OrvaneVst3Binding, FlushesDrainTheUnitsQueues) {
  OrvaneTestHost host(kRate, kBlock);
  Orvane& plugin = host.Plugin();
  const iplug::IParam& threshold = *plugin.ParamAt(kParamThreshold);
  const int edits = 3 * static_cast<int>(dsp::kMaxQueuedMessages);
  for (int i = 0; i <= edits; ++i) {
    const double db = i == edits ? -12.0 : (i % 2 == 0 ? -3.0 : -6.0);
    plugin.SendParameterValueFromUI(kParamThreshold, threshold.ToNormalized(db));
    AllocationGuard guard;
    static_cast<OrvaneVst3&>(plugin).Process(nullptr, 0, nullptr, 0, 0, {});
    ASSERT_EQ(guard.Count(), 0u) << i;
  }
  EXPECT_EQ(plugin.InputScopeFeed().Pending(), 0); // a flush feeds nothing
  const StereoSignal output = host.Run(Sine(9600, 1.0, 1000.0, kRate));
  EXPECT_NEAR(ToDecibels(Peak(output.left, 6000)), -12.0, 0.3);
}

TEST(OrvaneVst3Binding, ControllerDescribesSixParametersAndTheBypass) {
  OrvaneVst3 plugin;
  EXPECT_EQ(plugin.GetParameterCount(), 7); // the binding's host bypass follows the six
  for (int k = 0; k < kNumParams; ++k) {
    const iplug::IParam& param = *plugin.ParamAt(k);
    SCOPED_TRACE(param.Name());
    iplug::VST3ParamInfo info;
    ASSERT_TRUE(plugin.GetParamInfo(k, info));
    EXPECT_EQ(info.id, k);
    EXPECT_EQ(info.title, param.Name());
    EXPECT_EQ(info.units, param.GetLabel());
    EXPECT_EQ(info.stepCount, 0); // continuous
    EXPECT_DOUBLE_EQ(info.defaultNormalized, (param.GetDefault() - param.GetMin()) / (param.GetMax() - param.GetMin()));
    EXPECT_TRUE(info.canAutomate);
    EXPECT_FALSE(info.isBypass);
  }
  iplug::VST3ParamInfo bypass;
  ASSERT_TRUE(plugin.GetParamInfo(6, bypass));
  EXPECT_TRUE(bypass.isBypass);
}

} // namespace
} // namespace tes::test
