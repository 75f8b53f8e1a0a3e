// The save file's bytes and what a save does to the file system, without the screens.

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/stop_signals.hpp"
#include "output/output.hpp"
#include "tests/output/harness.hpp"
#include "tests/support/session.hpp"

namespace ks::testing {
namespace {

namespace fs = std::filesystem;

const std::string kFileRule(75, '-');

std::vector<std::string> lines_of(const std::string& file) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = file.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(file.substr(start, end - start));
  EXPECT_EQ(start, file.size()) << "the file does not end with CR LF";
  return lines;
}

mode_t mode_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SaveFile, WorkedExampleOfTheEntry2IsFiveLines) {
  TestEngine k;
  k.engine.set_entry("2");
  k.engine.number_to_words();
  EXPECT_EQ(compose_save_file(k.engine), "KeypadSpell   Telephone Number: 2          3 WORDS\r\n" +
                                             kFileRule +
                                             "\r\n"
                                             "A        B        C        \r\n"
                                             "\r\n" +
                                             kFileRule + "\r\n");
}

TEST(SaveFile, FullListIs273LinesOfEightAndOneOfThreeThenTheRule) {
  TestEngine k;
  k.engine.set_entry("2222222");
  k.engine.number_to_words();
  ASSERT_EQ(k.engine.results.count, 2187);
  const std::vector<std::string> lines = lines_of(compose_save_file(k.engine));
  ASSERT_EQ(lines.size(), 2u + 273 + 1 + 1);
  EXPECT_EQ(lines[0], "KeypadSpell   Telephone Number: 2222222    2187 WORDS");
  EXPECT_EQ(lines[1], kFileRule);
  int index = 0;
  for (std::size_t l = 2; l < 2 + 274; ++l) {
    std::string expected;
    for (int c = 0; c < 8 && index < 2187; ++c) expected += words_of_twos(index++, 7) + "  ";
    ASSERT_EQ(lines[l], expected) << "line " << l + 1;
  }
  EXPECT_EQ(lines[275].size(), 27u);
  EXPECT_EQ(lines[276], kFileRule);
}

// Counts the conversions give (0 before any, 1 in word mode) and one they cannot (8), which
// shows the empty line after a list that fills its last line.
TEST(SaveFile, ShortAndFullListsGetTheEmptyLineBeforeTheRule) {
  struct Case {
    const char* entry;
    int mode;  // 0: no conversion (the entry as the menu leaves it), 1 words, 2 number
    int count;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"",
       0,
       0,
       {"KeypadSpell   Telephone Number:            0 WORDS", kFileRule, "", "", kFileRule}},
      {"HELLO",
       2,
       1,
       {"KeypadSpell   Telephone Number: HELLO      1 WORDS", kFileRule, "43556    ", "",
        kFileRule}},
      {"222",
       1,
       8,
       {"KeypadSpell   Telephone Number: 222        8 WORDS", kFileRule,
        "AAA      AAB      AAC      ABA      ABB      ABC      ACA      ACB      ", "", kFileRule}},
  };
  for (const Case& c : cases) {
    TestEngine k;
    k.engine.set_entry(c.entry);
    if (c.mode == 1) k.engine.number_to_words();
    if (c.mode == 2) k.engine.word_to_number();
    k.engine.results.count = static_cast<std::int16_t>(c.count);
    EXPECT_EQ(lines_of(compose_save_file(k.engine)), c.expected) << c.entry;
  }
}

TEST(SaveFile, TheNameIsTheTypedPositionsWithoutTheirTrailingBlanks) {
  auto field = [](std::string_view name) {
    std::array<char, 28> f{};
    const std::string text =
        (std::string(" File Name : ") + std::string(name) + "              ").substr(0, 27);
    std::copy(text.begin(), text.end(), f.begin());
    return f;
  };
  EXPECT_EQ(typed_file_name(field("LIST.TXT")), "LIST.TXT");
  EXPECT_EQ(typed_file_name(field("MY LIST")), "MY LIST");
  EXPECT_EQ(typed_file_name(field(" a/b.txt")), " a/b.txt");
  EXPECT_EQ(typed_file_name(field("ABCDEFGHIJKLMN")), "ABCDEFGHIJKLMN");
  EXPECT_EQ(typed_file_name(field("caf\x82.txt")), "caf\xC3\xA9.txt");  // code page 437 é
  EXPECT_EQ(typed_file_name(field("")), "");
}

