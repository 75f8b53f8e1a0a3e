#pragma once
// The word lists the conversions spell with: finding the lists shipped with the program, reading
// them through the index the build made of them (mapped, not read), and another list (a
// --dictionary, --names, --exclude or --no-exclude of the user's) through the index kept of it
// in the cache, made from its text the first time and whenever the list changes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "app/options.hpp"
#include "engine/dictionary.hpp"

namespace ks {

// The files of the word lists that the options name: the shipped list or --dictionary, the names
// with --names, the pairs, and the exclusions shipped (unless --no-exclude) and --exclude's;
// nullopt with `error` saying why when the shipped lists they need are not installed.
std::optional<Dictionary::Files> word_list_files(const Options& options, std::string& error);

// Which indexes a load may use, and which one it used: an index checked as it is read that proves
// damaged is put aside (put_aside) and the dictionary loaded again without it.
struct IndexUse {
  Dictionary::Check check = Dictionary::Check::Whole;
  bool shipped = true, cached = true;
  enum class From : std::uint8_t { Lists, Shipped, Cached } from = From::Lists;
  std::filesystem::path shipped_path, cached_path;
};

// The word list of the options, read for the keypad they name; nullopt after one line on `err`
// when it cannot be read (the program then ends with kNoDictionary).
std::optional<Dictionary> load_dictionary(const Options& options, std::ostream& err);
std::optional<Dictionary> load_dictionary(const Options& options, std::ostream& err, IndexUse& use);

// Puts aside the index that `use` says the last load used, found damaged as it was read (`why`),
// with its warning: a cached one is made again, a shipped one is the installation's fault.
void put_aside(IndexUse& use, std::string_view why, std::ostream& err);

// " with the words of /usr/share/keypadspell/words", for "no spelling of 0 ...".
std::string words_named(const Options& options);

}  // namespace ks
