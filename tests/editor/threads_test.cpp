// The host's calls on its own thread (restores, resets, parameter changes, audio) while the UI thread draws and
// is used, and while it opens and closes the editor. Run under ThreadSanitizer and AddressSanitizer in CI.

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "editor_fixture.h"
#include "framework/plug/byte_chunk.h"
#include "shown_settings.h"

namespace tes::test {
namespace {

// One round of what a host does on its thread: a restore, automation from the controller, audio, and now and
// then a new rate.
void HostRound(EditorFixture& editor, const std::vector<iplug::ByteChunk>& states, int round) {
  OrvaneVst3& plugin = editor.Plugin();
  plugin.UnserializeState(states[static_cast<std::size_t>(round) % states.size()], 0);
  plugin.SetParamNormalized(round % kNumParams, (round % 5) / 4.0);
  editor.PlaySine(0.8, 20.0);
  if (round % 4 == 3) {
    editor.ChangeSampleRate(round % 8 == 3 ? 44100.0 : 48000.0);
  }
}

TEST(EditorThreads, HostCallsWhileTheEditorIsDrawnAndUsed) {
  const std::vector<iplug::ByteChunk> states{SavedStateWith(6, 2, true, kGainModeNormalize),
                                             SavedStateWith(1, 2, false, kGainModeCompensate)};
  EditorFixture editor;
  ASSERT_TRUE(editor.Open());
  std::atomic<bool> hostDone{false};
  std::thread host([&] {
    for (int round = 0; round < 24; ++round) {
      HostRound(editor, states, round);
    }
    hostDone.store(true);
  });
  // The user, meanwhile: bypass, gain mode, pages, a knob reset, while frames run.
  const float clicks[][2] = {{160, 400}, {368, 400}, {300, 72}, {200, 72}, {224, 400}};
  for (int frame = 0; frame < 30 || !hostDone.load(); ++frame) {
    const auto& at = clicks[frame % 5];
    editor.Click(at[0], at[1], frame % 5 == 4 ? kAltLeft : kLeft);
    editor.Frame();
  }
  host.join();
  editor.Frame();
  // The last restore and what the user did since decide; the window shows the stored settings.
  const PluginSettings& settings = editor.Plugin().Settings();
  editor.Click(300, 72);
  editor.RunFor(200.0);
  editor.Click(200, 72);
  editor.RunFor(200.0);
  ExpectShows(editor, settings.theme_selection.load(), settings.scale_selection.load(), settings.bypassed.load(),
              settings.gain_mode.load());
}

TEST(EditorThreads, OpeningAndClosingWhileTheHostPosts) {
  const std::vector<iplug::ByteChunk> states{SavedStateWith(3, 4, true, kGainModeNormalize),
                                             SavedStateWith(0, 2, false, kGainModeCompensate)};
  EditorFixture editor;
  std::atomic<bool> hostDone{false};
  std::thread host([&] {
    for (int round = 0; round < 24; ++round) {
      HostRound(editor, states, round);
    }
    hostDone.store(true);
  });
  for (int opening = 0; opening < 6 || !hostDone.load(); ++opening) {
    ASSERT_TRUE(editor.Open());
    editor.Frame();
    editor.Close();
  }
  host.join();
  ASSERT_TRUE(editor.Open());
  ExpectShows(editor, 0, 2, false, kGainModeCompensate); // the last restore
}

} // namespace
} // namespace tes::test
