// The conversions without the screen: vanity spellings, many inputs from standard input, JSON
// lines, and the exit statuses of each way they end.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands.hpp"
#include "app/entry.hpp"
#include "tests/support/entry_run.hpp"

namespace ks {
namespace {

using test::lines;
using test::Outcome;
using test::run;

class CommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(words_) << "painter\npaint\npain\nact\ncat\nbat\nhair\ncut\nhaircut\nquiz\n";
  }
  void TearDown() override { std::filesystem::remove(words_); }
  std::string dictionary() const { return "--dictionary=" + words_.string(); }

  // Each test its own file: CTest runs the tests of this fixture side by side.
  std::filesystem::path words_ = std::filesystem::temp_directory_path() /
                                 ("keypadspell-words-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(CommandsTest, SpellGivesTheBestFirstAndSaysWhenNothingIsFound) {
  const Outcome o = run({"--spell=1-800-724-6837", dictionary()});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "1-800-PAINTER\n1-800-PAINT-37\n1-800-PAIN-837\n");
  EXPECT_EQ(run({"--spell=1-800-724-6837", "--limit=1", dictionary()}).out, "1-800-PAINTER\n");
  const Outcome none = run({"--spell=1010", dictionary()});
  EXPECT_EQ(none.status, kNothingFound);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err,
            "keypadspell: no spelling of 1010 with the words of " + words_.string() + "\n");
  // Today's keypad unless the classic one is asked for.
  EXPECT_EQ(run({"--spell=7849", dictionary()}).out, "QUIZ\n");
  EXPECT_EQ(run({"--spell=7849", "--keypad=classic", dictionary()}).status, kNothingFound);
  // The offensive words are left out of any list: 555 dials KKK.
  std::ofstream(words_) << "kkk\n";
  EXPECT_EQ(run({"--spell=555", dictionary()}).status, kNothingFound);
  EXPECT_EQ(run({"--spell=555", dictionary(), "--no-exclude"}).out, "KKK\n");
}

// A list of one's own is indexed once, kept in the cache, made again when it changes, and a
// damaged index is said and made again; a cache that cannot be written only costs time.
TEST_F(CommandsTest, AListOfOnesOwnIsIndexedOnceAndKeptInTheCache) {
  namespace fs = std::filesystem;
  const fs::path cache = words_.string() + "-cache";
  fs::remove_all(cache);
  ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  const Outcome first = run({"--spell=228", dictionary(), "--limit=0"});
  EXPECT_EQ(first.out, "ACT\nBAT\nCAT\n") << first.err;
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(cache / "keypadspell"))
    kept.push_back(entry.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].extension(), ".index");
  EXPECT_EQ(run({"--spell=228", dictionary(), "--limit=0"}).out, first.out);

  // A changed list is indexed again (its size and time differ), and the index of what it was
  // goes: nothing could use it again.
  std::ofstream(words_, std::ios::app) << "abu\n";
  EXPECT_EQ(run({"--spell=228", dictionary(), "--limit=0"}).out, "ABU\nACT\nBAT\nCAT\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(cache / "keypadspell"), fs::directory_iterator()),
            1);

  for (const auto& entry : fs::directory_iterator(cache / "keypadspell")) {
    std::fstream f(entry.path(), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(200);
    f.put('\x7F');
  }
  const Outcome damaged = run({"--spell=228", dictionary(), "--limit=0"});
  EXPECT_EQ(damaged.out, "ABU\nACT\nBAT\nCAT\n");
  EXPECT_NE(damaged.err.find("warning: "), std::string::npos) << damaged.err;
  EXPECT_NE(damaged.err.find("damaged"), std::string::npos) << damaged.err;
  for (const auto& entry : fs::directory_iterator(cache / "keypadspell"))  // named whole
    EXPECT_NE(damaged.err.find(entry.path().string() + ": "), std::string::npos) << damaged.err;
  EXPECT_EQ(run({"--spell=228", dictionary(), "--limit=0"}).err, "");  // made again

  ::setenv("XDG_CACHE_HOME", "/proc/no-cache-here", 1);
  const Outcome unwritable = run({"--spell=228", dictionary(), "--limit=0"});
  EXPECT_EQ(unwritable.out, "ABU\nACT\nBAT\nCAT\n");
  EXPECT_EQ(unwritable.err, "");
  ::unsetenv("XDG_CACHE_HOME");
  fs::remove_all(cache);
}

