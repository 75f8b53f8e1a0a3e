#pragma once
// What one input of --to-words, --to-number or --spell gives, and how it is written: as text
// (a batch's lines with their input in front) or as a JSON object a line.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/options.hpp"
#include "engine/dictionary.hpp"
#include "engine/engine.hpp"

namespace ks {

// What one input gives: its results, and for a spelling each one's score and the number of all.
struct Answer {
  std::vector<std::string> results;
  std::vector<int> scores;
  std::optional<std::uint64_t> total;
  const Keypad* keypad = nullptr;  // when not the options' own
  bool off_keypad = false;         // a word held Q or Z, which the keypad lacks
  std::string note;                // for standard error, after "note: "
};

// Answers inputs of the conversion the options ask for. A batch's threads have one each.
class Converter {
 public:
  // `dictionary` is read for --spell only.
  Converter(const Options& o, const Dictionary* dictionary);

  // nullopt with `error` saying why the input is refused.
  std::optional<Answer> answer(const std::string& input, std::string& error);

 private:
  std::optional<Answer> words_of(const std::string& input, std::string& error);
  std::optional<Answer> number_of(const std::string& input, std::string& error);
  std::optional<Answer> spellings_of(const std::string& input, std::string& error);
  Answer listed() const;

  const Options& o_;
  const Dictionary* dictionary_;
  std::optional<Engine> engine_;
};

// Appends what one input gives to standard output's text: its results one a line, after the
// input and a tab in a batch (a line answered with nothing still gets one), or one JSON object.
void format_answer(const Options& o, const std::string& input, const Answer& a, bool batch,
                   std::string& text);

// The note for a word with Q or Z, which `keypad` has no key for.
std::string keypad_note(const Keypad& keypad);

// Flushes `out`; false after saying on `err` why it could not be written.
bool output_written(std::ostream& out, std::ostream& err);

}  // namespace ks
