/*
 * Checks the parameter type through its public calls alone, with each test building a fresh
 * parameter so no state carries between cases. Define stores the metadata and starts at the
 * default. Set clamps to the range, rounds to the step when stepped, and keeps the old value on
 * NaN. Normalised values map linearly both ways, display precision follows the step, and typed
 * text becomes a clamped value or nothing.
 */
#include "framework/plug/iparam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using iplug::IParam;

// Range -20 to 0 with step 0.01, default -1, no flags and unit 4, shared by the tests that need a
// decibel parameter.
void DefineDecibels(IParam& param) {
  param.Define("threshold", -1.0, -20.0, 0.0, 0.01, "dB", 0, "", IParam::ShapeLinear{}, 4);
}

TEST(IParam, DefineKeepsTheMetadataAndStartsAtTheDefault) {
  IParam param;
  DefineDecibels(param);
  EXPECT_STREQ(param.Name(), "threshold");
  EXPECT_STREQ(param.GetLabel(), "dB");
  EXPECT_STREQ(param.GetGroup(), "");
  EXPECT_EQ(param.Unit(), 4);
  EXPECT_EQ(param.Value(), -1.0);
  // The default -1 in -20..0 normalises to (-1 + 20) / 20 = 0.95.
  EXPECT_DOUBLE_EQ(param.GetDefault(true), 19.0 / 20.0);
  EXPECT_TRUE(param.CanAutomate());
  EXPECT_FALSE(param.IsStepped());
}

TEST(IParam, SetClampsRoundsWhenSteppedAndIgnoresNaN) {
  struct Case {
    int flags;
    double set;
    double expected;
  };
  // Unstepped values are only clamped: 30 and infinity become the maximum 0, and -1e300 the
  // minimum -20. With kFlagStepped, -5.004 rounds to -5.00 on the 0.01 grid and -5.006 to -5.01.
  const Case cases[] = {
      {0, -5.004, -5.004},
      {0, 30.0, 0.0},
      {0, -1e300, -20.0},
      {0, std::numeric_limits<double>::infinity(), 0.0},
      {IParam::kFlagStepped, -5.004, -5.0},
      {IParam::kFlagStepped, -5.006, -5.01},
      {IParam::kFlagStepped, 3.0, 0.0},
  };
  for (const Case& c : cases) {
    IParam param;
    param.Define("p", -1.0, -20.0, 0.0, 0.01, "dB", c.flags);
    param.Set(c.set);
    EXPECT_NEAR(param.Value(), c.expected, 1e-12) << c.set;
    // NaN leaves whatever the previous Set stored, so the same expected value holds in every case.
    param.Set(std::nan(""));
    EXPECT_NEAR(param.Value(), c.expected, 1e-12);
  }
}

TEST(IParam, NormalisedValuesMapLinearlyBothWays) {
  IParam param;
  DefineDecibels(param);
  for (double n : {0.0, 0.25, 0.5, 0.95, 1.0}) {
    param.SetNormalized(n);
    EXPECT_NEAR(param.Value(), -20.0 + 20.0 * n, 1e-12);
    EXPECT_NEAR(param.GetNormalized(), n, 1e-12);
  }
  // Out-of-range input clamps: 50 normalises to 1, and normalised -1 maps back to the minimum -20.
  EXPECT_EQ(param.ToNormalized(50.0), 1.0);
  EXPECT_EQ(param.FromNormalized(-1.0), -20.0);
  // With minimum equal to maximum, ToNormalized answers 0 instead of dividing by the zero width.
  IParam flat;
  flat.Define("flat", 1.0, 1.0, 1.0, 0.1);
  EXPECT_EQ(flat.ToNormalized(1.0), 0.0);
}

TEST(IParam, DisplayPrecisionFollowsTheStep) {
  struct Case {
    double step;
    int precision;
    const char* text; // of 12.3456
  };
  // Precision is the number of decimals in the step: 0.01 gives 2, 0.1 gives 1, 1 gives 0, and
  // 0.25 also gives 2. A zero step falls back to 6. At 2 decimals, 12.3456 rounds to 12.35.
  const Case cases[] = {
      {0.01, 2, "12.35"}, {0.1, 1, "12.3"}, {1.0, 0, "12"}, {0.25, 2, "12.35"}, {0.0, 6, "12.345600"}};
  for (const Case& c : cases) {
    IParam param;
    param.Define("p", 0.0, -100.0, 100.0, c.step);
    EXPECT_EQ(param.DisplayPrecision(), c.precision) << c.step;
    EXPECT_EQ(param.GetDisplayText(12.3456), c.text);
  }
}

TEST(IParam, DisplayTextShowsNoNegativeZeroAndAcceptsNormalisedValues) {
  IParam param;
  DefineDecibels(param);
  // -0.001 rounds to -0.00 at two decimals and must print without its sign.
  EXPECT_EQ(param.GetDisplayText(-0.001), "0.00");
  // With the second argument true, 0.5 is first mapped from normalised into the range, giving -10.
  EXPECT_EQ(param.GetDisplayText(0.5, true), "-10.00");
  EXPECT_FALSE(param.HasDisplayTexts());
}

TEST(IParam, DisplayFunctionReplacesTheNumber) {
  IParam param;
  param.Define("p", 0.0, 0.0, 1.0, 0.1, "", 0, "", IParam::ShapeLinear{}, 0,
               [](double value, std::string& text) { text = value > 0.5 ? "high" : "low"; });
  EXPECT_EQ(param.GetDisplayText(0.7), "high");
}

TEST(IParam, TypedTextBecomesAClampedValueOrNothing) {
  IParam param;
  DefineDecibels(param);
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  // Surrounding spaces and a trailing dB label, with or without a space, are accepted. In-range
  // clamping turns 30 into 0 and -99 into -20. Empty, non-numeric, NaN, a different label and
  // 1e400, which overflows a double, all give no value.
  const Case cases[] = {{"-3", -3.0}, {" -3 dB ", -3.0}, {"-3dB", -3.0}, {"+0", 0.0},  {"30", 0.0},  {"-99", -20.0},
                        {"abc", {}},  {"", {}},          {"nan", {}},    {"-3 %", {}}, {"1e400", {}}};
  for (const Case& c : cases)
    EXPECT_EQ(param.StringToValue(c.text), c.value) << '"' << c.text << '"';
}

} // namespace
