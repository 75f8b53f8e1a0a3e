// The conversions without the screen: vanity spellings, many inputs from standard input, JSON
// lines, and the exit statuses of each way they end.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands.hpp"
#include "app/entry.hpp"

namespace ks {
namespace {

struct Outcome {
  int status;
  std::string out, err;
};

Outcome run(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = program_entry(args, in, out, err);
  return {status, out.str(), err.str()};
}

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
  EXPECT_EQ(run({"--spell=7849", dictionary()}).status, kNothingFound);  // QUIZ: no Q on classic
  EXPECT_EQ(run({"--spell=7849", "--keypad=modern", dictionary()}).out, "QUIZ\n");
}

TEST_F(CommandsTest, BadNumbersOptionsAndDictionariesEachHaveTheirStatus) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {{"--spell=12x4", dictionary()}, kUsageError, "'x' is not allowed"},
      {{"--spell=1234567890123456", dictionary()}, kUsageError, "16 digits"},
      {{"--spell=228", "--limit=-1", dictionary()}, kUsageError, "--limit"},
      {{"--spell=228", "--format=xml"}, kUsageError, "--format"},
      {{"--spell=228", "--to-words=228"}, kUsageError, "one of"},
      {{"--spell=228", "--dictionary=/nonexistent"}, kNoDictionary, "'/nonexistent'"},
      {{"--headless", "--words", "--dictionary=/nonexistent"}, kNoDictionary, "'/nonexistent'"},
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

TEST_F(CommandsTest, ManyInputsFromStandardInputAnswerEveryGoodLine) {
  const Outcome words = run({"--to-words=-"}, "2\n42a\n1-0\r\n");
  EXPECT_EQ(words.status, kBadInputLine);
  EXPECT_EQ(words.out, "2\tA\n2\tB\n2\tC\n1-0\t10\n");
  EXPECT_EQ(words.err.rfind("keypadspell: standard input, line 2: --to-words: 'a'", 0), 0u)
      << words.err;

  const Outcome numbers = run({"--to-number=-"}, "haircut\nquiz\n");
  EXPECT_EQ(numbers.status, 0);
  EXPECT_EQ(numbers.out, "haircut\t4247288\nquiz\tQ84Z\n");

  const Outcome spells = run({"--spell=-", "--limit=1", dictionary()}, "4247288\n1111\n228\n");
  EXPECT_EQ(spells.status, 0);
  EXPECT_EQ(spells.out, "4247288\tHAIRCUT\n228\tACT\n");
  EXPECT_EQ(run({"--spell=-", dictionary()}, "1111\n0\n").status, kNothingFound);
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
  EXPECT_EQ(run({"--spell=-", "--format=json", "--limit=2", dictionary()}, "228\n\"\\\n").out,
            "{\"input\":\"228\",\"keypad\":\"classic\",\"total\":3,\"results\":[\"ACT\","
            "\"BAT\"]}\n");
  const Outcome quoted = run({"--to-number=-", "--format=json"}, "a\"b\\\n");
  EXPECT_EQ(quoted.out,
            "{\"input\":\"a\\\"b\\\\\",\"keypad\":\"classic\",\"results\":[\"2\\\"2\\\\\"]}\n");
}

TEST(CommandsOutputTest, AFullDiskEndsWithAMessageAndStatus74) {
  std::ofstream full("/dev/full");
  ASSERT_TRUE(full) << "/dev/full";
  std::istringstream in;
  std::ostringstream err;
  const int status = program_entry({"--to-words=4247288"}, in, full, err);
  EXPECT_EQ(status, kOutputError);
  EXPECT_NE(err.str().find("cannot write the output"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace ks
