#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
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

// A command that takes the job and never ends: the job is handed over, and neither its end nor
// the printer's own end waits for the command. Its output goes elsewhere: a command holding the
// test's own output would keep ctest waiting for it after the test has ended.
TEST_F(PrinterTarget, NothingWaitsForACommandThatDoesNotEnd) {
  const auto start = std::chrono::steady_clock::now();
  {
    pc::PrinterPort p(pc::printer_target("|exec sleep 5 >/dev/null 2>&1"));
    EXPECT_TRUE(p.write(std::string_view("a line\r\n")));
    EXPECT_TRUE(p.end_job());
    EXPECT_EQ(p.last_job_failed(), std::nullopt);
    EXPECT_TRUE(p.write(std::string_view("the next job")));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// A FIFO whose reader stops reading: the write waits the write timeout, not for good; once the
// reader reads again the printer takes bytes again.
TEST_F(PrinterTarget, AReaderThatStopsReadingFailsTheWriteInBoundedTime) {
  const fs::path fifo = dir / "printer.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  pc::PrinterPort p(pc::printer_target(fifo.string()));
  p.set_write_timeout(std::chrono::milliseconds(200));
  const std::vector<std::uint8_t> lots(1 << 20, 'x');  // more than the FIFO holds
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(p.write(lots));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(150));  // it did wait for the reader
  EXPECT_LT(took, std::chrono::seconds(3));
  EXPECT_FALSE(p.end_job());
  // Drain what it took; a short write then goes through.
  std::vector<char> buffer(1 << 16);
  while (::read(reader, buffer.data(), buffer.size()) > 0) {
  }
  EXPECT_EQ(p.status() & pc::PrinterPort::kNoError, pc::PrinterPort::kNoError);
  EXPECT_TRUE(p.write(std::string_view("again")));
  EXPECT_TRUE(p.end_job());
  ::close(reader);
}

}  // namespace
