#pragma once
// The command line, read with getopt_long: long options "--name=VALUE" or "--name VALUE" (an
// unambiguous beginning of a name will do), -h and -V, "--" ending the options. The one other
// argument taken is the keyword, TALLPINE, as the original took it; any other is an error, since
// what the program would not use is most often a value that the shell cut in two.
//
// Every option is one row of the table in options.cpp: its name, short letter, value, help text
// and handler.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/keypad.hpp"
#include "host/printout.hpp"
#include "host/sdl_backend.hpp"
#include "pc/display.hpp"

namespace ks {

// The most spellings given for one number: what --limit=0 means, so that memory stays bounded
// whatever the word list.
inline constexpr std::size_t kMaxSpellings = 1000000;

struct Options {
  bool help = false;
  bool version = false;
  std::optional<std::string> to_words;   // --to-words=NUMBER, already checked, as typed
  std::optional<std::string> to_number;  // --to-number=WORD, already checked
  std::optional<std::string> spell;      // --spell=NUMBER, checked later
  // The three take "-" for many inputs from standard input, one a line.
  // --rank-numbers=FILE ("-": standard input): its numbers are a batch of --spell, whose answers
  // are written best first, so it sets `spell` to "-" too.
  std::optional<std::string> rank_numbers;
  // --country=CC: the ISO 3166 code (upper case) of the country whose numbers are typed without
  // +; empty for none, as for US, CA and the other countries of the North American plan.
  std::string country;
  bool toll_free = false;         // --toll-free: --to-number after each toll-free prefix
  bool with_number = false;       // --with-number: each spelling with its number beside it
  std::optional<int> max_digits;  // --max-digits=N: digits left beyond the kept ones, at most
  // The window and --to-words start on the classic keypad of the original; --spell on today's,
  // unless --keypad says otherwise.
  const Keypad* keypad = &ClassicKeypad;
  // A spelled number longer than the entry field, such as --spell gives, is read back on the
  // keypad it was spelled on.
  const Keypad* spelled_keypad = &ModernKeypad;
  std::string dictionary_path;        // --dictionary=FILE; empty: the word list shipped
  bool names = false;                 // --names: proper names too
  std::vector<std::string> excluded;  // --exclude=FILE, each of them
  bool no_exclude = false;            // --no-exclude: not the list shipped
  std::optional<int> keep;            // --keep=N; none: by the number's length
  // --limit=N: the spellings or words given at most, 0 for all; none: 20 spellings, every word.
  std::optional<std::size_t> limit;
  unsigned jobs = 0;  // --jobs=N: threads for inputs from standard input; 0: all
  enum class Format { Text, Json, Csv };
  Format format = Format::Text;  // --format=text|json|csv
  bool words = false;            // --words: dictionary words marked on the result pages
  bool spelling = false;         // --spelling: the window opens on spelling mode's number field

  bool headless = false;
  std::string script_path;                 // --script=FILE (headless)
  std::string shots_dir;                   // --shots=DIR (headless)
  std::optional<pc::AdapterType> adapter;  // --adapter=NAME (headless)
  bool mute = false;
  std::string printer_target = "keypadspell.prn";
  bool printer_given = false;  // --printer, on the command line or in the settings
  // --desktop: started from the menu entry, where reports go to the documents folder as PDFs
  // unless a printer is set.
  bool desktop = false;
  std::optional<pc::PrintoutFormat> printer_format;  // --printer-format; none: from the target
  std::size_t memory_kilobytes = 640;
  int scale = 0;  // 0: the largest whole factor that fits the desktop
  bool square_pixels = false;
  bool fullscreen = false;
  pc::Renderer renderer = pc::Renderer::Auto;  // --renderer=NAME (window)

  // --config=FILE: the settings file read instead of the default one; --no-config: none.
  std::optional<std::string> config_path;
  bool no_config = false;
  // The word lists the settings file named, each with where ("FILE, line N"), so that one that
  // cannot be read is told with the line that named it.
  std::vector<std::pair<std::string, std::string>> named_in_settings;

  // The argument that is not an option: only ever the keyword, TALLPINE.
  std::optional<std::string> keyword;
};

// The spellings --spell gives of a number unless --limit says otherwise.
inline constexpr std::size_t kDefaultSpellings = 20;

struct ParseResult {
  std::optional<Options> options;
  std::string error;  // one line, when options is empty
};

// Not reentrant: getopt_long keeps its state in globals.
ParseResult parse_options(const std::vector<std::string>& args);

// The usage text of --help.
std::string usage_text();

}  // namespace ks
