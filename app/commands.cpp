#include "app/commands.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/entry.hpp"
#include "app/inputs.hpp"
#include "engine/engine.hpp"
#include "engine/words.hpp"
#include "pc/cp437.hpp"

namespace ks {
namespace {

std::string without_trailing_blanks(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

// A JSON string of `text`; a bad line of a batch is given back as its input whatever it holds, so
// bytes that are no UTF-8 become U+FFFD and the line stays JSON.
void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
    } else if (u >= 0x80) {
      const std::size_t start = i;
      if (pc::next_utf8(text, i)) {
        out.append(text, start, i - start);
      } else {
        out += "\\ufffd";
        i = start + 1;
      }
      continue;
    } else {
      out += c;
    }
    ++i;
  }
  out += '"';
}

// A North American number dials 11 digits when it begins with 1, else 10, and a telephone ignores
// the keys pressed after them. It is taken for one when its area code (after the 1) is written
// in digits, as a spelling keeps it, and only letters after its digits for keys not dialled:
// more digits make a longer number, and one with a country code other than 1 (+44 ...) is no
// North American number.
struct Dialled {
  std::string_view keys;  // the spelling as far as its last key dialled
  std::string_view rest;  // what is not dialled: empty unless letters are left over
  int digits = 0;         // 11 or 10
};
Dialled dialled_part(std::string_view word) {
  constexpr std::string_view kSeparators = "-.()+ ";
  const auto key = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); };
  const Dialled whole{word, {}, 0};
  const std::size_t first = word.find_first_not_of(kSeparators);
  if (first == std::string_view::npos || !key(word[first])) return whole;
  if (word.substr(0, first).find('+') != std::string_view::npos && word[first] != '1') return whole;
  const int digits = word[first] == '1' ? 11 : 10;
  const int area_code_end = digits == 11 ? 4 : 3;
  int keys = 0;
  std::size_t end = 0;
  while (end < word.size() && keys < digits) {
    const char c = word[end++];
    if (!key(c)) continue;
    if (keys < area_code_end && (c < '0' || c > '9')) return whole;
    ++keys;
  }
  const std::string_view rest = word.substr(end);
  const bool letters =
      std::any_of(rest.begin(), rest.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  const bool spelled = std::all_of(rest.begin(), rest.end(), [&](char c) {
    return key(c) || kSeparators.find(c) != std::string_view::npos;
  });
  if (keys < digits || !letters || !spelled) return whole;
  return {word.substr(0, end), rest, digits};
}

// What one input gives: its results, and for a spelling each one's score and the number of all.
struct Answer {
  std::vector<std::string> results;
  std::vector<int> scores;
  std::optional<std::uint64_t> total;
  const Keypad* keypad = nullptr;  // when not the options' own
  bool off_keypad = false;         // a word held Q or Z, which the keypad lacks
  std::string note;                // for standard error, after "note: "
};

class Converter {
 public:
  Converter(const Options& o, const Dictionary* dictionary) : o_(o), dictionary_(dictionary) {
    // Its result list is tens of kilobytes, which a spelling never uses.
    if (!o.spell) engine_.emplace(*o.keypad);
  }

  std::optional<Answer> answer(const std::string& input, std::string& error) {
    if (o_.to_words) return words_of(input, error);
    if (o_.to_number) return number_of(input, error);
    return spellings_of(input, error);
  }

 private:
  std::optional<Answer> words_of(const std::string& input, std::string& error) {
    const auto digits = clean_number(input, error);
    if (!digits) return std::nullopt;
    engine_->set_entry(*digits);
    engine_->number_to_words();
    Answer a = listed();
    if (o_.limit && *o_.limit > 0 && a.results.size() > *o_.limit) a.results.resize(*o_.limit);
    return a;
  }

