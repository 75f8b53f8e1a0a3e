// The one reader of the files a user's environment names: whatever the name leads to, it answers
// at once, reads no more than its bound, and says why it did not read.

#include "pc/user_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace pc {
namespace {

namespace fs = std::filesystem;
using Why = UserFileFailure::Why;

class UserFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_ / "unreadable", fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_);
  }
  fs::path dir_ =
      fs::temp_directory_path() / ("keypadspell-user-file-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

// What is not a regular file of its size is refused, without a byte read or a wait: a symbolic
// link to /dev/zero, a FIFO without a writer, a folder, a file past the bound, one that cannot be
// opened, one that is not there.
TEST_F(UserFileTest, WhatIsNoRegularFileOfItsSizeIsRefusedAtOnce) {
  fs::create_symlink("/dev/zero", dir_ / "zero");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  fs::create_directories(dir_ / "folder");
  {
    std::ofstream(dir_ / "large") << std::string(101, 'x');
    std::ofstream(dir_ / "unreadable") << "x";
  }
  fs::permissions(dir_ / "unreadable", fs::perms::none);
  struct Case {
    const char* name;
    Why why;
    int error;
    const char* words;
  };
  const Case cases[] = {
      {"zero", Why::NotRegular, 0, "not a regular file"},
      {"fifo", Why::NotRegular, 0, "not a regular file"},
      {"folder", Why::Folder, 0, "Is a directory"},
      {"large", Why::TooLarge, 0, "larger than 100 bytes"},
      {"unreadable", Why::Open, EACCES, "Permission denied"},
      {"missing", Why::Open, ENOENT, "No such file or directory"},
  };
  const UserFileKind kind{100};
  for (const Case& c : cases) {
    if (c.error == EACCES && ::geteuid() == 0) continue;  // as root, modes do not bite
    const auto start = std::chrono::steady_clock::now();
    std::string text = "kept";
    UserFileFailure failure;
    EXPECT_FALSE(append_user_file((dir_ / c.name).string(), kind, text, failure)) << c.name;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.name;
    EXPECT_EQ(text, "kept") << c.name;
    EXPECT_EQ(failure.why, c.why) << c.name;
    EXPECT_EQ(failure.error, c.error) << c.name;
    EXPECT_EQ(failure_in_words(failure, kind), c.words) << c.name;
  }
  // A regular file of the bound, through a symbolic link, is read whole.
  std::ofstream(dir_ / "fits") << std::string(100, 'y');
  fs::create_symlink(dir_ / "fits", dir_ / "link");
  UserFileFailure failure;
  EXPECT_EQ(read_user_file((dir_ / "link").string(), kind, failure), std::string(100, 'y'));
}

// A script may come down a pipe (--script=<(...)): a stream is read up to its end, and one
// without an end is refused once past the bound.
TEST_F(UserFileTest, AStreamIsReadUpToItsBound) {
  const UserFileKind kind{std::size_t{1} << 20, true};
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ASSERT_EQ(::write(ends[1], "key Enter\n", 10), 10);
  ::close(ends[1]);
  UserFileFailure failure;
  EXPECT_EQ(read_user_file("/dev/fd/" + std::to_string(ends[0]), kind, failure), "key Enter\n");
  ::close(ends[0]);
  EXPECT_FALSE(read_user_file("/dev/zero", kind, failure));
  EXPECT_EQ(failure.why, Why::NoEnd);
  EXPECT_EQ(failure_in_words(failure, kind), "larger than 1 MB, or has no end");
}

}  // namespace
}  // namespace pc
