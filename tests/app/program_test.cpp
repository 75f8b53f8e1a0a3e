#include "app/program.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "app/entry.hpp"
#include "host/headless.hpp"
#include "tests/support/session.hpp"

namespace ks {
namespace {

constexpr const char* kNormalEnd = "KeypadSpell, version " KEYPADSPELL_VERSION
                                   ", telephone keypad words for the EGA/VGA screen\n"
                                   "Normal Termination - - have a nice day!\n";

struct Ending {
  int status;
  std::string out;
  int mode_after;
  std::uint8_t write_protected;
};

// Runs the program headless with no input: the main menu waits, the script is over, and the
// window closes.
Ending run(std::optional<std::string> keyword, pc::AdapterType adapter = pc::AdapterType::VGA,
           std::size_t fail_from_block = 0, std::size_t kilobytes = 640) {
  testing::SessionOptions options;
  options.keyword = std::move(keyword);
  options.adapter = adapter;
  options.memory_kilobytes = kilobytes;
  options.printer_target = "/dev/null";
  testing::Session session("", options);
  if (fail_from_block != 0) session.machine.memory.fail_from_block(fail_from_block);
  session.run();
  const int mode_after = session.machine.display.mode();
  const std::uint8_t write_protected = session.program().session.write_protected;
  const testing::Run run = session.finish();
  return {run.status, run.out, mode_after, write_protected};
}

TEST(ProgramTest, OnlyTheExactKeywordSwitchesSavingOff) {
  struct Case {
    std::optional<std::string> keyword;
    std::uint8_t write_protected;
  };
  const Case cases[] = {
      {std::nullopt, 0}, {"TALLPINE", 1},  {"tallpine", 0}, {"TALLPINEX", 0},
      {"TALLPIN", 0},    {" TALLPINE", 0}, {"", 0},
  };
  for (const Case& c : cases) {
    const Ending e = run(c.keyword);
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.write_protected, c.write_protected) << c.keyword.value_or("(none)");
  }
}

TEST(ProgramTest, ANormalEndGivesTheDisplayBackAndSaysGoodbye) {
  const Ending e = run(std::nullopt);
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(e.out, kNormalEnd);
  EXPECT_EQ(e.mode_after, pc::kTextMode);
}

TEST(ProgramTest, OnlyEgaAndVgaAreAccepted) {
  using pc::AdapterType;
  for (AdapterType a : {AdapterType::None, AdapterType::MDA, AdapterType::CGA, AdapterType::MCGA,
                        AdapterType::Hercules}) {
    const Ending e = run(std::nullopt, a);
    EXPECT_EQ(e.status, 1) << static_cast<int>(a);
    EXPECT_EQ(e.out, "Sorry, but an EGA or VGA adapter is required to run this demo.\n");
    EXPECT_EQ(e.mode_after, pc::kTextMode);
  }
  EXPECT_EQ(run(std::nullopt, AdapterType::EGA).status, 0);
}

TEST(ProgramTest, RunningOutOfMemoryEndsWithStatusTwo) {
  // Block 1 is ScratchLine1, 3 EntryFieldText, 4 slot 0, 2203 slot 2199, 2204 the sort's stack.
  for (std::size_t failing : {1u, 3u, 4u, 1500u, 2203u, 2204u}) {
    const Ending e = run(std::nullopt, pc::AdapterType::VGA, failing);
    EXPECT_EQ(e.status, 2) << failing;
    EXPECT_EQ(e.out, "not enough memory\n");
    EXPECT_EQ(e.mode_after, pc::kTextMode);
  }
  const Ending small = run(std::nullopt, pc::AdapterType::VGA, 0, 16);
  EXPECT_EQ(small.status, 2);
  EXPECT_EQ(small.out, "not enough memory\n");
  EXPECT_EQ(run(std::nullopt, pc::AdapterType::VGA, 2205).status, 0);
}

TEST(ProgramTest, StartUpSetsAsideWhatTheListOfItsKeypadNeeds) {
  // The classic list: 3 buffers, 2200 slots of 8 bytes and a stack of 2200 pairs, each block
  // with its header, rounded to paragraphs; the modern one: 16400 slots and pairs.
  const std::size_t classic = 112 + 112 + 48 + 2200 * 32 + (2200 * 4 + 16);
  const std::size_t modern = 112 + 112 + 48 + 16400 * 32 + (16400 * 4 + 16);
  for (const auto& [keypad, bytes] :
       {std::pair{&ClassicKeypad, classic}, {&ModernKeypad, modern}}) {
    pc::Memory memory;
    EXPECT_TRUE(reserve_working_memory(memory, *keypad));
    EXPECT_EQ(memory.size() - memory.free_bytes(), bytes) << keypad->name;
  }
  EXPECT_LT(classic, 80u * 1024);
  EXPECT_LT(modern, 640u * 1024);
}

// From the menu entry, a user-dirs.dirs that is no file (a symbolic link to /dev/zero, a FIFO
// without a writer) is said at once, and the reports go to the home folder; nothing is read of it
// nor waited for.
TEST(ProgramTest, AUserDirsThatIsNoFileIsSaidAtOnce) {
  namespace fs = std::filesystem;
  const fs::path home =
      fs::temp_directory_path() / ("keypadspell-user-dirs-" + std::to_string(::getpid()));
  const fs::path dirs = home / ".config/user-dirs.dirs";
  const std::string old_home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  const char* old_config = std::getenv("XDG_CONFIG_HOME");
  const std::string saved_config = old_config != nullptr ? old_config : "";
  ::setenv("HOME", home.c_str(), 1);
  ::unsetenv("XDG_CONFIG_HOME");
  using Make = void (*)(const fs::path&);
  for (const Make make : {Make([](const fs::path& p) { fs::create_symlink("/dev/zero", p); }),
                          Make([](const fs::path& p) { ::mkfifo(p.c_str(), 0600); })}) {
    fs::remove_all(home);
    fs::create_directories(home / ".config");
    make(dirs);
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(program_entry({"--no-config", "--desktop", "--headless"}, in, out, err), 0);
    EXPECT_EQ(out.str(), kNormalEnd);
    EXPECT_EQ(err.str(), "keypadspell: warning: " + dirs.string() +
                             ": not a regular file; the documents folder is not known, reports "
                             "go to " +
                             home.string() + "\n");
  }
  ::setenv("HOME", old_home.c_str(), 1);
  if (old_config != nullptr) ::setenv("XDG_CONFIG_HOME", saved_config.c_str(), 1);
  fs::remove_all(home);
}

}  // namespace
}  // namespace ks
