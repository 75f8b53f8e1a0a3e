#include <gtest/gtest.h>

#include <set>

#include "pc/cp437.hpp"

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

}  // namespace
