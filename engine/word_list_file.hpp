#pragma once
// Reading the files a word list is made from (the shipped lists, --dictionary's and --exclude's)
// into the texts that a Dictionary is built from. The engine does not open files itself: the
// caller reads each one, with the care that a name from the user's environment needs (a device,
// a pipe or a file that never ends would hold the program, or fill its memory, for nothing).

#include <functional>
#include <optional>
#include <string>

#include "engine/dictionary.hpp"

namespace ks {

// Appends the whole of the file at `path` to `text` (at most kMaxListBytes of it); false with
// `why` ("it is a folder", "No such file or directory") when it cannot, `text` then as it was.
using AppendListFile =
    std::function<bool(const std::string& path, std::string& text, std::string& why)>;

// The words, pairs and exclusions of `files`, each list of paths read through `append` one after
// the other into one text, each file's last line ended; nullopt with `error` = "cannot read the
// word list '<path>': <why>" for the first file that cannot be read.
std::optional<WordLists> read_word_lists(const Dictionary::Files& files,
                                         const AppendListFile& append, std::string& error);

// An AppendListFile over the standard library alone, for the build's tools and the tests, whose
// paths name the lists they made: a regular file of at most kMaxListBytes.
bool append_list_file(const std::string& path, std::string& text, std::string& why);

}  // namespace ks
