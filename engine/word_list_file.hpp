#pragma once
// Reading the files a word list is made from (the shipped lists, --dictionary's and --exclude's)
// into the texts that a Dictionary is built from. Only a regular file of a word list's size is
// read: a device, a pipe or a file that never ends would hold the program, or fill its memory,
// for nothing.

#include <optional>
#include <string>

#include "engine/dictionary.hpp"

namespace ks {

// The words, pairs and exclusions of `files`, each list of paths read one after the other into
// one text, each file's last line ended; nullopt with `error` = "cannot read the word list
// '<path>': <why>" for the first file that cannot be read, or is larger than kMaxListBytes.
std::optional<WordLists> read_word_lists(const Dictionary::Files& files, std::string& error);

}  // namespace ks
