// A ReplacingFile changes its path only on Commit, in one step, and leaves nothing behind otherwise.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "scratch_folder.h"
#include "tools/host/cli/replacing_file.h"
#include "tools/host/loader/host_error.h"

namespace {

using namespace orvane::host;
namespace fs = std::filesystem;

class ReplacingFileTest : public ::testing::Test {
protected:
  // Each test starts with "earlier" in result.bin at mode 0604, so any change of content or
  // permissions shows.
  void SetUp() override {
    std::ofstream(target, std::ios::binary) << "earlier";
    fs::permissions(target, fs::perms(0604));
  }

  std::string Content() const {
    std::ifstream in(target, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Lists the folder so a test can see that no temporary is left beside the target.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
      names.insert(entry.path().filename().string());
    return names;
  }

  const orvane::test::ScratchFolder scratch{"orvane_replacing"};
  const fs::path& dir = scratch.Path();
  const fs::path target = dir / "result.bin";
};

TEST_F(ReplacingFileTest, CommitReplacesInOneStepAndKeepsThePermissions) {
  {
    ReplacingFile file(target);
    ASSERT_TRUE(file.WriteAll("new content", 11));
    file.Finish();
    // Even after Finish the target keeps its old bytes, and only Commit swaps them in.
    EXPECT_EQ(Content(), "earlier") << "nothing changes before the commit";
    file.Commit();
  }
  EXPECT_EQ(Content(), "new content");
  // The replacement takes the old file's 0604 mode, not a fresh default.
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0604));
  EXPECT_EQ(Names(), std::set<std::string>{"result.bin"});
}

TEST_F(ReplacingFileTest, AnAbandonedFileLeavesThePathAsItWasAndNoTemporary) {
  {
    ReplacingFile file(target);
    ASSERT_TRUE(file.WriteAll("half", 4));
  }
  // The file left scope without Commit, so what it wrote is gone.
  EXPECT_EQ(Content(), "earlier");
  EXPECT_EQ(Names(), std::set<std::string>{"result.bin"});
}

TEST_F(ReplacingFileTest, ALinkKeepsLeadingToTheNewContent) {
  fs::create_symlink("result.bin", dir / "link.bin");
  // Opened through the link. After Commit the link is still a link and result.bin holds the new
  // bytes.
  ReplacingFile file(dir / "link.bin");
  ASSERT_TRUE(file.WriteAll("through the link", 16));
  file.Commit();
  EXPECT_TRUE(fs::is_symlink(dir / "link.bin"));
  EXPECT_EQ(Content(), "through the link");
}

TEST_F(ReplacingFileTest, PathsThatCannotBeReplacedAreRefusedUpFront) {
  struct Refusal {
    fs::path path;
    const char* mentions;
  };
  const Refusal refusals[] = {
      {dir / "missing" / "x.bin", "does not exist"},
      {dir, "is a folder"},
      {"/dev/null", "not a regular file"},
      {dir / "result.bin" / "x.bin", "is not a folder"},
  };
  for (const Refusal& refusal : refusals) {
    try {
      ReplacingFile file(refusal.path);
      ADD_FAILURE() << refusal.path << " was accepted";
    } catch (const HostError& error) {
      // The message must give the reason and begin with the path, since rfind at 0 matches only a
      // prefix.
      EXPECT_NE(std::string(error.what()).find(refusal.mentions), std::string::npos) << error.what();
      EXPECT_EQ(std::string(error.what()).rfind(refusal.path.string(), 0), 0u) << "names the path: " << error.what();
    }
  }
  // The refused paths created nothing in the folder.
  EXPECT_EQ(Names(), std::set<std::string>{"result.bin"});
}

} // namespace
