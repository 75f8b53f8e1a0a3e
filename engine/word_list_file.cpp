#include "engine/word_list_file.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace ks {
namespace {

// Appends the file at `path` to `text`; false with `error` saying why it could not.
bool append_file(const std::string& path, std::string& text, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  const std::string named = "cannot read the word list '" + path + "': ";
  if (status.type() == fs::file_type::not_found) {
    error = named + std::strerror(ENOENT);
    return false;
  }
  if (ec) {
    error = named + ec.message();
    return false;
  }
  if (fs::is_directory(status)) {
    error = named + "it is a folder";
    return false;
  }
  if (!fs::is_regular_file(status)) {
    error = named + "it is not a regular file";
    return false;
  }
  if (fs::file_size(path, ec) > kMaxListBytes) {
    error = named + "it is larger than 64 MB";
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = named + std::strerror(errno);
    return false;
  }
  char chunk[1 << 16];
  const std::size_t start = text.size();
  while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
    text.append(chunk, static_cast<std::size_t>(file.gcount()));
    if (text.size() - start > kMaxListBytes) {  // it grew while being read
      error = named + "it is larger than 64 MB";
      return false;
    }
  }
  if (file.bad()) {
    error = named + "the read failed";
    return false;
  }
  if (!text.empty() && !text.ends_with('\n')) text += '\n';
  return true;
}

bool append_files(const std::vector<std::string>& paths, std::string& text, std::string& error) {
  for (const std::string& path : paths)
    if (!append_file(path, text, error)) return false;
  return true;
}

}  // namespace

std::optional<WordLists> read_word_lists(const Dictionary::Files& files, std::string& error) {
  WordLists lists;
  if (!append_files(files.words, lists.words, error) ||
      !append_files(files.pairs, lists.pairs, error) ||
      !append_files(files.exclude, lists.exclude, error))
    return std::nullopt;
  return lists;
}

}  // namespace ks
