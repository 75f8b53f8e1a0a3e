// The dictionary, the words marked among a conversion's results and the vanity spellings, on
// small word lists whose answers are worked out by hand.

#include "engine/words.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bench/shipped_index.hpp"
#include "engine/dictionary.hpp"
#include "engine/speller.hpp"
#include "engine/typed_number.hpp"

namespace ks {
namespace {

std::vector<std::string> words_of(const Dictionary& d, std::string_view digits) {
  std::vector<std::string> out;
  for (const Dictionary::Word& w : d.dialling(digits)) out.emplace_back(d.letters(w));
  return out;
}

TEST(DictionaryTest, KeepsLettersOnlyWordsOnceEach) {
  const std::string text =
      "apple\nApple\nAPPLE\napple's\ncaf\xC3\xA9\nab\nxyz1\n hat\nhat\r\nHat\nt-shirt\n\n"
      "quiz\nzoom\nbag\nbah\n";
  const Dictionary classic(ClassicKeypad, text);
  EXPECT_EQ(classic.size(), 5u);  // APPLE HAT BAG BAH AB; QUIZ and ZOOM have no keys
  EXPECT_EQ(words_of(classic, "27753"), std::vector<std::string>{"APPLE"});
  EXPECT_EQ(words_of(classic, "224"), (std::vector<std::string>{"BAG", "BAH"}));
  EXPECT_TRUE(classic.contains("HAT"));
  EXPECT_FALSE(classic.contains("QUIZ"));
  EXPECT_TRUE(classic.contains("AB"));  // a list is taken whole, its short words too

  const Dictionary modern(ModernKeypad, text);
  EXPECT_EQ(modern.size(), 7u);
  EXPECT_EQ(words_of(modern, "7849"), std::vector<std::string>{"QUIZ"});
  EXPECT_EQ(words_of(modern, "9666"), std::vector<std::string>{"ZOOM"});

  EXPECT_EQ(Dictionary(ClassicKeypad, "").size(), 0u);
  EXPECT_EQ(words_of(classic, "22"), std::vector<std::string>{"AB"});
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

  // Only regular files of a word list's size: a device or a pipe is refused at once, without
  // reading or waiting, and so is a file past 64 MB.
  EXPECT_FALSE(Dictionary::load(ClassicKeypad, "/dev/zero", error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  const auto fifo = path.string() + ".fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(Dictionary::load(ClassicKeypad, fifo, error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  std::filesystem::remove(fifo);
  std::filesystem::resize_file(path, kMaxListBytes + 1);  // sparse: nothing is written
  EXPECT_FALSE(Dictionary::load(ClassicKeypad, path.string(), error));
  EXPECT_NE(error.find("larger than 64 MB"), std::string::npos) << error;
  std::filesystem::remove(path);
}

// The uses of all the other words of a real list (fifty million), which no number can dial: the
// counts of the small lists below are then shares of a corpus of the usual size.
const std::string kOtherUses = "everythingelseinthelist\t50000000\n";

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

TEST(MarkWordsTest, OnlyCommonWordsThatReadWellNoneExcludedAndALongOneAmongThem) {
  const std::string very_common = "\t10000000\n";
  const Dictionary d(ClassicKeypad,
                     WordLists{kOtherUses + "haircut\t1000\nibis\t6\ncod\t400\nhair" + very_common +
                                   "but" + very_common + "cut" + very_common + "go" + very_common +
                                   "blow" + very_common + "job" + very_common,
                               {},
                               "blowjob\n"});
  struct Case {
    std::string text;
    bool marked;
  };
  const Case cases[] = {
      {"HAIRCUT", true},  {"IBISBUT", false},  // IBIS is rare
      {"CODCUT ", false},                      // common words, but dear ones: no reading
      {"GO     ", false},                      // no long word
      {"GO1HAIR", true},  {"HAIRGO ", true},  {"BLOWJOB", false}, {"BLOW1GO", true},
  };
  std::vector<std::string> texts;
  for (const Case& c : cases) texts.push_back(c.text);
  const std::vector<std::uint8_t> marks = mark_words(d, listing(texts));
  for (std::size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(marks[i] != 0, cases[i].marked) << texts[i];
}

// With the word lists shipped, 4247288 reads as HAIRCUT and nothing else.
TEST(MarkWordsTest, TheShippedWordsMarkHaircutAlone) {
  std::string error;
  const auto d = Dictionary::load(ClassicKeypad,
                                  Dictionary::Files{{KEYPADSPELL_WORD_LISTS "/words"},
                                                    {KEYPADSPELL_WORD_LISTS "/pairs"},
                                                    {KEYPADSPELL_WORD_LISTS "/exclude"}},
                                  error);
  ASSERT_TRUE(d) << error;
  ResultList list;
  number_to_words(ClassicKeypad, make_entry("4247288"), list);
  const std::vector<std::uint8_t> marks = mark_words(*d, list);
  std::vector<std::string> marked;
  for (int i = 1; i <= list.count; ++i)
    if (marks[static_cast<std::size_t>(i - 1)] != 0) marked.emplace_back(list.text(i));
  EXPECT_EQ(marked, std::vector<std::string>{"HAIRCUT"});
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

Spellings spelled(const Dictionary& d, const std::string& typed, std::size_t limit = 0,
                  std::optional<int> keep = std::nullopt) {
  std::string error;
  const auto number = parse_typed_number(typed, error);
  EXPECT_TRUE(number) << error;
  return spell(d, *number, limit, keep ? *keep : default_kept_digits(*number));
}

TEST(DictionaryTest, AFrequencyListGivesEachWordItsCost) {
  const Dictionary d(
      ClassicKeypad,
      WordLists{kOtherUses + "cat\t100000\nbat 1000\nact\t10.5\nACT\t10\ntab\nbag x\n"
                             "hat\t1e3\nbah\t-4\nbag  \t 500 \n",
                {},
                {}});
  auto cost = [&](std::string_view w) { return static_cast<int>(d.find(w)->cost); };
  EXPECT_EQ(d.size(), 5u);  // CAT BAT ACT TAB BAG: a count that is no plain number is no line
  EXPECT_LT(cost("CAT"), cost("BAT"));
  EXPECT_LT(cost("BAT"), cost("ACT"));  // ACT's two counts added: 20.5
  EXPECT_LT(cost("ACT"), cost("TAB"));  // no count in a counted list: less than once
  EXPECT_LT(cost("BAG"), cost("ACT"));
  EXPECT_TRUE(d.find("CAT")->common);
  EXPECT_FALSE(d.find("ACT")->common);

  // Without counts every word is as common as the next, and common enough to be marked.
  const Dictionary plain(ClassicKeypad, "cat\nact\n");
  EXPECT_EQ(plain.find("CAT")->cost, plain.find("ACT")->cost);
  EXPECT_TRUE(plain.find("ACT")->common);
}

TEST(DictionaryTest, ExcludedWordsNever) {
  const Dictionary d(ClassicKeypad, WordLists{"go\ngi\na\nb\nsex\nsexy\nblow\njob\n",
                                              "BLOW JOB\nGO SEX\n", "# comment\nSEX\nblow job\n"});
  EXPECT_TRUE(d.contains("GO"));
  EXPECT_TRUE(d.contains("B"));
  EXPECT_FALSE(d.contains("SEX"));
  EXPECT_TRUE(d.contains("SEXY"));  // only the word itself, not the words it is part of
  const auto id = [&](std::string_view w) { return d.id(*d.find(w)); };
  EXPECT_EQ(d.joint(id("BLOW"), id("JOB")), Dictionary::Joint::Excluded);
  EXPECT_EQ(d.joint(id("JOB"), id("BLOW")), Dictionary::Joint::Plain);
  EXPECT_EQ(d.after(id("BLOW"), id("JOB")), std::nullopt);
}

// A language model's costs replace a list's: a word's own, its link with the word before it
// where it has one, else its back-off; and they go into the index and come back from it.
TEST(DictionaryTest, AModelPricesWordsAndTheLinksBetweenThem) {
  Dictionary d(ModernKeypad, WordLists{"pie\t10\nshop\t10\nrid\t10\nsex\n", "", "sex\n"});
  Dictionary::Model model;
  model.words["PIE"] = {500, 400, 50, 30, true};
  model.words["SHOP"] = {600, 450, 60, 20, true};
  model.words["RID"] = {300, 200, 70, 10, false};
  model.links.push_back({"PIE", "SHOP", 120});
  model.links.push_back({"RID", "SEX", 1});  // an excluded word stays out
  d.apply(model);
  const auto id = [&](std::string_view w) { return d.id(*d.find(w)); };
  EXPECT_EQ(d.after(id("PIE"), id("SHOP")), 120);
  EXPECT_EQ(d.after(id("RID"), id("SHOP")), 10 + 450);
  EXPECT_FALSE(d.find("RID")->common);
  std::string error;
  const Spellings pie = spell(d, *parse_typed_number("743-7467", error), 3);
  ASSERT_FALSE(pie.best.empty());
  EXPECT_EQ(pie.best[0].text, "PIE-SHOP");
  EXPECT_EQ(pie.best[0].score, 500 + 120 + 60);  // opening, link, closing

  const std::string bytes = d.to_index("model");
  const auto mapped = Dictionary::from_index(
      ModernKeypad, std::as_bytes(std::span(bytes.data(), bytes.size())), nullptr, "model", error);
  ASSERT_TRUE(mapped) << error;
  const Spellings again = spell(*mapped, *parse_typed_number("743-7467", error), 0);
  EXPECT_EQ(again.best.size(), spell(d, *parse_typed_number("743-7467", error), 0).best.size());
  EXPECT_EQ(again.best[0].score, pie.best[0].score);
}

// An index gives back the dictionary it was made of, and refuses bytes that are damaged or were
// made for another keypad or from other lists.
TEST(DictionaryTest, AnIndexGivesTheSameSpellingsAndRefusesDamage) {
  const Dictionary made(ModernKeypad, WordLists{kOtherUses + kWords + "quiz\t500\nhot\t900\ndog\n",
                                                "HOT DOG\n", "bag\n"});
  const std::string bytes = made.to_index("lists v1");
  std::string error;
  auto as_bytes = [](const std::string& b) { return std::as_bytes(std::span(b.data(), b.size())); };
  const auto mapped =
      Dictionary::from_index(ModernKeypad, as_bytes(bytes), nullptr, "lists v1", error);
  ASSERT_TRUE(mapped) << error;
  EXPECT_EQ(mapped->size(), made.size());
  for (const char* number : {"1-800-724-6837", "468-364", "7849", "224"}) {
    const Spellings a = spelled(made, number), b = spelled(*mapped, number);
    EXPECT_EQ(texts(a), texts(b)) << number;
    EXPECT_EQ(a.total, b.total) << number;
  }
  EXPECT_FALSE(Dictionary::from_index(ClassicKeypad, as_bytes(bytes), nullptr, "lists v1", error));
  EXPECT_NE(error.find("modern keypad"), std::string::npos) << error;
  EXPECT_FALSE(Dictionary::from_index(ModernKeypad, as_bytes(bytes), nullptr, "lists v2", error));
  EXPECT_NE(error.find("other word lists"), std::string::npos) << error;
  for (const std::size_t at :
       {std::size_t{0}, std::size_t{100}, bytes.size() / 2, bytes.size() - 1}) {
    std::string damaged = bytes;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
    EXPECT_FALSE(
        Dictionary::from_index(ModernKeypad, as_bytes(damaged), nullptr, "lists v1", error))
        << at;
    EXPECT_NE(error.find("damaged"), std::string::npos) << at << ": " << error;
  }
  for (const std::size_t size : {std::size_t{0}, std::size_t{79}, bytes.size() - 8})
    EXPECT_FALSE(Dictionary::from_index(ModernKeypad, as_bytes(bytes.substr(0, size)), nullptr,
                                        "lists v1", error))
        << size;
}

// Checked for its structure only, as the program checks the index it ships: the same spellings;
// damage to the header, the source or the sums refused at once; a word whose letters no longer
// dial its number refused when a look-up reads it.
TEST(DictionaryTest, AnIndexCheckedForItsStructureRefusesTheWordsItReadsDamaged) {
  // Enough words that those spelled are pages away from what is checked on loading.
  std::string words = kWords;
  for (char a = 'b'; a <= 'y'; ++a)
    for (char b = 'b'; b <= 'y'; ++b)
      for (char c : {'k', 'm', 'x', 'w'}) words += std::string{a, b, c} + "ol\n";
  words += "quiz\n";
  const Dictionary made(ModernKeypad, WordLists{words, "", ""});
  const std::string bytes = made.to_index("lists v1");
  auto as_bytes = [](const std::string& b) { return std::as_bytes(std::span(b.data(), b.size())); };
  constexpr auto kStructure = Dictionary::Check::Structure;
  std::string error;
  const auto read =
      Dictionary::from_index(ModernKeypad, as_bytes(bytes), nullptr, "lists v1", error, kStructure);
  ASSERT_TRUE(read) << error;
  for (const char* number : {"4247288", "7849", "224"})
    EXPECT_EQ(texts(spelled(made, number)), texts(spelled(*read, number))) << number;
  for (const std::size_t at : {std::size_t{0}, std::size_t{90}, bytes.size() - 1}) {
    std::string damaged = bytes;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
    EXPECT_FALSE(Dictionary::from_index(ModernKeypad, as_bytes(damaged), nullptr, "lists v1", error,
                                        kStructure))
        << at;
  }
  std::string misspelled = bytes;
  const std::size_t quiz = misspelled.find("QUIZ");
  ASSERT_GT(quiz, 8192u);
  misspelled[quiz + 2] = 'J';  // QUJZ dials 7859, not 7849
  const auto damaged = Dictionary::from_index(ModernKeypad, as_bytes(misspelled), nullptr,
                                              "lists v1", error, kStructure);
  ASSERT_TRUE(damaged) << error;
  EXPECT_THROW(spelled(*damaged, "7849"), Dictionary::IndexDamaged);
  EXPECT_EQ(texts(spelled(*damaged, "224")), texts(spelled(made, "224")));
}

// Each case: a small word list with counts, a number, and the first spellings in order.
struct RankCase {
  const char* what;
  std::string words, pairs, exclude;
  std::string number;
  std::vector<std::string> first;
  std::optional<int> keep = std::nullopt;
};

TEST(SpellTest, TheSpellingAPersonWouldPickComesFirst) {
  const RankCase cases[] = {
      {"common beats rare",
       "cat\t100000\nbat\t1000\nact\t10\n",
       "",
       "",
       "228",
       {"CAT", "BAT", "ACT"}},
      {"alike words by the alphabet", "cat\nbat\nact\n", "", "", "228", {"ACT", "BAT", "CAT"}},
      {"one long word beats two",
       "haircut\t100000\nhair\t100000\ncut\t100000\n",
       "",
       "",
       "4247288",
       {"HAIRCUT", "HAIR-CUT"}},
      {"a digit left over beats a rare word",
       "paint\t100000\npaintes\t1\n",
       "",
       "",
       "7246837",
       {"PAINT-37", "PAINTES"}},
      {"two words said together",
       "got\t1000\nhot\t1000\ndog\t1000\n",
       "HOT DOG\n",
       "",
       "468364",
       {"HOT-DOG", "GOT-DOG"}},
      {"the area code is kept",
       "painter\t1000\ntom\t100000\n",
       "",
       "",
       "1-866-724-6837",
       {"1-866-PAINTER"}},
      {"--keep=0 spells it all",
       "painter\t1000\ntom\t100000\n",
       "",
       "",
       "1-866-724-6837",
       {"1-TOM-PAINTER", "1-866-PAINTER"},
       0},
      {"a two-letter word inside a phrase",
       "my\t100000\napple\t10000\n",
       "",
       "",
       "692-7753",
       {"MY-APPLE", "69-APPLE"}},
      {"an excluded word, and two that together are one",
       "kkk\t100000\nlll\t10\nblow\t1000\n"
       "job\t1000\n",
       "",
       "KKK\nblowjob\n",
       "555-2569-562",
       {"555-BLOW-562", "555-2569-JOB", "LLL-BLOW-562"},
       0},
  };
  for (const RankCase& c : cases) {
    const Dictionary d(ModernKeypad, WordLists{kOtherUses + c.words, c.pairs, c.exclude});
    const Spellings s = spelled(d, c.number, c.first.size(), c.keep);
    EXPECT_EQ(texts(s), c.first) << c.what;
    for (std::size_t i = 1; i < s.best.size(); ++i)
      EXPECT_LE(s.best[i - 1].score, s.best[i].score) << c.what;
    for (const Spelling& one : spelled(d, c.number, 0, c.keep).best) {
      EXPECT_EQ(one.text.find("KKK"), std::string::npos) << one.text;
      EXPECT_EQ(one.text.find("BLOW-JOB"), std::string::npos) << one.text;
    }
  }
}

TEST(SpellTest, AShortWordNeedsALongOneAndNoneIsFoundWithoutWords) {
  const Dictionary d(ModernKeypad, WordLists{kOtherUses + "my\t100000\ngo\t100000\n", {}, {}});
  EXPECT_EQ(spelled(d, "69").total, 0u);
  EXPECT_TRUE(spelled(d, "46-69").best.empty());
  const Dictionary none(ModernKeypad, "");
  EXPECT_TRUE(spelled(none, "2287246837").best.empty());
  EXPECT_TRUE(spelled(Dictionary(ModernKeypad, "aaa\n"), "101").best.empty());
}

TEST(SpellTest, KeptDigitsKeepTheirPunctuationAndWordsSpanSeparators) {
  const Dictionary d(ClassicKeypad, "painter\nact\nape\n");
  struct Case {
    std::string typed, first;
    std::optional<int> keep = std::nullopt;
  };
  const Case cases[] = {
      {"1-800-724-6837", "1-800-PAINTER"},
      {"(800) 724-6837", "(800) PAINTER"},
      {"1 (800) 724-6837", "1 (800) PAINTER"},
      {"+1 800 724 6837", "+1 800 PAINTER"},
      {"18007246837", "1-800-PAINTER"},  // in the shape people write it
      {"724-6837", "PAINTER"},
      {"2-2-8", "ACT"},
      {"1 228 1", "1-ACT-1"},
      {"724683710", "PAINTER-10"},
      {"(228) 1", "ACT-1"},
      {"228-724-6837", "228-PAINTER"},
      {"228-724-6837", "ACT-PAINTER", 0},
      // The parenthesis whose partner went into a word goes too.
      {"(212) 736-5000", "21-APE-6-5000", 0},
  };
  for (const Case& c : cases) {
    const Spellings s = spelled(d, c.typed, 1, c.keep);
    ASSERT_EQ(s.best.size(), 1u) << c.typed;
    EXPECT_EQ(s.best[0].text, c.first) << c.typed;
  }
}

TEST(SpellTest, EverySpellingIsCountedAndTheBestGivenAtOnce) {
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
  // All of them, for a number with few: as many as counted, each once, cheapest first.
  const Dictionary small(ClassicKeypad, kWords);
  const Spellings all = spelled(small, "228 228");
  EXPECT_EQ(all.best.size(), all.total);
  EXPECT_EQ(all.total, 15u);
  const std::vector<std::string> listed = texts(all);
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()).size(), listed.size());
}

TEST(SpellTest, EverySpellingDialsItsNumberBack) {
  const Dictionary d(ModernKeypad, kWords + "quiz\nzap\n");
  for (const char* typed : {"1-800-724-6837", "(228) 424-7288", "7849-927", "228228"}) {
    std::string error;
    const auto number = parse_typed_number(typed, error);
    for (const Spelling& s : spelled(d, typed).best) {
      const auto back = number_of_spelling(ModernKeypad, s.text, error);
      ASSERT_TRUE(back) << s.text << ": " << error;
      std::string digits;
      for (char c : *back)
        if (c >= '0' && c <= '9') digits += c;
      EXPECT_EQ(digits, number->digits) << s.text;
    }
  }
  std::string error;
  EXPECT_EQ(number_of_spelling(ModernKeypad, "1-800-PAINTER", error), "1-800-724-6837");
  EXPECT_EQ(number_of_spelling(ModernKeypad, "(212) GOT-JUNK", error), "(212) 468-5865");
  EXPECT_EQ(number_of_spelling(ClassicKeypad, "1-800-QUIT-NOW", error), "1-800-Q84-8669");
  EXPECT_EQ(number_of_spelling(ModernKeypad, "1-800-CONTACTS", error), "1-800-26682287");
  EXPECT_FALSE(number_of_spelling(ModernKeypad, "1-800-PAINTER/2", error));
  EXPECT_NE(error.find("'/'"), std::string::npos);
  EXPECT_FALSE(number_of_spelling(ModernKeypad, "1-800-PAINTERS-9999", error));
  EXPECT_NE(error.find("16 digits and letters"), std::string::npos);
}

// A thread spells number after number into the same room: each answer as a fresh one would be,
// however many spellings, or none, and however long, the number before it had.
TEST(SpellTest, SpellingIntoTheSameRoomGivesWhatAFreshSpellingGives) {
  const std::optional<Dictionary> d = bench::shipped_index(KEYPADSPELL_WORD_LISTS);
  std::string error;
  Spellings room;
  for (const char* typed : {"234567892345678", "4247288", "69", "1 (800) 356-9377", "(21) 73",
                            "7777777777", "(212) 736-5000", "228"})
    for (const std::size_t limit : {std::size_t{20}, std::size_t{3}}) {
      const auto number = parse_typed_number(typed, error);
      ASSERT_TRUE(number) << typed;
      const int keep = default_kept_digits(*number);
      spell(*d, *number, limit, keep, room);
      const Spellings fresh = spell(*d, *number, limit, keep);
      EXPECT_EQ(room.total, fresh.total) << typed;
      ASSERT_EQ(room.best.size(), fresh.best.size()) << typed;
      for (std::size_t i = 0; i < fresh.best.size(); ++i) {
        EXPECT_EQ(room.best[i].text, fresh.best[i].text) << typed << " #" << i;
        EXPECT_EQ(room.best[i].score, fresh.best[i].score) << typed << " #" << i;
      }
    }
}

// A parenthesis whose partner went into a word goes; those that still pair stay.
TEST(SpellTest, OnlyTheParenthesesThatPairAreLeft) {
  const std::pair<const char*, const char*> cases[] = {
      {"(21-APE-6-5000", "21-APE-6-5000"},
      {"1 (800) FLOWERS", "1 (800) FLOWERS"},
      {"CAT)-(DOG", "CAT-DOG"},
      {"((2)", "(2)"},
      {"(2))(", "(2)"},
      {"((A)(B)", "(A)(B)"},
      {"", ""},
      {")(", ""},
  };
  for (const auto& [text, left] : cases)
    EXPECT_EQ(without_unmatched_parentheses(text), left) << text;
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
