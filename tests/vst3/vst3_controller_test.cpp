/*
 * Exercises the controller side of IPlugVST3: parameter records, conversion between value and
 * text, and normalized set and get. The host bypass is listed as one more parameter after the
 * plug-in's own two.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/vst3/test_vst3_plugin.h"

namespace {

using iplug::VST3ParamInfo;
using tes::test::TestVst3Plugin;

TEST(Vst3Controller, ParametersFollowedByTheHostBypass) {
  TestVst3Plugin plugin;
  // Two plug-in parameters plus the host bypass make three.
  EXPECT_EQ(plugin.GetParameterCount(), 3);
  VST3ParamInfo info;
  ASSERT_TRUE(plugin.GetParamInfo(1, info));
  EXPECT_EQ(info.id, 1);
  EXPECT_EQ(info.title, "other");
  EXPECT_EQ(info.units, "dB");
  // A parameter with a 0.1 step is still continuous; only the bypass reports a step.
  EXPECT_EQ(info.stepCount, 0);
  // Other runs from -10 to 10 with a default of 0, which is normalized 0.5.
  EXPECT_DOUBLE_EQ(info.defaultNormalized, 0.5);
  EXPECT_TRUE(info.canAutomate);
  EXPECT_FALSE(info.isBypass);
  ASSERT_TRUE(plugin.GetParamInfo(2, info));
  EXPECT_EQ(info.id, plugin.BypassParamId());
  EXPECT_TRUE(info.isBypass);
  EXPECT_EQ(info.stepCount, 1);
  EXPECT_FALSE(plugin.GetParamInfo(3, info));
  EXPECT_FALSE(plugin.GetParamInfo(-1, info));
}

TEST(Vst3Controller, ValuesAndTextsConvertBothWays) {
  TestVst3Plugin plugin;
  // A normalized 0.25 on -10..10 is -10 + 0.25 × 20 = -5. The parser also accepts the text with
  // its unit suffix.
  EXPECT_EQ(plugin.GetParamStringByValue(1, 0.25), "-5.0");
  EXPECT_EQ(plugin.GetParamValueByString(1, "-5 dB"), 0.25);
  EXPECT_EQ(plugin.GetParamValueByString(1, "loud"), std::nullopt);
  // Gain runs from 0 to 2: normalized 0.5 is plain 1.0, and plain 1.5 is normalized 0.75.
  EXPECT_DOUBLE_EQ(plugin.NormalizedParamToPlain(0, 0.5), 1.0);
  EXPECT_DOUBLE_EQ(plugin.PlainParamToNormalized(0, 1.5), 0.75);
  EXPECT_EQ(plugin.GetParamStringByValue(2, 1.0), "on");
  EXPECT_EQ(plugin.GetParamValueByString(2, "off"), 0.0);
  // An unknown id gives an empty string, and parsing for it gives no value.
  EXPECT_EQ(plugin.GetParamStringByValue(9, 0.5), "");
  EXPECT_EQ(plugin.GetParamValueByString(9, "1"), std::nullopt);
}

TEST(Vst3Controller, SetParamNormalizedStoresWithoutTellingTheAudioSide) {
  TestVst3Plugin plugin;
  EXPECT_TRUE(plugin.SetParamNormalized(0, 0.25));
  // Normalized 0.25 of the 0..2 gain range is plain 0.5.
  EXPECT_DOUBLE_EQ(plugin.ParamAt(0)->Value(), 0.5);
  EXPECT_DOUBLE_EQ(plugin.GetParamNormalized(0), 0.25);
  // No OnParamChange is logged: storing a value from the controller does not notify the plug-in.
  EXPECT_EQ(plugin.EventCount(), 0);
  EXPECT_TRUE(plugin.SetParamNormalized(plugin.BypassParamId(), 1.0));
  EXPECT_TRUE(plugin.HostBypassed());
  EXPECT_EQ(plugin.GetParamNormalized(plugin.BypassParamId()), 1.0);
  EXPECT_FALSE(plugin.SetParamNormalized(5, 0.5));
  // An unknown id and a NaN value are both refused, and reading an unknown id gives 0.
  EXPECT_FALSE(plugin.SetParamNormalized(0, std::nan("")));
  EXPECT_EQ(plugin.GetParamNormalized(5), 0.0);
}

} // namespace
