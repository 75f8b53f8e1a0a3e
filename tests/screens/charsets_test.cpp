// Checks the program's three character sets: the bytes that are fixed (header, telling 'A', frame
// pieces, the standard shapes everywhere else), that the committed header matches the glyph
// pictures, and the rules each type keeps (rows of capitals, x-height, descenders, stroke weight,
// slant), so that an edited letter that breaks its type is caught.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "screens/charsets/character_sets.hpp"
#include "toolkit/fonts/standard_8x14.hpp"

namespace {

using ks::CharacterSet;
using ks::GlyphRows;

// What a type promises about where its glyphs sit.
struct Type {
  const char* name;
  const CharacterSet* set;
  const char* source;  // picture file in screens/charsets
  int cap_top;         // first row of the capitals and ascenders
  int base_line;       // last row of the capitals
  int x_top;           // first row of the x-height letters
};

const std::array<Type, 3> kTypes = {{
    {"plain", &ks::PlainCharacterSet, "plain.txt", 1, 11, 5},
    {"italic", &ks::ItalicCharacterSet, "italic.txt", 2, 10, 5},
    {"bold", &ks::BoldCharacterSet, "bold.txt", 2, 10, 5},
}};

bool pixel(const GlyphRows& rows, int row, int column) {
  if (row < 0 || row >= ks::kGlyphHeight || column < 0 || column >= ks::kGlyphWidth) return false;
  return (rows[static_cast<std::size_t>(row)] >> (7 - column)) & 1;
}
int first_row(const GlyphRows& rows) {
  for (int r = 0; r < ks::kGlyphHeight; ++r)
    if (rows[static_cast<std::size_t>(r)]) return r;
  return -1;
}
int last_row(const GlyphRows& rows) {
  for (int r = ks::kGlyphHeight - 1; r >= 0; --r)
    if (rows[static_cast<std::size_t>(r)]) return r;
  return -1;
}
// Whether the glyph has a solid block of w x h pixels anywhere.
bool has_block(const GlyphRows& rows, int w, int h) {
  for (int r = 0; r + h <= ks::kGlyphHeight; ++r)
    for (int c = 0; c + w <= ks::kGlyphWidth; ++c) {
      bool solid = true;
      for (int dr = 0; dr < h && solid; ++dr)
        for (int dc = 0; dc < w && solid; ++dc) solid = pixel(rows, r + dr, c + dc);
      if (solid) return true;
    }
  return false;
}
std::string describe(char ch) {
  return std::string("'") + ch + "'";
}

const std::string kCapitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::string kDigits = "0123456789";
const std::string kXHeight = "acemnorsuvwxz";
const std::string kAscenders = "bdhkl";
const std::string kDescenders = "gjpqy";

TEST(CharacterSets, HeaderGivesHeightAndWidth) {
  for (const Type& type : kTypes) {
    SCOPED_TRACE(type.name);
    EXPECT_EQ(type.set->size(), 3586u);
    EXPECT_EQ((*type.set)[0], 14);
    EXPECT_EQ((*type.set)[1], 8);
    EXPECT_EQ(ks::glyph_data(*type.set), type.set->data() + 2);
  }
}

TEST(CharacterSets, NumbersAreThoseTheProgramRegisters) {
  EXPECT_EQ(ks::kToolkitSet, 0);
  EXPECT_EQ(ks::kPlainSet, 1);
  EXPECT_EQ(ks::kItalicSet, 2);
  EXPECT_EQ(ks::kBoldSet, 3);
}

TEST(CharacterSets, TellingAIsExact) {
  const std::array<GlyphRows, 3> expected = {{
      {0x00, 0x18, 0x24, 0x42, 0x81, 0x81, 0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x00, 0x00},
      {0x00, 0x00, 0x04, 0x0E, 0x1B, 0x63, 0x63, 0x7F, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00},
      {0x00, 0x00, 0x18, 0x3C, 0x6E, 0xC7, 0x87, 0xFF, 0x87, 0x87, 0x87, 0x00, 0x00, 0x00},
  }};
  for (std::size_t i = 0; i < kTypes.size(); ++i) {
    SCOPED_TRACE(kTypes[i].name);
    EXPECT_EQ(ks::glyph_rows(*kTypes[i].set, 'A'), expected[i]);
  }
}

TEST(CharacterSets, FramePiecesAreExact) {
  // Built row by row from their description, not copied from the header.
  constexpr GlyphRows kBandRows = {1, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1};
  auto band = [&](std::uint8_t closing) {
    GlyphRows rows{};
    for (std::size_t r = 0; r < rows.size(); ++r) rows[r] = kBandRows[r] ? 0xFF : closing;
    return rows;
  };
  auto stroke = [](std::uint8_t bits, std::uint8_t base) {
    GlyphRows rows{};
    for (std::size_t r = 0; r < rows.size(); ++r) rows[r] = r >= 12 ? base : bits;
    return rows;
  };
  const std::array<GlyphRows, 10> expected = {
      band(0x00),         band(0xC0),         band(0x03),         stroke(0xC0, 0xC0),
      stroke(0x03, 0x03), stroke(0xC0, 0xFF), stroke(0x03, 0xFF), stroke(0x00, 0xFF),
      band(0xC0),         band(0x03),
  };
  for (const Type& type : kTypes) {
    SCOPED_TRACE(type.name);
    for (int code = 224; code <= 233; ++code) {
      SCOPED_TRACE(code);
      EXPECT_EQ(ks::glyph_rows(*type.set, static_cast<std::uint8_t>(code)),
                expected[static_cast<std::size_t>(code - 224)]);
    }
  }
}

TEST(CharacterSets, OutsideTheirTypeTheSetsAreTheStandardShapes) {
  for (int code = 0; code < 256; ++code) {
    if (code >= 33 && code <= 126) continue;
    SCOPED_TRACE(code);
    const GlyphRows plain = ks::glyph_rows(ks::PlainCharacterSet, static_cast<std::uint8_t>(code));
    EXPECT_EQ(ks::glyph_rows(ks::ItalicCharacterSet, static_cast<std::uint8_t>(code)), plain);
    EXPECT_EQ(ks::glyph_rows(ks::BoldCharacterSet, static_cast<std::uint8_t>(code)), plain);
    if (code >= 224 && code <= 233) continue;
    GlyphRows standard{};
    std::copy_n(tk::fonts::kStandard8x14.begin() + code * 14, 14, standard.begin());
    EXPECT_EQ(plain, standard);
  }
  EXPECT_EQ(ks::glyph_rows(ks::PlainCharacterSet, ' '), GlyphRows{});
}

TEST(CharacterSets, NoGlyphIsSharedBetweenTypes) {
  for (int code = 33; code <= 126; ++code) {
    SCOPED_TRACE(describe(static_cast<char>(code)));
    const auto c = static_cast<std::uint8_t>(code);
    const GlyphRows plain = ks::glyph_rows(ks::PlainCharacterSet, c);
    const GlyphRows italic = ks::glyph_rows(ks::ItalicCharacterSet, c);
    const GlyphRows bold = ks::glyph_rows(ks::BoldCharacterSet, c);
    EXPECT_NE(plain, italic);
    EXPECT_NE(plain, bold);
    EXPECT_NE(italic, bold);
    EXPECT_NE(plain, GlyphRows{});
    EXPECT_NE(italic, GlyphRows{});
    EXPECT_NE(bold, GlyphRows{});
  }
}

// The header is generated from the pictures; a picture edited without regenerating shows here.
TEST(CharacterSets, MatchTheirPictures) {
  for (const Type& type : kTypes) {
    SCOPED_TRACE(type.name);
    std::ifstream in(std::string(KEYPADSPELL_CHARSETS_DIR) + "/" + type.source);
    ASSERT_TRUE(in) << "cannot open " << type.source;
    std::string line;
    int glyphs = 0;
    while (std::getline(in, line)) {
      if (line.rfind("code ", 0) != 0) continue;
      std::istringstream header(line.substr(5));
      int code = 0;
      header >> code;
      ASSERT_EQ(code, 33 + glyphs) << line;
      GlyphRows rows{};
      for (auto& row : rows) {
        ASSERT_TRUE(std::getline(in, line));
        ASSERT_EQ(line.size(), 8u) << line;
        for (char ch : line) row = static_cast<std::uint8_t>(row << 1 | (ch == '#'));
      }
      EXPECT_EQ(ks::glyph_rows(*type.set, static_cast<std::uint8_t>(code)), rows)
          << describe(static_cast<char>(code))
          << ": run python3 tools/charsets_to_cpp.py after changing a picture";
      ++glyphs;
    }
    EXPECT_EQ(glyphs, 94);
  }
}

TEST(CharacterSets, GlyphsKeepTheirTypesRows) {
  for (const Type& type : kTypes) {
    SCOPED_TRACE(type.name);
    auto rows = [&](char ch) { return ks::glyph_rows(*type.set, static_cast<std::uint8_t>(ch)); };
    for (char ch : kCapitals + kDigits) {
      SCOPED_TRACE(describe(ch));
      EXPECT_EQ(first_row(rows(ch)), type.cap_top);
      EXPECT_EQ(last_row(rows(ch)), type.base_line);
    }
    for (char ch : kXHeight) {
      SCOPED_TRACE(describe(ch));
      EXPECT_EQ(first_row(rows(ch)), type.x_top);
      EXPECT_EQ(last_row(rows(ch)), type.base_line);
    }
    for (char ch : kAscenders) {
      SCOPED_TRACE(describe(ch));
      EXPECT_EQ(first_row(rows(ch)), type.cap_top);
      EXPECT_EQ(last_row(rows(ch)), type.base_line);
    }
    for (char ch : kDescenders + ",;") {
      SCOPED_TRACE(describe(ch));
      EXPECT_GT(last_row(rows(ch)), type.base_line);
    }
    // Row 0 stays clear everywhere, so that text on adjacent rows never touches.
    for (int code = 33; code <= 126; ++code) {
      SCOPED_TRACE(describe(static_cast<char>(code)));
      EXPECT_GE(first_row(rows(static_cast<char>(code))), 1);
    }
  }
}

TEST(CharacterSets, StrokesHaveTheirTypesWeight) {
  for (char ch : kCapitals + kDigits + "abcdefghijklmnopqrstuvwxyz") {
    SCOPED_TRACE(describe(ch));
    const auto c = static_cast<std::uint8_t>(ch);
    // Plain strokes are one pixel: no two of them side by side over two rows.
    EXPECT_FALSE(has_block(ks::glyph_rows(ks::PlainCharacterSet, c), 2, 2)) << "plain";
    // Italic strokes are two pixels, never three.
    EXPECT_TRUE(has_block(ks::glyph_rows(ks::ItalicCharacterSet, c), 2, 2)) << "italic";
    EXPECT_FALSE(has_block(ks::glyph_rows(ks::ItalicCharacterSet, c), 3, 3)) << "italic";
  }
  // Bold main stems are three pixels wide.
  for (char ch : kCapitals + kDigits + "abdhklmnpqru") {
    SCOPED_TRACE(describe(ch));
    EXPECT_TRUE(
        has_block(ks::glyph_rows(ks::BoldCharacterSet, static_cast<std::uint8_t>(ch)), 3, 3));
  }
}

TEST(CharacterSets, ItalicLeansRight) {
  // Mean column of the set pixels in rows first..last.
  auto centre = [](const GlyphRows& rows, int first, int last) {
    double sum = 0;
    int count = 0;
    for (int r = first; r <= last; ++r)
      for (int c = 0; c < ks::kGlyphWidth; ++c)
        if (pixel(rows, r, c)) sum += c, ++count;
    return count ? sum / count : 0.0;
  };
  // How far the top third of a capital or digit stands right of its bottom third. The italic
  // type leans two pixels over the cap height (the wide M, N and W one), so it must stand at
  // least half a pixel further than the upright bold type, which has the same rows.
  auto lean = [&](const CharacterSet& set, char ch) {
    const GlyphRows rows = ks::glyph_rows(set, static_cast<std::uint8_t>(ch));
    return centre(rows, 2, 4) - centre(rows, 8, 10);
  };
  for (char ch : kCapitals + kDigits) {
    SCOPED_TRACE(describe(ch));
    EXPECT_GE(lean(ks::ItalicCharacterSet, ch) - lean(ks::BoldCharacterSet, ch), 0.5);
  }
}

}  // namespace