// The file system's side of a save.
class SaveTarget : public ::testing::Test {
 protected:
  WorkFolder folder;
  SaveIo io;
  const std::string content = "new content\r\n";
};

TEST_F(SaveTarget, NewFileGetsTheBytesAndTheUsualPermissions) {
  const mode_t mask = ::umask(022);
  EXPECT_EQ(write_save_file("LIST.TXT", content, io), SaveOutcome::Saved);
  ::umask(mask);
  EXPECT_EQ(read_file("LIST.TXT"), content);
  EXPECT_EQ(mode_of("LIST.TXT"), 0644u);
  EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"LIST.TXT"});
}

TEST_F(SaveTarget, ExistingFileIsReplacedAndKeepsItsPermissions) {
  write_file("LIST.TXT", "an old and longer content that must go entirely\r\n");
  ASSERT_EQ(::chmod("LIST.TXT", 0640), 0);
  EXPECT_EQ(write_save_file("LIST.TXT", content, io), SaveOutcome::Saved);
  EXPECT_EQ(read_file("LIST.TXT"), content);
  EXPECT_EQ(mode_of("LIST.TXT"), 0640u);
  EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"LIST.TXT"});
}

// Extended attributes (an ACL is one) stay with the file that a save replaces.
TEST_F(SaveTarget, ExistingFileKeepsItsExtendedAttributes) {
  write_file("LIST.TXT", "old");
  const std::vector<std::pair<std::string, std::string>> attributes = {
      {"user.comment", "the phone list"},
      {"user.empty", ""},
      {"user.bytes", std::string(300, '\x01')}};
  for (const auto& [name, value] : attributes) {
    if (::setxattr("LIST.TXT", name.c_str(), value.data(), value.size(), 0) != 0)
      GTEST_SKIP() << "this file system refuses user attributes: " << std::strerror(errno);
  }
  EXPECT_EQ(write_save_file("LIST.TXT", content, io), SaveOutcome::Saved);
  EXPECT_EQ(read_file("LIST.TXT"), content);
  EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"LIST.TXT"});
  for (const auto& [name, value] : attributes) {
    std::string got(1024, '\0');
    const ssize_t n = ::getxattr("LIST.TXT", name.c_str(), got.data(), got.size());
    ASSERT_GE(n, 0) << name << ": " << std::strerror(errno);
    got.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(got, value) << name;
  }
}

TEST_F(SaveTarget, SymbolicLinksAreFollowedToTheFileTheyName) {
  fs::create_directory("real");
  write_file("real/list.txt", "old");
  ASSERT_EQ(::chmod("real/list.txt", 0600), 0);
  fs::create_symlink("real/list.txt", "LINK.TXT");
  fs::create_symlink("LINK.TXT", "LINK2.TXT");  // a link to a link
  fs::create_symlink("real/new.txt", "DANGLING.TXT");

  EXPECT_EQ(write_save_file("LINK2.TXT", content, io), SaveOutcome::Saved);
  EXPECT_TRUE(fs::is_symlink("LINK.TXT"));
  EXPECT_TRUE(fs::is_symlink("LINK2.TXT"));
  EXPECT_EQ(read_file("real/list.txt"), content);
  EXPECT_EQ(mode_of("real/list.txt"), 0600u);

  EXPECT_EQ(write_save_file("DANGLING.TXT", content, io), SaveOutcome::Saved);
  EXPECT_TRUE(fs::is_symlink("DANGLING.TXT"));
  EXPECT_EQ(read_file("real/new.txt"), content);
  EXPECT_EQ(names_in("real"), (std::vector<std::string>{"list.txt", "new.txt"}));
}

TEST_F(SaveTarget, NamesThatCannotBeCreatedCannotBeOpened) {
  fs::create_directory("folder");
  fs::create_symlink("loop.txt", "loop.txt");
  for (const std::string name :
       {"", "nofolder/LIST.TXT", "folder", "folder/", ".", "LIST.TXT/x", "loop.txt"}) {
    if (name == "LIST.TXT/x") write_file("LIST.TXT", "old");
    EXPECT_EQ(write_save_file(name, content, io), SaveOutcome::CantOpen) << "'" << name << "'";
  }
  EXPECT_EQ(read_file("LIST.TXT"), "old");
  EXPECT_EQ(names_in(folder.path()), (std::vector<std::string>{"LIST.TXT", "folder", "loop.txt"}));
  EXPECT_TRUE(fs::is_empty("folder"));
}

