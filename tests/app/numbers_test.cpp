// Numbers of every country, spelled and read back as their countries write them, and the tools
// for choosing a vanity number: numbers ranked by their best spelling, a word on every toll-free
// prefix, spellings with their numbers beside them, spellings that leave few digits.

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/entry.hpp"
#include "app/exit_status.hpp"
#include "tests/support/entry_run.hpp"

namespace ks {
namespace {

using test::lines;
using test::Outcome;
using test::run;

int digits_in(std::string_view text) {
  return static_cast<int>(
      std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

// A file of this test's own, removed at its end.
class TempFile {
 public:
  explicit TempFile(const std::string& text)
      : path_(std::filesystem::temp_directory_path() /
              ("keypadspell-numbers-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::ofstream(path_) << text;
  }
  ~TempFile() { std::filesystem::remove(path_); }
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// A number of another country keeps its country code, trunk prefix and area or service code as
// digits, is written as its country writes it, and every spelling of it dials it back.
TEST(CountryNumbersTest, KeepTheirPrefixInTheirCountrysFormatAndGoBack) {
  struct Case {
    std::string country;  // --country, or empty
    std::string number, kept;
    std::string among;  // within the first five
    std::string formatted;
  };
  const Case cases[] = {
      {"", "+44 20 7946 0958", "+44 20 ", "+44 20 SWIM 0958", "+44 20 7946 0958"},
      {"GB", "020 7946 0958", "020 ", "020 SWIM 0958", "020 7946 0958"},
      {"gb", "02079460958", "020 ", "020 SWIM 0958", "020 7946 0958"},
      {"AU", "132227", "13 ", "13 CABS", "13 22 27"},
      {"AU", "1300 356 937", "1300 ", "1300 FLOWER", "1300 356 937"},
      {"", "+61 1300 356 937", "+61 1300 ", "+61 1300 FLOWER", "+61 1300 356 937"},
      // A country that writes its numbers with hyphens joins its words with them.
      {"", "+81 3 1234 5678", "+81 3-", "+81 3-1234-LOST", "+81 3-1234-5678"},
      // +1 is North American whatever the country.
      {"GB", "+1 800 356 9377", "+1 800 ", "+1 800 FLOWERS", "+1 800 356-9377"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--spell=" + c.number, "--limit=0"};
    if (!c.country.empty()) args.push_back("--country=" + c.country);
    const Outcome o = run(args);
    ASSERT_EQ(o.status, 0) << c.number << ": " << o.err;
    const std::vector<std::string> spellings = lines(o.out);
    ASSERT_FALSE(spellings.empty()) << c.number;
    const auto first_five = spellings.begin() + std::min<std::ptrdiff_t>(5, spellings.size());
    EXPECT_NE(std::find(spellings.begin(), first_five, c.among), first_five)
        << c.number << ":\n"
        << o.out.substr(0, 200);
    for (const std::string& s : spellings) EXPECT_TRUE(s.starts_with(c.kept)) << s;

    args = {"--to-number=-"};
    if (!c.country.empty()) args.push_back("--country=" + c.country);
    const Outcome back = run(args, o.out);
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.err, "") << c.number;
    for (const std::string& line : lines(back.out))
      EXPECT_EQ(line.substr(line.find('\t') + 1), c.formatted) << line;
  }
  // A word of letters alone, of the entry field's length, is the original's word.
  EXPECT_EQ(run({"--to-number=HAIRCUT", "--country=AU"}).out, "4247288\n");
  // One that is no number of the country is dialled letter for digit, and said to be none.
  const Outcome abc = run({"--to-number=13 ABC", "--country=AU"});
  EXPECT_EQ(abc.status, 0);
  EXPECT_EQ(abc.out, "13 222\n");
  EXPECT_EQ(abc.err,
            "keypadspell: note: 13 ABC dials 13 222, which is not a number of AU (too short)\n");
}

// What the library does not know as a number is refused, with the reason; --keep spells it as
// typed all the same. A batch says so of the line and goes on.
TEST(CountryNumbersTest, WhatIsNoNumberOfItsCountryIsSaidSo) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {{"--spell=+44 20 7946 095"},
       kUsageError,
       "keypadspell: --spell: '+44 20 7946 095' is not a number of GB (too short); --keep=N "
       "spells it all the same\n"},
      {{"--spell=+44 20 7946 09581"},
       kUsageError,
       "keypadspell: --spell: '+44 20 7946 09581' is not a number of GB (too long); --keep=N "
       "spells it all the same\n"},
      {{"--spell=+999 1234"},
       kUsageError,
       "keypadspell: --spell: '+999 1234' has no country code that a country uses\n"},
      {{"--spell=1234", "--country=UK"},
       kUsageError,
       "keypadspell: --country: 'UK' is not a country code the telephone library knows (the "
       "United Kingdom's is GB)\n"},
      {{"--spell=-", "--country=QQ"},
       kUsageError,
       "keypadspell: --country: 'QQ' is not a country code the telephone library knows\n"},
      {{"--spell=1234", "--country=G1"},
       kUsageError,
       "keypadspell: --country: 'G1' is not a country code; use the two letters of ISO 3166 (GB, "
       "AU, DE)\n"},
      {{"--spell=1234", "--country=GBR"},
       kUsageError,
       "keypadspell: --country: 'GBR' is not a country code; use the two letters of ISO 3166 "
       "(GB, AU, DE)\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = run(c.args);
    EXPECT_EQ(o.status, c.status) << c.args[0];
    EXPECT_EQ(o.out, "") << c.args[0];
    EXPECT_EQ(o.err, c.err) << c.args[0];
  }
  const Outcome kept = run({"--spell=+44 20 7946 095", "--keep=4", "--limit=1"});
  EXPECT_EQ(kept.status, 0) << kept.err;
  EXPECT_EQ(kept.out, "+44 20 SWIM-095\n");

  const Outcome batch =
      run({"--spell=-", "--limit=1"}, "+44 20 7946 0958\n+44 20 7946 095\n1-800-356-9377\n");
  EXPECT_EQ(batch.status, kBadInputLine);
  EXPECT_EQ(
      batch.out,
      "+44 20 7946 0958\t+44 20 SWIM 0958\n+44 20 7946 095\t\n1-800-356-9377\t1-800-FLOWERS\n");
  EXPECT_EQ(batch.err,
            "keypadspell: standard input, line 2: --spell: '+44 20 7946 095' is not a number of "
            "GB (too short); --keep=N spells it all the same\n");

  // Settings may name the country; North American countries are as none.
  const TempFile settings("country = AU\n");
  EXPECT_EQ(run({"--config=" + settings.path(), "--spell=1300356937", "--limit=1"}).out,
            "1300 FLOWER\n");
  EXPECT_EQ(run({"--spell=1-800-356-9377", "--country=ca"}).out,
            run({"--spell=1-800-356-9377"}).out);
}

bool phone_library_mapped() {
  std::ifstream maps("/proc/self/maps");
  std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
  return text.find("libkeypadspell-phone") != std::string::npos;
}

// The library and the dozens of libraries it brings are mapped only for a number of another
// country: never for a North American one, with or without +1.
TEST(CountryNumbersTest, NorthAmericanNumbersNeverLoadTheLibrary) {
  if (phone_library_mapped()) GTEST_SKIP() << "an earlier test of this process loaded it";
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--spell=1-800-356-9377"},
                                             {"--spell=+1 800 356 9377"},
                                             {"--spell=-"},
                                             {"--spell=2125550100", "--country=US"},
                                             {"--to-number=+1 800 FLOWERS"},
                                             {"--to-number=FLOWERS", "--toll-free"},
                                             {"--to-words=4247288", "--country=GB"}}) {
    EXPECT_LE(run(args, "+1 212 736 5000\n(212) 736-5000\n").status, kNothingFound) << args[0];
    EXPECT_FALSE(phone_library_mapped()) << args[0];
  }
  EXPECT_EQ(run({"--spell=+44 20 7946 0958", "--limit=1"}).status, 0);
  EXPECT_TRUE(phone_library_mapped());
}

// The numbers of a file, best first by the score of the first spelling --spell gives, ties in
// the file's order; what is no number is said with its line and left out.
TEST(RankNumbersTest, OrdersNumbersByTheScoreSpellGivesTheirFirstSpelling) {
  // Drawn once, the same for every run: numbers of 7, 10 and 11 digits and of other countries.
  std::mt19937 random(1543);
  std::string numbers = "# candidates\n\n";
  std::vector<std::string> each;
  for (int i = 0; i < 120; ++i) {
    const unsigned n = 2000000 + random() % 8000000;
    const std::string seven = std::to_string(n);
    each.push_back(i % 4 == 0   ? seven
                   : i % 4 == 1 ? "1-800-" + seven
                   : i % 4 == 2 ? "212" + seven
                                : "+44 20 7" + seven.substr(0, 3) + " " + seven.substr(3));
    numbers += each.back() + "\n";
  }
  numbers += "12x4\n1111\n";
  const TempFile file(numbers);
  const Outcome ranked = run({"--rank-numbers=" + file.path(), "--jobs=4"});
  EXPECT_EQ(ranked.status, kBadInputLine);
  EXPECT_TRUE(ranked.err.starts_with("keypadspell: " + file.path() +
                                     ", line 123: 'x' is not allowed in a number; use 1 to 15 "
                                     "digits, with - . ( ) + or blanks between\n"
                                     "keypadspell: no spelling of "))
      << ranked.err;
  const std::vector<std::string> rows = lines(ranked.out);
  ASSERT_EQ(rows.size(), 121u);
  // Those without a spelling last, in the file's order.
  const auto unspelled = std::find_if(rows.begin(), rows.end(),
                                      [](const std::string& r) { return r.ends_with("\t\t"); });
  EXPECT_GT(unspelled - rows.begin(), 100);
  EXPECT_EQ(rows.back(), "1111\t\t");
  EXPECT_TRUE(std::all_of(unspelled, rows.end(), [](auto& r) { return r.ends_with("\t\t"); }));
  const auto input_order = [&](const std::string& row) {
    return std::find(each.begin(), each.end(), row.substr(0, row.find('\t'))) - each.begin();
  };
  for (auto r = unspelled; r + 1 != rows.end(); ++r)
    EXPECT_LT(input_order(*r), input_order(*(r + 1))) << *r;
  int last = -1;
  for (auto r = rows.begin(); r != unspelled; ++r) {
    const std::size_t tab = r->find('\t'), second = r->rfind('\t');
    const int score = std::stoi(r->substr(second + 1));
    EXPECT_LE(last, score) << *r;
    if (last == score) {  // a tie keeps the file's order
      EXPECT_LT(input_order(*(r - 1)), input_order(*r)) << *r;
    }
    last = score;
    // What --spell says of the number on its own: the same first spelling and score.
    if ((r - rows.begin()) % 6 == 0) {
      const Outcome one = run({"--spell=" + r->substr(0, tab), "--format=json"});
      const std::string spelling = r->substr(tab + 1, second - tab - 1);
      EXPECT_NE(one.out.find("\"results\":[\"" + spelling + "\""), std::string::npos) << *r;
      EXPECT_NE(one.out.find("\"scores\":[" + std::to_string(score)), std::string::npos) << *r;
    }
  }
  // Standard input, on one thread, gives the same.
  EXPECT_EQ(run({"--rank-numbers=-", "--jobs=1"}, numbers).out, ranked.out);
  const Outcome missing = run({"--rank-numbers=/nonexistent/numbers"});
  EXPECT_EQ(missing.status, kNoInput);
  EXPECT_EQ(missing.err,
            "keypadspell: --rank-numbers: '/nonexistent/numbers': No such file or directory\n");
}

// Text, JSON and CSV: a ranked number as a batch's line gives it, with its score; CSV also for
// ordinary batches and single conversions, quoted where it must be, with CRLF line ends.
TEST(RankNumbersTest, EachFormatAsABatchWritesIt) {
  const std::string in = "4247288\n\n# ours\n2665687\n\"12,3\"\n1111\n";
  struct Case {
    std::vector<std::string> args;
    std::string in, out;
  };
  const Case cases[] = {
      {{"--rank-numbers=-"}, in, "2665687\tBONJOUR\t747\n4247288\tHAIRCUT\t830\n1111\t\t\n"},
      {{"--rank-numbers=-", "--with-number"},
       in,
       "2665687\tBONJOUR (266-5687)\t747\n4247288\tHAIRCUT (424-7288)\t830\n1111\t\t\n"},
      {{"--rank-numbers=-", "--format=json"},
       in,
       "{\"input\":\"2665687\",\"keypad\":\"modern\",\"total\":821,\"results\":[\"BONJOUR\"],"
       "\"scores\":[747],\"score\":747}\n"
       "{\"input\":\"4247288\",\"keypad\":\"modern\",\"total\":877,\"results\":[\"HAIRCUT\"],"
       "\"scores\":[830],\"score\":830}\n"
       "{\"input\":\"1111\",\"keypad\":\"modern\",\"total\":0,\"results\":[],\"scores\":[],"
       "\"score\":null}\n"},
      {{"--rank-numbers=-", "--format=csv", "--with-number"},
       in,
       "input,spelling,score,number\r\n2665687,BONJOUR,747,266-5687\r\n"
       "4247288,HAIRCUT,830,424-7288\r\n1111,,,\r\n"},
      {{"--spell=-", "--format=csv", "--limit=2"},
       in,
       "input,spelling,score\r\n4247288,HAIRCUT,830\r\n4247288,HAIR-CUT,948\r\n,,\r\n"
       "# ours,,\r\n2665687,BONJOUR,747\r\n2665687,COOL-OUR,1100\r\n\"\"\"12,3\"\"\",,\r\n"
       "1111,,\r\n"},
      {{"--to-words=-", "--format=csv", "--limit=1"}, "2\n", "input,word\r\n2,A\r\n"},
      {{"--to-number=(212) GOT-JUNK", "--format=csv"},
       "",
       "input,number\r\n(212) GOT-JUNK,(212) 468-5865\r\n"},
      {{"--spell=+44 20 7946 0958", "--format=csv", "--limit=1", "--with-number"},
       "",
       "input,spelling,score,number\r\n+44 20 7946 0958,+44 20 SWIM 0958,1743,+44 20 7946 "
       "0958\r\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = run(c.args, c.in);
    EXPECT_EQ(o.out, c.out) << c.args[0] << ' ' << c.args.back();
  }
}

// --toll-free: the word after each of the seven prefixes; --with-number: each spelling with its
// number, as advertised; --max-digits: only spellings that leave so many digits, the best of
// them all.
TEST(ChoosingTest, TollFreeWithNumberAndMaxDigits) {
  const std::string flowers =
      "1-800-356-9377\n1-833-356-9377\n1-844-356-9377\n1-855-356-9377\n1-866-356-9377\n"
      "1-877-356-9377\n1-888-356-9377\n";
  for (const char* word : {"FLOWERS", "flowers", "1-800-FLOWERS", "+1 888 FLOWERS", "356-9377"})
    EXPECT_EQ(run({std::string("--to-number=") + word, "--toll-free"}).out, flowers) << word;
  const Outcome cross = run({"--to-number=RED-CROSS", "--toll-free", "--format=json"});
  EXPECT_NE(cross.out.find("\"results\":[\"1-800-733-2767\",\"1-833-733-2767\","),
            std::string::npos)
      << cross.out;
  EXPECT_NE(cross.err.find("ignores the S"), std::string::npos) << cross.err;
  EXPECT_EQ(run({"--to-number=-", "--toll-free"}, "FLOWERS\nFLOW\n").status, kBadInputLine);

  const Outcome with = run({"--spell=1-800-356-9377", "--with-number", "--limit=2"});
  EXPECT_EQ(with.out, "1-800-FLOWERS (1-800-356-9377)\n1-800-FLOWER-7 (1-800-356-9377)\n");
  EXPECT_NE(run({"--spell=1-800-356-9377", "--with-number", "--limit=1", "--format=json"})
                .out.find(",\"numbers\":[\"1-800-356-9377\"]}"),
            std::string::npos);
  EXPECT_EQ(run({"--spell=+44 20 7946 0958", "--with-number", "--limit=1"}).out,
            "+44 20 SWIM 0958 (+44 20 7946 0958)\n");

  // The best spellings that leave at most N digits beyond the four kept: those of all of them,
  // filtered, in their order.
  const std::vector<std::string> all = lines(run({"--spell=1-800-724-6837", "--limit=0"}).out);
  for (int n : {0, 1, 3}) {
    std::vector<std::string> want;
    for (const std::string& s : all)
      if (digits_in(s) - 4 <= n && want.size() < 20) want.push_back(s);
    ASSERT_FALSE(want.empty()) << n;
    const Outcome o = run({"--spell=1-800-724-6837", "--max-digits=" + std::to_string(n)});
    EXPECT_EQ(lines(o.out), want) << n;
  }
  EXPECT_EQ(run({"--spell=18004736825", "--max-digits=0", "--limit=0"}).out.find("1-800-4-RENTAL"),
            std::string::npos);

  struct Refused {
    std::vector<std::string> args;
    std::string err;
  };
  const Refused refused[] = {
      {{"--to-number=FLOW", "--toll-free"},
       "keypadspell: --to-number: 'FLOW' has 4 letters and digits after its prefix; --toll-free "
       "takes the 7 after it (FLOWERS, or 1-800-FLOWERS)\n"},
      {{"--spell=228", "--toll-free"}, "keypadspell: --toll-free goes with --to-number\n"},
      {{"--to-words=228", "--with-number"},
       "keypadspell: --with-number goes with --spell or --rank-numbers\n"},
      {{"--to-number=ACT", "--max-digits=1"},
       "keypadspell: --max-digits goes with --spell or --rank-numbers\n"},
      {{"--spell=228", "--max-digits=16"},
       "keypadspell: --max-digits: '16' is not a number of digits from 0 to 15\n"},
      {{"--rank-numbers=-", "--spell=228"},
       "keypadspell: --rank-numbers spells numbers of its own: not with --to-words, --to-number "
       "or --spell\n"},
      {{"--spell=228", "--format=xml"},
       "keypadspell: --format: use --format=text, --format=json or --format=csv\n"},
  };
  for (const Refused& r : refused) {
    const Outcome o = run(r.args);
    EXPECT_EQ(o.status, kUsageError) << r.args[0];
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, r.err);
  }
}

}  // namespace
}  // namespace ks
