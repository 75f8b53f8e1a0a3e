/*
 * Checks a phone-keypad translator that turns letters into digits and digits into the letter
 * combinations of their keys, for a classic keypad with up to three letters a key and a modern one
 * with up to four. An entry goes in through set_entry or make_entry, a conversion writes a
 * numbered list of results, and the tests read it back from 1 to its count. Long lists are
 * compared with simple reference versions written here, which trade speed for being easy to
 * follow. Sorting and duplicate removal are also run on their own, on texts put straight into the
 * slots.
 */
#include "engine/engine.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace ks {
namespace {

// GoogleTest builds a new fixture for each TEST_F, so a test starts with its own Engine and sees
// no results left by another test.
class KeypadTest : public ::testing::Test {
 protected:
  // Copies the results out as strings, so they can be compared as a whole. Numbering starts at 1;
  // slot 0 is not part of the list and is left out.
  std::vector<std::string> results() const {
    std::vector<std::string> out;
    for (int i = 1; i <= engine.results.count; ++i) out.emplace_back(engine.results.text(i));
    return out;
  }

  // Puts texts straight into the slots, bypassing the conversions, so that lists no entry could
  // produce can be sorted or thinned. A text must be shorter than SlotSize, or no zero byte is
  // left to end it.
  void fill(const std::vector<std::string>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      char* slot = engine.results.slot(static_cast<int>(i) + 1);
      // The copy below brings no terminator, so the zeros written here end the text. They also
      // clear a longer one from before: "A" over "AAA" would otherwise still read "AAA".
      std::memset(slot, 0, SlotSize);
      std::memcpy(slot, texts[i].data(), texts[i].size());
    }
    engine.results.count = static_cast<std::int16_t>(texts.size());
  }

  Engine engine;
};

TEST(KeypadTables, TheClassicKeypadIsTheOneOfItsTablesAndTheModernAddsQAndZ) {
  for (char d = '0'; d <= '9'; ++d) {
    std::string rows;
    for (int row = 0; row < 3; ++row) rows += digit_letter(row, d);
    const std::string letters(ClassicKeypad.letters(d));
    // A key without letters gives its own digit in all three rows, so '0' is expected as "000",
    // while '7' must give "PRS".
    EXPECT_EQ(letters.empty() ? std::string(3, d) : letters, rows) << d;
  }
  for (char c = 'A'; c <= 'Z'; ++c) {
    EXPECT_EQ(ClassicKeypad.letter_digit(c), LetterDigits[static_cast<std::size_t>(c - 'A')]);
    // Goes from letter to digit and back: the key found for a letter must itself list that letter,
    // so the two directions cannot drift apart.
    const char digit = ModernKeypad.letter_digit(c);
    EXPECT_NE(ModernKeypad.letters(digit).find(c), std::string_view::npos) << c;
  }
  EXPECT_FALSE(ClassicKeypad.carries('Q'));
  EXPECT_FALSE(ClassicKeypad.carries('Z'));
  EXPECT_EQ(ModernKeypad.letters('7'), "PQRS");
  EXPECT_EQ(ModernKeypad.letters('9'), "WXYZ");
  EXPECT_EQ(ModernKeypad.letters('1'), "");
  EXPECT_EQ(ModernKeypad.letters(' '), "");
  // The limits are the letters of a full key raised to the seven places of an entry: 3^7 = 2187
  // and 4^7 = 16384.
  EXPECT_EQ(ClassicKeypad.MaxResults, 2187);
  EXPECT_EQ(ModernKeypad.MaxResults, 16384);
  EXPECT_EQ(keypad_named("modern"), &ModernKeypad);
  EXPECT_EQ(keypad_named("classic"), &ClassicKeypad);
  // The lookup is exact about case, and a name it does not know gives a null pointer.
  EXPECT_EQ(keypad_named("Modern"), nullptr);
}

TEST_F(KeypadTest, WordToNumberTranslatesOnlyUpperCaseLetters) {
  struct Case {
    std::string entry, number;
  };
  // The last case is split into several literals because A, B and C are hex digits: written in one
  // piece, the escape \xFF would swallow them. Bytes above 0x7F must pass through unchanged.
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
    engine.set_entry(c.entry);
    engine.word_to_number();
    EXPECT_EQ(engine.results.count, 1);
    EXPECT_EQ(engine.results.text(1), c.number) << c.entry;
  }
  // The modern keypad carries Q and Z; the rest is the same.
  ResultList list(ModernKeypad.ResultCapacity);
  // ZOOM is only four characters, yet seven are expected back, since make_entry pads with blanks.
  // The one list serves all four cases, so a conversion must replace the earlier result and not
  // add to it.
  for (const Case& c : std::vector<Case>{{"QUIZ   ", "7849   "},
                                         {"ZOOM", "9666   "},
                                         {"HAIRCUT", "4247288"},
                                         {"quiz", "quiz   "}}) {
    word_to_number(ModernKeypad, make_entry(c.entry), list);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.text(1), c.number) << c.entry;
  }
}