  std::optional<Answer> number_of(const std::string& input, std::string& error) {
    const std::optional<std::string> cp437 = word_in_cp437(input, error);
    if (!cp437) return std::nullopt;
    std::string word = *cp437;
    for (char& c : word)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // Longer than the entry field: a whole spelled number, such as --spell gives.
    const bool whole_number = word.size() > EntryLength;
    const Keypad& keypad = whole_number ? *o_.spelled_keypad : *o_.keypad;
    // What a telephone dials of it, which is all of a word of the entry field's length.
    const Dialled dialled = whole_number ? dialled_part(word) : Dialled{word, {}, 0};
    const bool off_keypad = std::any_of(dialled.keys.begin(), dialled.keys.end(), [&](char c) {
      return c >= 'A' && c <= 'Z' && !keypad.carries(c);
    });
    std::optional<std::string> spelled;
    if (whole_number) {
      spelled = number_of_spelling(keypad, dialled.keys, error);
      if (!spelled) {
        error = "--to-number: " + pc::escaped_for_message(error, 200) +
                " (or a word of 1 to 7 characters)";
        return std::nullopt;
      }
    }
    if (spelled) {
      Answer a{{*spelled}, {}, {}, &keypad, off_keypad, {}};
      if (!dialled.rest.empty()) {
        // The word is ASCII here, the input byte for byte but for its case: shown as typed.
        std::string_view rest = std::string_view(input).substr(input.size() - dialled.rest.size());
        rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of("-.()+ ")));
        a.note = input + " dials " + *spelled + ", the " + std::to_string(dialled.digits) +
                 " digits of a North American number (" +
                 (dialled.digits == 11 ? "10 without the 1 in front" : "11 with a 1 in front") +
                 "); a telephone ignores the ";
        a.note.append(rest).append(" after them");
      }
      return a;
    }
    engine_->set_entry(word);
    engine_->word_to_number();
    Answer a = listed();
    a.off_keypad = off_keypad;
    return a;
  }

  std::optional<Answer> spellings_of(const std::string& input, std::string& error) {
    const auto number = parse_typed_number(input, error);
    if (!number) {
      error = spell_refusal(input, error);
      return std::nullopt;
    }
    // All of them (0) is as many as kMaxSpellings at the most.
    const std::size_t limit = o_.limit.value_or(kDefaultSpellings);
    Spellings s = spell(*dictionary_, *number, limit == 0 ? kMaxSpellings : limit,
                        o_.keep ? *o_.keep : default_kept_digits(*number));
    Answer a;
    for (Spelling& one : s.best) {
      a.results.push_back(std::move(one.text));
      a.scores.push_back(one.score);
    }
    a.total = s.total;
    return a;
  }

  Answer listed() const {
    Answer a;
    for (int i = 1; i <= engine_->results.count; ++i)
      a.results.push_back(pc::cp437_to_utf8(without_trailing_blanks(engine_->results.text(i))));
    return a;
  }

  const Options& o_;
  const Dictionary* dictionary_;
  std::optional<Engine> engine_;
};

// Appends what one input gives to standard output.
void format_answer(const Options& o, const std::string& input, const Answer& a, bool batch,
                   std::string& text) {
  if (o.json) {
    text += "{\"input\":";
    append_json_string(text, input);
    text += ",\"keypad\":";
    append_json_string(text, (a.keypad != nullptr ? a.keypad : o.keypad)->name);
    if (a.total) text += ",\"total\":" + std::to_string(*a.total);
    text += ",\"results\":[";
    for (std::size_t i = 0; i < a.results.size(); ++i) {
      if (i > 0) text += ',';
      append_json_string(text, a.results[i]);
    }
    text += ']';
    if (a.total) {
      text += ",\"scores\":[";
      for (std::size_t i = 0; i < a.scores.size(); ++i) {
        if (i > 0) text += ',';
        text += std::to_string(a.scores[i]);
      }
      text += ']';
    }
    text += "}\n";
    return;
  }
  for (const std::string& r : a.results) {
    if (batch) {
      text += input;
      text += '\t';
    }
    text += r;
    text += '\n';
  }
  // A line of a batch is answered even with nothing: its input and an empty result.
  if (batch && a.results.empty()) {
    text += input;
    text += "\t\n";
  }
}

bool written(std::ostream& out, std::ostream& err) {
  out.flush();
  if (out) return true;
  err << "keypadspell: cannot write the output: "
      << (errno != 0 ? std::strerror(errno) : "write error") << '\n';
  return false;
}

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

namespace {

// Which indexes a load may use, and which one it used: an index checked as it is read that proves
// damaged is put aside and the dictionary loaded again without it.
struct IndexUse {
  Dictionary::Check check = Dictionary::Check::Whole;
  bool shipped = true, cached = true;
  enum class From : std::uint8_t { Lists, Shipped, Cached } from = From::Lists;
  std::filesystem::path cached_path;
};

std::optional<Dictionary> load_dictionary(const Options& o, std::ostream& err, IndexUse& use) {
  std::string error;
  const auto files = word_list_files(o, error);
  if (!files) {
    err << "keypadspell: " << error << '\n';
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
      err << "keypadspell: warning: " << pc::escaped_for_message(cached.string()) << ": " << error
          << "; it is made again\n";
    }
  }
  std::optional<Dictionary> dictionary = Dictionary::load(keypad, *files, error);
  if (!dictionary) {
    // The message holds the path as given: shown escaped, and shortened if long.
    err << "keypadspell: " << pc::escaped_for_message(error, 300) << '\n';
    return std::nullopt;
  }
  if (cache) keep_index(cached, dictionary->to_index(source));
  use.from = IndexUse::From::Lists;
  return dictionary;
}

}  // namespace

