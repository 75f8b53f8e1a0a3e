#include "app/word_lists.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <span>
#include <vector>

#include "engine/word_list_file.hpp"
#include "pc/cp437.hpp"
#include "pc/message.hpp"
#include "pc/user_file.hpp"

namespace ks {
namespace {

// Where the word lists shipped with the program are: beside the program's own folder (the build
// tree's and an installed program's), else in the XDG data folders, else where it was installed.
#ifndef KEYPADSPELL_WORD_DIR_FROM_BINDIR
#define KEYPADSPELL_WORD_DIR_FROM_BINDIR "../share/keypadspell"
#endif
#ifndef KEYPADSPELL_WORD_DIR
#define KEYPADSPELL_WORD_DIR "/usr/local/share/keypadspell"
#endif

std::vector<std::filesystem::path> word_dirs() {
  namespace fs = std::filesystem;
  std::vector<fs::path> dirs;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec)
    dirs.push_back((exe.parent_path() / KEYPADSPELL_WORD_DIR_FROM_BINDIR).lexically_normal());
  const char* home = std::getenv("XDG_DATA_HOME");
  if (home != nullptr && *home == '/') {
    dirs.push_back(fs::path(home) / "keypadspell");
  } else if (const char* h = std::getenv("HOME"); h != nullptr && *h == '/') {
    dirs.push_back(fs::path(h) / ".local/share/keypadspell");
  }
  const char* data_dirs = std::getenv("XDG_DATA_DIRS");
  std::string_view list =
      data_dirs != nullptr && *data_dirs != '\0' ? data_dirs : "/usr/local/share:/usr/share";
  while (!list.empty()) {
    const std::string_view dir = list.substr(0, list.find(':'));
    if (dir.starts_with('/')) dirs.push_back(fs::path(dir) / "keypadspell");
    list.remove_prefix(std::min(list.size(), dir.size() + 1));
  }
  dirs.emplace_back(KEYPADSPELL_WORD_DIR);
  return dirs;
}

std::optional<std::filesystem::path> shipped_word_dir() {
  for (const std::filesystem::path& dir : word_dirs()) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(dir / "words", ec)) return dir;
  }
  return std::nullopt;
}

// An index file mapped into memory: its bytes, and what keeps them mapped.
struct Mapped {
  std::span<const std::byte> bytes;
  std::shared_ptr<const void> keep;
};
std::optional<Mapped> map_file(const std::filesystem::path& path, Dictionary::Check check) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
    ::close(fd);
    return std::nullopt;
  }
  const std::size_t size = static_cast<std::size_t>(st.st_size);
  // Checked whole, the index is read whole at once, and page faults one by one would cost more;
  // checked as it is read, only the few pages read are mapped.
  const int populate = check == Dictionary::Check::Whole ? MAP_POPULATE : 0;
  void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | populate, fd, 0);
  ::close(fd);
  if (at == MAP_FAILED) return std::nullopt;
  std::shared_ptr<const void> keep(at,
                                   [size](const void* p) { ::munmap(const_cast<void*>(p), size); });
  return Mapped{{static_cast<const std::byte*>(at), size}, std::move(keep)};
}

// Where the indexes of other word lists are kept: $XDG_CACHE_HOME/keypadspell, or
// ~/.cache/keypadspell.
std::optional<std::filesystem::path> cache_dir() {
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && *cache == '/')
    return std::filesystem::path(cache) / "keypadspell";
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/')
    return std::filesystem::path(home) / ".cache/keypadspell";
  return std::nullopt;
}

// Writes the file whole or not at all: a new name, then a rename over the old one. A cache that
// cannot be written only costs the next run its time.
void keep_index(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  const std::filesystem::path part = path.string() + ".part" + std::to_string(::getpid());
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::filesystem::remove(part, ec);
      return;
    }
  }
  std::filesystem::rename(part, path, ec);
  if (ec) std::filesystem::remove(part, ec);
}