// The cache keeps the indexes used last, at most 8, and none of a list that is gone.
TEST_F(CommandsTest, TheCacheKeepsAFewIndexesOfListsThatAreThere) {
  namespace fs = std::filesystem;
  const fs::path cache = words_.string() + "-cache", lists = words_.string() + "-lists";
  fs::remove_all(cache);
  fs::create_directories(lists);
  fs::create_directories(cache / "keypadspell");
  ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  const auto indexes = [&] {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(cache / "keypadspell"))
      found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
  };
  // Each copy of the list, spelled with: the index it adds to the cache.
  std::vector<fs::path> copies, index_of;
  const auto spell = [&](const fs::path& list) {
    const std::vector<fs::path> before = indexes();
    EXPECT_EQ(run({"--spell=228", "--dictionary=" + list.string(), "--limit=1"}).out, "ACT\n");
    for (const fs::path& index : indexes())
      if (!std::binary_search(before.begin(), before.end(), index)) return index;
    return fs::path();
  };
  for (int i = 0; i < 10; ++i) {
    copies.push_back(lists / ("copy" + std::to_string(i)));
    fs::copy_file(words_, copies.back());
  }
  for (int i = 0; i < 8; ++i) index_of.push_back(spell(copies[i]));
  EXPECT_EQ(indexes().size(), 8u);
  // Used in this order, each a minute after the one before.
  const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(24);
  for (int i = 0; i < 8; ++i) fs::last_write_time(index_of[i], long_ago + std::chrono::minutes(i));
  EXPECT_EQ(spell(copies[0]), fs::path());  // found again: used last now
  spell(copies[8]);
  EXPECT_EQ(indexes().size(), 8u);
  EXPECT_TRUE(fs::exists(index_of[0]));
  EXPECT_FALSE(fs::exists(index_of[1]));  // the one used longest ago
  // The lists gone, so are their indexes, once the cache is written again.
  for (int i = 2; i < 9; ++i) fs::remove(copies[i]);
  spell(copies[9]);
  EXPECT_EQ(indexes().size(), 2u);
  EXPECT_TRUE(fs::exists(index_of[0]));
  ::unsetenv("XDG_CACHE_HOME");
  fs::remove_all(cache);
  fs::remove_all(lists);
}

// An edit of the same size whose time was set back (touch -r, cp -p, rsync -t, tar) is seen.
TEST_F(CommandsTest, AnEditWhoseTimeWasSetBackIsSeen) {
  namespace fs = std::filesystem;
  const fs::path cache = words_.string() + "-cache";
  fs::remove_all(cache);
  ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  std::ofstream(words_) << "act\n";
  const fs::file_time_type written = fs::last_write_time(words_);
  EXPECT_EQ(run({"--spell=228", dictionary()}).out, "ACT\n");
  std::ofstream(words_) << "bat\n";
  fs::last_write_time(words_, written);
  EXPECT_EQ(run({"--spell=228", dictionary()}).out, "BAT\n");
  ::unsetenv("XDG_CACHE_HOME");
  fs::remove_all(cache);
}

// What is no regular file is refused at once as a word list or a list of exclusions.
TEST_F(CommandsTest, AListThatIsNoFileIsRefusedAtOnce) {
  namespace fs = std::filesystem;
  const fs::path zero = words_.string() + "-zero", fifo = words_.string() + "-fifo";
  fs::create_symlink("/dev/zero", zero);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const fs::path& list : {zero, fifo})
    for (const char* option : {"--dictionary=", "--exclude="}) {
      const Outcome o = run({"--spell=228", option + list.string()});
      EXPECT_EQ(o.status, kNoDictionary) << option << list;
      EXPECT_EQ(o.err, "keypadspell: cannot read the word list '" + list.string() +
                           "': it is not a regular file\n");
    }
  fs::remove(zero);
  fs::remove(fifo);
}