std::optional<Dictionary> load_dictionary(const Options& o, std::ostream& err) {
  IndexUse use;
  return load_dictionary(o, err, use);
}

namespace {

// " with the words of /usr/share/keypadspell/words", for "no spelling of 0 ...".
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

constexpr std::string_view kKeypadNote =
    " keypad and stay as they are; --keypad=modern puts them on 7 and 9\n";

// One line of standard input, answered: what goes to standard output, and to standard error
// after "standard input, line N: ".
struct AnsweredLine {
  std::string out, message;
  // --to-words as text: the words alone, written after the line by the writer, so that a long
  // line is not held once per word.
  std::vector<std::string> words;
  std::string note;       // to standard error after "note: "
  bool too_long = false;  // longer than kMaxLineBytes: skipped
  bool bad = false;
  bool number = false;                 // an input answered: neither bad, blank nor a comment
  bool found = false;                  // ... and answered with a result
  const Keypad* off_keypad = nullptr;  // the keypad lacked Q or Z of this line
};

// A run of lines of standard input and their answers.
struct Chunk {
  // The first `count` are this chunk's; the rest keep their room for the next lines.
  std::vector<std::string> lines;
  std::vector<AnsweredLine> answers;
  std::size_t count = 0;
  bool answered = false;  // under the batch's lock
};

// Answers standard input a chunk of lines at a time: the calling thread reads chunks into a ring
// and writes their answers in the order of the input, and the threads, each with a converter of
// its own, answer the chunks read (the calling thread too, while the chunk it would write next is
// still being answered). A thread that is slow with one chunk holds up only the writing
// of it, not the others: they go on with the chunks after it while the ring has room. Memory is
// the ring.
class Batch {
 public:
  Batch(const Options& o, const Dictionary* dictionary, unsigned jobs)
      : o_(o), words_(o.spell ? words_named(o) : std::string()) {
    for (unsigned i = 0; i < jobs; ++i)
      converters_.push_back(std::make_unique<Converter>(o, dictionary));
    // A chunk holds what its lines give: a few thousand words each for --to-words, a few
    // spellings or one number for the others; each thread has several chunks ahead of the
    // writer.
    chunk_lines_ = o.to_words ? 1 : 64;
    ring_ = std::vector<Chunk>(jobs > 1 ? jobs * (o.to_words ? 16 : 8) : 1);
    // The calling thread is one of the jobs: it answers chunks too while it has nothing to write.
    for (unsigned i = 1; i < jobs; ++i)
      threads_.emplace_back([this, i](std::stop_token stop) { work(stop, *converters_[i]); });
  }
  ~Batch() {
    {
      // Under the lock, so that no thread can miss it between its look and its wait.
      std::lock_guard lock(mutex_);
      for (std::jthread& t : threads_) t.request_stop();
    }
    ready_.notify_all();
  }

  int run(std::istream& in, std::ostream& out, std::ostream& err, bool flush_lines) {
    std::size_t done = 0;  // chunks written
    bool end = false;
    // Someone watching the answers (a terminal) gets each before the next line is read: the
    // line may not have been typed yet.
    if (flush_lines) chunk_lines_ = 1;
    const std::size_t ahead = flush_lines ? 1 : ring_.size();
    for (;;) {
      while (!end && read_ - done < ahead) {
        Chunk& chunk = ring_[read_ % ring_.size()];
        read(in, chunk);
        if (chunk.count == 0) {
          end = true;
          break;
        }
        start(chunk);
      }
      if (done == read_) break;
      Chunk& chunk = ring_[done % ring_.size()];
      finish(chunk);
      if (!write(chunk, out, err, flush_lines)) return kOutputError;
      ++done;
    }
    out.write(block_.data(), static_cast<std::streamsize>(block_.size()));
    if (!written(out, err)) return kOutputError;
    // Said once at the end: each of those lines was answered with nothing already.
    if (unspelled_ > 0) {
      err << "keypadspell: no spelling of ";
      if (unspelled_ < numbers_)
        err << unspelled_ << " of the " << numbers_ << " numbers";
      else if (numbers_ == 1)
        err << "the one number";
      else
        err << "any of the " << numbers_ << " numbers";
      err << words_ << '\n';
    }
    if (bad_) return kBadInputLine;
    return unspelled_ > 0 ? kNothingFound : kNormalEnd;
  }

