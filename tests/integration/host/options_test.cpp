/*
 * Checks the host's command-line parser. Each command's positional arguments and options land in
 * Options, and repeated --set and --click keep their order. Every malformed, out-of-range, surplus
 * or misplaced argument throws HostError.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/host/cli/options.h"
#include "tools/host/loader/host_error.h"

namespace {

using namespace orvane::host;

Options Parse(std::vector<std::string> arguments) { return ParseOptions(arguments); }

TEST(HostOptions, ProcessTakesPathsSettingsBlockAndStateFiles) {
  // After the three positional paths, options may come in any order.
  const Options options = Parse({"process", "Orvane.vst3", "in.wav", "out.flac", "--set", "Threshold=-6", "--block",
                                 "64", "--set", "Mode=Hard", "--state", "a.state", "--save-state", "b.state"});
  EXPECT_EQ(options.command, Command::kProcess);
  EXPECT_EQ(options.plugin, "Orvane.vst3");
  EXPECT_EQ(options.input, "in.wav");
  EXPECT_EQ(options.output, "out.flac");
  ASSERT_EQ(options.settings.size(), 2u);
  EXPECT_EQ(options.settings[0].name, "Threshold");
  EXPECT_EQ(options.settings[0].value, "-6");
  EXPECT_EQ(options.settings[1].value, "Hard");
  EXPECT_EQ(options.blockSize, 64);
  EXPECT_EQ(options.loadState, "a.state");
  EXPECT_EQ(options.saveState, "b.state");
}

TEST(HostOptions, SettingValueMayHoldEqualsSigns) {
  // The name ends at the first '=', and the rest, further '=' included, is the value.
  const Options options = Parse({"process", "p", "i", "o", "--set", "Name=a=b"});
  EXPECT_EQ(options.settings.at(0).name, "Name");
  EXPECT_EQ(options.settings.at(0).value, "a=b");
}

TEST(HostOptions, InfoGenerateAndHelp) {
  EXPECT_EQ(Parse({"info", "x.vst3"}).plugin, "x.vst3");
  const Options generate = Parse({"generate", "t.wav", "--seconds", "2.5", "--rate", "44100"});
  EXPECT_EQ(generate.command, Command::kGenerate);
  EXPECT_EQ(generate.output, "t.wav");
  EXPECT_DOUBLE_EQ(generate.seconds, 2.5);
  EXPECT_EQ(generate.sampleRate, 44100);
  EXPECT_EQ(Parse({"--help"}).command, Command::kHelp);
}

TEST(HostOptions, ShowTakesFramesAScreenshotAndClicksInOrder) {
  const Options show =
      Parse({"show", "x.so", "--click", "10,20", "--frames", "60", "--click", "0,32767", "--screenshot", "s.png"});
  EXPECT_EQ(show.command, Command::kShow);
  EXPECT_EQ(show.plugin, "x.so");
  EXPECT_EQ(show.frames, 60);
  EXPECT_EQ(show.screenshot, "s.png");
  ASSERT_EQ(show.clicks.size(), 2u);
  EXPECT_EQ(show.clicks[0].x, 10);
  EXPECT_EQ(show.clicks[0].y, 20);
  EXPECT_EQ(show.clicks[1].y, 32767);
  EXPECT_EQ(Parse({"show", "x.vst3"}).frames, 0); // until the window is closed
}

TEST(HostOptions, RefusesWhatItDoesNotUnderstand) {
  // Each list must throw. There are empty input, an unknown command and wrong positional counts,
  // and --set lacking a name, '=' or value. Block sizes of 0, below 0, non-numeric or 100000 fail,
  // as do a missing value, an unknown option and options of another command. So do a rate of 100,
  // a NaN length, zero or non-integer frames, and clicks with one coordinate, a negative one or
  // 40000.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"play", "x"},
      {"info"},
      {"info", "a", "b"},
      {"process", "p", "i"},
      {"process", "p", "i", "o", "extra"},
      {"process", "p", "i", "o", "--set"},
      {"process", "p", "i", "o", "--set", "NoEquals"},
      {"process", "p", "i", "o", "--set", "=5"},
      {"process", "p", "i", "o", "--set", "Name="},
      {"process", "p", "i", "o", "--block", "0"},
      {"process", "p", "i", "o", "--block", "-3"},
      {"process", "p", "i", "o", "--block", "12x"},
      {"process", "p", "i", "o", "--block", "100000"},
      {"process", "p", "i", "o", "--block"},
      {"process", "p", "i", "o", "--frobnicate"},
      {"info", "p", "--block", "64"},
      {"generate", "o.wav", "--rate", "100"},
      {"generate", "o.wav", "--seconds", "nan"},
      {"show"},
      {"show", "p", "--frames", "0"},
      {"show", "p", "--frames", "1e3"},
      {"show", "p", "--click", "5"},
      {"show", "p", "--click", "5,"},
      {"show", "p", "--click", "-1,4"},
      {"show", "p", "--click", "4,40000"},
      {"show", "p", "--screenshot"},
      {"info", "p", "--frames", "5"},
  };
  for (const auto& arguments : bad) {
    // Joined so a failure shows which list was wrongly accepted.
    std::string joined;
    for (const auto& argument : arguments)
      joined += argument + " ";
    EXPECT_THROW(Parse(arguments), HostError) << joined;
  }
}

} // namespace
