// The Orvane effect as the module's entry points make it: identity, the one "Empty" program, latency,
// chunks that carry the settings, and both process paths.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "framework/vst2/iplug_vst2.h"
#include "tests/vst2/recording_host.h"
#include "vst2/orvane_vst2.h"
#include "vst2/orvane_vst2_entry.h"

namespace {

namespace fs = std::filesystem;
using tes::test::RecordingHost;

// Keeps the user's real defaults file out of every test.
class OrvaneEffect : public ::testing::Test {
protected:
  void SetUp() override {
    // The directory name carries the process id, so test processes running in parallel neither
    // share nor remove each other's directory.
    configDir = fs::temp_directory_path() / ("orvane_vst2_" + std::to_string(::getpid()));
    fs::create_directories(configDir);
    ::setenv("XDG_CONFIG_HOME", configDir.c_str(), 1);
    RecordingHost::Reset();
  }
  void TearDown() override {
    // Every effect from Create is closed before the directory is removed, so no effect stays open
    // past its test.
    for (vst2::AEffect* effect : effects)
      effect->dispatcher(effect, vst2::effClose, 0, 0, nullptr, 0.0f);
    fs::remove_all(configDir);
  }

  vst2::AEffect* Create() {
    vst2::AEffect* effect = tes::CreateOrvaneEffect(&RecordingHost::Callback);
    // Only non-null records are kept, so TearDown never dispatches through a null effect.
    if (effect != nullptr)
      effects.push_back(effect);
    return effect;
  }
  // This is valid only for records made by CreateOrvaneEffect. FromEffect's result is cast to
  // OrvaneVst2 and handed out as its Orvane base.
  static tes::Orvane& PluginOf(vst2::AEffect* effect) {
    return static_cast<tes::OrvaneVst2&>(*iplug::IPlugVST2::FromEffect(effect));
  }
  static vst2::IntPtr Dispatch(vst2::AEffect* effect, vst2::Int32 opcode, vst2::Int32 index = 0, vst2::IntPtr value = 0,
                               void* ptr = nullptr, float opt = 0.0f) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
  }
  static void Prepare(vst2::AEffect* effect, float rate, int blockSize) {
    Dispatch(effect, vst2::effOpen);
    Dispatch(effect, vst2::effSetSampleRate, 0, 0, nullptr, rate);
    Dispatch(effect, vst2::effSetBlockSize, 0, blockSize);
    Dispatch(effect, vst2::effMainsChanged, 0, 1);
  }
  static std::vector<std::uint8_t> Chunk(vst2::AEffect* effect) {
    void* data = nullptr;
    // effGetChunk returns the size and writes a pointer to plug-in-owned bytes into data. The
    // bytes are copied at once, and a zero size or a null pointer gives an empty vector.
    const vst2::IntPtr size = Dispatch(effect, vst2::effGetChunk, 0, 0, &data);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return size > 0 && bytes != nullptr ? std::vector<std::uint8_t>(bytes, bytes + size) : std::vector<std::uint8_t>{};
  }

  fs::path configDir;
  std::vector<vst2::AEffect*> effects;
};

TEST_F(OrvaneEffect, IdentityAsHostsScanIt) {
  vst2::AEffect* effect = Create();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(RecordingHost::CountOf(vst2::audioMasterVersion), 0); // a host's answer there never decides
  EXPECT_EQ(effect->uniqueID, iplug::FourCharCode("Orvn"));
  EXPECT_EQ(effect->version, 10001);
  EXPECT_EQ(effect->numParams, 6);
  EXPECT_EQ(effect->numInputs, 2);
  EXPECT_EQ(effect->numOutputs, 2);
  EXPECT_EQ(effect->initialDelay, 0);
  EXPECT_EQ(effect->flags,
            vst2::kFlagHasEditor | vst2::kFlagCanReplacing | vst2::kFlagCanDoubleReplacing | vst2::kFlagProgramChunks);
  // One buffer serves every string query, and each call overwrites it from the start.
  char text[64] = {};
  Dispatch(effect, vst2::effGetVendorString, 0, 0, text);
  EXPECT_STREQ(text, "Tessaro");
  Dispatch(effect, vst2::effGetEffectName, 0, 0, text);
  EXPECT_STREQ(text, "Orvane");
  Dispatch(effect, vst2::effGetParamName, 4, 0, text);
  EXPECT_STREQ(text, "Hal:preserve"); // whole: hosts pass far more than the interface's 8 bytes
}

TEST_F(OrvaneEffect, OneProgramNamedEmptyHoldingTheFreshState) {
  vst2::AEffect* effect = Create();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->numPrograms, 1);
  char name[vst2::kMaxProgNameLen] = {};
  Dispatch(effect, vst2::effGetProgramName, 0, 0, name);
  EXPECT_STREQ(name, "Empty");

  // An OrvaneVst2 built directly, with no host, gives the reference state the single program must
  // hold.
  tes::OrvaneVst2 fresh;
  iplug::ByteChunk expected;
  fresh.SerializeState(expected);
  EXPECT_EQ(expected.Size(), 240);
  EXPECT_EQ(PluginOf(effect).PresetAt(0)->chunk, expected);
}