// A shipped index that cannot be used, found so on loading or as it is read, is one warning that
// names it; the lists are read in its place.
TEST(ShippedIndexTest, AnIndexThatCannotBeUsedIsOneWarningNamingIt) {
  namespace fs = std::filesystem;
  const char* data_dirs = std::getenv("XDG_DATA_DIRS");
  ASSERT_NE(data_dirs, nullptr);
  const fs::path built = fs::path(data_dirs) / "keypadspell";
  const fs::path home =
      fs::temp_directory_path() / ("keypadspell-shipped-" + std::to_string(::getpid()));
  const fs::path dir = home / "data/keypadspell";
  fs::remove_all(home);
  fs::create_directories(dir);
  for (const char* list : {"words", "names", "pairs", "exclude"})
    fs::create_symlink(built / list, dir / list);
  // The classic keypad's index swapped for the modern one's; the modern one's damaged where
  // HAIRCUT is, far from what loading reads: a word whose letters no longer dial its digits.
  fs::create_symlink(built / "index-modern", dir / "index-classic");
  fs::copy_file(built / "index-modern", dir / "index-modern");
  {
    std::fstream f(dir / "index-modern", std::ios::in | std::ios::out | std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const std::size_t at = bytes.find("HAIRCUT");
    ASSERT_NE(at, std::string::npos);
    f.seekp(static_cast<std::streamoff>(at + 3));
    f.put('C');
  }
  const std::string old_data_home =
      std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  const std::string old_cache = std::getenv("XDG_CACHE_HOME") ? std::getenv("XDG_CACHE_HOME") : "";
  ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
  const std::string tail = "; the word lists are read instead: reinstall the package\n";
  const Outcome swapped = run({"--spell=4247288", "--limit=1", "--keypad=classic"});
  EXPECT_EQ(swapped.out, "HAIRCUT\n");
  EXPECT_EQ(swapped.err, "keypadspell: warning: the shipped index " +
                             (dir / "index-classic").string() + " is for the modern keypad" + tail);
  const Outcome damaged = run({"--spell=4247288", "--limit=1"});
  EXPECT_EQ(damaged.out, "HAIRCUT\n");
  EXPECT_EQ(damaged.err, "keypadspell: warning: the shipped index " +
                             (dir / "index-modern").string() + " is damaged (a word)" + tail);
  fs::remove(dir / "index-modern");
  const Outcome missing = run({"--spell=4247288", "--limit=1"});
  EXPECT_EQ(missing.out, "HAIRCUT\n");
  EXPECT_EQ(missing.err, "keypadspell: warning: the shipped index " +
                             (dir / "index-modern").string() + " is missing" + tail);
  ::setenv("XDG_DATA_HOME", old_data_home.c_str(), 1);
  ::setenv("XDG_CACHE_HOME", old_cache.c_str(), 1);
  fs::remove_all(home);
}

// One number reads only a few pages of a cached index, and checks them as it reads them: damage
// there is said and the index made again, and the answer is the same as from an index intact.
TEST_F(CommandsTest, DamageFoundAsTheIndexIsReadIsSaidAndTheIndexMadeAgain) {
  namespace fs = std::filesystem;
  const fs::path cache = words_.string() + "-cache";
  fs::remove_all(cache);
  ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  {
    // Enough words before HAIRCUT that its letters are pages away from what is read on loading.
    std::ofstream list(words_);
    for (char a = 'b'; a <= 'y'; ++a)
      for (char b = 'b'; b <= 'y'; ++b)
        for (char c : {'k', 'm', 'x', 'w'}) list << a << b << c << "ol\n";
    list << "haircut\nhair\ncut\n";
  }
  const Outcome first = run({"--spell=4247288", dictionary()});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out.substr(0, 8), "HAIRCUT\n");
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(cache / "keypadspell"))
    kept.push_back(entry.path());
  ASSERT_EQ(kept.size(), 1u);
  const auto damage = [&] {
    std::fstream f(kept[0], std::ios::in | std::ios::out | std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const std::size_t at = bytes.find("HAIRCUT");
    ASSERT_NE(at, std::string::npos);
    ASSERT_GT(at, 8192u);
    f.seekp(static_cast<std::streamoff>(at + 3));
    f.put('C');
  };
  damage();
  const Outcome damaged = run({"--spell=4247288", dictionary()});
  EXPECT_EQ(damaged.status, 0);
  EXPECT_EQ(damaged.out, first.out);
  EXPECT_NE(damaged.err.find("warning: "), std::string::npos) << damaged.err;
  EXPECT_NE(damaged.err.find("damaged"), std::string::npos) << damaged.err;
  EXPECT_EQ(run({"--spell=4247288", dictionary()}).err, "");  // made again
  // Many numbers check the whole index on loading.
  damage();
  const Outcome batch = run({"--spell=-", dictionary(), "--limit=1"}, "4247288\n");
  EXPECT_EQ(batch.out, "4247288\tHAIRCUT\n");
  EXPECT_NE(batch.err.find("damaged"), std::string::npos) << batch.err;
  ::unsetenv("XDG_CACHE_HOME");
  fs::remove_all(cache);
}

