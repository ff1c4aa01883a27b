// What a host sees of the plug-in before any audio: its identity and configuration, and its six parameters.
#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "orvane_test_host.h"
#include "plugin/orvane.h"

namespace tes::test {
namespace {

TEST(OrvaneHostContract, ConfigurationRecord) {
  Orvane plugin;
  const iplug::PluginConfig& config = plugin.Config();
  EXPECT_EQ(config.paramCount, 6);
  EXPECT_EQ(config.presetCount, 1);
  EXPECT_EQ(config.channelIO, "2-2");
  EXPECT_EQ(config.pluginName, "Orvane");
  EXPECT_EQ(config.productName, "Orvane");
  EXPECT_EQ(config.makerName, "Tessaro");
  EXPECT_EQ(config.vendorVersion, 0x00010001);
  EXPECT_EQ(config.uniqueId, 0x4F72766E); // 'O' 'r' 'v' 'n', first character most significant
  EXPECT_EQ(config.makerId, 0x5473726F);  // 'T' 's' 'r' 'o'
  EXPECT_EQ(config.latency, 0);
  EXPECT_FALSE(config.midiIn);
  EXPECT_FALSE(config.midiOut);
  EXPECT_FALSE(config.mpe);
  EXPECT_FALSE(config.stateChunks);
  EXPECT_EQ(config.pluginType, 0);
  EXPECT_TRUE(config.hasEditor);
  EXPECT_EQ(config.editorWidth, 1040);
  EXPECT_EQ(config.editorHeight, 480);
  EXPECT_EQ(config.minWidth, 520);
  EXPECT_EQ(config.maxWidth, 2080);
  EXPECT_EQ(config.minHeight, 240);
  EXPECT_EQ(config.maxHeight, 960);
  EXPECT_FALSE(config.hostResize);
  EXPECT_EQ(config.bundleId, "");
  EXPECT_EQ(plugin.InputChannelCount(), 2);
  EXPECT_EQ(plugin.OutputChannelCount(), 2);
}

TEST(OrvaneHostContract, ParametersAsTheHostSeesThem) {
  struct Expected {
    const char* name;
    const char* unit;
    double min, max, defaultValue, step;
    int unitCode, precision;
    const char* defaultText;
  };
  const Expected table[] = {
      {"drive", "dB", -10.0, 20.0, 0.0, 0.01, 4, 2, "0.00"},
      {"threshold", "dB", -20.0, 0.0, -1.0, 0.01, 4, 2, "-1.00"},
      {"normalize", "dB", -20.0, 0.0, -1.0, 0.01, 4, 2, "-1.00"},
      {"compensate", "dB", -10.0, 20.0, 0.0, 0.01, 4, 2, "0.00"},
      {"Hal:preserve", "%", 0.0, 100.0, 50.0, 0.1, 21, 1, "50.0"},
      {"Hal:saturate", "%", 0.0, 100.0, 0.0, 0.1, 21, 1, "0.0"},
  };
  Orvane plugin;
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
    EXPECT_EQ(param->Flags(), 0);
    EXPECT_FALSE(param->IsStepped());
    EXPECT_TRUE(param->CanAutomate());
    EXPECT_STREQ(param->GetGroup(), "");
    EXPECT_EQ(param->DisplayPrecision(), e.precision);
    EXPECT_EQ(param->GetDisplayText(e.defaultValue), e.defaultText);
    EXPECT_EQ(binding::HostParameterName(plugin, k), e.name) << "the whole name reaches the host";
  }
}

} // namespace
} // namespace tes::test