TEST_F(OrvaneEffect, LatencyReachesTheHost) {
  vst2::AEffect* effect = Create();
  ASSERT_NE(effect, nullptr);
  // Before Prepare, initialDelay is 0, as IdentityAsHostsScanIt checks. The delay appears only
  // once the effect is set up at a rate and block size.
  Prepare(effect, 48000.0f, 512);
  const auto& latencies = PluginOf(effect).ModelLatencies();
  ASSERT_FALSE(latencies.empty());
  EXPECT_GT(effect->initialDelay, 0);
  // The delay the host reads must be the first model latency, and the host must have been told
  // through audioMasterIOChanged.
  EXPECT_EQ(static_cast<std::size_t>(effect->initialDelay), latencies.front());
  EXPECT_GE(RecordingHost::CountOf(vst2::audioMasterIOChanged), 1);
}

TEST_F(OrvaneEffect, ChunkCarriesSettingsAndParametersToAnotherInstance) {
  vst2::AEffect* source = Create();
  vst2::AEffect* target = Create();
  ASSERT_NE(source, nullptr);
  ASSERT_NE(target, nullptr);
  // Settings and two parameters change on the source only, so the target can hold them only if
  // effSetChunk carried them.
  PluginOf(source).Settings().bypassed = true;
  PluginOf(source).Settings().gain_mode = tes::kGainModeNormalize;
  PluginOf(source).Settings().theme_selection = 4;
  source->setParameter(source, tes::kParamDrive, 0.5f);
  source->setParameter(source, tes::kParamSaturate, 0.25f);

  const std::vector<std::uint8_t> chunk = Chunk(source);
  // The chunk is 8 bytes longer than the 240-byte serialised state.
  ASSERT_EQ(chunk.size(), 8u + 240u);
  // value carries the byte count and ptr the bytes. The const_cast is there because the dispatcher
  // takes a non-const pointer.
  Dispatch(target, vst2::effSetChunk, 0, static_cast<vst2::IntPtr>(chunk.size()),
           const_cast<std::uint8_t*>(chunk.data()));

  EXPECT_TRUE(PluginOf(target).Settings().bypassed.load());
  EXPECT_EQ(PluginOf(target).Settings().gain_mode.load(), tes::kGainModeNormalize);
  EXPECT_EQ(PluginOf(target).Settings().theme_selection.load(), 4);
  // All six parameters must match, not only the two that were set.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(target->getParameter(target, i), source->getParameter(source, i)) << i;
  // Reading the chunk back from the target gives the same bytes, so the round trip loses nothing.
  EXPECT_EQ(Chunk(target), chunk);
}

TEST_F(OrvaneEffect, ReplacingAndDoubleReplacingAgree) {
  // One instance runs the float path and the other the double path on the same input, so any
  // difference comes from the path's precision.
  vst2::AEffect* single = Create();
  vst2::AEffect* twice = Create();
  ASSERT_NE(single, nullptr);
  ASSERT_NE(twice, nullptr);
  constexpr int kFrames = 4096;
  constexpr int kBlock = 512;
  for (vst2::AEffect* effect : {single, twice}) {
    Prepare(effect, 48000.0f, kBlock);
    effect->setParameter(effect, tes::kParamDrive, 0.8f); // +14 dB into the limiter
  }
  // floatOut and doubleOut hold one vector per channel.
  std::vector<float> floatIn(kFrames), floatOut[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
  std::vector<double> doubleIn(kFrames), doubleOut[2] = {std::vector<double>(kFrames), std::vector<double>(kFrames)};
  for (int i = 0; i < kFrames; ++i) {
    // Two sines of amplitude 0.5 and 0.3 keep the input within ±0.8. The double input is copied
    // from the float one, so both paths start from identical values.
    floatIn[static_cast<std::size_t>(i)] = static_cast<float>(0.5 * std::sin(0.03 * i) + 0.3 * std::sin(0.0071 * i));
    doubleIn[static_cast<std::size_t>(i)] = floatIn[static_cast<std::size_t>(i)];
  }
  // Here 4096 frames in 512-frame blocks make eight calls per instance, each pointing at the next
  // offset. Both channels of each instance read the same mono input.
  for (int start = 0; start < kFrames; start += kBlock) {
    const auto offset = static_cast<std::size_t>(start);
    float* fin[2] = {floatIn.data() + offset, floatIn.data() + offset};
    float* fout[2] = {floatOut[0].data() + offset, floatOut[1].data() + offset};
    double* din[2] = {doubleIn.data() + offset, doubleIn.data() + offset};
    double* dout[2] = {doubleOut[0].data() + offset, doubleOut[1].data() + offset};
    single->processReplacing(single, fin, fout, kBlock);
    twice->processDoubleReplacing(twice, din, dout, kBlock);
  }
  double peak = 0.0;
  for (std::size_t i = 0; i < kFrames; ++i) {
    for (int c = 0; c < 2; ++c) {
      // The 1e-5 tolerance allows for rounding in the single-precision path while still catching a
      // result that diverges.
      EXPECT_NEAR(floatOut[c][i], doubleOut[c][i], 1e-5) << "frame " << i;
      peak = std::max(peak, std::abs(doubleOut[c][i]));
    }
  }
  // Two silent outputs would also pass the closeness check, so a minimum peak is required as well.
  EXPECT_GT(peak, 0.1); // audio came through
}

} // namespace
