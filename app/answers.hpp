#pragma once
// What one input of --to-words, --to-number or --spell gives, and how it is written: as text
// (a batch's lines with their input in front), as a JSON object a line, or as rows of CSV.
// Numbers of other countries are read by the telephone library (host/phone_numbers.hpp).

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/options.hpp"
#include "engine/dictionary.hpp"
#include "engine/engine.hpp"
#include "engine/words.hpp"
#include "host/phone_numbers.hpp"

namespace ks {

// What one input gives: its results, and for a spelling each one's score and the number of all.
struct Answer {
  std::vector<std::string> results;
  std::vector<int> scores;
  std::vector<std::string> numbers;  // --with-number: what each spelling dials, as --to-number says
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
  struct Plan;

  std::optional<Answer> words_of(const std::string& input, std::string& error);
  std::optional<Answer> number_of(const std::string& input, std::string& error);
  std::optional<Answer> north_american_number_of(const std::string& input, const std::string& word,
                                                 std::string& error);
  std::optional<Answer> country_number_of(const std::string& input, const std::string& word,
                                          std::string& error);
  std::optional<Answer> toll_free_of(const std::string& input, std::string& error);
  std::optional<Answer> spellings_of(const std::string& input, std::string& error);
  bool country_plan(const std::string& input, TypedNumber& typed, Plan& plan, std::string& error);
  bool country_known(const char* option, std::string& error);
  Spellings spelled(const Plan& plan, std::size_t limit) const;
  Answer listed() const;

  const Options& o_;
  const Dictionary* dictionary_;
  std::optional<Engine> engine_;
  pc::PhoneReader phone_;  // loaded by the first number of another country
};

// How an answer stands in the output: alone (its results one a line), as a line of a batch (after
// its input and a tab; a line answered with nothing still gets one), or ranked (--rank-numbers:
// a batch's line with its best spelling's score after another tab). JSON gives one object, CSV a
// row a result (with its input), whatever the layout.
enum class Layout { One, Batch, Ranked };

// Appends what one input gives to standard output's text.
void format_answer(const Options& o, const std::string& input, const Answer& a, Layout layout,
                   std::string& text);

// The header row of --format=csv, which names the columns that format_answer writes.
std::string csv_header(const Options& o);

// The note for a word with Q or Z, which `keypad` has no key for.
std::string keypad_note(const Keypad& keypad);

// Flushes `out`; false after saying on `err` why it could not be written.
bool output_written(std::ostream& out, std::ostream& err);

}  // namespace ks
