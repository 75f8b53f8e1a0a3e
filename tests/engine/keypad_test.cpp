/*
 * Checks a keypad object that keeps its entry and results in memory it must first obtain from a
 * pc::Memory, buffers first and then results. After that, set_entry followed by a conversion fills
 * the result slots from 1 to the count, which the tests compare with fixed words or with plain
 * reference versions. Sorting and duplicate removal are called directly on prepared lists. The
 * last test makes the memory run out at chosen blocks and expects the failure to be reported.
 */
#include "engine/keypad.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace ks {
namespace {

class KeypadTest : public ::testing::Test {
 protected:
  // Both steps must succeed before a test may use the slots. A failed ASSERT in SetUp keeps
  // GoogleTest from running the test body.
  void SetUp() override {
    ASSERT_TRUE(keypad.obtain_buffers(memory));
    ASSERT_TRUE(keypad.obtain_results(memory));
  }

  std::vector<std::string> results() const {
    std::vector<std::string> out;
    for (int i = 1; i <= keypad.results.count; ++i) out.emplace_back(keypad.results.text(i));
    return out;
  }

  // Loads a list without a conversion, as the sort and removal tests need. The count is set too,
  // because results() and the removal go by it.
  void fill(const std::vector<std::string>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      char* slot = keypad.results.slot(static_cast<int>(i) + 1);
      // Zeroing the whole slot ends the text, which is copied without its terminator, so a text
      // has to be shorter than SlotSize.
      std::memset(slot, 0, SlotSize);
      std::memcpy(slot, texts[i].data(), texts[i].size());
    }
    keypad.results.count = static_cast<std::int16_t>(texts.size());
  }

  // Declared before the keypad, so it is destroyed after it: members go in reverse order, and the
  // memory outlives the object that took blocks from it.
  pc::Memory memory;
  Keypad keypad;
};

TEST_F(KeypadTest, TablesGiveTheKeysLetters) {
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(digit_letter(row, '0'), '0');
    EXPECT_EQ(digit_letter(row, '1'), '1');
  }
  EXPECT_EQ(std::string({digit_letter(0, '7'), digit_letter(1, '7'), digit_letter(2, '7')}), "PRS");
  // Q and Z are on no key here, so they come back as themselves and not as a digit.
  EXPECT_EQ(letter_digit('Q'), 'Q');
  EXPECT_EQ(letter_digit('Z'), 'Z');
  EXPECT_EQ(letter_digit('Y'), '9');
}

TEST_F(KeypadTest, WordToNumberTranslatesOnlyUpperCaseLetters) {
  struct Case {
    std::string entry, number;
  };
  const Case cases[] = {
      {"HAIRCUT", "4247288"},
      {"QUIZ   ", "Q84Z   "},
      {"haircut", "haircut"},
      {"A-1 B.z", "2-1 2.z"},
      {"       ", "       "},
      {"\x82\xFF"
       "ABC  ",
       "\x82\xFF"
       "222  "},
  };
  for (const Case& c : cases) {
    keypad.set_entry(c.entry);
    keypad.word_to_number();
    EXPECT_EQ(keypad.results.count, 1);
    EXPECT_EQ(keypad.results.text(1), c.number) << c.entry;
  }
}

TEST_F(KeypadTest, NumberToWordsOfHaircutsNumber) {
  keypad.set_entry("4247288");
  keypad.number_to_words();
  ASSERT_EQ(keypad.results.count, 2187);
  EXPECT_EQ(keypad.results.text(1), "GAGPATT");
  EXPECT_EQ(keypad.results.text(2), "GAGPATU");
  EXPECT_EQ(keypad.results.text(3), "GAGPATV");
  EXPECT_EQ(keypad.results.text(4), "GAGPAUT");
  // The words before it number 1 * 729 for H, 0 for A, 2 * 81 for I, 1 * 27 for R, 2 * 9 for C, 1
  // * 3 for U and 0 for T: 939 in all, so HAIRCUT is the 940th.
  EXPECT_EQ(keypad.results.text(940), "HAIRCUT");
  EXPECT_EQ(keypad.results.text(2187), "ICISCVV");
  EXPECT_EQ(keypad.results.text(0), "       ");
}

TEST_F(KeypadTest, RepeatsOfBlanksAreRemoved) {
  keypad.set_entry("23");
  keypad.number_to_words();
  const std::vector<std::string> expected = {"AD     ", "AE     ", "AF     ", "BD     ", "BE     ",
                                             "BF     ", "CD     ", "CE     ", "CF     "};
  EXPECT_EQ(results(), expected);
}

