#pragma once
// The fuzz targets: each takes one input of the fuzzer and aborts when the program breaks one
// of its promises (a crash, a sanitizer report, a message that is not valid UTF-8, a save that
// loses a file). libFuzzer runs them through fuzzer.cpp; the tests run the committed corpus and
// every input that once found a fault through the same functions, in every build.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ks::fuzz {

using TargetFunction = void (*)(const std::uint8_t* data, std::size_t size);

struct Target {
  std::string_view name;
  TargetFunction run;
};

// The script language: any text, parsed and then delivered to an emulated PC.
void script_parser(const std::uint8_t* data, std::size_t size);
// The command line: the input split at NUL bytes into arguments.
void options(const std::uint8_t* data, std::size_t size);
// UTF-8 both ways, the escaping of messages and code page 437.
void codecs(const std::uint8_t* data, std::size_t size);
// The 14 positions of the save dialog's file-name field to the saved file, in a scratch folder.
void save_path(const std::uint8_t* data, std::size_t size);
// The whole program, headless: key and mouse events from any screen, the printer on a scratch
// file and saves in a scratch folder.
void whole_program(const std::uint8_t* data, std::size_t size);

inline constexpr Target kTargets[] = {
    {"script_parser", script_parser},
    {"options", options},
    {"codecs", codecs},
    {"save_path", save_path},
    {"whole_program", whole_program},
};

}  // namespace ks::fuzz