// The word lists shipped with the program: the spelling on the van comes first.
TEST(ShippedWordsTest, TheAdvertisedSpellingComesFirst) {
  struct Case {
    const char* number;
    const char* first;
  };
  const Case cases[] = {
      {"1-800-468-5865", "1-800-GOT-JUNK"},
      {"1-800-438-7325", "1-800-GET-REAL"},
      {"1-866-724-6837", "1-866-PAINTER"},
      {"1 (800) 356-9377", "1 (800) FLOWERS"},
      {"1-800-784-8669", "1-800-QUIT-NOW"},
      {"(212) 736-5000", "(212) PEN-5000"},
      {"4247288", "HAIRCUT"},
      {"1-800-722-5728", "1-800-PACK-RAT"},
      {"1-800-733-27677", "1-800-RED-CROSS"},
      {"4663-6397", "GOOD-NEWS"},
      // An initialism, said letter by letter, before a word of the same letters (FAB).
      {"1-888-225-5322", "1-888-CALL-FCC"},
      // A lone 2 opening the number reads as TO, before a lone A (A-A-CHILD).
      {"1-800-222-4453", "1-800-2-A-CHILD"},
  };
  for (const Case& c : cases) {
    const Outcome o = run({std::string("--spell=") + c.number, "--limit=1"});
    EXPECT_EQ(o.status, 0) << c.number << ": " << o.err;
    EXPECT_EQ(o.out, std::string(c.first) + "\n") << c.number;
  }
  // Nothing offensive unless asked for, and the user's own exclusions too.
  EXPECT_EQ(run({"--spell=739", "--limit=0"}).out.find("SEX"), std::string::npos);
  EXPECT_NE(run({"--spell=739", "--limit=0", "--no-exclude"}).out.find("SEX"), std::string::npos);
  const auto own = std::filesystem::temp_directory_path() /
                   ("keypadspell-exclude-" + std::to_string(::getpid()));
  std::ofstream(own) << "# not on our vans\npew\n";
  const Outcome mine = run({"--spell=739", "--limit=0", "--exclude=" + own.string()});
  EXPECT_EQ(mine.out.find("PEW"), std::string::npos) << mine.out;
  EXPECT_NE(mine.out.find("SEW\n"), std::string::npos) << mine.out;
  EXPECT_NE(run({"--spell=739", "--limit=0"}).out.find("PEW\n"), std::string::npos);
  std::filesystem::remove(own);
  // Names are among the words shipped; --names still adds them.
  EXPECT_NE(run({"--spell=3569", "--limit=0"}).out.find("ELOY"), std::string::npos);
  EXPECT_NE(run({"--spell=3569", "--limit=0", "--names"}).out.find("ELOY"), std::string::npos);
  // Brands found in North America are words; one found only elsewhere (KiK, in Europe) is not.
  EXPECT_NE(run({"--spell=84285", "--limit=0"}).out.find("UHAUL\n"), std::string::npos);
  EXPECT_EQ(run({"--spell=545", "--limit=0"}).out.find("KIK\n"), std::string::npos);
  // A number typed without separators keeps its shape, and a lone 4 reads as FOR.
  const Outcome rental = run({"--spell=18004736825", "--limit=3"});
  EXPECT_NE(rental.out.find("1-800-4-RENTAL\n"), std::string::npos) << rental.out;
  EXPECT_EQ(run({"--to-number=1-800-4-RENTAL"}).out, "1-800-473-6825\n");
  // A state's postal code reads as the state, not as a rare pair of letters: a state's quit line
  // among the first five (22nd when NY cost what the model's counts of it say).
  const Outcome quit = run({"--spell=18666978487", "--limit=5"});
  EXPECT_NE(quit.out.find("1-866-NY-QUITS\n"), std::string::npos) << quit.out;
}

