/*
 * Checks that StartProgram hands an address to a program as exactly one argument, with no shell in
 * between. It also checks that XdgUrlOpener refuses empty or option-like addresses and programs
 * that cannot start, and counts the children it starts.
 */
#include "framework/graphics/x11/xdg_url_opener.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace iplug::igraphics {
namespace {

TEST(StartProgram, PassesTheAddressAsOneArgumentWithoutAShell) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "orvane_url_opener_test";
  std::filesystem::create_directories(dir);
  const std::filesystem::path script = dir / "record-args";
  const std::filesystem::path out = dir / "args.txt";
  {
    std::ofstream s(script);
    // The script writes its argument count, then every argument, each followed by '|'. One intact
    // argument therefore reads back as "1|address|".
    s << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << out.string() << "'\n";
  }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  // Spaces, ';', '$(...)', '&' and quotes would be split or run by a shell.
  const std::string address = "https://example.org/a b;$(touch x)&c='d'";
  const pid_t child = StartProgram(script.string(), address);
  ASSERT_GT(child, 0);
  int status = 0;
  // Reaping the child also ensures the output file is complete before it is read.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "1|" + address + "|");
  std::filesystem::remove_all(dir);
}

TEST(XdgUrlOpener, RefusesOptionLikeOrEmptyAddressesAndMissingPrograms) {
  EXPECT_FALSE(XdgUrlOpener("true").Open(""));
  // An address that looks like an option is refused.
  EXPECT_FALSE(XdgUrlOpener("true").Open("--help"));
  EXPECT_FALSE(XdgUrlOpener("/nonexistent/opener").Open("https://example.org"));
  XdgUrlOpener opener("true");
  EXPECT_TRUE(opener.Open("https://example.org"));
  // The successful open leaves one child counted.
  EXPECT_EQ(opener.Running(), 1u);
}

} // namespace
} // namespace iplug::igraphics