// File access checks as an ordinary user, also when the tests run as root (who may write any
// file): the file-system user id of this thread is changed for the scope.
class AsOrdinaryUser {
 public:
  AsOrdinaryUser() : root_(::geteuid() == 0) {
    if (root_) ::setfsuid(65534);
  }
  ~AsOrdinaryUser() {
    if (root_) ::setfsuid(0);
  }
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

 private:
  bool root_;
};

TEST_F(SaveTarget, ReadOnlyFileIsLeftAsItWas) {
  write_file("LIST.TXT", "old");
  ASSERT_EQ(::chmod("LIST.TXT", 0444), 0);
  // Its folder would allow a rename: only the file's own permission protects it.
  ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
  {
    AsOrdinaryUser ordinary;
    EXPECT_EQ(write_save_file("LIST.TXT", content, io), SaveOutcome::CantOpen);
  }
  EXPECT_EQ(read_file("LIST.TXT"), "old");
  EXPECT_EQ(mode_of("LIST.TXT"), 0444u);
  EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"LIST.TXT"});
}

// The save's system calls with one of them failing, as a full disk or a failing device makes
// them: the disk fills after `room` bytes, given in short writes; or fsync or close reports EIO.
class FaultyIo : public SaveIo {
 public:
  enum class Fault { DiskFull, Sync, Close };
  explicit FaultyIo(Fault fault, std::size_t room = 0) : fault_(fault), room_(room) {}

  ssize_t write(int fd, const void* data, std::size_t size) override {
    if (fault_ != Fault::DiskFull) return SaveIo::write(fd, data, size);
    if (written_ >= room_) {
      errno = ENOSPC;
      return -1;
    }
    const ssize_t n = SaveIo::write(fd, data, std::min({size, room_ - written_, std::size_t{7}}));
    if (n > 0) written_ += static_cast<std::size_t>(n);
    return n;
  }
  int fsync(int fd) override {
    if (fault_ != Fault::Sync) return SaveIo::fsync(fd);
    errno = EIO;
    return -1;
  }
  int close(int fd) override {
    if (fault_ != Fault::Close) return SaveIo::close(fd);
    SaveIo::close(fd);
    errno = EIO;
    return -1;
  }

 private:
  Fault fault_;
  std::size_t room_;
  std::size_t written_ = 0;
};

TEST_F(SaveTarget, AFailedWriteLeavesNoPartialFileAndTheOldOneIntact) {
  TestEngine k;
  k.engine.set_entry("2222222");
  k.engine.number_to_words();
  const std::string full = compose_save_file(k.engine);
  struct Case {
    FaultyIo::Fault fault;
    std::size_t room;
  };
  for (const Case c : {Case{FaultyIo::Fault::DiskFull, 0}, Case{FaultyIo::Fault::DiskFull, 100},
                       Case{FaultyIo::Fault::DiskFull, full.size() - 1},
                       Case{FaultyIo::Fault::Sync, 0}, Case{FaultyIo::Fault::Close, 0}}) {
    SCOPED_TRACE(::testing::Message()
                 << "fault " << static_cast<int>(c.fault) << " room " << c.room);
    write_file("OLD.TXT", "old");
    ASSERT_EQ(::chmod("OLD.TXT", 0600), 0);
    FaultyIo old_io(c.fault, c.room);
    EXPECT_EQ(write_save_file("OLD.TXT", full, old_io), SaveOutcome::CantWrite);
    EXPECT_EQ(read_file("OLD.TXT"), "old");
    EXPECT_EQ(mode_of("OLD.TXT"), 0600u);

    FaultyIo new_io(c.fault, c.room);
    EXPECT_EQ(write_save_file("NEW.TXT", full, new_io), SaveOutcome::CantWrite);
    EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"OLD.TXT"});
  }
}

TEST_F(SaveTarget, DevicesAreWrittenDirectlyAndAFullOneIsAFailedWrite) {
  EXPECT_EQ(write_save_file("/dev/full", content, io), SaveOutcome::CantWrite);
  EXPECT_EQ(write_save_file("/dev/null", content, io), SaveOutcome::Saved);
  struct stat st {};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  fs::create_symlink("/dev/full", "FULL.TXT");
  EXPECT_EQ(write_save_file("FULL.TXT", content, io), SaveOutcome::CantWrite);
}

