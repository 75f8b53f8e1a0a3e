// Settings that last: the settings file read before the command line, which wins over it.

#include "app/settings.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/entry.hpp"

namespace ks {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(home_);
    fs::create_directories(home_ / "config/keypadspell");
    ::setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(home_);
  }
  void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
  fs::path default_file() const { return home_ / "config/keypadspell/keypadspell.conf"; }
  struct Outcome {
    int status;
    std::string out, err;
  };
  Outcome run(const std::vector<std::string>& args) {
    std::istringstream in;
    std::ostringstream out, err;
    const int status = program_entry(args, in, out, err);
    return {status, out.str(), err.str()};
  }

  fs::path home_ =
      fs::temp_directory_path() / ("keypadspell-settings-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(SettingsTest, EveryLineBecomesAnOptionBeforeTheCommandLine) {
  write(default_file(),
        "# the keypad of today\n"
        "keypad = modern\n\n"
        "  words=yes\n"
        "mute = no\n"
        "fullscreen = on\n"
        "printer = ~/Documents/report.pdf\n"
        "printer-format = pdf\n"
        "dictionary = /usr/share/dict/words\n"
        "names = true\n"
        "exclude = ~/mine.txt\n"
        "no-exclude = off\n"
        "keep = 0\n"
        "limit = 5\n"
        "jobs = 2\n"
        "format = json\n"
        "renderer = software\n"
        "scale = 2\n"
        "aspect = square\n"
        "memory = 512\n");
  std::string error;
  const auto settings = settings_arguments({}, error);
  ASSERT_TRUE(settings) << error;
  const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  EXPECT_EQ(*settings,
            (std::vector<std::string>{
                "--keypad=modern", "--words", "--fullscreen",
                "--printer=" + home + "/Documents/report.pdf", "--printer-format=pdf",
                "--dictionary=/usr/share/dict/words", "--names", "--exclude=" + home + "/mine.txt",
                "--keep=0", "--limit=5", "--jobs=2", "--format=json", "--renderer=software",
                "--scale=2", "--aspect=square", "--memory=512"}));
}

TEST_F(SettingsTest, TheCommandLineWinsAndConfigOrNoConfigChooseTheFile) {
  write(default_file(), "keypad = modern\n");
  EXPECT_EQ(run({"--to-words=9"}).out, "W\nX\nY\nZ\n");
  EXPECT_EQ(run({"--to-words=9", "--keypad=classic"}).out, "W\nX\nY\n");
  EXPECT_EQ(run({"--to-words=9", "--no-config"}).out, "W\nX\nY\n");
  const fs::path other = home_ / "other.conf";
  write(other, "format = json\n");
  EXPECT_EQ(run({"--config=" + other.string(), "--to-words=2"}).out,
            "{\"input\":\"2\",\"keypad\":\"classic\",\"results\":[\"A\",\"B\",\"C\"]}\n");
  EXPECT_EQ(run({"--config", other.string(), "--to-words=2", "--format=text"}).out, "A\nB\nC\n");
  // No file at all is no settings; with XDG_CONFIG_HOME unset, ~/.config is the place.
  fs::remove(default_file());
  EXPECT_EQ(run({"--to-words=9"}).out, "W\nX\nY\n");
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", home_.c_str(), 1);
  fs::create_directories(home_ / ".config/keypadspell");
  write(home_ / ".config/keypadspell/keypadspell.conf", "keypad = modern\n");
  EXPECT_EQ(run({"--to-words=9"}).out, "W\nX\nY\nZ\n");
}

TEST_F(SettingsTest, AWrongLineOrFileIsOneMessageAndStatus78) {
  struct Case {
    std::string text, message;
  };
  const Case cases[] = {
      {"keypad = e161\n", "line 1: --keypad: unknown keypad 'e161'"},
      {"# fine\nkeypad modern\n", "line 2: 'keypad modern' is not \"option = value\""},
      {"spell = 2\n", "line 1: 'spell' cannot be set here"},
      {"mute = maybe\n", "line 1: mute takes yes or no, not 'maybe'"},
      {"printer =\n", "line 1: printer needs a value"},
      {"scale = 40\n", "line 1: --scale: '40' is not a whole factor from 1 to 16"},
  };
  for (const Case& c : cases) {
    write(default_file(), c.text);
    const Outcome o = run({"--to-words=2"});
    EXPECT_EQ(o.status, kConfigError) << c.text;
    EXPECT_EQ(o.out, "") << c.text;
    EXPECT_EQ(o.err.rfind("keypadspell: " + default_file().string() + ", " + c.message, 0), 0u)
        << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  }
  const Outcome missing = run({"--config=" + (home_ / "none.conf").string(), "--to-words=2"});
  EXPECT_EQ(missing.status, kConfigError);
  EXPECT_NE(missing.err.find("No such file"), std::string::npos) << missing.err;
  const Outcome folder = run({"--config=" + home_.string(), "--to-words=2"});
  EXPECT_EQ(folder.status, kConfigError);
  EXPECT_NE(folder.err.find("not a regular file"), std::string::npos) << folder.err;
}

}  // namespace
}  // namespace ks