TEST_F(KeypadTest, CountIsThreeToTheLetterDigits) {
  struct Case {
    std::string entry;
    int count;
  };
  // Only the digits 2 to 9 multiply the count. "A2b3-4." has three of them, so 3^3 = 27; "0123456"
  // has five, so 3^5 = 243; letters, signs, blanks, 0 and 1 add nothing.
  const Case cases[] = {
      {"       ", 1},  {"0000000", 1},    {"1010101", 1},   {"2      ", 3},   {"2 0 1 9", 9},
      {"A2b3-4.", 27}, {"9999999", 2187}, {"0123456", 243}, {"0234567", 729}, {"1 22 1x", 9},
  };
  for (const Case& c : cases) {
    keypad.set_entry(c.entry);
    keypad.number_to_words();
    EXPECT_EQ(keypad.results.count, c.count) << c.entry;
  }
  keypad.set_entry("0000000");
  keypad.number_to_words();
  EXPECT_EQ(keypad.results.text(1), "0000000");
}

// Every combination by plain cartesian product, sorted by unsigned bytes and made unique.
std::vector<std::string> reference_words(const std::string& entry) {
  std::vector<std::string> words = {""};
  for (char c : entry) {
    // All three rows are used at each place, even where they agree, so repeats arise on purpose:
    // "2 " first gives nine words, A, B and C three times each, and the unique step below leaves
    // three.
    std::vector<std::string> next;
    for (const std::string& w : words)
      for (int r = 0; r < 3; ++r)
        next.push_back(w + (c >= '0' && c <= '9' ? digit_letter(r, c) : c));
    words = std::move(next);
  }
  // Compares as unsigned, so that bytes such as 0x82 come after the letters even where char is
  // signed.
  auto less = [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  };
  std::sort(words.begin(), words.end(), less);
  words.erase(std::unique(words.begin(), words.end()), words.end());
  return words;
}

TEST_F(KeypadTest, MatchesACartesianProductOnRandomEntries) {
  std::mt19937 random(1234);
  // Mixes digits, blanks, letters, signs and high bytes, so that places with three choices stand
  // next to places with one.
  const std::string alphabet = "0123456789          01abQZ-.()\x82\xE1\xFF";
  for (int n = 0; n < 300; ++n) {
    std::string entry;
    for (int p = 0; p < EntryLength; ++p)
      entry += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
    keypad.set_entry(entry);
    keypad.number_to_words();
    // ASSERT ends the test at the first mismatch, and the entry printed is the one to try again.
    ASSERT_EQ(results(), reference_words(entry)) << entry;
  }
}

TEST_F(KeypadTest, SortOrdersByUnsignedBytesAndMovesOnlyReferences) {
  std::mt19937 random(99);
  const std::vector<std::vector<std::string>> lists = {
      {}, {"ONE    "}, {"B", "A"}, {"AAA", "AA", "A", "", "AAA"}, {"\xFF", "z", "\x80", "A", " "},
  };
  std::vector<std::vector<std::string>> all = lists;
  for (int n : {2, 7, 100, 2187}) {  // random lists with many repeats
    std::vector<std::string> texts;
    // Two letters from sets of 5 and 3 allow 15 different texts, so a list of 100 or 2187 must
    // contain repeats.
    for (int i = 0; i < n; ++i)
      texts.push_back(std::string(1, static_cast<char>('A' + random() % 5)) +
                      static_cast<char>('A' + random() % 3));
    all.push_back(texts);
  }
  std::vector<std::string> descending;
  // The six-digit numbers sort as text just as they do by value, which makes this list the full
  // reverse of its sorted order.
  for (int i = 2187; i >= 1; --i) descending.push_back(std::to_string(100000 + i));
  all.push_back(descending);

  for (const auto& texts : all) {
    fill(texts);
    // Records which buffers the slots refer to. The sort may hand them to other slots, but the
    // same set has to be there afterwards.
    std::multiset<const char*> buffers;
    for (int i = 1; i <= keypad.results.count; ++i) buffers.insert(keypad.results.slot(i));
    keypad.sort_results(static_cast<std::uint16_t>(texts.size()));

    std::vector<std::string> expected = texts;
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
      return std::strcmp(a.c_str(), b.c_str()) < 0;  // strcmp compares unsigned bytes
    });
    EXPECT_EQ(results(), expected);
    std::multiset<const char*> after;
    for (int i = 1; i <= keypad.results.count; ++i) after.insert(keypad.results.slot(i));
    EXPECT_EQ(buffers, after) << "the sort must exchange references, not texts";
  }
}