TEST(ShippedWordsTest, EverySpellingDialsItsNumberBack) {
  for (const char* number :
       {"1-800-468-5865", "(212) 736-5000", "4247288", "1 (800) 356-9377", "18004736825"}) {
    const Outcome spellings = run({std::string("--spell=") + number, "--limit=0"});
    ASSERT_EQ(spellings.status, 0) << spellings.err;
    const Outcome back = run({"--to-number=-"}, spellings.out);
    ASSERT_EQ(back.status, 0) << back.err;
    std::istringstream lines(back.out);
    std::size_t count = 0;
    std::string digits_in;
    for (const char* c = number; *c != '\0'; ++c)
      if (*c >= '0' && *c <= '9') digits_in += *c;
    for (std::string line; std::getline(lines, line); ++count) {
      const std::string digits = line.substr(line.find('\t') + 1);
      std::string only;
      for (char c : digits)
        if (c >= '0' && c <= '9') only += c;
      EXPECT_EQ(only, digits_in) << line;
    }
    EXPECT_EQ(count, static_cast<std::size_t>(
                         std::count(spellings.out.begin(), spellings.out.end(), '\n')));
  }
  // Typed without separators, every spelling keeps the number's shape.
  for (const auto& [number, shape] : {std::pair{"18004736825", "1-800-"}, {"2124685865", "212-"}}) {
    std::istringstream all(run({std::string("--spell=") + number, "--limit=0"}).out);
    for (std::string line; std::getline(all, line);) EXPECT_TRUE(line.starts_with(shape)) << line;
  }
  EXPECT_EQ(run({"--to-number=1-800-PAINTER"}).out, "1-800-724-6837\n");
  EXPECT_EQ(run({"--to-number=(212) GOT-JUNK"}).out, "(212) 468-5865\n");
  EXPECT_EQ(run({"--to-number=1-800-QUIT-NOW"}).out, "1-800-784-8669\n");
}

TEST_F(CommandsTest, BadNumbersOptionsAndDictionariesEachHaveTheirStatus) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {{"--spell=12x4", dictionary()}, kUsageError, "'x' is not allowed"},
      // The whole character, as --to-words names it; a byte that is none, escaped.
      {{"--spell=\xD9\xA1", dictionary()}, kUsageError, "'\xD9\xA1' is not allowed"},
      {{"--spell=1\xFF", dictionary()}, kUsageError, "'\\xFF' is not allowed"},
      {{"--spell=1234567890123456", dictionary()}, kUsageError, "16 digits"},
      {{"--spell=228", "--limit=-1", dictionary()}, kUsageError, "--limit"},
      {{"--spell=228", "--format=xml"}, kUsageError, "--format"},
      {{"--spell=228", "--to-words=228"}, kUsageError, "one of"},
      {{"--spell=228", "--dictionary=/nonexistent"}, kNoDictionary, "'/nonexistent'"},
      {{"--headless", "--words", "--dictionary=/nonexistent"}, kNoDictionary, "'/nonexistent'"},
      // Only a regular file is read: a folder or a device is refused before it is opened.
      {{"--spell=228", "--dictionary=/tmp"}, kNoDictionary, "'/tmp': it is a folder"},
      {{"--spell=228", dictionary(), "--exclude=/dev/null"},
       kNoDictionary,
       "'/dev/null': it is not a regular file"},
  };
  for (const Case& c : cases) {
    const Outcome o = run(c.args);
    EXPECT_EQ(o.status, c.status) << c.args[0] << ' ' << c.args[1];
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  }
  // The faithful program never reads the word list.
  EXPECT_EQ(run({"--to-words=2", "--dictionary=/nonexistent"}).status, 0);
}

