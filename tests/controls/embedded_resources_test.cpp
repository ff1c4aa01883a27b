/*
 * Checks the embedded resource lookup: every font the editor loads comes back as more than 1000
 * bytes that open with the TrueType signature, the logo is text that opens and closes an svg
 * element, and an empty name or a name lacking its full spelling gives no data.
 */
#include "resources/embedded_resources.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using tes::resources::FindResource;

TEST(EmbeddedResources, FontsAreTrueTypeFiles) {
  for (std::string_view name : {"Roboto-Regular", "Montserrat-Medium", "Abel-Regular", "forkawesome"}) {
    const auto bytes = FindResource(name);
    ASSERT_GT(bytes.size(), 1000u) << name;
    // sfnt version 1.0 marks a TrueType outline font.
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[1], 0x01);
    EXPECT_EQ(bytes[2], 0x00);
    EXPECT_EQ(bytes[3], 0x00);
  }
}

TEST(EmbeddedResources, LogoIsSvg) {
  const auto bytes = FindResource("TessaroLogo.svg");
  const std::string text(bytes.begin(), bytes.end());
  // rfind from position 0 can match only at the very start, so this checks that the text begins
  // with the tag.
  EXPECT_EQ(text.rfind("<svg", 0), 0u);
  EXPECT_NE(text.find("</svg>"), std::string::npos);
}

TEST(EmbeddedResources, UnknownNameIsEmpty) {
  EXPECT_TRUE(FindResource("").empty());
  EXPECT_TRUE(FindResource("Roboto").empty());
  EXPECT_TRUE(FindResource("TessaroLogo").empty());
}

} // namespace
