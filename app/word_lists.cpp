#include "app/word_lists.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <span>
#include <string_view>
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
#ifndef KEYPADSPELL_WORD_DIR_FROM_LIBDIR  // the whole program's folder, once installed
#define KEYPADSPELL_WORD_DIR_FROM_LIBDIR "../../share/keypadspell"
#endif
#ifndef KEYPADSPELL_WORD_DIR
#define KEYPADSPELL_WORD_DIR "/usr/local/share/keypadspell"
#endif

std::vector<std::filesystem::path> word_dirs() {
  namespace fs = std::filesystem;
  std::vector<fs::path> dirs;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // The whole program is installed in the folder of the program's libraries, lib/.../keypadspell.
    const bool in_libdir = exe.parent_path().filename() == "keypadspell";
    dirs.push_back((exe.parent_path() / (in_libdir ? KEYPADSPELL_WORD_DIR_FROM_LIBDIR
                                                   : KEYPADSPELL_WORD_DIR_FROM_BINDIR))
                       .lexically_normal());
  }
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
// The index at `path` mapped, or nullopt with `why`: the system's reason, or "not a regular file"
// or "empty" (errno then 0).
std::optional<Mapped> map_file(const std::filesystem::path& path, Dictionary::Check check,
                               std::string& why, int& error) {
  error = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = errno;
    why = std::strerror(error);
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
    why = S_ISREG(st.st_mode) ? "empty" : "not a regular file";
    ::close(fd);
    return std::nullopt;
  }
  const std::size_t size = static_cast<std::size_t>(st.st_size);
  // Checked whole, the index is read whole at once, and page faults one by one would cost more;
  // checked as it is read, only the few pages read are mapped.
  const int populate = check == Dictionary::Check::Whole ? MAP_POPULATE : 0;
  void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | populate, fd, 0);
  if (at == MAP_FAILED) {
    error = errno;
    why = std::strerror(error);
    ::close(fd);
    return std::nullopt;
  }
  ::close(fd);
  std::shared_ptr<const void> keep(at,
                                   [size](const void* p) { ::munmap(const_cast<void*>(p), size); });
  return Mapped{{static_cast<const std::byte*>(at), size}, std::move(keep)};
}

// A path named whole in a message: escaped, never cut.
std::string whole_path(const std::filesystem::path& path) {
  return pc::escaped_for_message(path.string(), std::numeric_limits<std::size_t>::max());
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

// The cache holds at most this many indexes and bytes; past them, the indexes used longest ago
// go. A list of one's own is most often one list, used again and again; the rest are lists tried
// once (a copy in a temporary folder, a list edited and indexed anew each time).
constexpr std::size_t kMaxCachedIndexes = 8;
constexpr std::uintmax_t kMaxCacheBytes = std::uintmax_t{64} << 20;
// A part of an index older than this was left by a program that stopped while writing it.
constexpr auto kAbandonedPart = std::chrono::hours(1);

// The first line of what a cached index is made from: the cache finds it again in the index by
// this line, without knowing how the index lays itself out.
constexpr std::string_view kSourceOpening = "KeypadSpell word lists\n";
constexpr std::string_view kSourceEnd = "end\n";

// A path as one field of a line: a tab, a new line or a backslash in it escaped.
std::string field(std::string_view path) {
  std::string out;
  for (const char c : path) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}
std::string unfield(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    out += next == 't' ? '\t' : next == 'n' ? '\n' : next;
  }
  return out;
}

