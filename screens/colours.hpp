#pragma once
// Every colour the screens use, as attribute bytes: high nibble background, low nibble foreground.

#include <cstdint>

namespace ks::colour {

inline constexpr std::uint8_t MenuBackdrop = 0x00;  // black on black
inline constexpr std::uint8_t Shadow = 0x08;        // dark grey on black
inline constexpr std::uint8_t Progress = 0x0E;      // yellow on black: printing progress
inline constexpr std::uint8_t PageHint = 0x1D;      // light magenta on blue
inline constexpr std::uint8_t Panel = 0x1E;         // yellow on blue: menu window, work-screen
                                                    // and help buttons, results window
inline constexpr std::uint8_t Word = 0x1A;          // light green on blue: a result that reads
                                                    // as dictionary words (--words)
inline constexpr std::uint8_t DialogButton = 0x1F;  // white on blue: buttons of small dialogs
inline constexpr std::uint8_t Keypad = 0x20;        // black on green: help's keypad window
inline constexpr std::uint8_t Entry = 0x2F;         // white on green: work-screen text, entry
                                                    // box and fields, save dialog, menu box
inline constexpr std::uint8_t MenuBar = 0xF2;       // green on white: the light bar
inline constexpr std::uint8_t HelpNote = 0x4B;      // light cyan on red
inline constexpr std::uint8_t Help = 0x4E;          // yellow on red
inline constexpr std::uint8_t Alert = 0x4F;         // white on red: printer and save messages
inline constexpr std::uint8_t Processing = 0x6E;    // yellow on brown
inline constexpr std::uint8_t HelpBackdrop = 0x77;  // light grey on light grey
inline constexpr std::uint8_t WorkFrame = 0xF1;     // blue on white

}  // namespace ks::colour

namespace ks::frame {

// Frame-style bytes.
inline constexpr std::uint8_t None = 0x00;
inline constexpr std::uint8_t Ribbed = 0x0A;           // style 10, no shadow
inline constexpr std::uint8_t Double = 0x02;           // double line, no shadow
inline constexpr std::uint8_t DoubleShadow = 0x32;     // double line, transparent shadow
inline constexpr std::uint8_t DoubleExploding = 0xB2;  // ... and the exploding opening

}  // namespace ks::frame
