/*
 * Checks where the defaults file lives, the exact text a first store writes, and how reading
 * treats what it finds there. Each store writes a temporary file in the product folder and moves
 * it into the file's place. The failure tests block the folder, put a folder where the file goes,
 * or cap the file size. Each of them expects an exception and leaves the blocking or earlier
 * content unchanged, and where it is checked, no temporary file is left behind.
 */
#include "plugin/default_settings_file.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "plugin/settings_document.h"
#include "settings_test_support.h"

namespace tes {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  std::ostringstream text;
  text << stream.rdbuf();
  return text.str();
}

// Creates the parent folders first, so a test can write the file before any store has run.
void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Files in the folder other than Default.json: a store must not leave its temporary file behind.
int StrayFiles(const fs::path& folder) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    // The comparison yields 0 or 1, so the sum counts every other entry, temporary files and
    // folders alike.
    count += entry.path().filename() != "Default.json";
  }
  return count;
}

// Writes the settings and automation of freshly made objects, which on a first store gives exactly
// kDefaultText.
void StoreDefaults() {
  const test::TableParameters parameters;
  WriteDefaultSettings(PluginSettings{}, AutomationToJson(parameters));
}

const char* const kDefaultText = R"({
  "automation": {
    "Hal:preserve": 50.0,
    "Hal:saturate": 0.0,
    "compensate": 0.0,
    "drive": 0.0,
    "normalize": -1.0,
    "threshold": -1.0
  },
  "settings": {
    "active_limiter_model": 0,
    "scale_selection": 2,
    "theme_selection": 0
  },
  "version": 65537
})";

using DefaultSettingsFile = test::TemporaryConfigHome;

// HOME is saved and set back at the end. An empty or relative XDG_CONFIG_HOME is passed over in
// favour of HOME's .config, and with neither set the path cannot be made and a runtime_error is
// thrown.
TEST_F(DefaultSettingsFile, PathFollowsTheConfigFolder) {
  EXPECT_EQ(fs::path(DefaultSettingsPath()), DefaultsFile());

  const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  ::setenv("HOME", "/home/someone", 1);
  for (const char* unusable : {"", "relative/folder"}) {
    ::setenv("XDG_CONFIG_HOME", unusable, 1);
    EXPECT_EQ(DefaultSettingsPath(), "/home/someone/.config/Tessaro/Orvane/Default.json") << unusable;
  }
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(DefaultSettingsPath(), "/home/someone/.config/Tessaro/Orvane/Default.json");
  ::unsetenv("HOME");
  EXPECT_THROW(DefaultSettingsPath(), std::runtime_error);
  ::setenv("HOME", home.c_str(), 1);
}

TEST_F(DefaultSettingsFile, FirstStoreCreatesTheFoldersAndWritesTheDefaultText) {
  ASSERT_FALSE(fs::exists(folder / "Tessaro"));
  StoreDefaults();
  const std::string text = ReadText(DefaultsFile());
  EXPECT_EQ(text, kDefaultText);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 15); // 16 lines, none after the final brace
  EXPECT_EQ(StrayFiles(ProductFolder()), 0);
}

TEST_F(DefaultSettingsFile, StoreReplacesTheFileAndReadsBackWithoutInternal) {
  StoreDefaults();
  PluginSettings settings;
  test::Store(settings, {0, true, 1, 6, 5});
  test::TableParameters parameters;
  parameters.Set(4, 80);
  WriteDefaultSettings(settings, AutomationToJson(parameters));

  const json stored = ReadDefaultSettings();
  EXPECT_FALSE(stored.contains("internal"));
  EXPECT_EQ(stored["version"], 65537);
  EXPECT_EQ(stored["settings"], (json{{"active_limiter_model", 0}, {"scale_selection", 5}, {"theme_selection", 6}}));
  EXPECT_EQ(stored["automation"], AutomationToJson(parameters));
  EXPECT_EQ(StrayFiles(ProductFolder()), 0);
}

TEST_F(DefaultSettingsFile, FolderThatCannotBeMadeLeavesNoFile) {
  // A plain file named Tessaro makes creating the folders fail; the store must throw without
  // writing the defaults file and must leave that file's text alone.
  WriteText(folder / "Tessaro", "a file where the maker's folder belongs");
  EXPECT_THROW(StoreDefaults(), fs::filesystem_error);
  EXPECT_FALSE(fs::exists(DefaultsFile()));
  EXPECT_EQ(ReadText(folder / "Tessaro"), "a file where the maker's folder belongs");
}

TEST_F(DefaultSettingsFile, FailedRenameKeepsWhatWasThereAndCleansUp) {
  // A folder in the file's place: the text is written, but it cannot replace the folder.
  fs::create_directories(DefaultsFile() / "inside");
  EXPECT_THROW(StoreDefaults(), fs::filesystem_error);
  EXPECT_TRUE(fs::is_directory(DefaultsFile() / "inside"));
  EXPECT_EQ(StrayFiles(ProductFolder()), 0);
}

// Keeps the file-size limit low for its lifetime, so that writes fail as on a full disk.
class FileSizeLimit {
public:
  // SIGXFSZ is ignored before the lower limit applies, so a write past the limit fails with an
  // error instead of ending the process; the destructor puts back the limit and then the handler.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved);
    previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
  }
  // Copying is deleted so that the saved limit is restored only once.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
  rlimit saved{};
  void (*previousHandler)(int) = nullptr;
};

TEST_F(DefaultSettingsFile, FailedWriteKeepsTheOldFileWhole) {
  StoreDefaults();
  PluginSettings settings;
  test::Store(settings, {0, false, 0, 7, 4});
  const test::TableParameters parameters;
  {
    // 64 bytes is far less than the stored text, so the write cannot finish; the braces lift the
    // limit before the old file is read back.
    const FileSizeLimit limit(64);
    try {
      WriteDefaultSettings(settings, AutomationToJson(parameters));
      FAIL() << "a write beyond the size limit succeeded";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "could not write file...");
    }
  }
  EXPECT_EQ(ReadText(DefaultsFile()), kDefaultText);
  EXPECT_EQ(StrayFiles(ProductFolder()), 0);
}

TEST_F(DefaultSettingsFile, MissingFileCannotBeOpened) {
  try {
    ReadDefaultSettings();
    FAIL() << "no error for a missing file";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "could not open file...");
  }
}

// Reading accepts a byte-order mark and surrounding whitespace. It rejects a cut text, an empty
// file, anything after the value, and NaN, which JSON does not allow, each with json::parse_error.
TEST_F(DefaultSettingsFile, ReadsOneJsonTextOnly) {
  struct Case {
    std::string text;
    bool parses;
  };
  const std::string stored = kDefaultText;
  const Case cases[] = {
      {stored, true},
      {"\xEF\xBB\xBF" + stored, true}, // a byte-order mark
      {"\r\n " + stored + " \r\n\t", true},
      {stored.substr(0, stored.size() - 1), false}, // cut short
      {stored.substr(0, 40), false},
      {"", false},
      {stored + " {}", false}, // more text after the value
      {stored + "x", false},
      {"{\"version\": NaN}", false},
  };
  for (const Case& c : cases) {
    WriteText(DefaultsFile(), c.text);
    if (c.parses) {
      EXPECT_EQ(ReadDefaultSettings(), json::parse(stored)) << c.text;
    } else {
      EXPECT_THROW(ReadDefaultSettings(), json::parse_error) << c.text;
    }
  }
}

} // namespace
} // namespace tes