TEST_F(KeypadTest, NumberToWordsOfHaircutsNumber) {
  engine.set_entry("4247288");
  engine.number_to_words();
  // ASSERT and not EXPECT, because the lines below read slots up to 2187 and make no sense on a
  // shorter list.
  ASSERT_EQ(engine.results.count, 2187);
  EXPECT_EQ(engine.results.text(1), "GAGPATT");
  EXPECT_EQ(engine.results.text(2), "GAGPATU");
  EXPECT_EQ(engine.results.text(3), "GAGPATV");
  // The last place runs fastest: after T, U and V it starts again at T and the place before it
  // moves from A to U's key-mate order, here from T to U.
  EXPECT_EQ(engine.results.text(4), "GAGPAUT");
  // Read each letter's position on its key as a base-3 digit: H A I R C U T is 1 0 2 1 2 1 0,
  // which is 729 + 162 + 27 + 18 + 3 = 939. Counting from 1 makes it slot 940.
  EXPECT_EQ(engine.results.text(940), "HAIRCUT");
  EXPECT_EQ(engine.results.text(2187), "ICISCVV");
  EXPECT_EQ(engine.results.text(0), "       ");
}

TEST_F(KeypadTest, RepeatsOfBlanksAreRemoved) {
  engine.set_entry("23");
  engine.number_to_words();
  // The five padding blanks offer one choice each, so 3 * 3 = 9 words remain, not 3^7.
  const std::vector<std::string> expected = {"AD     ", "AE     ", "AF     ", "BD     ", "BE     ",
                                             "BF     ", "CD     ", "CE     ", "CF     "};
  EXPECT_EQ(results(), expected);
}

// Every combination by plain cartesian product over the keypad's rows, three for the classic
// keypad and four for the modern one (a digit with fewer letters repeats its last one, and
// anything else stands for itself in every row), sorted by unsigned bytes and made unique.
std::vector<std::string> reference_words(const Keypad& keypad, const std::string& entry) {
  // One empty word is the seed the first place extends; with no words at all the product would
  // stay empty. For "23" the list grows from "" to A, B, C and then to AD, AE, AF, BD and so on.
  std::vector<std::string> words = {""};
  for (char c : entry) {
    // The real choices of each place: its key's letters, or the character itself.
    const std::string_view letters = keypad.letters(c);
    const std::string choices = letters.empty() ? std::string(1, c) : std::string(letters);
    std::vector<std::string> next;
    next.reserve(words.size() * choices.size());
    for (const std::string& w : words)
      for (const char choice : choices) next.push_back(w + choice);
    words = std::move(next);
  }
  // Where char is signed, 0xFF counts as -1 and would sort before 'A'; the casts make it 255,
  // after all letters.
  auto less = [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  };
  std::sort(words.begin(), words.end(), less);
  // unique drops only equal neighbours, so the sort has to come first.
  words.erase(std::unique(words.begin(), words.end()), words.end());
  return words;
}

std::vector<std::string> listed(const ResultList& list) {
  std::vector<std::string> out;
  for (int i = 1; i <= list.count; ++i) out.emplace_back(list.text(i));
  return out;
}

