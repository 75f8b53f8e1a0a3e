// The dictionary, the words marked among a conversion's results and the vanity spellings, on
// small word lists whose answers are worked out by hand.

#include "engine/words.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ks {
namespace {

std::vector<std::string> words_of(const Dictionary& d, std::string_view digits) {
  std::vector<std::string> out;
  for (const Dictionary::Word& w : d.dialling(digits)) out.emplace_back(d.letters(w));
  return out;
}

TEST(DictionaryTest, KeepsLettersOnlyWordsOfThreeOrMoreOnceEach) {
  const std::string text =
      "apple\nApple\nAPPLE\napple's\ncaf\xC3\xA9\nab\nxyz1\n hat\nhat\r\nHat\nt-shirt\n\n"
      "quiz\nzoom\nbag\nbah\n";
  const Dictionary classic(ClassicKeypad, text);
  EXPECT_EQ(classic.size(), 4u);  // APPLE HAT BAG BAH; QUIZ and ZOOM have no keys
  EXPECT_EQ(words_of(classic, "27753"), std::vector<std::string>{"APPLE"});
  EXPECT_EQ(words_of(classic, "224"), (std::vector<std::string>{"BAG", "BAH"}));
  EXPECT_TRUE(classic.contains("HAT"));
  EXPECT_FALSE(classic.contains("QUIZ"));
  EXPECT_FALSE(classic.contains("AB"));

  const Dictionary modern(ModernKeypad, text);
  EXPECT_EQ(modern.size(), 6u);
  EXPECT_EQ(words_of(modern, "7849"), std::vector<std::string>{"QUIZ"});
  EXPECT_EQ(words_of(modern, "9666"), std::vector<std::string>{"ZOOM"});

  EXPECT_EQ(Dictionary(ClassicKeypad, "").size(), 0u);
  EXPECT_TRUE(words_of(classic, "22").empty());
}

TEST(DictionaryTest, AFileThatCannotBeReadSaysWhy) {
  std::string error;
  EXPECT_FALSE(Dictionary::load(ClassicKeypad, "/nonexistent/words", error));
  EXPECT_NE(error.find("'/nonexistent/words'"), std::string::npos) << error;
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
  EXPECT_FALSE(Dictionary::load(ClassicKeypad, "/tmp", error));
  EXPECT_NE(error.find("folder"), std::string::npos) << error;

  const auto path = std::filesystem::temp_directory_path() /
                    ("keypadspell-empty-words-" + std::to_string(::getpid()));
  std::ofstream(path).close();
  const auto empty = Dictionary::load(ClassicKeypad, path.string(), error);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->size(), 0u);
  std::filesystem::remove(path);
}

const std::string kWords = "hair\ncut\nhaircut\nhat\nbag\nact\ncat\nbat\npaint\npainter\npain\n";

ResultList listing(const std::vector<std::string>& texts) {
  ResultList list;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    char* slot = list.slot(static_cast<int>(i) + 1);
    std::memset(slot, 0, SlotSize);
    std::memcpy(slot, texts[i].data(), std::min<std::size_t>(texts[i].size(), EntryLength));
  }
  list.count = static_cast<std::int16_t>(texts.size());
  return list;
}

