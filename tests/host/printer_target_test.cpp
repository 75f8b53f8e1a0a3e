#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/printout.hpp"

namespace {

namespace fs = std::filesystem;

struct PrinterTarget : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() /
          ("ks_printer_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  static std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

// Every byte value, line ends and the form feed among them: none may be translated.
const std::string kRaw = [] {
  std::string s = "\rKEYPADSPELL\n\r\x0c";
  for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}();

TEST_F(PrinterTarget, FileReceivesRawBytesAppended) {
  const fs::path file = dir / "report.prn";
  std::ofstream(file) << "earlier job";
  pc::PrinterPort p(pc::printer_target(file.string()));
  EXPECT_EQ(p.status() & pc::PrinterPort::kNoError, pc::PrinterPort::kNoError);
  EXPECT_TRUE(p.write(kRaw));
  EXPECT_TRUE(p.write(std::string_view("more")));
  EXPECT_TRUE(p.end_job());
  EXPECT_EQ(contents(file), "earlier job" + kRaw + "more");
}

TEST_F(PrinterTarget, FileInAMissingFolderIsNotReady) {
  pc::PrinterPort p(pc::printer_target((dir / "no such folder" / "out.prn").string()));
  EXPECT_EQ(p.status() & pc::PrinterPort::kNoError, 0);
  EXPECT_FALSE(p.write(std::string_view("x")));
  EXPECT_FALSE(p.end_job());
}

TEST_F(PrinterTarget, CharacterDeviceWithoutAPortStatusIsReadyWhenItOpens) {
  pc::PrinterPort p(pc::printer_target("/dev/null"));
  EXPECT_EQ(p.status() & pc::PrinterPort::kNoError, pc::PrinterPort::kNoError);
  EXPECT_TRUE(p.write(kRaw));
  EXPECT_TRUE(p.end_job());
  EXPECT_EQ(pc::PrinterPort(pc::printer_target("/dev/no-such-printer")).status() &
                pc::PrinterPort::kNoError,
            0);
  EXPECT_FALSE(fs::exists("/dev/no-such-printer"));
}

// Waits (in the test, never in the program) until the command of the last job has ended.
std::optional<bool> settled(pc::PrinterPort& p) {
  for (int i = 0; i < 1000; ++i) {
    if (const auto failed = p.last_job_failed()) return failed;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

TEST_F(PrinterTarget, CommandReceivesTheBytesThroughAPipe) {
  const fs::path file = dir / "piped.prn";
  pc::PrinterPort p(pc::printer_target("|cat > '" + file.string() + "'"));
  EXPECT_EQ(p.status() & pc::PrinterPort::kNoError, pc::PrinterPort::kNoError);
  EXPECT_TRUE(p.write(kRaw));
  EXPECT_TRUE(p.end_job());
  EXPECT_EQ(settled(p), false);
  EXPECT_EQ(contents(file), kRaw);
}

TEST_F(PrinterTarget, CommandThatStopsReadingGivesAFailedWrite) {
  pc::PrinterPort p(pc::printer_target("|true"));
  // More than a pipe holds, so the write must meet the closed end (and not raise SIGPIPE).
  const std::vector<std::uint8_t> lots(1 << 20, 'x');
  EXPECT_FALSE(p.write(lots));
  EXPECT_FALSE(p.end_job());
  // The next job starts the command afresh.
  EXPECT_EQ(p.status() & pc::PrinterPort::kNoError, pc::PrinterPort::kNoError);
}

TEST_F(PrinterTarget, CommandFailureIsToldOnceItHasEnded) {
  pc::PrinterPort p(pc::printer_target("|exit 3"));
  p.write(std::string_view("x"));  // may or may not get in before the command ends
  p.end_job();                     // says so only if the command has ended already
  EXPECT_EQ(settled(p), true);
  pc::PrinterPort ok(pc::printer_target("|cat > /dev/null"));
  EXPECT_TRUE(ok.write(std::string_view("x")));
  EXPECT_TRUE(ok.end_job());
  EXPECT_EQ(settled(ok), false);
}

// What becomes of a print command, and what is said of it: its failure, whenever it comes, is
// told with its status; one that has not ended when the printer goes (the program's end) is
// named and left to finish. The end of a job waits a moment for the command to end, so that a
// command failing as it takes the end of its input fails the job; neither end waits longer.
// Commands that outlive the test send their output elsewhere: one holding the test's own output
// would keep ctest waiting for it after the test has ended.
TEST_F(PrinterTarget, EveryCommandsOutcomeIsToldAndNothingWaitsLongForOne) {
  using std::chrono::steady_clock;
  constexpr auto kJobEndWait = pc::NamedTarget::kJobEndWait;
  constexpr auto kExitWait = pc::NamedTarget::kExitWait;
  // Room for a loaded machine; what is checked is that nothing waits for good.
  constexpr auto kMargin = std::chrono::milliseconds(2000);
  const fs::path file = dir / "piped.prn";
  const std::vector<std::uint8_t> report(kRaw.begin(), kRaw.end());
  // More than a pipe holds: a command that does not read makes the write fail.
  const std::vector<std::uint8_t> lots(1 << 20, 'x');
  struct Case {
    std::string command;
    const std::vector<std::uint8_t>* bytes;
    bool written, ended;
    std::optional<bool> failed;  // last_job_failed once the job has ended
    std::vector<std::string> says;
    bool still_running;  // when the printer goes
  };
  const Case cases[] = {
      // Fails after reading all: the end of the job finds it.
      {"|cat >/dev/null; exit 3",
       &report,
       true,
       false,
       true,
       {"keypadspell: the print command 'cat >/dev/null; exit 3' ended with status 3\n"},
       false},
      // Fails at once: the write meets the closed end (and raises no SIGPIPE).
      {"|exit 3",
       &lots,
       false,
       false,
       true,
       {"keypadspell: cannot write to the printer |exit 3: Broken pipe\n",
        "keypadspell: the print command 'exit 3' ended with status 3\n"},
       false},
      {"|cat >/dev/null; kill -TERM $$",
       &report,
       true,
       false,
       true,
       {"keypadspell: the print command 'cat >/dev/null; kill -TERM $$' was ended by signal 15 "
        "(Terminated)\n"},
       false},
      // Still running when the printer goes: named, and left to finish.
      {"|exec sleep 30 >/dev/null 2>&1",
       &report,
       true,
       true,
       std::nullopt,
       {"keypadspell: the print command 'exec sleep 30 >/dev/null 2>&1' is still running "
        "(process "},
       true},
      // Succeeds: nothing said.
      {"|cat > '" + file.string() + "'", &report, true, true, false, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    std::ostringstream messages;
    auto start = steady_clock::now();
    {
      pc::PrinterPort p(pc::printer_target(c.command, pc::PrintoutFormat::Raw, &messages));
      EXPECT_EQ(p.status() & pc::PrinterPort::kNoError, pc::PrinterPort::kNoError);
      EXPECT_EQ(p.write(*c.bytes), c.written);
      // On a loaded machine a failing command may not have ended within the job's wait: its
      // failure is then found when the printer goes, and told all the same (checked below).
      const bool ended = p.end_job();
      if (!(ended && !c.ended && c.failed == true)) {
        EXPECT_EQ(ended, c.ended);
        EXPECT_EQ(p.last_job_failed(), c.failed);
      }
      EXPECT_LT(steady_clock::now() - start, kJobEndWait + kMargin);
      start = steady_clock::now();
    }
    EXPECT_LT(steady_clock::now() - start, kExitWait + kMargin);
    const std::string said = messages.str();
    std::size_t at = 0;
    for (const std::string& line : c.says) {
      at = said.find(line, at);
      ASSERT_NE(at, std::string::npos) << said;
    }
    if (c.says.empty()) {
      EXPECT_EQ(said, "");
    }
    if (c.still_running) {
      const pid_t pid = std::stoi(said.substr(said.find("(process ") + 9));
      EXPECT_NE(said.find("); it is left to finish\n"), std::string::npos) << said;
      EXPECT_EQ(::kill(pid, 0), 0) << "the command was left running";
      ::kill(pid, SIGTERM);
    }
  }
  EXPECT_EQ(contents(file), kRaw);
}

// A FIFO whose reader stops reading: the write waits the write timeout, not for good; once the
// reader reads again the printer takes bytes again. Each failure says what happened to it:
// nothing reads the FIFO, the reader took nothing more in time, the reader went away.
TEST_F(PrinterTarget, AReaderThatStopsReadingFailsTheWriteInBoundedTime) {
  const fs::path fifo = dir / "printer.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::ostringstream messages;
  pc::PrinterPort p(pc::printer_target(fifo.string(), pc::PrintoutFormat::Raw, &messages));
  EXPECT_EQ(p.status() & pc::PrinterPort::kNoError, 0);
  EXPECT_EQ(messages.str(), "keypadspell: cannot open the printer " + fifo.string() +
                                ": no program is reading the FIFO\n");
  messages.str("");
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  p.set_write_timeout(std::chrono::milliseconds(200));
  const std::vector<std::uint8_t> lots(1 << 20, 'x');  // more than the FIFO holds
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(p.write(lots));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(150));  // it did wait for the reader
  EXPECT_LT(took, std::chrono::seconds(3));
  EXPECT_FALSE(p.end_job());
  EXPECT_EQ(messages.str(), "keypadspell: cannot write to the printer " + fifo.string() +
                                ": it took nothing more within the write timeout\n");
  messages.str("");
  // Drain what it took; a short write then goes through.
  std::vector<char> buffer(1 << 16);
  while (::read(reader, buffer.data(), buffer.size()) > 0) {
  }
  EXPECT_EQ(p.status() & pc::PrinterPort::kNoError, pc::PrinterPort::kNoError);
  EXPECT_TRUE(p.write(std::string_view("again")));
  EXPECT_TRUE(p.end_job());
  // The reader goes away while a write waits for room.
  EXPECT_EQ(p.status() & pc::PrinterPort::kNoError, pc::PrinterPort::kNoError);
  p.set_write_timeout(std::chrono::seconds(5));
  std::thread leaver([reader] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::close(reader);
  });
  EXPECT_FALSE(p.write(lots));
  leaver.join();
  EXPECT_EQ(messages.str(),
            "keypadspell: cannot write to the printer " + fifo.string() + ": Broken pipe\n");
}

}  // namespace