// What the file at `path` is now, as the key gives it: its size and the times it was written
// (which touch -r, cp -p, rsync -t and tar can set back) and its inode was changed (which none of
// them can), on which device and inode. Any edit changes the last; "missing" for no file.
std::string file_state(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "missing";
  const auto ns = [](const timespec& t) {
    return std::to_string(static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
  };
  return std::to_string(st.st_size) + '\t' + ns(st.st_mtim) + '\t' + ns(st.st_ctim) + '\t' +
         std::to_string(st.st_dev) + '\t' + std::to_string(st.st_ino);
}

// What a cached index is made from, and is found again by: the keypad, then a line for each file
// of the lists, its kind, its state and its whole path, then an end line.
std::string cache_source(const Keypad& keypad, const Dictionary::Files& files) {
  std::string source(kSourceOpening);
  source.append(keypad.name).append("\n");
  const std::pair<const char*, const std::vector<std::string>*> lists[] = {
      {"words", &files.words}, {"pairs", &files.pairs}, {"exclude", &files.exclude}};
  for (const auto& [kind, paths] : lists)
    for (const std::string& path : *paths) {
      std::error_code ec;
      const std::filesystem::path whole = std::filesystem::absolute(path, ec);
      source.append(kind).append("\t").append(file_state(path)).append("\t");
      source.append(field(ec ? path : whole.string())).append("\n");
    }
  return source.append(kSourceEnd);
}

// Whether the lists a cached index was made from are still as they were, read from the index
// itself; nullopt when it cannot tell (an index of an earlier version of the cache).
std::optional<bool> still_true(const std::filesystem::path& index) {
  std::ifstream in(index, std::ios::binary);
  std::string head(std::size_t{1} << 16, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  const std::size_t opening = head.find(kSourceOpening);
  // The source follows the index's header at once.
  if (opening == std::string::npos || opening > 4096) return std::nullopt;
  std::string_view rest = std::string_view(head).substr(opening + kSourceOpening.size());
  const std::size_t keypad_end = rest.find('\n');
  if (keypad_end == std::string_view::npos) return std::nullopt;
  rest.remove_prefix(keypad_end + 1);
  for (;;) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // cut: not ours to judge
    const std::string_view line = rest.substr(0, end + 1);
    if (line == kSourceEnd) return true;
    // kind, then the state (one field, or five), then the path.
    const std::size_t path_at = line.rfind('\t');
    const std::size_t state_at = line.find('\t');
    if (path_at == std::string_view::npos || path_at == state_at) return std::nullopt;
    const std::string path = unfield(line.substr(path_at + 1, line.size() - path_at - 2));
    if (line.substr(state_at + 1, path_at - state_at - 1) != file_state(path)) return false;
    rest.remove_prefix(end + 1);
  }
}

// Keeps the cache within its bounds once `kept` has been written into it: the indexes of lists
// that are gone or changed go (nothing could use them again), and then those used longest ago,
// until at most kMaxCachedIndexes and kMaxCacheBytes are left; `kept` itself stays. What cannot
// be looked at or removed is left: another program may be busy with it, and the next one tries
// again.
void prune_cache(const std::filesystem::path& dir, const std::filesystem::path& kept) {
  namespace fs = std::filesystem;
  struct Entry {
    fs::path path;
    fs::file_time_type used;
    std::uintmax_t size;
  };
  std::vector<Entry> entries;
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    std::error_code entry_ec;
    if (!it->is_regular_file(entry_ec) || path == kept) continue;
    const fs::file_time_type used = fs::last_write_time(path, entry_ec);
    if (entry_ec) continue;
    if (path.string().find(".index.part") != std::string::npos) {
      if (now - used > kAbandonedPart) fs::remove(path, entry_ec);
      continue;
    }
    if (path.extension() != ".index") continue;
    if (still_true(path) == false) {
      fs::remove(path, entry_ec);
      continue;
    }
    entries.push_back({path, used, fs::file_size(path, entry_ec)});
  }
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.used > b.used; });
  std::uintmax_t bytes = fs::file_size(kept, ec);
  std::size_t count = 1;
  for (const Entry& entry : entries) {
    ++count;
    bytes += entry.size;
    if (count > kMaxCachedIndexes || bytes > kMaxCacheBytes) fs::remove(entry.path, ec);
  }
}

// Writes the file whole or not at all: a new name, then a rename over the old one; then the
// cache is kept within its bounds. A cache that cannot be written only costs the next run its
// time.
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
  if (ec) {
    std::filesystem::remove(part, ec);
    return;
  }
  prune_cache(path.parent_path(), path);
}

// Marks a cached index as just used, so that the cache keeps it longest.
void touch(const std::filesystem::path& path) {
  ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
}

