// The manual's local address, found from the module's own file: in a VST3 bundle among its resources,
// beside a VST2 plug-in otherwise; nothing when the file is not there.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/manual_address.h"
#include "scratch_folder.h"

namespace tes::test {
namespace {

namespace fs = std::filesystem;

TEST(ManualAddress, PlaceFollowsTheModulesLayout) {
  struct Case {
    const char* module;
    const char* manual;
  };
  const Case cases[] = {
      {"/home/u/.vst3/Orvane.vst3/Contents/x86_64-linux/Orvane.so",
       "/home/u/.vst3/Orvane.vst3/Contents/Resources/manual.html"},
      {"/usr/lib/vst3/Renamed.vst3/Contents/x86_64-linux/Orvane.so",
       "/usr/lib/vst3/Renamed.vst3/Contents/Resources/manual.html"},
      {"/home/u/.vst/Orvane.so", "/home/u/.vst/Orvane-manual.html"},
      {"/home/u/.vst/x86_64-linux/Orvane.so", "/home/u/.vst/x86_64-linux/Orvane-manual.html"}, // not in a bundle
      {"/home/u/Contents/Orvane.so", "/home/u/Contents/Orvane-manual.html"},
      {"Orvane.so", "Orvane-manual.html"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ManualPathFor(c.module), fs::path(c.manual)) << c.module;
}

// Letters, digits, '-', '.', '_', '~' and '/' pass through unchanged. Every other byte becomes %
// followed by two uppercase hex digits, including '%' itself (%25) and each byte of a multi-byte
// UTF-8 character (ü becomes %C3%BC).
TEST(ManualAddress, FileUrlsEncodeEverythingButUnreservedCharactersAndSlashes) {
  struct Case {
    const char* path;
    const char* url;
  };
  const Case cases[] = {
      {"/home/u/.vst/Orvane-manual.html", "file:///home/u/.vst/Orvane-manual.html"},
      {"/home/my plugins/a~b_c/m.html", "file:///home/my%20plugins/a~b_c/m.html"},
      {"/t/100%/#1?x=y&z;'\"$(id)`", "file:///t/100%25/%231%3Fx%3Dy%26z%3B%27%22%24%28id%29%60"},
      {"/t/Plug-ins f\xC3\xBCr/m.html", "file:///t/Plug-ins%20f%C3%BCr/m.html"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FileUrlOf(c.path), c.url) << c.path;
}

// The address is empty unless a regular file exists at the computed place: a missing file, a
// directory with the page's name and an empty module path all give "". The space in "plug ins"
// checks that the returned address is percent-encoded.
TEST(ManualAddress, OnlyAManualThatIsThereGivesAnAddress) {
  const orvane::test::ScratchFolder scratch{"orvane_manual"};
  const fs::path root = scratch.Path() / "plug ins";
  const fs::path bundled = root / "Orvane.vst3" / "Contents" / "x86_64-linux" / "Orvane.so";
  const fs::path vst2 = root / "Orvane.so";
  fs::create_directories(bundled.parent_path());
  EXPECT_EQ(ManualAddressFor(bundled), "");
  EXPECT_EQ(ManualAddressFor(vst2), "");
  EXPECT_EQ(ManualAddressFor(fs::path{}), "");

  // This directory is removed again so that a file of the same name can be written below.
  fs::create_directories(root / "Orvane.vst3" / "Contents" / "Resources" / "manual.html"); // a folder, not the page
  EXPECT_EQ(ManualAddressFor(bundled), "");
  fs::remove(root / "Orvane.vst3" / "Contents" / "Resources" / "manual.html");

  std::ofstream(root / "Orvane.vst3" / "Contents" / "Resources" / "manual.html") << "<html></html>";
  std::ofstream(root / "Orvane-manual.html") << "<html></html>";
  EXPECT_EQ(ManualAddressFor(bundled), FileUrlOf(root / "Orvane.vst3" / "Contents" / "Resources" / "manual.html"));
  EXPECT_EQ(ManualAddressFor(vst2), FileUrlOf(root / "Orvane-manual.html"));
  EXPECT_NE(ManualAddressFor(vst2).find("/plug%20ins/"), std::string::npos);
}

// A module loaded by a relative path still gives an absolute address.
TEST(ManualAddress, RelativeModulePathsBecomeAbsolute) {
  const orvane::test::ScratchFolder scratch{"orvane_manual"};
  std::ofstream(scratch.Path() / "Orvane-manual.html") << "<html></html>";
  const fs::path before = fs::current_path();
  // The working directory is changed so that the relative module path resolves into the scratch
  // folder. It is restored before any check, so a failed expectation does not leave it changed.
  // The "sub" folder never exists, so "sub/.." has to be collapsed by the path's form alone.
  fs::current_path(scratch.Path());
  const std::string address = ManualAddressFor("./sub/../Orvane.so");
  fs::current_path(before);
  EXPECT_EQ(address, FileUrlOf(scratch.Path() / "Orvane-manual.html"));
}

// Linked into this test program, the code's own file is the program.
TEST(ManualAddress, ThisModuleIsTheFileTheCodeWasLoadedFrom) {
  const fs::path module = ThisModulePath();
  ASSERT_TRUE(module.is_absolute()) << module;
  // On Linux, /proc/self/exe links to the running executable. Canonicalising both sides resolves
  // any symlinks on either path.
  EXPECT_EQ(fs::canonical(module), fs::canonical("/proc/self/exe"));
}

} // namespace
} // namespace tes::test
