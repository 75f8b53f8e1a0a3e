#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "pc/cp437.hpp"
#include "pc/message.hpp"

namespace {

using pc::cp437_from_unicode;
using pc::cp437_to_unicode;

TEST(Cp437, PinnedCharacters) {
  struct Case {
    std::uint8_t byte;
    char32_t unicode;
  };
  const Case cases[] = {
      {0x01, U'☺'}, {0x07, U'•'}, {0x1B, U'←'}, {0x41, U'A'},      {0x7F, U'⌂'}, {0x80, U'Ç'},
      {0x82, U'é'}, {0x9B, U'¢'}, {0x9D, U'¥'}, {0xAF, U'»'},      {0xB0, U'░'}, {0xB3, U'│'},
      {0xBA, U'║'}, {0xBB, U'╗'}, {0xBC, U'╝'}, {0xBF, U'┐'},      {0xC0, U'└'}, {0xC4, U'─'},
      {0xC8, U'╚'}, {0xC9, U'╔'}, {0xCD, U'═'}, {0xD9, U'┘'},      {0xDA, U'┌'}, {0xDB, U'█'},
      {0xE1, U'ß'}, {0xE3, U'π'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437_to_unicode(c.byte), c.unicode) << int{c.byte};
    EXPECT_EQ(cp437_from_unicode(c.unicode), c.byte) << int{c.byte};
  }
}

TEST(Cp437, EveryByteRoundTripsThroughItsOwnCharacter) {
  std::set<char32_t> seen;
  EXPECT_EQ(cp437_to_unicode(0), U'\0');
  for (int b = 1; b < 256; ++b) {
    const char32_t c = cp437_to_unicode(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(seen.insert(c).second) << "byte " << b << " shares its character";
    EXPECT_EQ(cp437_from_unicode(c), b) << "byte " << b;
  }
}

TEST(Cp437, CharactersWithoutACode) {
  for (char32_t c : {U'\0', U'\t', U'\n', U'\x1F', U'\x7F', U'€', U'ø', U'\uFFFD'}) {
    EXPECT_FALSE(cp437_from_unicode(c)) << static_cast<std::uint32_t>(c);
  }
}

TEST(Cp437, Utf8BothWays) {
  std::string s;
  for (char32_t c : {U'A', U'é', U'─', U'😀'}) pc::append_utf8(s, c);
  EXPECT_EQ(s, "A\xC3\xA9\xE2\x94\x80\xF0\x9F\x98\x80");
  EXPECT_EQ(pc::decode_utf8(s), U"Aé─😀");
  // A lone continuation byte, a cut sequence and an overlong form each give one replacement.
  EXPECT_EQ(pc::decode_utf8("a\x80z\xE2\x94 \xC0\xAF!"), U"a\uFFFDz\uFFFD \uFFFD!");
}

// The one strict decoder: every malformed form is refused, whole valid text is given back.
TEST(Cp437, StrictUtf8RefusesEveryMalformedForm) {
  const char* bad[] = {
      "\xC1\x81",          // overlong 'A' (--to-number gave 22 for it)
      "\xC0\x80",          // overlong NUL
      "\xE0\x80\xAF",      // overlong '/'
      "\xF0\x82\x82\xAC",  // overlong euro sign
      "\xED\xA0\x80",      // a high surrogate
      "\xED\xBF\xBF",      // a low surrogate
      "\xF4\x90\x80\x80",  // past U+10FFFF
      "\xF8\x88\x80\x80\x80",
      "\xFF",
      "\x80",
      "\xE2\x82",
      "a\xC3",
  };
  for (const char* b : bad) EXPECT_FALSE(pc::decode_utf8_strict(b)) << b;
  EXPECT_EQ(pc::decode_utf8_strict("caf\xC3\xA9 \xEF\xBF\xBD\xF4\x8F\xBF\xBF"),
            U"café \uFFFD\U0010FFFF");
  EXPECT_EQ(pc::decode_utf8_strict(""), U"");
}

TEST(Cp437, MessagesQuoteInputEscapedAndShort) {
  struct Case {
    std::string input, shown;
  };
  const Case cases[] = {
      {"plain text", "plain text"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"tab\there\x7F", "tab\\x09here\\x7F"},
      {"\xC2\x85", "\\xC2\\x85"},  // a C1 control, both of its bytes
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"\xC3", "\\xC3"},
      {"\xC1\x81!", "\\xC1\\x81!"},
      {std::string(41, 'x'), std::string(40, 'x') + "..."},
      {std::string(40, 'x'), std::string(40, 'x')},
      {std::string(20, '\xFF') + std::string(30, 'y'),
       [] {
         std::string s;
         for (int i = 0; i < 20; ++i) s += "\\xFF";
         return s + std::string(20, 'y') + "...";
       }()},
  };
  for (const Case& c : cases) {
    const std::string shown = pc::escaped_for_message(c.input);
    EXPECT_EQ(shown, c.shown);
    EXPECT_TRUE(pc::decode_utf8_strict(shown)) << shown;
  }
}

// Text coming in: refused with the reason where a person can be told, dropped where a key was
// typed; the same text either way when every character has its byte.
TEST(Cp437, Utf8ComesInByItsPolicy) {
  struct Case {
    std::string input;
    std::optional<std::string> refused;  // nothing: refused
    std::string dropped;
    std::string error;
  };
  const Case cases[] = {
      {"CAF\xC3\xA9 7", "CAF\x82 7", "CAF\x82 7", ""},
      {"", "", "", ""},
      {"a\xE2\x82\xAC"
       "b",
       std::nullopt, "ab", "'\xE2\x82\xAC' is not a character of code page 437"},
      {"a\xEF\xBF\xBD", std::nullopt, "a", "'\xEF\xBF\xBD' is not a character of code page 437"},
      {"a\xFF"
       "b",
       std::nullopt, "ab", "'a\\xFFb' is not valid UTF-8"},
      {"\x01", std::nullopt, "", "'\\x01' is not a character of code page 437"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(pc::utf8_to_cp437(c.input, pc::Unmapped::refuse, error), c.refused) << c.input;
    EXPECT_EQ(error, c.error) << c.input;
    EXPECT_EQ(pc::utf8_to_cp437(c.input, pc::Unmapped::drop, error), c.dropped) << c.input;
  }
}

TEST(Message, OneLineWithTheProgramsName) {
  std::ostringstream out;
  pc::message(out, "--spell: " + pc::quoted("x\ty"));
  EXPECT_EQ(out.str(), "keypadspell: --spell: 'x\\x09y'\n");
}

}  // namespace