// A FIFO whose reader never reads: the save waits a bounded time for room, or until a stop
// signal comes, and then is a failed write; a reader that reads gets every byte.
TEST_F(SaveTarget, AFifoThatIsNotReadFailsTheSaveInTimeOrAtAStopSignal) {
  ASSERT_EQ(::mkfifo("LIST.TXT", 0600), 0);
  const std::string big(16384 * 9 + 256, 'x');  // far more than a pipe holds
  struct Case {
    const char* what;
    std::chrono::milliseconds timeout;
    bool signal;
  };
  for (const Case& c : {Case{"the time runs out", std::chrono::milliseconds(200), false},
                        Case{"SIGINT", std::chrono::hours(1), true}}) {
    SCOPED_TRACE(c.what);
    const int reader = ::open("LIST.TXT", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    pc::StopSignals stop;
    io.write_timeout = c.timeout;
    std::atomic<bool> done = false;
    const pthread_t saver = ::pthread_self();
    std::thread signaller([&] {
      // Again and again, so that one of them comes while the save waits.
      while (c.signal && !done) {
        ::pthread_kill(saver, SIGINT);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
    EXPECT_EQ(write_save_file("LIST.TXT", big, io), SaveOutcome::CantWrite);
    done = true;
    signaller.join();
    ::close(reader);
  }

  // The reader goes away just before the first write: a failed write, not SIGPIPE.
  struct ReaderLeaves : SaveIo {
    int reader = -1;
    ssize_t write(int fd, const void* data, std::size_t size) override {
      if (reader >= 0) ::close(std::exchange(reader, -1));
      return SaveIo::write(fd, data, size);
    }
  } leaving;
  leaving.reader = ::open("LIST.TXT", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(leaving.reader, 0);
  EXPECT_EQ(write_save_file("LIST.TXT", big, leaving), SaveOutcome::CantWrite);

  io.write_timeout = std::chrono::seconds(5);
  std::string got;
  std::thread reader([&] {
    const int fd = ::open("LIST.TXT", O_RDONLY | O_CLOEXEC);
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
      got.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
  });
  // The save opens the FIFO once the reader has it open.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  SaveOutcome outcome = SaveOutcome::CantOpen;
  for (int tries = 0; tries < 200 && outcome == SaveOutcome::CantOpen; ++tries) {
    outcome = write_save_file("LIST.TXT", big, io);
    if (outcome == SaveOutcome::CantOpen)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(outcome, SaveOutcome::Saved);
  reader.join();
  EXPECT_EQ(got.size(), big.size());
}

// Where no second copy can be made beside the file, the file itself is rewritten: a writable
// file in a folder this user cannot write to, a file with other hard links, a file whose owner
// and group the copy could not keep. Owner, group, permissions and links stay as they were.
TEST_F(SaveTarget, WhereNoCopyCanGoBesideItTheFileIsWrittenInPlace) {
  struct Case {
    const char* name;
    bool locked_folder;     // the folder is not writable for this user
    bool second_link;       // the file has another name
    bool owned_by_another;  // owned by another user and group (root only)
  };
  const Case cases[] = {
      {"read-only folder", true, false, false},
      {"hard link", false, true, false},
      {"another owner", false, false, true},
      {"all at once", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.owned_by_another && ::geteuid() != 0) continue;  // only root can give a file away
    fs::create_directory("box");
    write_file("box/LIST.TXT", "an old content, longer than the new one\r\n");
    ASSERT_EQ(::chmod("box/LIST.TXT", 0666), 0);
    if (c.second_link) fs::create_hard_link("box/LIST.TXT", "OTHER.TXT");
    if (c.owned_by_another) {
      ASSERT_EQ(::chown("box/LIST.TXT", 12345, 12345), 0);
    }
    struct stat before {};
    ASSERT_EQ(::stat("box/LIST.TXT", &before), 0);
    // Open to everyone, so that only the case's own obstacle is in the way.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod("box", c.locked_folder ? 0555 : 0777), 0);
    {
      AsOrdinaryUser ordinary;
      EXPECT_EQ(write_save_file("box/LIST.TXT", content, io), SaveOutcome::Saved);
    }
    ASSERT_EQ(::chmod("box", 0755), 0);
    struct stat after {};
    ASSERT_EQ(::stat("box/LIST.TXT", &after), 0);
    EXPECT_EQ(read_file("box/LIST.TXT"), content);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, before.st_nlink);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    if (c.second_link) {
      EXPECT_EQ(read_file("OTHER.TXT"), content);
    }
    EXPECT_EQ(names_in("box"), std::vector<std::string>{"LIST.TXT"});
    fs::remove_all("box");
    fs::remove("OTHER.TXT");
  }
}

// A disk with room for the new list once but not beside the old one: writes to any file but
// the target fail for want of room, after `room` bytes. With `target_fails` the writes in
// place fail too, after `room` bytes of them.
class OneCopyIo : public SaveIo {
 public:
  OneCopyIo(ino_t target, std::size_t room, bool target_fails)
      : target_(target), room_(room), target_fails_(target_fails) {}
  ssize_t write(int fd, const void* data, std::size_t size) override {
    struct stat st {};
    const bool on_target = ::fstat(fd, &st) == 0 && st.st_ino == target_;
    if (on_target && !target_fails_) return SaveIo::write(fd, data, size);
    std::size_t& used = on_target ? used_target_ : used_other_;
    if (used >= room_) {
      errno = ENOSPC;
      return -1;
    }
    const ssize_t n = SaveIo::write(fd, data, std::min(size, room_ - used));
    if (n > 0) used += static_cast<std::size_t>(n);
    return n;
  }

 private:
  ino_t target_;
  std::size_t room_;
  bool target_fails_;
  std::size_t used_target_ = 0, used_other_ = 0;
};

TEST_F(SaveTarget, RoomForOneCopyOnlyIsEnoughAndAFailureInPlacePutsTheOldContentBack) {
  TestEngine k;
  k.engine.set_entry("2222222");
  k.engine.number_to_words();
  const std::string full = compose_save_file(k.engine);
  const std::string old = "old list\r\n";
  for (const bool target_fails : {false, true}) {
    SCOPED_TRACE(target_fails ? "the writes in place fail too" : "room for one copy");
    write_file("LIST.TXT", old);
    ASSERT_EQ(::chmod("LIST.TXT", 0640), 0);
    struct stat st {};
    ASSERT_EQ(::stat("LIST.TXT", &st), 0);
    OneCopyIo one_copy(st.st_ino, 1000, target_fails);
    EXPECT_EQ(write_save_file("LIST.TXT", full, one_copy),
              target_fails ? SaveOutcome::CantWrite : SaveOutcome::Saved);
    EXPECT_EQ(read_file("LIST.TXT"), target_fails ? old : full);
    EXPECT_EQ(mode_of("LIST.TXT"), 0640u);
    EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"LIST.TXT"});
  }
}

// A real full disk: a 16 KiB tmpfs, where mounting one is allowed (root in a container or VM);
// the fault-injecting test above covers the same path everywhere.
TEST_F(SaveTarget, ARealFullDiskKeepsTheOldFile) {
  fs::create_directory("small");
  if (::geteuid() != 0 || ::mount("tmpfs", "small", "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here";
  TestEngine k;
  k.engine.set_entry("2222222");
  k.engine.number_to_words();
  write_file("small/LIST.TXT", "old");
  const SaveOutcome outcome = write_save_file("small/LIST.TXT", compose_save_file(k.engine), io);
  const std::string kept = read_file("small/LIST.TXT");
  const std::vector<std::string> names = names_in("small");
  ASSERT_EQ(::umount("small"), 0);
  EXPECT_EQ(outcome, SaveOutcome::CantWrite);
  EXPECT_EQ(kept, "old");
  EXPECT_EQ(names, std::vector<std::string>{"LIST.TXT"});
}

// A real disk with room for the list once: a 32 KiB tmpfs holding an old list of 24 KiB cannot
// take a second copy of the new one (some 20 KiB) beside it, but the file itself can.
TEST_F(SaveTarget, ARealDiskWithRoomForOneCopyTakesTheSaveInPlace) {
  fs::create_directory("small");
  if (::geteuid() != 0 || ::mount("tmpfs", "small", "tmpfs", 0, "size=32k") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here";
  TestEngine k;
  k.engine.set_entry("2222222");
  k.engine.number_to_words();
  const std::string full = compose_save_file(k.engine);
  write_file("small/LIST.TXT", std::string(24 * 1024, 'o'));
  const SaveOutcome outcome = write_save_file("small/LIST.TXT", full, io);
  const std::string kept = read_file("small/LIST.TXT");
  const std::vector<std::string> names = names_in("small");
  ASSERT_EQ(::umount("small"), 0);
  EXPECT_EQ(outcome, SaveOutcome::Saved);
  EXPECT_TRUE(kept == full);
  EXPECT_EQ(names, std::vector<std::string>{"LIST.TXT"});
}

}  // namespace
}  // namespace ks::testing