// Every line of a batch is answered, in order, so that the answers stay in step with the lines: a
// blank line or a comment with itself, a bad line or a number without a spelling with its input
// and no result; the status at the end says the worst that happened.
TEST_F(CommandsTest, EveryLineOfABatchIsAnsweredInOrder) {
  const std::string line = "keypadspell: standard input, line ";
  const std::string with = " with the words of " + words_.string() + "\n";
  const std::string not_in_a_number =
      "' is not allowed in a number; use 1 to 15 digits, with - . ( ) + or blanks between";
  struct Case {
    std::vector<std::string> args;
    std::string in, out;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {{"--to-words=-"},
       "2\n42a\n\n# a comment\n1-0\r\n",
       "2\tA\n2\tB\n2\tC\n42a\t\n\n# a comment\n1-0\t10\n",
       kBadInputLine,
       line + "2: --to-words: 'a' is not allowed in a number; use 1 to 7 digits, with - . ( ) or "
              "blanks between\n"},
      {{"--to-number=-"},
       "haircut\n  \nquiz\n",
       "haircut\t4247288\n  \nquiz\tQ84Z\n",
       0,
       "keypadspell: note: Q and Z have no key on the classic keypad and stay as they are; "
       "--keypad=modern puts them on 7 and 9\n"},
      {{"--spell=-", "--limit=1", dictionary()},
       "4247288\n\n# our vans\n12x4\n1111\n228\n",
       "4247288\tHAIRCUT\n\n# our vans\n12x4\t\n1111\t\n228\tACT\n",
       kBadInputLine,
       line + "4: --spell: 'x" + not_in_a_number + "\n" +
           "keypadspell: no spelling of 1 of the 3 numbers" + with},
      {{"--spell=-", "--limit=1", dictionary()},
       "4247288\n1111\n",
       "4247288\tHAIRCUT\n1111\t\n",
       kNothingFound,
       "keypadspell: no spelling of 1 of the 2 numbers" + with},
      {{"--spell=-", dictionary()},
       "1111\n0\n",
       "1111\t\n0\t\n",
       kNothingFound,
       "keypadspell: no spelling of any of the 2 numbers" + with},
      {{"--spell=-", dictionary()},
       "# nothing but a comment\n\n",
       "# nothing but a comment\n\n",
       0,
       ""},
      // JSON: every line an object, an empty list where there is nothing to give.
      {{"--spell=-", "--limit=1", "--format=json", dictionary()},
       "228\n\n# our vans\n1-800-CAT\n1111\n",
       "{\"input\":\"228\",\"keypad\":\"modern\",\"total\":3,\"results\":[\"ACT\"],"
       "\"scores\":[320]}\n"
       "{\"input\":\"\",\"keypad\":\"modern\",\"results\":[]}\n"
       "{\"input\":\"# our vans\",\"keypad\":\"modern\",\"results\":[]}\n"
       "{\"input\":\"1-800-CAT\",\"keypad\":\"modern\",\"results\":[]}\n"
       "{\"input\":\"1111\",\"keypad\":\"modern\",\"total\":0,\"results\":[],\"scores\":[]}\n",
       kBadInputLine,
       line + "4: --spell: 'C" + not_in_a_number +
           "; --to-number turns a spelling into its number: --to-number=1-800-CAT\n" +
           "keypadspell: no spelling of 1 of the 2 numbers" + with},
  };
  for (const Case& c : cases) {
    const Outcome o = run(c.args, c.in);
    EXPECT_EQ(o.status, c.status) << c.in;
    EXPECT_EQ(o.out, c.out) << c.in;
    EXPECT_EQ(o.err, c.err) << c.in;
  }
}

// --limit gives at most as many words as it gives spellings; 0, or no --limit, gives them all.
TEST_F(CommandsTest, LimitLimitsTheWordsToo) {
  EXPECT_EQ(run({"--to-words=2", "--limit=2"}).out, "A\nB\n");
  EXPECT_EQ(run({"--to-words=-", "--limit=1"}, "2\n3\n").out, "2\tA\n3\tD\n");
  EXPECT_EQ(run({"--to-words=2", "--limit=2", "--format=json"}).out,
            "{\"input\":\"2\",\"keypad\":\"classic\",\"results\":[\"A\",\"B\"]}\n");
  for (const std::vector<std::string>& all : {std::vector<std::string>{"--to-words=4247288"},
                                              {"--to-words=4247288", "--limit=0"},
                                              {"--to-words=4247288", "--limit=3000"}}) {
    const std::string out = run(all).out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2187) << all.back();
  }
}

