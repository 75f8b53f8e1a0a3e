// Settings that last: the settings file read before the command line, which wins over it, and a
// default file that never keeps the program from starting.

#include "app/settings.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/entry.hpp"

namespace ks {
namespace {

namespace fs = std::filesystem;

// A settings file that, read, would give the modern keypad.
void write_settings(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "keypad = modern\n";
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(home_);
    fs::create_directories(home_ / "config/keypadspell");
    ::setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("XDG_CONFIG_HOME");
    if (home_env_) ::setenv("HOME", home_env_->c_str(), 1);
    std::error_code ec;
    fs::permissions(home_ / "home", fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(home_);
  }
  // HOME for this test only, given back afterwards.
  void set_home(const fs::path& home) {
    if (!home_env_) home_env_ = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", home.c_str(), 1);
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

  std::optional<std::string> home_env_;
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
  const auto settings = settings_arguments(Options{}, error);
  ASSERT_TRUE(settings) << error;
  EXPECT_EQ(settings->warnings, std::vector<std::string>{});
  const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  EXPECT_EQ(settings->arguments,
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
  EXPECT_EQ(run({"--to-words=9", "--no-conf"}).out, "W\nX\nY\n");  // as getopt reads names
  // An option's value is never read as --no-config: the settings are read as the parser says.
  EXPECT_EQ(run({"--to-words=9", "--dictionary", "--no-config"}).out, "W\nX\nY\nZ\n");
  const fs::path other = home_ / "other.conf";
  write(other, "format = json\n");
  EXPECT_EQ(run({"--config=" + other.string(), "--to-words=2"}).out,
            "{\"input\":\"2\",\"keypad\":\"classic\",\"results\":[\"A\",\"B\",\"C\"]}\n");
  EXPECT_EQ(run({"--config", other.string(), "--to-words=2", "--format=text"}).out, "A\nB\nC\n");
  // No file at all is no settings; with XDG_CONFIG_HOME unset, ~/.config is the place.
  fs::remove(default_file());
  EXPECT_EQ(run({"--to-words=9"}).out, "W\nX\nY\n");
  set_home(home_);
  fs::create_directories(home_ / ".config/keypadspell");
  write(home_ / ".config/keypadspell/keypadspell.conf", "keypad = modern\n");
  EXPECT_EQ(run({"--to-words=9"}).out, "W\nX\nY\nZ\n");
}

// A wrong line of the default file is said with its file and line and skipped, the others still
// apply; in a file asked for with --config it is one message and status 78.
TEST_F(SettingsTest, AWrongLineIsSkippedInTheDefaultFileAndStopsAFileAskedFor) {
  struct Case {
    std::string text, message;
  };
  const Case cases[] = {
      {"keypad = e161\n", "line 1: --keypad: unknown keypad 'e161'; use classic or modern"},
      {"# fine\nkeypad modern\n", "line 2: 'keypad modern' is not \"option = value\""},
      {"spell = 2\n", "line 1: 'spell' cannot be set here"},
      {"mute = maybe\n", "line 1: mute takes yes or no, not 'maybe'"},
      {"printer =\n", "line 1: printer needs a value"},
      {"scale = 40\n", "line 1: --scale: '40' is not a whole factor from 1 to 16"},
  };
  for (const Case& c : cases) {
    // The good line after the wrong one still counts.
    write(default_file(), c.text + "keypad = modern\n");
    const Outcome skipped = run({"--to-words=9"});
    EXPECT_EQ(skipped.status, 0) << c.text;
    EXPECT_EQ(skipped.out, "W\nX\nY\nZ\n") << c.text;
    EXPECT_EQ(skipped.err, "keypadspell: warning: " + default_file().string() + ", " + c.message +
                               "; the line is skipped\n");
    const Outcome stopped = run({"--config=" + default_file().string(), "--to-words=9"});
    EXPECT_EQ(stopped.status, kConfigError) << c.text;
    EXPECT_EQ(stopped.out, "") << c.text;
    EXPECT_EQ(stopped.err, "keypadspell: " + default_file().string() + ", " + c.message + "\n");
  }
  const Outcome missing = run({"--config=" + (home_ / "none.conf").string(), "--to-words=2"});
  EXPECT_EQ(missing.status, kConfigError);
  EXPECT_NE(missing.err.find("No such file"), std::string::npos) << missing.err;
  const Outcome folder = run({"--config=" + home_.string(), "--to-words=2"});
  EXPECT_EQ(folder.status, kConfigError);
  EXPECT_EQ(folder.err, "keypadspell: " + home_.string() + ": Is a directory\n");
  // Neither --help nor --version reads a setting.
  for (const char* asked : {"--help", "--version"}) {
    const Outcome o = run({"--config=" + (home_ / "none.conf").string(), asked});
    EXPECT_EQ(o.status, 0) << asked << ": " << o.err;
    EXPECT_EQ(o.out, run({"--no-config", asked}).out) << asked;
    EXPECT_EQ(o.err, "") << asked;
  }
}

// Whatever the home and the default file are, --help, --version, --no-config and a spelling
// start: with no settings, and one warning when the file is there but cannot be read. As root,
// for whom modes do not bite, a home that is a file stands for a home that cannot be read, and
// the two cases of mode 000 are left out.
TEST_F(SettingsTest, TheDefaultFileNeverKeepsTheProgramFromStarting) {
  using Make = void (*)(const fs::path& home, const fs::path& file);
  struct Case {
    const char* what;
    Make make;
    bool by_modes;        // only an unprivileged user sees it
    std::string warning;  // after the file's name; empty for none
  };
  const Case cases[] = {
      {"a home that is a file",
       [](const fs::path& home, const fs::path&) { std::ofstream(home) << "keypad = modern\n"; },
       false, ""},
      {"a home of mode 000",
       [](const fs::path& home, const fs::path& file) {
         write_settings(file);
         fs::permissions(home, fs::perms::none);
       },
       true, ""},
      {"a settings file that is a folder",
       [](const fs::path&, const fs::path& file) { fs::create_directories(file); }, false,
       ": Is a directory; its settings are not used"},
      {"a settings file of mode 000",
       [](const fs::path&, const fs::path& file) {
         write_settings(file);
         fs::permissions(file, fs::perms::none);
       },
       true, ": Permission denied; its settings are not used"},
      // Nothing is read of what is no file, nor waited for.
      {"a settings file that leads to /dev/zero",
       [](const fs::path&, const fs::path& file) {
         fs::create_directories(file.parent_path());
         fs::create_symlink("/dev/zero", file);
       },
       false, ": not a regular file; its settings are not used"},
      {"a settings file that is a FIFO",
       [](const fs::path&, const fs::path& file) {
         fs::create_directories(file.parent_path());
         ::mkfifo(file.c_str(), 0600);
       },
       false, ": not a regular file; its settings are not used"},
      {"a settings file larger than any",
       [](const fs::path&, const fs::path& file) {
         write_settings(file);
         fs::resize_file(file, std::uintmax_t{1} << 20);  // sparse: nothing is written
       },
       false, ": larger than 256 KB; its settings are not used"},
  };
  const bool root = ::geteuid() == 0;
  const std::string help = run({"--no-config", "--help"}).out;
  const fs::path home = home_ / "home", file = home / ".config/keypadspell/keypadspell.conf";
  set_home(home);
  for (const Case& c : cases) {
    if (c.by_modes && root) continue;
    std::error_code ec;
    fs::permissions(home, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(home);
    c.make(home, file);
    const std::string warning =
        c.warning.empty() ? "" : "keypadspell: warning: " + file.string() + c.warning + "\n";
    const Outcome asked_help = run({"--help"}), version = run({"--version"});
    EXPECT_EQ(asked_help.status, 0) << c.what;
    EXPECT_EQ(asked_help.out, help) << c.what;
    EXPECT_EQ(version.status, 0) << c.what;
    EXPECT_EQ(version.err, "") << c.what;
    const Outcome spelled = run({"--spell=4247288", "--limit=1"});
    EXPECT_EQ(spelled.status, 0) << c.what;
    EXPECT_EQ(spelled.out, "HAIRCUT\n") << c.what;
    EXPECT_EQ(spelled.err, warning) << c.what;
    const Outcome classic = run({"--to-words=9"});  // the defaults: the classic keypad
    EXPECT_EQ(classic.out, "W\nX\nY\n") << c.what;
    EXPECT_EQ(classic.err, warning) << c.what;
    const Outcome none = run({"--no-config", "--to-words=9"});
    EXPECT_EQ(none.status, 0) << c.what;
    EXPECT_EQ(none.err, "") << c.what;
  }
  fs::permissions(home, fs::perms::owner_all, fs::perm_options::add);
  if (root) std::cout << "note: the cases of mode 000 are left out: as root, modes do not bite\n";
}

// Each flag that the settings file sets, the command line's --no- form undoes; "no" in the file
// itself takes back an earlier line, as any later line of an option replaces an earlier one.
TEST_F(SettingsTest, TheCommandLineUndoesAFlagOfTheSettings) {
  struct Case {
    const char* name;
    bool Options::*flag;
  };
  const Case cases[] = {{"words", &Options::words},
                        {"names", &Options::names},
                        {"fullscreen", &Options::fullscreen},
                        {"mute", &Options::mute},
                        {"no-exclude", &Options::no_exclude}};
  for (const Case& c : cases) {
    const std::string name = c.name;
    write(default_file(), name + " = yes\n");
    std::string error;
    const auto settings = settings_arguments(Options{}, error);
    ASSERT_TRUE(settings) << error;
    const auto with = [&](std::vector<std::string> command_line) {
      command_line.insert(command_line.begin(), settings->arguments.begin(),
                          settings->arguments.end());
      const ParseResult parsed = parse_options(command_line);
      EXPECT_TRUE(parsed.options) << parsed.error;
      return parsed.options && (*parsed.options).*c.flag;
    };
    EXPECT_TRUE(with({})) << name;
    EXPECT_FALSE(with({"--no-" + name})) << name;
    write(default_file(), name + " = yes\n" + name + " = no\n");
    EXPECT_EQ(settings_arguments(Options{}, error)->arguments, std::vector<std::string>{}) << name;
  }
  // So each option is given once, however many lines set it.
  std::string lines;
  for (int i = 0; i < 3000; ++i) lines += "keypad = classic\nexclude = mine.txt\n";
  write(default_file(), lines + "keypad = modern\n");
  std::string error;
  EXPECT_EQ(
      settings_arguments(Options{}, error)->arguments,
      (std::vector<std::string>{"--exclude=" + (home_ / "config/keypadspell/mine.txt").string(),
                                "--keypad=modern"}));
}

// A file named with a relative name is the one beside the settings file, wherever the program
// runs; a list that cannot be read is told with the settings file and its line.
TEST_F(SettingsTest, ARelativeFileIsTheOneBesideTheSettingsFile) {
  write(default_file(), "# mine\ndictionary = mywords.txt\n");
  write(home_ / "config/keypadspell/mywords.txt", "cat\n");
  const Outcome mine = run({"--spell=228", "--no-exclude"});
  EXPECT_EQ(mine.out, "CAT\n") << mine.err;
  fs::remove(home_ / "config/keypadspell/mywords.txt");
  const Outcome missing = run({"--spell=228", "--no-exclude"});
  EXPECT_EQ(missing.status, kNoDictionary);
  EXPECT_EQ(missing.err, "keypadspell: " + default_file().string() +
                             ", line 2: cannot read the word list '" +
                             (home_ / "config/keypadspell/mywords.txt").string() +
                             "': No such file or directory\n");
}

// A byte-order mark, as Notepad begins a UTF-8 file, and its CR LF line ends are passed over.
TEST_F(SettingsTest, AByteOrderMarkIsPassedOver) {
  write(default_file(), "\xEF\xBB\xBFkeypad = modern\r\nformat = text\r\n");
  const Outcome o = run({"--to-words=9"});
  EXPECT_EQ(o.out, "W\nX\nY\nZ\n");
  EXPECT_EQ(o.err, "");
}

}  // namespace
}  // namespace ks
