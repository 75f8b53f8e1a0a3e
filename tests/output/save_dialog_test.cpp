// F5 on the work screen, run headless: the file-name dialog, its keys and refusals, the message
// boxes, and the file the program leaves.

#include <sys/stat.h>

#include <csignal>

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "tests/output/harness.hpp"
#include "tests/support/golden.hpp"
#include "tests/support/screen.hpp"
#include "tests/support/session.hpp"

namespace ks::testing {
namespace {

namespace fs = std::filesystem;

const std::string kWorkedFile = "KeypadSpell   Telephone Number: 2          3 WORDS\r\n" +
                                std::string(75, '-') +
                                "\r\n"
                                "A        B        C        \r\n"
                                "\r\n" +
                                std::string(75, '-') + "\r\n";

// The field's line in the dialog, and the two text lines of the message box.
std::string field_line(const pc::Shot& shot) {
  return cells(shot, k8x14, 12, 13, 27);
}
std::string message_line(const pc::Shot& shot, int line) {
  return cells(shot, k8x14, 26, 9 + line, 17);
}
bool dialog_open(const pc::Shot& shot) {
  return shows(shot, "File Name :");
}

class SaveDialog : public ::testing::Test {
 protected:
  WorkFolder folder;
};

TEST_F(SaveDialog, WorkedExampleWritesTheFiveLineFile) {
  const ks::testing::Run run = run_script(kEntry2 +
                                          "key F5\nshot empty\n"
                                          "type LIST.TXT\nshot typed\n"
                                          "key Enter\nshot after\n"
                                          "key F10\nkey Up\nkey Enter\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(read_file("LIST.TXT"), kWorkedFile);
  EXPECT_EQ(field_line(run.shots.at("empty")), " File Name : ______________");
  EXPECT_EQ(field_line(run.shots.at("typed")), " File Name : LIST.TXT______");
  EXPECT_TRUE(matches_golden(run.shots.at("typed"), "output/save_dialog"));
  EXPECT_FALSE(dialog_open(run.shots.at("after")));
  EXPECT_TRUE(shows(run.shots.at("after"), "save [F5]"));
}

TEST_F(SaveDialog, TheNameTypedLastIsShownAgainAndReplacesTheFile) {
  write_file("LIST.TXT", "old");
  const ks::testing::Run run = run_script(kEntry2 +
                                          "key F5\ntype LIST.TXT\nkey Enter\n"
                                          "key F5\nshot again\nkey Enter\n");
  EXPECT_EQ(field_line(run.shots.at("again")), " File Name : LIST.TXT______");
  EXPECT_EQ(read_file("LIST.TXT"), kWorkedFile);
}

TEST_F(SaveDialog, SavingBeforeAnyConversionWritesAnEmptyList) {
  const ks::testing::Run run = run_script("key Enter\nkey F5\ntype EMPTY.TXT\nkey Enter\n");
  EXPECT_EQ(read_file("EMPTY.TXT"), "KeypadSpell   Telephone Number:            0 WORDS\r\n" +
                                        std::string(75, '-') + "\r\n\r\n\r\n" +
                                        std::string(75, '-') + "\r\n");
}

TEST_F(SaveDialog, WriteProtectedRunShowsTheTwoLineMessageAndNoDialog) {
  SessionOptions options;
  options.keyword = "TALLPINE";
  const ks::testing::Run run = run_script(
      kEntry2 + "key F5\nshot message\nkey Esc\nshot esc\nkey Enter\nshot after\n", options);
  const pc::Shot& message = run.shots.at("message");
  EXPECT_EQ(message_line(message, 0), " WRITE PROTECTED ");
  EXPECT_EQ(message_line(message, 1), " NO SAVE ALLOWED ");
  EXPECT_FALSE(dialog_open(message));
  EXPECT_TRUE(matches_golden(message, "output/write_protected"));
  // Esc leaves the box up; Enter on OK closes it and the work screen comes back.
  EXPECT_EQ(message_line(run.shots.at("esc"), 0), " WRITE PROTECTED ");
  EXPECT_FALSE(shows(run.shots.at("after"), "WRITE PROTECTED"));
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST_F(SaveDialog, EnterOnAnEmptyNameKeepsTheDialogOpen) {
  const ks::testing::Run run =
      run_script(kEntry2 + "key F5\nkey Enter\nshot still\nkey Esc\nshot gone\n");
  EXPECT_TRUE(dialog_open(run.shots.at("still")));
  EXPECT_FALSE(shows(run.shots.at("still"), "Can't"));
  EXPECT_FALSE(dialog_open(run.shots.at("gone")));
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

// Closing without a save, from each item; Tab alone never saves.
TEST_F(SaveDialog, CancelAndEscCloseWithoutWriting) {
  for (const std::string keys : {"key Tab\nkey Tab\nkey Enter\n",  // field, Save, Cancel
                                 "key ShiftTab\nkey Enter\n",      // field to Cancel
                                 "key Esc\n", "key Tab\nkey Esc\n", "key ShiftTab\nkey Esc\n"}) {
    const ks::testing::Run run =
        run_script(kEntry2 + "key F5\ntype X.TXT\n" + keys + "shot after\n");
    EXPECT_FALSE(dialog_open(run.shots.at("after"))) << keys;
    EXPECT_TRUE(fs::is_empty(folder.path())) << keys;
  }
}

// What cannot be saved: the message over the still open dialog, which closes after OK.
TEST_F(SaveDialog, FailuresShowTheirMessageAndLeaveFilesAsTheyWere) {
  struct Case {
    std::string keys;
    std::string message;
    std::string golden;
    std::string said;  // on standard error
  };
  const std::vector<Case> cases = {
      {"key Tab\nkey Enter\n", "Can't open file", "output/cant_open",  // Save, no name
       "keypadspell: cannot save : no file name\n"},
      {"type nofolder/L.TXT\nkey Enter\n", "Can't open file", "",
       "keypadspell: cannot save nofolder/L.TXT: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream said;
    std::streambuf* const stderr_buffer = std::cerr.rdbuf(said.rdbuf());
    const ks::testing::Run run =
        run_script(kEntry2 + "key F5\n" + c.keys + "shot message\nkey Enter\nshot after\n");
    std::cerr.rdbuf(stderr_buffer);
    EXPECT_EQ(said.str(), c.said) << c.keys;
    const pc::Shot& message = run.shots.at("message");
    EXPECT_EQ(message_line(message, 0), " " + c.message + std::string(16 - c.message.size(), ' '))
        << c.keys;
    EXPECT_TRUE(dialog_open(message)) << c.keys;
    if (!c.golden.empty()) {
      EXPECT_TRUE(matches_golden(message, c.golden));
    }
    EXPECT_FALSE(dialog_open(run.shots.at("after"))) << c.keys;
    EXPECT_FALSE(shows(run.shots.at("after"), c.message)) << c.keys;
    EXPECT_TRUE(fs::is_empty(folder.path())) << c.keys;
  }
}

// A disk that fills up in the middle of the file.
class DiskFullAfter : public SaveIo {
 public:
  ssize_t write(int fd, const void* data, std::size_t size) override {
    if (written_ >= 60) {
      errno = ENOSPC;
      return -1;
    }
    const ssize_t n = SaveIo::write(fd, data, std::min<std::size_t>(size, 60 - written_));
    if (n > 0) written_ += static_cast<std::size_t>(n);
    return n;
  }

 private:
  std::size_t written_ = 0;
};

TEST_F(SaveDialog, FullDiskShowsCantWriteFileAndKeepsTheOldFile) {
  write_file("LIST.TXT", "old");
  DiskFullAfter full;
  SessionOptions options;
  options.save_io = &full;
  const ks::testing::Run run = run_script(
      kEntry2 + "key F5\ntype LIST.TXT\nkey Enter\nshot message\nkey Enter\nshot after\n", options);
  const pc::Shot& message = run.shots.at("message");
  EXPECT_EQ(message_line(message, 0), " Can't write file");  // all 17 columns
  EXPECT_TRUE(dialog_open(message));
  EXPECT_TRUE(matches_golden(message, "output/cant_write"));
  EXPECT_FALSE(dialog_open(run.shots.at("after")));
  EXPECT_EQ(read_file("LIST.TXT"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

// SIGTERM, SIGINT or SIGHUP in the middle of a headless save: the save finishes, the run ends
// through the program's own ending at its next wait, and no temporary file is left behind.
TEST_F(SaveDialog, ASignalDuringASaveLetsItFinishAndEndsTheRun) {
  struct SignallingIo : SaveIo {
    int signal = SIGTERM;
    bool raised = false;
    ssize_t write(int fd, const void* data, std::size_t size) override {
      if (!raised) {
        raised = true;
        std::raise(signal);
      }
      return SaveIo::write(fd, data, std::min<std::size_t>(size, 100));
    }
  } io;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    const bool existing = signal != SIGTERM;
    SCOPED_TRACE(signal == SIGTERM  ? "SIGTERM, a new file"
                 : signal == SIGINT ? "SIGINT, replacing a file"
                                    : "SIGHUP, replacing a file");
    if (existing) write_file("LIST.TXT", "old");
    io.signal = signal;
    io.raised = false;
    SessionOptions options;
    options.save_io = &io;
    options.catch_stop_signals = true;
    const ks::testing::Run run =
        run_script(kEntry2 + "key F5\ntype LIST.TXT\nkey Enter\nshot after\nkey F10\n", options);
    EXPECT_TRUE(io.raised);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Normal Termination"), std::string::npos);
    EXPECT_EQ(run.shots.count("after"), 0u);  // the run ended before the next event
    EXPECT_EQ(read_file("LIST.TXT"), kWorkedFile);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path()))
      names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"LIST.TXT"});
    fs::remove("LIST.TXT");
  }
}

}  // namespace
}  // namespace ks::testing