// A telephone dials the 11 digits of a North American number that begins with 1, else 10, and
// ignores the keys pressed after them: --to-number gives what is dialled and says what is not.
TEST(CommandsDialTest, LettersPastANorthAmericanNumberAreNotDialled) {
  struct Case {
    std::string word, number, ignored;  // ignored: empty when all of it is dialled
    int digits = 11;
  };
  const Case cases[] = {
      {"1-800-RED-CROSS", "1-800-733-2767", "S"},
      {"1-800-flowers-and-more", "1-800-356-9377", "and-more"},  // past 15: dialled all the same
      {"(212) GOT-JUNKS", "(212) 468-5865", "S", 10},
      {"+1 800 FLOWERS X", "+1 800 356-9377", "X"},
      {"1-800-FLOWERS", "1-800-356-9377", ""},
      {"1-800-733-27677", "1-800-733-27677", ""},   // more digits make a longer number
      {"+44 207 FLOWERS", "+44 20 7356 9377", ""},  // no North American number: as GB writes it
  };
  for (const Case& c : cases) {
    const Outcome o = run({"--to-number=" + c.word});
    EXPECT_EQ(o.status, 0) << c.word;
    EXPECT_EQ(o.out, c.number + "\n") << c.word;
    const std::string note =
        c.word + " dials " + c.number + ", the " + std::to_string(c.digits) +
        " digits of a North American number (" +
        (c.digits == 11 ? "10 without the 1 in front" : "11 with a 1 in front") +
        "); a telephone ignores the " + c.ignored + " after them\n";
    EXPECT_EQ(o.err, c.ignored.empty() ? "" : "keypadspell: note: " + note) << c.word;
  }
  const Outcome batch = run({"--to-number=-"}, "haircut\n1-800-RED-CROSS\n");
  EXPECT_EQ(batch.status, 0);
  EXPECT_EQ(batch.out, "haircut\t4247288\n1-800-RED-CROSS\t1-800-733-2767\n");
  EXPECT_EQ(batch.err,
            "keypadspell: standard input, line 2: note: 1-800-RED-CROSS dials 1-800-733-2767, the "
            "11 digits of a North American number (10 without the 1 in front); a telephone "
            "ignores the S after them\n");
}

// A line longer than 4096 bytes is said and skipped, the others answered; memory stays bounded by
// the line, whatever it expands to.
TEST_F(CommandsTest, ALineTooLongIsSkippedWithItsNumber) {
  const std::string long_line = "4" + std::string(5000, '-') + "247288";
  const Outcome o = run({"--to-words=-"}, "2\n" + long_line + "\n3\n");
  EXPECT_EQ(o.status, kBadInputLine);
  // Its answer is an empty input and an empty result: the line itself was not kept.
  EXPECT_EQ(o.out, "2\tA\n2\tB\n2\tC\n\t\n3\tD\n3\tE\n3\tF\n");
  EXPECT_EQ(o.err,
            "keypadspell: standard input, line 2: the line is longer than 4096 bytes; "
            "skipped\n");
  // Just under the limit: answered, the line written before each of its words.
  const std::string under = "4" + std::string(4000, '-') + "247288";
  const Outcome near = run({"--to-words=-"}, under + "\n");
  EXPECT_EQ(near.status, 0) << near.err;
  EXPECT_EQ(std::count(near.out.begin(), near.out.end(), '\n'), 2187);
  EXPECT_EQ(near.out.substr(0, under.size() + 9), under + "\tGAGPATT\n");
}

