#include "pc/printer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace pc {
namespace {

// A target that keeps what it is given and tells what the port asked of it.
struct Recorder final : PrinterTarget {
  std::string taken;
  std::chrono::milliseconds last_timeout{0};
  int breaks = 0, jobs = 0;
  bool refuse = false, job_ok = true;
  std::size_t room = std::string::npos;  // bytes it takes in all before it stalls

  std::uint8_t status() override { return PrinterPort::kNoError; }
  std::size_t write(std::span<const std::uint8_t> bytes,
                    std::chrono::milliseconds timeout) override {
    last_timeout = timeout;
    if (refuse) return 0;
    const std::size_t n = std::min(bytes.size(), room - std::min(room, taken.size()));
    taken.append(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
  }
  void break_off() override { ++breaks; }
  bool end_job(std::chrono::milliseconds) override {
    ++jobs;
    return job_ok;
  }
  std::optional<bool> last_job_failed() override { return std::nullopt; }
  bool is_command() const override { return false; }
};

TEST(PrinterPort, NothingAttachedIsNeverReady) {
  PrinterPort port;
  EXPECT_EQ(port.status() & PrinterPort::kNoError, 0);
  EXPECT_FALSE(port.write(std::string_view("x")));
  EXPECT_FALSE(port.end_job());  // the write of this job failed
  EXPECT_TRUE(port.end_job());
  EXPECT_EQ(port.last_job_failed(), std::nullopt);
  EXPECT_FALSE(port.is_command());
}

TEST(PrinterPort, AFailedWriteFailsItsJobUntilTheUserGoesOn) {
  auto owned = std::make_unique<Recorder>();
  Recorder& target = *owned;
  PrinterPort port(std::move(owned));
  target.refuse = true;
  EXPECT_FALSE(port.write(std::string_view("lost")));
  target.refuse = false;
  EXPECT_TRUE(port.write(std::string_view("kept")));
  EXPECT_FALSE(port.end_job());
  EXPECT_TRUE(port.write(std::string_view("next")));
  EXPECT_TRUE(port.end_job());
  EXPECT_EQ(target.taken, "keptnext");
  EXPECT_EQ(target.jobs, 2);

  target.refuse = true;
  EXPECT_FALSE(port.write(std::string_view("x")));
  port.forget_failures();
  EXPECT_TRUE(port.end_job());
  target.job_ok = false;
  EXPECT_FALSE(port.end_job());
}

// A target that takes some of a write and then stalls, and the paper that runs out within a
// write: the write fails, and the port tells how many of its bytes went.
TEST(PrinterPort, AWriteTakenInPartTellsHowManyBytesWent) {
  struct Case {
    std::size_t room;   // the target stalls after this many bytes
    std::size_t limit;  // the paper runs out after this many
    std::size_t taken;  // of the write of "0123456789" after "abc"
  };
  for (const Case c : {Case{3, 100, 0}, Case{7, 100, 4}, Case{12, 100, 9}, Case{100, 3, 0},
                       Case{100, 8, 5}, Case{100, 12, 9}, Case{6, 8, 3}}) {
    SCOPED_TRACE(testing::Message() << "room " << c.room << ", limit " << c.limit);
    auto owned = std::make_unique<Recorder>();
    Recorder& target = *owned;
    PrinterPort port(std::move(owned));
    EXPECT_TRUE(port.write(std::string_view("abc")));
    EXPECT_EQ(port.last_taken(), 3u);
    target.room = c.room;
    port.fail_beyond(c.limit);
    EXPECT_FALSE(port.write(std::string_view("0123456789")));
    EXPECT_EQ(port.last_taken(), c.taken);
    EXPECT_EQ(target.taken, "abc" + std::string("0123456789").substr(0, c.taken));
    EXPECT_FALSE(port.end_job());
  }
}

TEST(PrinterPort, OutOfPaperBeyondALimitAndAShorterTimeout) {
  auto owned = std::make_unique<Recorder>();
  Recorder& target = *owned;
  PrinterPort port(std::move(owned));
  EXPECT_TRUE(port.write(std::string_view("abc")));
  EXPECT_EQ(target.last_timeout, PrinterPort::kWriteTimeout);
  port.fail_beyond(5);
  EXPECT_TRUE(port.write(std::string_view("de")));
  EXPECT_FALSE(port.write(std::string_view("f")));  // past the fifth byte: nothing of it goes
  EXPECT_EQ(target.breaks, 1);
  port.fail_beyond(std::nullopt);
  port.set_write_timeout(std::chrono::milliseconds(200));
  EXPECT_TRUE(port.write(std::string_view("f")));
  EXPECT_EQ(target.last_timeout, std::chrono::milliseconds(200));
  EXPECT_EQ(target.taken, "abcdef");
  EXPECT_FALSE(port.end_job());
}

}  // namespace
}  // namespace pc