std::string hex_hash(std::string_view text) {
  std::uint64_t hash = 0xCBF29CE484222325u;  // FNV-1a
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3u;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

// The lists' files, read with the care a name from the user needs: only a regular file, of at
// most kMaxListBytes. `failed` is the path of the one that could not be read.
std::optional<WordLists> read_lists(const Dictionary::Files& files, std::string& failed,
                                    std::string& error) {
  const auto append = [&failed](const std::string& path, std::string& text, std::string& why) {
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
    failed = path;
    return false;
  };
  return read_word_lists(files, append, error);
}

// The warning for a shipped index that cannot be used: the lists are read in its place, which
// works, but costs every run its time, and says that the installation is broken.
void shipped_index_unusable(const std::filesystem::path& index, std::string_view why, int error,
                            std::ostream& err) {
  std::string text = "warning: the shipped index " + whole_path(index);
  constexpr std::string_view kIndex = "the index ";
  if (error == ENOENT) {
    text += " is missing";
  } else if (error != 0) {
    text.append(" cannot be read (").append(why).append(")");
  } else if (why.starts_with(kIndex)) {
    text.append(" ").append(why.substr(kIndex.size()));  // "is damaged (its checksum)"
  } else {
    text.append(" is damaged (").append(why).append(")");
  }
  pc::message(err, text + "; the word lists are read instead: reinstall the package");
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
  // The lists shipped, as they are: the index the build made of them, beside them. The build
  // read it back whole; one number checks only its structure and the words it reads.
  if (use.shipped && o.dictionary_path.empty() && !o.names && !o.no_exclude && o.excluded.empty()) {
    const std::filesystem::path index = std::filesystem::path(files->words.front()).parent_path() /
                                        ("index-" + std::string(keypad.name));
    const Dictionary::Check check =
        use.check == Dictionary::Check::AsRead ? Dictionary::Check::Structure : use.check;
    int open_error = 0;
    if (const auto mapped = map_file(index, check, error, open_error)) {
      if (auto d = Dictionary::from_index(keypad, mapped->bytes, mapped->keep,
                                          Dictionary::index_source(keypad, *files, false), error,
                                          check)) {
        use.from = IndexUse::From::Shipped;
        use.shipped_path = index;
        return d;
      }
    }
    shipped_index_unusable(index, error, open_error, err);
    use.shipped = false;
  }
  // Other lists: the index kept in the cache, found again by the lists' paths and states and the
  // keypad, and made again when any of them changed.
  const std::string source = cache_source(keypad, *files);
  const std::optional<std::filesystem::path> cache = cache_dir();
  const std::filesystem::path cached =
      cache ? *cache / (hex_hash(source) + ".index") : std::filesystem::path();
  if (cache && use.cached) {
    int open_error = 0;
    if (const auto mapped = map_file(cached, use.check, error, open_error)) {
      if (auto d = Dictionary::from_index(keypad, mapped->bytes, mapped->keep, source, error,
                                          use.check)) {
        use.from = IndexUse::From::Cached;
        use.cached_path = cached;
        touch(cached);
        return d;
      }
      pc::message(err, "warning: " + whole_path(cached) + ": " + error + "; it is made again");
    }
  }
  std::string failed;
  const std::optional<WordLists> lists = read_lists(*files, failed, error);
  if (!lists) {
    // A list the settings file named is told with the line that named it.
    std::string where;
    for (const auto& [path, line] : o.named_in_settings)
      if (path == failed) where = line + ": ";
    // The message holds the path as given: shown escaped, and shortened if long.
    pc::message(err, where + pc::escaped_for_message(error, 300));
    return std::nullopt;
  }
  std::optional<Dictionary> dictionary(std::in_place, keypad, *lists);
  if (cache) keep_index(cached, dictionary->to_index(source));
  use.from = IndexUse::From::Lists;
  return dictionary;
}

void put_aside(IndexUse& use, std::string_view why, std::ostream& err) {
  if (use.from == IndexUse::From::Cached) {
    pc::message(err, "warning: " + whole_path(use.cached_path) + ": " + std::string(why) +
                         "; it is made again");
    use.cached = false;
  }
  if (use.from == IndexUse::From::Shipped) shipped_index_unusable(use.shipped_path, why, 0, err);
  use.shipped = false;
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
