#include "pc/cp437.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace pc {
namespace {

// The glyphs of the IBM PC's character ROM as Unicode characters. Codes 0x20 to 0x7E are ASCII.
constexpr std::array<char32_t, 256> kToUnicode = [] {
  std::array<char32_t, 256> t{};
  constexpr char32_t low[32] = {
      0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
      0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
      0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
      0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
  };
  constexpr char32_t high[128] = {
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
      0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
      0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
      0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
      0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
      0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
      0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
      0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
      0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
      0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
      0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
      0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
      0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
      0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
      0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
      0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
  };
  for (int i = 0; i < 32; ++i) t[i] = low[i];
  for (int i = 0x20; i < 0x7F; ++i) t[i] = static_cast<char32_t>(i);
  t[0x7F] = 0x2302;
  for (int i = 0; i < 128; ++i) t[0x80 + i] = high[i];
  return t;
}();

using Pair = std::pair<char32_t, std::uint8_t>;

// Characters that people type for a code page 437 glyph that Unicode also has under another
// number: Greek beta for the sharp s, Greek mu for the micro sign, the ohm sign for omega.
constexpr Pair kAlternates[] = {{0x03B2, 0xE1}, {0x03BC, 0xE6}, {0x2126, 0xEA}};

// Every non-ASCII character with a code, sorted by character for a binary search.
constexpr auto kFromUnicode = [] {
  constexpr std::size_t n = 32 + 1 + 128 + std::size(kAlternates) - 1;  // byte 0 has none
  std::array<Pair, n> t{};
  std::size_t k = 0;
  for (int i = 1; i < 32; ++i) t[k++] = {kToUnicode[i], static_cast<std::uint8_t>(i)};
  t[k++] = {kToUnicode[0x7F], 0x7F};
  for (int i = 0x80; i < 0x100; ++i) t[k++] = {kToUnicode[i], static_cast<std::uint8_t>(i)};
  for (const Pair& p : kAlternates) t[k++] = p;
  std::sort(t.begin(), t.end());
  return t;
}();

}  // namespace

char32_t cp437_to_unicode(std::uint8_t byte) {
  return kToUnicode[byte];
}

std::optional<std::uint8_t> cp437_from_unicode(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<std::uint8_t>(c);
  const auto it = std::lower_bound(kFromUnicode.begin(), kFromUnicode.end(), Pair{c, 0});
  if (it != kFromUnicode.end() && it->first == c) return it->second;
  return std::nullopt;
}

void append_utf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void append_cp437_as_utf8(std::string& out, std::uint8_t byte) {
  append_utf8(out, cp437_to_unicode(byte));
}

std::string cp437_to_utf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (const char c : cp437) append_cp437_as_utf8(out, static_cast<std::uint8_t>(c));
  return out;
}

std::optional<char32_t> next_utf8(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t extra = 0;
  char32_t c = 0, minimum = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, c = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, c = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, c = lead & 0x07, minimum = 0x10000;
  } else {
    ++i;
    return std::nullopt;
  }
  if (i + extra >= text.size()) {
    ++i;
    return std::nullopt;
  }
  for (std::size_t k = 1; k <= extra; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return std::nullopt;
    }
    c = (c << 6) | (b & 0x3F);
  }
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return std::nullopt;
  }
  i += extra + 1;
  return c;
}

std::u32string decode_utf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (const std::optional<char32_t> c = next_utf8(text, i)) {
      out += *c;
      continue;
    }
    // One replacement for the broken sequence: its first byte and the continuation bytes after.
    out += char32_t{0xFFFD};
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return out;
}

std::optional<std::u32string> decode_utf8_strict(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::optional<char32_t> c = next_utf8(text, i);
    if (!c) return std::nullopt;
    out += *c;
  }
  return out;
}

std::string escaped_for_message(std::string_view input, std::size_t limit) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto escape = [](std::string& out, unsigned char b) {
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 0x0F];
  };
  std::string out;
  std::size_t shown = 0;
  for (std::size_t i = 0; i < input.size(); ++shown) {
    if (shown == limit) {
      out += "...";
      break;
    }
    const std::size_t start = i;
    const std::optional<char32_t> c = next_utf8(input, i);
    if (!c) {
      escape(out, static_cast<unsigned char>(input[start]));
    } else if (*c < 0x20 || (*c >= 0x7F && *c < 0xA0)) {
      for (std::size_t k = start; k < i; ++k) escape(out, static_cast<unsigned char>(input[k]));
    } else {
      out.append(input.substr(start, i - start));
    }
  }
  return out;
}

std::optional<std::string> utf8_to_cp437(std::string_view utf8, Unmapped unmapped,
                                         std::string& error) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t start = i;
    const std::optional<char32_t> c = next_utf8(utf8, i);
    const std::optional<std::uint8_t> byte = c ? cp437_from_unicode(*c) : std::nullopt;
    if (byte) {
      out += static_cast<char>(*byte);
    } else if (unmapped == Unmapped::refuse) {
      // (Appended piece by piece: GCC 12 warns wrongly about a sum of strings here.)
      error.assign(1, '\'');
      error += escaped_for_message(c ? utf8.substr(start, i - start) : utf8);
      error += c ? "' is not a character of code page 437" : "' is not valid UTF-8";
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace pc
