// The program's three 8 x 14 character sets in their stored form, ready to hand to the toolkit:
// byte 0 = glyph height (14), byte 1 = glyph width (8), then 256 glyphs of 14 row bytes in code
// order (top row first, most significant bit = leftmost pixel).
//
// The sets differ only in codes 33 to 126, which carry each set's own type (drawn in
// screens/charsets/*.txt). Codes 224 to 233 carry the program's frame pieces; every other code
// has the standard code-page-437 shape, so boxes, shades and the blank look alike in all three.
//
// Everything here is composed at compile time; the sets have static storage, so their location
// stays valid for the whole run, which is all the toolkit keeps of a registered set.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "screens/charsets/charset_glyphs.hpp"
#include "toolkit/fonts/standard_8x14.hpp"

namespace ks {

// Character set numbers as the program registers and selects them.
inline constexpr int kToolkitSet = 0;  // the toolkit's built-in 8 x 8 set, never registered here
inline constexpr int kPlainSet = 1;
inline constexpr int kItalicSet = 2;
inline constexpr int kBoldSet = 3;

inline constexpr int kGlyphHeight = 14;
inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphCount = 256;
inline constexpr std::size_t kCharacterSetHeaderSize = 2;
inline constexpr std::size_t kCharacterSetSize =
    kCharacterSetHeaderSize + static_cast<std::size_t>(kGlyphCount * kGlyphHeight);  // 3586

using CharacterSet = std::array<std::uint8_t, kCharacterSetSize>;
using GlyphRows = std::array<std::uint8_t, kGlyphHeight>;

// The frame pieces, codes 224 to 233. Frame style 10 is built from them.
inline constexpr std::uint8_t kFrameBand = 224;             // ribbed band, full cell height
inline constexpr std::uint8_t kFrameBandClosedLeft = 225;   // the band closed by a left stroke
inline constexpr std::uint8_t kFrameBandClosedRight = 226;  // the band closed by a right stroke
inline constexpr std::uint8_t kFrameStrokeLeft = 227;       // two-pixel stroke, left edge
inline constexpr std::uint8_t kFrameStrokeRight = 228;      // two-pixel stroke, right edge
inline constexpr std::uint8_t kFrameStrokeLeftBase = 229;   // left stroke on a two-row base
inline constexpr std::uint8_t kFrameStrokeRightBase = 230;  // right stroke on a two-row base
inline constexpr std::uint8_t kFrameBase = 231;             // the two-row base alone
// The title pieces are named by the side their stroke is on: a title sits between them, in a
// gap of the band closed by a stroke on each side (233 left of the title, 232 right of it).
inline constexpr std::uint8_t kFrameTitleLeft = 232;   // as 225, drawn just right of a title
inline constexpr std::uint8_t kFrameTitleRight = 233;  // as 226, drawn just left of a title
inline constexpr int kFirstFramePiece = kFrameBand;
inline constexpr int kLastFramePiece = kFrameTitleRight;

// Row bytes of the frame pieces 224 to 233, in code order.
inline constexpr std::array<GlyphRows, kLastFramePiece - kFirstFramePiece + 1> kFramePieces = {{
    // 224: full rows 0-1, 4, 6, 8 and 11-13
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF},
    {0xFF, 0xFF, 0xC0, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0, 0xC0, 0xFF, 0xFF, 0xFF},  // 225
    {0xFF, 0xFF, 0x03, 0x03, 0xFF, 0x03, 0xFF, 0x03, 0xFF, 0x03, 0x03, 0xFF, 0xFF, 0xFF},  // 226
    {0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0},  // 227
    {0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03},  // 228
    {0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xFF, 0xFF},  // 229
    {0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0xFF, 0xFF},  // 230
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF},  // 231
    {0xFF, 0xFF, 0xC0, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0, 0xC0, 0xFF, 0xFF, 0xFF},  // 232
    {0xFF, 0xFF, 0x03, 0x03, 0xFF, 0x03, 0xFF, 0x03, 0xFF, 0x03, 0x03, 0xFF, 0xFF, 0xFF},  // 233
}};

namespace detail {

static_assert(tk::fonts::kStandard8x14.size() ==
              static_cast<std::size_t>(kGlyphCount * kGlyphHeight));
static_assert(glyphs::kRows == kGlyphHeight);

// A whole set: the header, then every glyph from the standard shapes, the set's own type over
// codes 33 to 126 and the frame pieces over 224 to 233.
constexpr CharacterSet compose_character_set(
    const std::array<std::uint8_t, glyphs::kCount * glyphs::kRows>& own) {
  CharacterSet set{};
  set[0] = kGlyphHeight;
  set[1] = kGlyphWidth;
  for (std::size_t i = 0; i < tk::fonts::kStandard8x14.size(); ++i)
    set[kCharacterSetHeaderSize + i] = tk::fonts::kStandard8x14[i];
  const std::size_t own_start =
      kCharacterSetHeaderSize + static_cast<std::size_t>(glyphs::kFirstCode * kGlyphHeight);
  for (std::size_t i = 0; i < own.size(); ++i) set[own_start + i] = own[i];
  for (std::size_t piece = 0; piece < kFramePieces.size(); ++piece)
    for (std::size_t row = 0; row < kGlyphHeight; ++row)
      set[kCharacterSetHeaderSize + (kFirstFramePiece + piece) * kGlyphHeight + row] =
          kFramePieces[piece][row];
  return set;
}

}  // namespace detail

inline constexpr CharacterSet PlainCharacterSet =
    detail::compose_character_set(glyphs::kPlainGlyphs);
inline constexpr CharacterSet ItalicCharacterSet =
    detail::compose_character_set(glyphs::kItalicGlyphs);
inline constexpr CharacterSet BoldCharacterSet = detail::compose_character_set(glyphs::kBoldGlyphs);

// The 256 glyphs of a set, as the toolkit takes them (after the two header bytes).
constexpr const std::uint8_t* glyph_data(const CharacterSet& set) {
  return set.data() + kCharacterSetHeaderSize;
}

// The 14 row bytes of one code of a set.
constexpr GlyphRows glyph_rows(const CharacterSet& set, std::uint8_t code) {
  GlyphRows rows{};
  const std::size_t start = kCharacterSetHeaderSize + static_cast<std::size_t>(code) * kGlyphHeight;
  for (std::size_t row = 0; row < rows.size(); ++row) rows[row] = set[start + row];
  return rows;
}

}  // namespace ks
