#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "pc/printer.hpp"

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
  pc::Printer p(file.string());
  EXPECT_EQ(p.status() & pc::Printer::kNoError, pc::Printer::kNoError);
  EXPECT_TRUE(p.write(kRaw));
  EXPECT_TRUE(p.write(std::string_view("more")));
  EXPECT_TRUE(p.end_job());
  EXPECT_EQ(contents(file), "earlier job" + kRaw + "more");
}

TEST_F(PrinterTarget, FileInAMissingFolderIsNotReady) {
  pc::Printer p((dir / "no such folder" / "out.prn").string());
  EXPECT_EQ(p.status() & pc::Printer::kNoError, 0);
  EXPECT_FALSE(p.write(std::string_view("x")));
  EXPECT_FALSE(p.end_job());
}

TEST_F(PrinterTarget, CharacterDeviceWithoutAPortStatusIsReadyWhenItOpens) {
  pc::Printer p("/dev/null");
  EXPECT_EQ(p.status() & pc::Printer::kNoError, pc::Printer::kNoError);
  EXPECT_TRUE(p.write(kRaw));
  EXPECT_TRUE(p.end_job());
  EXPECT_EQ(pc::Printer("/dev/no-such-printer").status() & pc::Printer::kNoError, 0);
  EXPECT_FALSE(fs::exists("/dev/no-such-printer"));
}

TEST_F(PrinterTarget, CommandReceivesTheBytesThroughAPipe) {
  const fs::path file = dir / "piped.prn";
  pc::Printer p("|cat > '" + file.string() + "'");
  EXPECT_EQ(p.status() & pc::Printer::kNoError, pc::Printer::kNoError);
  EXPECT_TRUE(p.write(kRaw));
  EXPECT_TRUE(p.end_job());
  EXPECT_EQ(contents(file), kRaw);
}

TEST_F(PrinterTarget, CommandThatStopsReadingGivesAFailedWrite) {
  pc::Printer p("|true");
  // More than a pipe holds, so the write must meet the closed end (and not raise SIGPIPE).
  const std::vector<std::uint8_t> lots(1 << 20, 'x');
  EXPECT_FALSE(p.write(lots));
  EXPECT_FALSE(p.end_job());
  // The next job starts the command afresh.
  EXPECT_EQ(p.status() & pc::Printer::kNoError, pc::Printer::kNoError);
}

TEST_F(PrinterTarget, CommandFailureFailsTheJob) {
  pc::Printer p("|exit 3");
  p.write(std::string_view("x"));  // may or may not get in before the command ends
  EXPECT_FALSE(p.end_job());
  pc::Printer ok("|cat > /dev/null");
  EXPECT_TRUE(ok.write(std::string_view("x")));
  EXPECT_TRUE(ok.end_job());
}

}  // namespace