TEST(NumberToWords, BothKeypadsGiveEveryCombinationOnceInOrder) {
  struct Case {
    std::string entry;
    int classic, modern;  // the counts
  };
  // A count is the product of the choices at each place. 4247288 has one 7, so the modern keypad
  // gives 4 * 3^6 = 2916; in "2 0 1 9" only 2 and 9 carry letters, giving 3 * 3 = 9 and 3 * 4 =
  // 12.
  const Case cases[] = {
      {"4247288", 2187, 2916},
      {"4246288", 2187, 2187},
      {"7777777", 2187, 16384},
      {"9999999", 2187, 16384},
      {"7979797", 2187, 16384},
      {"0000000", 1, 1},
      {"1010101", 1, 1},
      {"       ", 1, 1},
      {"42     ", 9, 9},
      {"2      ", 3, 3},
      {"7", 3, 4},
      {"0123456", 243, 243},
      {"0234567", 729, 972},
      {"2 0 1 9", 9, 12},
      {"A2b3-4.", 27, 27},
      {"1 77 1x", 9, 16},
      {"\x82\xFF"
       "79QZ ",
       9, 16},
  };
  for (const Keypad* keypad : {&ClassicKeypad, &ModernKeypad}) {
    // The list is reused from case to case, so a drop from 16384 results to 1 also shows that
    // nothing of the longer list is still counted.
    ResultList list(keypad->ResultCapacity);
    for (const Case& c : cases) {
      number_to_words(*keypad, make_entry(c.entry), list);
      // reference_words does no padding, so it is given the entry as make_entry padded it.
      const std::string entry = make_entry(c.entry).data();
      EXPECT_EQ(list.count, keypad == &ModernKeypad ? c.modern : c.classic)
          << keypad->name << ' ' << c.entry;
      EXPECT_EQ(listed(list), reference_words(*keypad, entry)) << keypad->name << ' ' << c.entry;
      EXPECT_EQ(list.text(0), "       ");
    }
  }
}

TEST(NumberToWords, TheModernKeypadsLargestLists) {
  ResultList list(ModernKeypad.ResultCapacity);
  number_to_words(ModernKeypad, make_entry("7777777"), list);
  ASSERT_EQ(list.count, 16384);
  EXPECT_EQ(list.text(1), "PPPPPPP");
  EXPECT_EQ(list.text(2), "PPPPPPQ");
  EXPECT_EQ(list.text(5), "PPPPPQP");
  EXPECT_EQ(list.text(16384), "SSSSSSS");
  number_to_words(ModernKeypad, make_entry("9666"), list);
  // Four letters on 9 and three on each 6 give 4 * 27 = 108.
  EXPECT_EQ(list.count, 108);
  EXPECT_EQ(list.text(108), "ZOOO   ");
  const std::vector<std::string> words = listed(list);
  EXPECT_NE(std::find(words.begin(), words.end(), "ZOOM   "), words.end());
}

TEST(NumberToWords, AZeroByteEndsTheTextSoWhatFollowsItAddsNoResults) {
  Entry entry = make_entry("2345678");
  // Leaves "23", a zero byte and then "5678". The words expected below are two characters long
  // with no blanks, since the text ends at the zero.
  entry[2] = '\0';
  ResultList list;
  number_to_words(ClassicKeypad, entry, list);
  EXPECT_EQ(listed(list),
            (std::vector<std::string>{"AD", "AE", "AF", "BD", "BE", "BF", "CD", "CE", "CF"}));
}

TEST(NumberToWords, ASortedListIsConvertedAfreshAllTheSame) {
  // A sort moves references; the next conversion must still fill slots 1 to count in order.
  ResultList list;
  number_to_words(ClassicKeypad, make_entry("9999999"), list);
  // The fresh list is already in order; exchanging its first and last words gives the sort
  // something to move.
  list.swap_slots(1, 2187);
  list.sort_results(2187);
  number_to_words(ClassicKeypad, make_entry("23"), list);
  EXPECT_EQ(listed(list), reference_words(ClassicKeypad, "23     "));
}

TEST_F(KeypadTest, MatchesACartesianProductOnRandomEntries) {
  // The fixed seed repeats the same entries on the next run, so a failure can be reproduced.
  std::mt19937 random(1234);
  // Blank, 0 and 1 occur more than once, which makes places with a single choice more likely.
  const std::string alphabet = "0123456789          01abQZ-.()\x82\xE1\xFF";
  Engine modern(ModernKeypad);
  for (int n = 0; n < 100; ++n) {
    std::string entry;
    for (int p = 0; p < EntryLength; ++p)
      entry += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
    for (Engine* e : {&engine, &modern}) {
      e->set_entry(entry);
      e->number_to_words();
      ASSERT_EQ(listed(e->results), reference_words(e->keypad, entry)) << entry;
    }
  }
}