std::string hex_hash(std::string_view text) {
  std::uint64_t hash = 0xCBF29CE484222325u;  // FNV-1a
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3u;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

// The lists' files, read with the care a name from the user needs: only a regular file, of at
// most kMaxListBytes.
std::optional<WordLists> read_lists(const Dictionary::Files& files, std::string& error) {
  const auto append = [](const std::string& path, std::string& text, std::string& why) {
    const pc::UserFileKind kind{static_cast<std::size_t>(kMaxListBytes)};
    pc::UserFileFailure failure;
    if (pc::append_user_file(path, kind, text, failure)) return true;
    using Why = pc::UserFileFailure::Why;
    switch (failure.why) {
      case Why::Folder:
        why = "it is a folder";
        break;
      case Why::NotRegular:
        why = "it is not a regular file";
        break;
      case Why::TooLarge:
      case Why::NoEnd:
        why = "it is " + pc::failure_in_words(failure, kind);
        break;
      case Why::Open:
        why = std::strerror(failure.error);
        break;
      case Why::Read:
        why = "the read failed";
        break;
    }
    return false;
  };
  return read_word_lists(files, append, error);
}

}  // namespace

std::optional<Dictionary::Files> word_list_files(const Options& o, std::string& error) {
  Dictionary::Files files;
  const std::optional<std::filesystem::path> shipped = shipped_word_dir();
  const bool needed = o.dictionary_path.empty() || o.names || !o.no_exclude;
  if (!shipped && needed) {
    error = "the word lists of keypadspell are not installed (looked in";
    for (const std::filesystem::path& dir : word_dirs()) error.append(" ").append(dir.string());
    error += "); reinstall the keypadspell package";
    error += o.dictionary_path.empty()
                 ? ", or give a list of your own with --dictionary=FILE --no-exclude"
                 : ", or give --no-exclude to go without its exclusions";
    return std::nullopt;
  }
  files.words.push_back(o.dictionary_path.empty() ? (*shipped / "words").string()
                                                  : o.dictionary_path);
  if (o.names) files.words.push_back((*shipped / "names").string());
  if (shipped) files.pairs.push_back((*shipped / "pairs").string());
  if (!o.no_exclude) files.exclude.push_back((*shipped / "exclude").string());
  files.exclude.insert(files.exclude.end(), o.excluded.begin(), o.excluded.end());
  return files;
}

std::optional<Dictionary> load_dictionary(const Options& o, std::ostream& err, IndexUse& use) {
  std::string error;
  const auto files = word_list_files(o, error);
  if (!files) {
    pc::message(err, error);
    return std::nullopt;
  }
  const Keypad& keypad = *o.keypad;
  // The lists shipped, as they are: the index the build made of them, beside them.
  if (use.shipped && o.dictionary_path.empty() && !o.names && !o.no_exclude && o.excluded.empty()) {
    const std::filesystem::path index = std::filesystem::path(files->words.front()).parent_path() /
                                        ("index-" + std::string(keypad.name));
    if (const auto mapped = map_file(index, use.check))
      if (auto d = Dictionary::from_index(keypad, mapped->bytes, mapped->keep,
                                          Dictionary::index_source(keypad, *files, false), error,
                                          use.check)) {
        use.from = IndexUse::From::Shipped;
        return d;
      }
  }
  // Other lists: the index kept in the cache, found again by the lists' paths, sizes and times
  // and the keypad, and made again when any of them changed.
  const std::string source = Dictionary::index_source(keypad, *files, true);
  const std::optional<std::filesystem::path> cache = cache_dir();
  const std::filesystem::path cached =
      cache ? *cache / (hex_hash(source) + ".index") : std::filesystem::path();
  if (cache && use.cached) {
    if (const auto mapped = map_file(cached, use.check)) {
      if (auto d = Dictionary::from_index(keypad, mapped->bytes, mapped->keep, source, error,
                                          use.check)) {
        use.from = IndexUse::From::Cached;
        use.cached_path = cached;
        return d;
      }
      pc::message(err, "warning: " + pc::escaped_for_message(cached.string()) + ": " + error +
                           "; it is made again");
    }
  }
  const std::optional<WordLists> lists = read_lists(*files, error);
  if (!lists) {
    // The message holds the path as given: shown escaped, and shortened if long.
    pc::message(err, pc::escaped_for_message(error, 300));
    return std::nullopt;
  }
  std::optional<Dictionary> dictionary(std::in_place, keypad, *lists);
  if (cache) keep_index(cached, dictionary->to_index(source));
  use.from = IndexUse::From::Lists;
  return dictionary;
}

std::optional<Dictionary> load_dictionary(const Options& o, std::ostream& err) {
  IndexUse use;
  return load_dictionary(o, err, use);
}

std::string words_named(const Options& o) {
  std::string error, text;
  if (const auto files = word_list_files(o, error)) {
    text = " with the words of ";
    for (std::size_t i = 0; i < files->words.size(); ++i) {
      if (i > 0) text += " and ";
      text += files->words[i];
    }
  }
  return text;
}

}  // namespace ks
