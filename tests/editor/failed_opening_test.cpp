#include <span>
#include <stdexcept>
#include <string_view>

#include <gtest/gtest.h>

#include "editor_fixture.h"
#include "shown_settings.h"

namespace tes::test {
namespace {

// An opening that fails half-way (here: the resources cannot be read) leaves the editor closed; the plug-in
// goes on processing and a later opening works.
TEST(EditorOpening, AFailureLeavesTheEditorClosedAndThePlugInWorking) {
  EditorFixture editor;
  auto working = editor.Plugin().makeGraphicsFunc;
  editor.Plugin().makeGraphicsFunc = [working] {
    IGraphics* graphics = working();
    graphics->SetResourceLookup(
        [](std::string_view) -> std::span<const std::uint8_t> { throw std::runtime_error("resources unreadable"); });
    return graphics;
  };
  EXPECT_THROW(editor.Open(), std::runtime_error);
  EXPECT_FALSE(editor.IsOpen());

  editor.PlaySine(0.5, 100.0);
  editor.Plugin().Settings().bypassed.exchange(true);
  editor.PlaySine(0.5, 100.0);

  editor.Plugin().makeGraphicsFunc = working;
  ASSERT_TRUE(editor.Open());
  EXPECT_EQ(editor.Graphics().NControls(), 31);
  ExpectShows(editor, 0, 2, true, kGainModeCompensate);
}

} // namespace
} // namespace tes::test
