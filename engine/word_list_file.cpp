#include "engine/word_list_file.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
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

bool append_list_file(const std::string& path, std::string& text, std::string& why) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found)
    why = std::strerror(ENOENT);
  else if (ec)
    why = ec.message();
  else if (fs::is_directory(status))
    why = "it is a folder";
  else if (!fs::is_regular_file(status))
    why = "it is not a regular file";
  else if (fs::file_size(path, ec) > kMaxListBytes)
    why = "it is larger than 64 MB";
  if (!why.empty()) return false;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    why = std::strerror(errno);
    return false;
  }
  const std::size_t start = text.size();
  char chunk[1 << 16];
  while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
    text.append(chunk, static_cast<std::size_t>(file.gcount()));
    if (text.size() - start > kMaxListBytes) {  // it grew while being read
      why = "it is larger than 64 MB";
      break;
    }
  }
  if (why.empty() && file.bad()) why = "the read failed";
  if (why.empty()) return true;
  text.resize(start);
  return false;
}

}  // namespace ks
