#include "app/commands.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "app/answers.hpp"
#include "app/batch.hpp"
#include "app/word_lists.hpp"
#include "host/phone_numbers.hpp"
#include "pc/cp437.hpp"
#include "pc/message.hpp"

namespace ks {

int run_command(const Options& o, std::istream& in, std::ostream& out, std::ostream& err,
                bool flush_lines) {
  const std::string& value = o.to_words ? *o.to_words : o.to_number ? *o.to_number : *o.spell;
  // One number reads a few pages of the index: the rest is neither read nor checked. Many read
  // most of it, so it is checked whole once.
  IndexUse use;
  use.check = value == "-" ? Dictionary::Check::Whole : Dictionary::Check::AsRead;
  // A country is the telephone library's to know: asked once, not for each line. The toll-free
  // numbers are North American whatever the country.
  if (!o.country.empty() && !o.to_words && !o.toll_free) {
    std::string error;
    if (!pc::PhoneReader().knows_country(o.country, error)) {
      pc::message(err, "--country: " + error);
      return kUsageError;
    }
  }
  // The numbers to rank are looked for before the word lists are read.
  std::ifstream numbers;
  if (o.rank_numbers && *o.rank_numbers != "-") {
    const std::string named = "--rank-numbers: " + pc::quoted(*o.rank_numbers) + ": ";
    std::error_code ec;
    if (std::filesystem::is_directory(*o.rank_numbers, ec)) {
      pc::message(err, named + "it is a folder");
      return kNoInput;
    }
    numbers.open(*o.rank_numbers);
    if (!numbers) {
      pc::message(err, named + std::strerror(errno));
      return kNoInput;
    }
  }
  std::optional<Dictionary> dictionary;
  if (o.spell) {
    dictionary = load_dictionary(o, err, use);
    if (!dictionary) return kNoDictionary;
  }
  if (value == "-") {
    const unsigned jobs = o.jobs > 0 ? o.jobs : std::max(1u, std::thread::hardware_concurrency());
    const Dictionary* words = dictionary ? &*dictionary : nullptr;
    if (numbers.is_open())
      return run_batch(o, words, jobs, numbers, pc::escaped_for_message(*o.rank_numbers, 200), out,
                       err, flush_lines);
    return run_batch(o, words, jobs, in, "standard input", out, err, flush_lines);
  }

  std::string error;
  std::optional<Answer> answer;
  for (;;) {
    try {
      answer = Converter(o, dictionary ? &*dictionary : nullptr).answer(value, error);
      break;
    } catch (const Dictionary::IndexDamaged& damaged) {
      // Nothing was given from the damaged bytes: the index is put aside, as one found damaged on
      // loading is, and the number answered again.
      put_aside(use, damaged.what(), err);
      dictionary = load_dictionary(o, err, use);
      if (!dictionary) return kNoDictionary;
    }
  }
  if (!answer) {
    pc::message(err, error);
    return kUsageError;
  }
  if (answer->off_keypad)
    pc::message(err, keypad_note(answer->keypad != nullptr ? *answer->keypad : *o.keypad));
  if (!answer->note.empty()) pc::message(err, "note: " + answer->note);
  std::string text = o.format == Options::Format::Csv ? csv_header(o) : std::string();
  format_answer(o, value, *answer, Layout::One, text);
  out << text;
  if (!output_written(out, err)) return kOutputError;
  if (o.spell && answer->results.empty()) {
    pc::message(err, "no spelling of " + value + words_named(o));
    return kNothingFound;
  }
  return kNormalEnd;
}

}  // namespace ks