// Many lines on many threads: the same bytes, messages and status as on one, in the input's
// order, across many windows of lines, blank lines, comments and bad lines among them.
TEST_F(CommandsTest, ManyThreadsAnswerAsOneDoes) {
  std::string numbers, words, spelled;
  const auto other = [](int i) -> std::string {
    return i % 89 == 0 ? "\n" : i % 83 == 0 ? "# a comment\n" : i % 97 == 0 ? "1-800-CAT\n" : "";
  };
  for (int i = 0; i < 300; ++i)  // a few thousand words each: many windows of a few lines
    numbers +=
        std::to_string(2000000 + i * 1543 % 7999999) + (i % 97 == 0 ? "x\n" : "\n") + other(i + 1);
  for (int i = 0; i < 5000; ++i) {
    words += (i % 3 == 0 ? "quiz" : i % 500 == 0 ? "" : "haircut") + std::string("\n");
    spelled += "1-800-" + std::to_string(2000000 + i * 7919 % 7999999) + "\n" + other(i);
  }
  const std::vector<std::pair<std::vector<std::string>, const std::string*>> runs = {
      {{"--to-words=-"}, &numbers},
      {{"--to-number=-"}, &words},
      {{"--spell=-", dictionary()}, &spelled},
      {{"--spell=-", "--format=json", dictionary()}, &spelled},
      {{"--spell=-", "--limit=1", dictionary()}, &spelled},
  };
  for (const auto& [args, input] : runs) {
    std::vector<std::string> one = args, many = args;
    one.push_back("--jobs=1");
    many.push_back("--jobs=7");
    const Outcome a = run(one, *input), b = run(many, *input);
    EXPECT_EQ(a.status, b.status) << args[0];
    EXPECT_EQ(a.out, b.out) << args[0];
    EXPECT_EQ(a.err, b.err) << args[0];
    EXPECT_FALSE(a.out.empty()) << args[0];
  }
  // One answer a line read, with one spelling a line at the most: as many lines out as in.
  const Outcome one = run({"--spell=-", "--limit=1", "--jobs=7", dictionary()}, spelled);
  EXPECT_EQ(one.status, kBadInputLine);
  EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'),
            std::count(spelled.begin(), spelled.end(), '\n'));
}

TEST_F(CommandsTest, JsonGivesOneObjectALine) {
  EXPECT_EQ(run({"--to-words=(1) 0-2", "--format=json"}).out,
            "{\"input\":\"(1) 0-2\",\"keypad\":\"classic\",\"results\":[\"10A\",\"10B\","
            "\"10C\"]}\n");
  EXPECT_EQ(run({"--to-number=Quiz", "--format=json"}).out,
            "{\"input\":\"Quiz\",\"keypad\":\"classic\",\"results\":[\"Q84Z\"]}\n");
  EXPECT_EQ(run({"--to-words=23", "--format=json", "--keypad=modern"}).out,
            "{\"input\":\"23\",\"keypad\":\"modern\",\"results\":[\"AD\",\"AE\",\"AF\",\"BD\","
            "\"BE\",\"BF\",\"CD\",\"CE\",\"CF\"]}\n");
  // A bad line is given back as its input, and stays JSON whatever it holds.
  EXPECT_EQ(run({"--spell=-", "--format=json", "--limit=2", dictionary()}, "228\n\"\\\xFF\n").out,
            "{\"input\":\"228\",\"keypad\":\"modern\",\"total\":3,\"results\":[\"ACT\","
            "\"BAT\"],\"scores\":[320,320]}\n"
            "{\"input\":\"\\\"\\\\\\ufffd\",\"keypad\":\"modern\",\"results\":[]}\n");
  const Outcome quoted = run({"--to-number=-", "--format=json"}, "a\"b\\\n");
  EXPECT_EQ(quoted.out,
            "{\"input\":\"a\\\"b\\\\\",\"keypad\":\"classic\",\"results\":[\"2\\\"2\\\\\"]}\n");
}

TEST(CommandsOutputTest, AFullDiskEndsWithAMessageAndStatus74) {
  const auto script = std::filesystem::temp_directory_path() /
                      ("keypadspell-full-" + std::to_string(::getpid()) + ".txt");
  std::ofstream(script) << "key Enter\n";  // the run ends with its goodbye on standard output
  const std::vector<std::vector<std::string>> runs = {
      {"--to-words=4247288"},
      {"--help"},
      {"--version"},
      {"--headless", "--script=" + script.string()}};
  for (const std::vector<std::string>& args : runs) {
    const std::string& arg = args[0];
    std::ofstream full("/dev/full");
    ASSERT_TRUE(full) << "/dev/full";
    std::istringstream in;
    std::ostringstream err;
    const int status = program_entry(args, in, full, err);
    EXPECT_EQ(status, kOutputError) << arg;
    EXPECT_NE(err.str().find("cannot write the output"), std::string::npos) << arg << err.str();
  }
  std::filesystem::remove(script);
}

}  // namespace
}  // namespace ks
