#include "engine/word_list_file.hpp"

#include <vector>

namespace ks {
namespace {

bool append_files(const std::vector<std::string>& paths, const AppendListFile& append,
                  std::string& text, std::string& error) {
  for (const std::string& path : paths) {
    std::string why;
    if (!append(path, text, why)) {
      error = "cannot read the word list '" + path + "': " + why;
      return false;
    }
    if (!text.empty() && !text.ends_with('\n')) text += '\n';
  }
  return true;
}

}  // namespace

std::optional<WordLists> read_word_lists(const Dictionary::Files& files,
                                         const AppendListFile& append, std::string& error) {
  WordLists lists;
  if (!append_files(files.words, append, lists.words, error) ||
      !append_files(files.pairs, append, lists.pairs, error) ||
      !append_files(files.exclude, append, lists.exclude, error))
    return std::nullopt;
  return lists;
}

}  // namespace ks