TEST_F(KeypadTest, SortOrdersByUnsignedBytesAndMovesOnlyReferences) {
  std::mt19937 random(99);
  // Covers the empty and single lists, a text that is the beginning of another, an empty text, a
  // repeat, and bytes above 0x7F, which must sort after 'z'.
  const std::vector<std::vector<std::string>> lists = {
      {}, {"ONE    "}, {"B", "A"}, {"AAA", "AA", "A", "", "AAA"}, {"\xFF", "z", "\x80", "A", " "},
  };
  std::vector<std::vector<std::string>> all = lists;
  for (int n : {2, 7, 100, 2187}) {  // random lists with many repeats
    std::vector<std::string> texts;
    // Only 5 * 3 = 15 different texts are possible, so the longer lists are bound to hold many
    // equal ones.
    for (int i = 0; i < n; ++i)
      texts.push_back(std::string(1, static_cast<char>('A' + random() % 5)) +
                      static_cast<char>('A' + random() % 3));
    all.push_back(texts);
  }
  std::vector<std::string> descending;
  // Adding 100000 keeps the numbers at six digits, so text order matches number order and the list
  // is exactly reversed.
  for (int i = 2187; i >= 1; --i) descending.push_back(std::to_string(100000 + i));
  all.push_back(descending);

  for (const auto& texts : all) {
    fill(texts);
    // Holds the addresses of the slots, not their texts. A multiset keeps repeats, so a buffer
    // lost from one slot and doubled in another would show.
    std::multiset<const char*> buffers;
    for (int i = 1; i <= engine.results.count; ++i) buffers.insert(engine.results.slot(i));
    engine.results.sort_results(static_cast<std::uint16_t>(texts.size()));

    std::vector<std::string> expected = texts;
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
      return std::strcmp(a.c_str(), b.c_str()) < 0;  // strcmp compares unsigned bytes
    });
    EXPECT_EQ(results(), expected);
    std::multiset<const char*> after;
    for (int i = 1; i <= engine.results.count; ++i) after.insert(engine.results.slot(i));
    EXPECT_EQ(buffers, after) << "the sort must exchange references, not texts";
  }
}

TEST_F(KeypadTest, SortingNothingChangesNothing) {
  fill({"B", "A"});
  const char* first = engine.results.slot(1);
  // The argument sets how much is sorted: the list still counts two texts, but 0 leaves even this
  // wrong order alone.
  engine.results.sort_results(0);
  EXPECT_EQ(engine.results.slot(1), first);
  EXPECT_EQ(results(), (std::vector<std::string>{"B", "A"}));
}

// Closing the gap after each run by copying the whole tail down, the simple way.
std::vector<std::string> remove_by_copying_tails(std::vector<std::string> s) {
  s.insert(s.begin(), "");  // slot 0
  int count = static_cast<int>(s.size()) - 1;
  // The bound is read again on each pass because count shrinks. From A A B B B C, i = 1 leaves A B
  // B B C and i = 2 leaves A B C.
  for (int i = 1; i <= count - 1; ++i) {
    int g = i + 1;
    while (g <= count && s[g] == s[i]) ++g;
    if (g - 1 - i > 0) {
      for (int k = g; k <= count; ++k) s[i + 1 + (k - g)] = s[k];
      count -= g - 1 - i;
    }
  }
  // Cuts off slot 0 and the stale texts past count. An empty input has only slot 0 here, so the
  // result is empty too.
  return std::vector<std::string>(s.begin() + 1, s.begin() + 1 + count);
}

TEST_F(KeypadTest, RemovalLeavesWhatCopyingTailsLeaves) {
  std::mt19937 random(7);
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
    // Runs of 1 to 30 equal texts are added until there are at least 300, so a list ends with at
    // most 329. The character changes after each run, which keeps neighbouring runs distinct.
    while (texts.size() < 300) {
      const int run = std::uniform_int_distribution<int>(1, 30)(random);
      for (int k = 0; k < run; ++k) texts.push_back(std::string(3, c));
      ++c;
    }
    lists.push_back(texts);
  }
  for (const auto& texts : lists) {
    fill(texts);
    engine.results.remove_duplicates();
    EXPECT_EQ(results(), remove_by_copying_tails(texts));
  }
}

TEST_F(KeypadTest, ResetBlanksTheResultsOnly) {
  // With a count of 0 the reset has nothing to blank, so slot 1 must keep its text. The seven
  // bytes copied below include the terminator.
  engine.results.count = 0;
  std::memcpy(engine.results.slot(1), "KEEPME", 7);
  engine.reset_results();
  EXPECT_EQ(engine.results.text(1), "KEEPME");

  engine.set_entry("22");
  engine.number_to_words();
  ASSERT_EQ(engine.results.count, 9);
  engine.reset_results();
  EXPECT_EQ(engine.results.count, 0);
  // The count is already 0 here, so these reads look past the list to see that the nine used slots
  // were really blanked.
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(engine.results.text(i), "       ");
}

}  // namespace
}  // namespace ks