 private:
  static constexpr std::size_t kBlock = 1 << 20;
  static constexpr std::size_t kMaxLineBytes = 4096;

  bool flush_block(std::ostream& out, std::ostream& err) {
    out.write(block_.data(), static_cast<std::streamsize>(block_.size()));
    block_.clear();
    if (out) return true;
    written(out, err);  // says why
    return false;
  }

  // One line of at most kMaxLineBytes into `line`, without its line end; false at the end of the
  // input. A longer one is read to its end and dropped, so memory is bounded by the limit.
  static bool read_line(std::istream& in, std::string& line, bool& too_long) {
    too_long = false;
    char buffer[kMaxLineBytes + 1];
    in.getline(buffer, sizeof buffer);
    const std::streamsize got = in.gcount();
    if (got == 0 && !in) return false;  // the end: nothing was read
    line.assign(buffer, static_cast<std::size_t>(got) - (in.eof() || in.fail() ? 0 : 1));
    if (in.fail() && !in.eof()) {
      // No line end within the room: the line is longer; the rest of it goes unread.
      in.clear();
      in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
      too_long = true;
    }
    return true;
  }

  void read(std::istream& in, Chunk& c) const {
    c.count = 0;
    if (c.answers.size() < chunk_lines_) c.answers.resize(chunk_lines_);
    while (c.count < chunk_lines_) {
      if (c.lines.size() == c.count) c.lines.emplace_back();
      std::string& line = c.lines[c.count];
      AnsweredLine& a = c.answers[c.count];
      if (!read_line(in, line, a.too_long)) break;
      if (line.ends_with('\r')) line.pop_back();
      a.out.clear();
      a.message.clear();
      a.note.clear();
      a.words.clear();
      a.bad = a.number = a.found = false;
      a.off_keypad = nullptr;
      ++c.count;
    }
  }

  // Hands the chunk to the threads (or, with one job, answers it at once).
  void start(Chunk& c) {
    if (threads_.empty()) {
      for (std::size_t i = 0; i < c.count; ++i)
        answer_one(*converters_[0], c.lines[i], c.answers[i]);
      ++read_;
      return;
    }
    {
      std::lock_guard lock(mutex_);
      c.answered = false;
      ++read_;
    }
    ready_.notify_one();
  }

  // Until every line of the chunk is answered, answers the chunks that no thread has taken yet,
  // then waits.
  void finish(Chunk& c) {
    if (threads_.empty()) return;
    std::unique_lock lock(mutex_);
    while (!c.answered) {
      if (taken_ < read_) {
        Chunk& next = ring_[taken_++ % ring_.size()];
        lock.unlock();
        for (std::size_t i = 0; i < next.count; ++i)
          answer_one(*converters_[0], next.lines[i], next.answers[i]);
        lock.lock();
        next.answered = true;
        continue;
      }
      waiting_for_ = &c;
      done_.wait(lock);
      waiting_for_ = nullptr;
    }
  }