TEST_F(KeypadTest, SortingNothingChangesNothing) {
  fill({"B", "A"});
  const char* first = keypad.results.slot(1);
  // Two texts are in the list, but a length of 0 must leave both them and their references where
  // they are.
  keypad.sort_results(0);
  EXPECT_EQ(keypad.results.slot(1), first);
  EXPECT_EQ(results(), (std::vector<std::string>{"B", "A"}));
}

// Closing the gap after each run by copying the whole tail down, the simple way.
std::vector<std::string> remove_by_copying_tails(std::vector<std::string> s) {
  s.insert(s.begin(), "");  // slot 0
  int count = static_cast<int>(s.size()) - 1;
  // i moves on only after the whole run behind it is gone, so one pass is enough. count falls
  // inside the loop, which keeps stale texts at the end from being compared.
  for (int i = 1; i <= count - 1; ++i) {
    int g = i + 1;
    while (g <= count && s[g] == s[i]) ++g;
    if (g - 1 - i > 0) {
      // Copying upwards is sound because the target lies below the source: in A A B, s[3] goes to
      // s[2] and the count falls from 3 to 2.
      for (int k = g; k <= count; ++k) s[i + 1 + (k - g)] = s[k];
      count -= g - 1 - i;
    }
  }
  return std::vector<std::string>(s.begin() + 1, s.begin() + 1 + count);
}

TEST_F(KeypadTest, RemovalLeavesWhatCopyingTailsLeaves) {
  std::mt19937 random(7);
  // The fixed lists cover no text, one text, no repeats, runs of different lengths, and 2187 equal
  // texts that must shrink to one.
  std::vector<std::vector<std::string>> lists = {
      {},
      {"A"},
      {"A", "A"},
      {"A", "B"},
      {"A", "A", "B", "B", "B", "C"},
      std::vector<std::string>(2187, "SAME   "),
  };
  for (int n = 0; n < 50; ++n) {
    std::vector<std::string> texts;
    char c = 'A';
    while (texts.size() < 300) {
      const int run = std::uniform_int_distribution<int>(1, 30)(random);
      for (int k = 0; k < run; ++k) texts.push_back(std::string(3, c));
      ++c;
    }
    lists.push_back(texts);
  }
  for (const auto& texts : lists) {
    fill(texts);
    keypad.remove_duplicates();
    EXPECT_EQ(results(), remove_by_copying_tails(texts));
  }
}

TEST_F(KeypadTest, ResetBlanksTheResultsOnly) {
  // The reset goes by the count, so with 0 it must not touch slot 1, even though a text is there.
  keypad.results.count = 0;
  std::memcpy(keypad.results.slot(1), "KEEPME", 7);
  keypad.reset_results();
  EXPECT_EQ(keypad.results.text(1), "KEEPME");

  keypad.set_entry("22");
  keypad.number_to_words();
  ASSERT_EQ(keypad.results.count, 9);
  keypad.reset_results();
  EXPECT_EQ(keypad.results.count, 0);
  // Slots 1 to 9 held the words for "22", 3 * 3 of them; they must now read as blanks although the
  // count no longer covers them.
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(keypad.results.text(i), "       ");
}

TEST(KeypadMemoryTest, EveryBlockThatCannotBeObtainedIsReported) {
  // 3 buffers, 2200 slots, then the sort's stack and keys.
  for (std::size_t failing : {1u, 2u, 3u, 4u, 1000u, 2203u, 2204u, 2205u}) {
    // A new Memory for each round starts the block count again, so the failing number means the
    // same block each time.
    pc::Memory memory;
    memory.fail_from_block(failing);
    Keypad keypad;
    // The && skips the results when the buffers have already failed, so nothing is obtained after
    // a reported failure.
    const bool ok = keypad.obtain_buffers(memory) && keypad.obtain_results(memory);
    EXPECT_FALSE(ok) << failing;
  }
  pc::Memory memory;
  // 3 + 2200 + 2 makes 2205 blocks. Failure from 2206 on is therefore too late to matter, and
  // together with the failing 2205 above this pins the exact number.
  memory.fail_from_block(2206);
  Keypad keypad;
  EXPECT_TRUE(keypad.obtain_buffers(memory) && keypad.obtain_results(memory));
}

}  // namespace
}  // namespace ks