TEST(MarkWordsTest, EveryRunOfLettersMustSplitIntoWords) {
  const Dictionary d(ClassicKeypad, kWords);
  struct Case {
    std::string text;
    bool marked;
  };
  const Case cases[] = {
      {"HAIRCUT", true},  {"HAIRCUV", false}, {"CUT    ", true},  {"CUTHAT ", true},
      {"CUT1HAT", true},  {"CUT1HA ", false}, {"CU     ", false}, {"0000000", false},
      {"       ", false}, {"BAGCAT1", true},  {"HAIRCU1", false}, {"ACTCATB", false},
  };
  std::vector<std::string> texts;
  for (const Case& c : cases) texts.push_back(c.text);
  const std::vector<std::uint8_t> marks = mark_words(d, listing(texts));
  ASSERT_EQ(marks.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(marks[i] != 0, cases[i].marked) << texts[i];
}

TEST(MarkWordsTest, TheResultsOfAConversion) {
  const Dictionary d(ClassicKeypad, kWords);
  ResultList list;
  number_to_words(ClassicKeypad, make_entry("4247288"), list);
  const std::vector<std::uint8_t> marks = mark_words(d, list);
  std::vector<std::string> marked;
  for (int i = 1; i <= list.count; ++i)
    if (marks[static_cast<std::size_t>(i - 1)] != 0) marked.emplace_back(list.text(i));
  EXPECT_EQ(marked, std::vector<std::string>{"HAIRCUT"});
}

std::vector<std::string> texts(const Spellings& s) {
  std::vector<std::string> out;
  for (const Spelling& one : s.best) out.push_back(one.text);
  return out;
}

Spellings spelled(const Dictionary& d, const std::string& typed, std::size_t limit = 0) {
  std::string error;
  const auto number = parse_typed_number(typed, error);
  EXPECT_TRUE(number) << error;
  return spell(d, *number, limit);
}

TEST(SpellTest, FewestDigitsThenFewestWordsThenByteOrder) {
  const Dictionary d(ClassicKeypad, kWords);
  const Spellings s = spelled(d, "1-800-724-6837");
  EXPECT_EQ(texts(s),
            (std::vector<std::string>{"1-800-PAINTER", "1-800-PAINT-37", "1-800-PAIN-837"}));
  EXPECT_EQ(s.total, 3u);
  EXPECT_EQ(s.best[0].digits, 4);
  EXPECT_EQ(s.best[0].words, 1);

  // Two words before one word and three digits; letters after digits in byte order.
  const Spellings twice = spelled(d, "228 228");
  EXPECT_EQ(twice.total, 15u);
  ASSERT_EQ(twice.best.size(), 15u);
  EXPECT_EQ(twice.best[0].text, "ACT-ACT");
  EXPECT_EQ(twice.best[8].text, "CAT-CAT");
  EXPECT_EQ(twice.best[9].text, "228-ACT");
  EXPECT_EQ(twice.best[12].text, "ACT-228");
  EXPECT_EQ(texts(spelled(d, "228 228", 2)), (std::vector<std::string>{"ACT-ACT", "ACT-BAT"}));
}

TEST(SpellTest, SeparatorsStayWithTheDigitsAndWordsSpanThem) {
  const Dictionary d(ClassicKeypad, kWords);
  struct Case {
    std::string typed, first;
  };
  const Case cases[] = {
      {"(800) 724-6837", "(800)-PAINTER"},
      {"+1 (800) 724.6837", "+1 (800)-PAINTER"},
      {"2-2-8", "ACT"},
      {"1 228 1", "1-ACT-1"},
      {"(228) 1", "ACT-1"},
      {"724683710", "PAINTER-10"},
  };
  for (const Case& c : cases) {
    const Spellings s = spelled(d, c.typed, 1);
    ASSERT_EQ(s.best.size(), 1u) << c.typed;
    EXPECT_EQ(s.best[0].text, c.first) << c.typed;
  }
}

TEST(SpellTest, ZeroAndOneStayDigitsAndNothingFoundIsEmpty) {
  const Dictionary d(ClassicKeypad, kWords + "aaa\n");
  EXPECT_TRUE(spelled(d, "101").best.empty());
  EXPECT_EQ(spelled(d, "1234").total, 0u);
  EXPECT_TRUE(spelled(Dictionary(ClassicKeypad, ""), "2287246837").best.empty());
  EXPECT_EQ(texts(spelled(d, "2220222")),
            (std::vector<std::string>{"AAA-0-AAA", "2220-AAA", "AAA-0222"}));
}

TEST(SpellTest, ManySpellingsAreCountedAndTheBestGivenAtOnce) {
  // Every three digits 2 dial AAA, BBB, ... nine words: 15 digits have millions of spellings.
  std::string list;
  for (char a : {'a', 'b', 'c'})
    for (char b : {'a', 'b', 'c'})
      for (char c : {'a', 'b', 'c'}) list += std::string{a, b, c, '\n'};
  const Dictionary d(ClassicKeypad, list);
  const Spellings s = spelled(d, "222222222222222", 3);
  EXPECT_GT(s.total, 27u * 27 * 27 * 27 * 27);
  EXPECT_EQ(texts(s), (std::vector<std::string>{"AAA-AAA-AAA-AAA-AAA", "AAA-AAA-AAA-AAA-AAB",
                                                "AAA-AAA-AAA-AAA-AAC"}));
}

TEST(SpellTest, NumbersAreOneToFifteenDigitsWithSeparators) {
  std::string error;
  for (const char* bad : {"", "--", "12a", "1234567890123456", "12/3", "1_2"}) {
    EXPECT_FALSE(parse_typed_number(bad, error)) << bad;
    EXPECT_FALSE(error.empty());
  }
  const auto n = parse_typed_number("+1 (800) 72", error);
  ASSERT_TRUE(n);
  EXPECT_EQ(n->digits, "180072");
  EXPECT_EQ(n->gaps, (std::vector<std::string>{"+", " (", "", "", ") ", "", ""}));
}

}  // namespace
}  // namespace ks