  void work(std::stop_token stop, Converter& converter) {
    for (;;) {
      Chunk* c = nullptr;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return stop.stop_requested() || taken_ < read_; });
        if (stop.stop_requested()) return;
        c = &ring_[taken_++ % ring_.size()];
      }
      for (std::size_t i = 0; i < c->count; ++i) answer_one(converter, c->lines[i], c->answers[i]);
      bool awaited = false;
      {
        std::lock_guard lock(mutex_);
        c->answered = true;
        awaited = waiting_for_ == c;
      }
      if (awaited) done_.notify_one();
    }
  }

  bool write(const Chunk& c, std::ostream& out, std::ostream& err, bool flush_lines) {
    for (std::size_t i = 0; i < c.count; ++i) {
      const AnsweredLine& a = c.answers[i];
      ++number_;
      if (a.off_keypad != nullptr && !noted_) {
        err << "keypadspell: note: Q and Z have no key on the " << a.off_keypad->name
            << kKeypadNote;
        noted_ = true;
      }
      if (!a.message.empty())
        err << "keypadspell: standard input, line " << number_ << ": " << a.message << '\n';
      if (!a.note.empty())
        err << "keypadspell: standard input, line " << number_ << ": note: " << a.note << '\n';
      bad_ = bad_ || a.bad;
      numbers_ += a.number ? 1 : 0;
      unspelled_ += a.number && !a.found ? 1 : 0;
      block_ += a.out;
      for (const std::string& word : a.words) {
        block_ += c.lines[i];
        block_ += '\t';
        block_ += word;
        block_ += '\n';
        if (block_.size() >= kBlock && !flush_block(out, err)) return false;
      }
      // Large blocks, unless someone reads as the lines come.
      if (flush_lines || block_.size() >= kBlock) {
        out.write(block_.data(), static_cast<std::streamsize>(block_.size()));
        block_.clear();
        if (flush_lines) out.flush();
        if (!out) {
          written(out, err);  // says why
          return false;
        }
      }
    }
    return true;
  }

  // Every line gets its answer, so that the output keeps the input's lines in step: a blank line
  // or a comment is given back as it is (JSON: as the input of no results), a bad line or a
  // number without a spelling answers with its input and no result.
  void answer_one(Converter& converter, const std::string& line, AnsweredLine& a) {
    if (a.too_long) {
      a.message = "the line is longer than " + std::to_string(kMaxLineBytes) + " bytes; skipped";
      a.bad = true;
      format_answer(o_, "", Answer{}, true, a.out);  // the line itself was not kept
      return;
    }
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') {
      if (o_.json) {
        format_answer(o_, line, Answer{}, true, a.out);
      } else {
        a.out = line;
        a.out += '\n';
      }
      return;
    }
    std::string error;
    auto answer = converter.answer(line, error);
    if (!answer) {
      a.message = std::move(error);
      a.bad = true;
      format_answer(o_, line, Answer{}, true, a.out);
      return;
    }
    if (answer->off_keypad) a.off_keypad = answer->keypad != nullptr ? answer->keypad : o_.keypad;
    a.note = std::move(answer->note);
    a.number = true;
    a.found = !answer->results.empty();
    if (o_.to_words && !o_.json)
      a.words = std::move(answer->results);
    else
      format_answer(o_, line, *answer, true, a.out);
  }

  const Options& o_;
  std::string words_;
  std::vector<std::unique_ptr<Converter>> converters_;
  std::size_t chunk_lines_;
  std::vector<Chunk> ring_;
  std::string block_;          // what is still to be written
  std::size_t number_ = 0;     // lines written
  std::size_t numbers_ = 0;    // of them inputs answered
  std::size_t unspelled_ = 0;  // of those, answered without a result
  bool bad_ = false, noted_ = false;

  std::mutex mutex_;
  std::condition_variable ready_;  // a chunk to answer, or the end
  std::condition_variable done_;   // the chunk awaited is answered
  std::size_t read_ = 0;           // chunks read (under the lock while there are threads)
  std::size_t taken_ = 0;          // chunks taken by a thread
  const Chunk* waiting_for_ = nullptr;
  std::vector<std::jthread> threads_;  // last: they stop and join before the rest goes
};

}  // namespace

int run_command(const Options& o, std::istream& in, std::ostream& out, std::ostream& err,
                bool flush_lines) {
  const std::string& value = o.to_words ? *o.to_words : o.to_number ? *o.to_number : *o.spell;
  // One number reads a few pages of the index: the rest is neither read nor checked. Many read
  // most of it, so it is checked whole once.
  IndexUse use;
  use.check = value == "-" ? Dictionary::Check::Whole : Dictionary::Check::AsRead;
  std::optional<Dictionary> dictionary;
  if (o.spell) {
    dictionary = load_dictionary(o, err, use);
    if (!dictionary) return kNoDictionary;
  }
  if (value == "-") {
    const unsigned jobs = o.jobs > 0 ? o.jobs : std::max(1u, std::thread::hardware_concurrency());
    return Batch(o, dictionary ? &*dictionary : nullptr, jobs).run(in, out, err, flush_lines);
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
      if (use.from == IndexUse::From::Cached) {
        err << "keypadspell: warning: " << pc::escaped_for_message(use.cached_path.string()) << ": "
            << damaged.what() << "; it is made again\n";
        use.cached = false;
      }
      use.shipped = false;
      dictionary = load_dictionary(o, err, use);
      if (!dictionary) return kNoDictionary;
    }
  }
  if (!answer) {
    err << "keypadspell: " << error << '\n';
    return kUsageError;
  }
  if (answer->off_keypad)
    err << "keypadspell: note: Q and Z have no key on the "
        << (answer->keypad != nullptr ? answer->keypad : o.keypad)->name << kKeypadNote;
  if (!answer->note.empty()) err << "keypadspell: note: " << answer->note << '\n';
  std::string text;
  format_answer(o, value, *answer, false, text);
  out << text;
  if (!written(out, err)) return kOutputError;
  if (o.spell && answer->results.empty()) {
    err << "keypadspell: no spelling of " << value << words_named(o) << '\n';
    return kNothingFound;
  }
  return 0;
}

}  // namespace ks
