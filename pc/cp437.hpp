#pragma once
// Code page 437, the character set of the IBM PC.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// The Unicode character that code page 437 shows for a byte (0x01 is ☺, 0xB3 is │, 0x82 is é).
// Byte 0 maps to U+0000; printable ASCII maps to itself.
char32_t cp437_to_unicode(std::uint8_t byte);

// The code page 437 byte of a Unicode character, if it has one (é gives 0x82). Control
// characters below 0x20 and 0x7F have none.
std::optional<std::uint8_t> cp437_from_unicode(char32_t c);

// Appends the UTF-8 form of c.
void append_utf8(std::string& out, char32_t c);

// Code page 437 text as UTF-8, byte for character; one byte appended.
std::string cp437_to_utf8(std::string_view cp437);
void append_cp437_as_utf8(std::string& out, std::uint8_t byte);

// The one UTF-8 decoder of the program, strict: overlong forms, surrogates, code points past
// U+10FFFF and cut sequences are malformed. Decodes the character at `i` and moves `i` past it;
// a malformed sequence gives nothing and moves `i` past its first byte only.
std::optional<char32_t> next_utf8(std::string_view text, std::size_t& i);

// The characters of a UTF-8 text; each malformed sequence gives one U+FFFD (which has no code
// page 437 byte, so text input drops it).
std::u32string decode_utf8(std::string_view text);

// The characters of a UTF-8 text, or nothing when any of it is malformed.
std::optional<std::u32string> decode_utf8_strict(std::string_view text);

// What becomes of a character that code page 437 lacks, or of malformed UTF-8, on the way in.
// `refuse` for text a person can be told about (the command line, scripts); `drop` for keys
// typed into the window, where a character the PC cannot show is simply not typed.
enum class Unmapped { refuse, drop };

// The one way from UTF-8 to code page 437 bytes. With `refuse`, malformed UTF-8 gives nothing
// and `error` = "'<input>' is not valid UTF-8", a character the code page lacks gives nothing
// and `error` = "'<character>' is not a character of code page 437"; with `drop`, both are
// left out and the rest is kept.
std::optional<std::string> utf8_to_cp437(std::string_view utf8, Unmapped unmapped,
                                         std::string& error);

// Input quoted in an error message: valid UTF-8 whatever the input holds. Control characters
// (below 0x20, 0x7F and U+0080 to U+009F) and the bytes of malformed sequences are written as
// \xNN; at most `limit` characters of the input are shown, "..." marks the cut.
std::string escaped_for_message(std::string_view input, std::size_t limit = 40);

}  // namespace pc
