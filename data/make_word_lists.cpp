// Build step: the word lists the program ships, made from the public sources that scripts/deps
// installs (see the README for each source and its licence):
//
//   words    the English and American words of SCOWL up to size 70, written in lower case there
//            (SCOWL keeps abbreviations, proper names and capitalised words in lists of their
//            own), each with how often it is said in SUBTLEX-US: "WORD<TAB>COUNT"
//   names    the proper names of SCOWL up to size 70, counted the same way (--names)
//   pairs    two words that people say together, WordNet's compounds of two words: "WORD WORD"
//   exclude  the words never offered: LDNOOBW's English list and our own additions, as letters
//   index-classic, index-modern
//            the three above indexed for each keypad, to be mapped rather than read
//
// Usage: make_word_lists SCOWL_DIR SUBTLEX_JSON WORDNET_DIR LDNOOBW_JSON EXTRA_EXCLUDE OUT_DIR

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/dictionary.hpp"
#include "engine/keypad.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int kLargestSize = 70;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.ends_with('\r')) line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool all_lower(std::string_view w) {
  return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

std::string upper(std::string w) {
  for (char& c : w)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return w;
}

// The SCOWL lists "<kind>.<size>" of the English and American spellings, up to kLargestSize.
std::set<std::string> scowl(const fs::path& dir, const std::string& kind, bool names) {
  std::set<std::string> words;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string file = entry.path().filename().string();
    for (const char* spelling : {"english-", "american-"}) {
      const std::string prefix = std::string(spelling) + kind + ".";
      if (!file.starts_with(prefix)) continue;
      if (std::stoi(file.substr(prefix.size())) > kLargestSize) continue;
      for (const std::string& line : lines_of(read_file(entry.path()))) {
        // Names are written capitalised; everything else in lower case, so that what SCOWL
        // writes with a capital (an abbreviation or a name among the words) stays out.
        if (names ? line.size() >= 2 && line[0] >= 'A' && line[0] <= 'Z' &&
                        all_lower(std::string_view(line).substr(1))
                  : all_lower(line))
          words.insert(upper(line));
      }
    }
  }
  return words;
}

// SUBTLEX-US as the npm package writes it: [{"word": "you", "count": 2134713}, ...]. Counts of
// the same word written differently are added up.
std::unordered_map<std::string, std::uint64_t> subtlex(const fs::path& path) {
  const std::string text = read_file(path);
  std::unordered_map<std::string, std::uint64_t> counts;
  std::size_t at = 0;
  const std::string word_key = "\"word\"", count_key = "\"count\"";
  while ((at = text.find(word_key, at)) != std::string::npos) {
    const std::size_t open = text.find('"', text.find(':', at) + 1);
    const std::size_t close = text.find('"', open + 1);
    const std::size_t count_at = text.find(count_key, close);
    if (open == std::string::npos || close == std::string::npos || count_at == std::string::npos)
      break;
    const std::size_t number = text.find_first_of("0123456789", text.find(':', count_at));
    std::string word = text.substr(open + 1, close - open - 1);
    for (char& c : word)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    std::uint64_t count = 0;
    std::from_chars(text.data() + number, text.data() + text.size(), count);
    counts[word] += count;
    at = number;
  }
  if (counts.empty()) throw std::runtime_error("no counts in " + path.string());
  return counts;
}

// The strings of a JSON array of strings (LDNOOBW's en.json), where a backslash escapes the
// character after it.
std::vector<std::string> json_strings(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t at = text.find('"'); at != std::string::npos; at = text.find('"', at + 1)) {
    std::string s;
    for (++at; at < text.size() && text[at] != '"'; ++at) {
      if (text[at] == '\\') ++at;
      s += text[at];
    }
    out.push_back(s);
  }
  return out;
}

// An entry of a list of excluded words as the letters a spelling would show: "blow job" and
// "blow-job" are BLOWJOB. Nothing when it holds anything but letters, blanks and hyphens.
std::string excluded_letters(const std::string& entry) {
  std::string letters;
  for (char c : entry) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z')
      letters += c;
    else if (c != ' ' && c != '-')
      return {};
  }
  return letters;
}

std::string digits_of(const std::string& word) {
  std::string digits;
  for (char c : word) digits += ks::ModernKeypad.letter_digit(c);
  return digits;
}

void write_counted(const fs::path& path, const std::set<std::string>& words,
                   const std::unordered_map<std::string, std::uint64_t>& counts) {
  // In the order of the digits the words dial (on the modern keypad, which the classic one agrees
  // with wherever it has the letters), so that loading finds them sorted.
  std::vector<std::pair<std::string, std::string>> order;
  for (const std::string& w : words) order.emplace_back(digits_of(w), w);
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    return a.first.size() != b.first.size() ? a.first.size() < b.first.size() : a < b;
  });
  std::ofstream out(path, std::ios::binary);
  for (const auto& [digits, w] : order) {
    const auto found = counts.find(w);
    out << w << '\t' << (found == counts.end() ? 0 : found->second) << '\n';
  }
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::cerr << "usage: make_word_lists SCOWL_DIR SUBTLEX_JSON WORDNET_DIR LDNOOBW_JSON "
                 "EXTRA_EXCLUDE OUT_DIR\n";
    return 64;
  }
  try {
    const fs::path scowl_dir = argv[1], wordnet = argv[3], out = argv[6];
    fs::create_directories(out);
    const std::set<std::string> words = scowl(scowl_dir, "words", false);
    std::set<std::string> names = scowl(scowl_dir, "proper-names", true);
    for (const std::string& w : words) names.erase(w);
    const auto counts = subtlex(argv[2]);

    std::set<std::string> excluded;
    for (const std::string& e : json_strings(read_file(argv[4])))
      if (const std::string letters = excluded_letters(e); !letters.empty())
        excluded.insert(letters);
    for (const std::string& line : lines_of(read_file(argv[5])))
      if (!line.empty() && line[0] != '#')
        if (const std::string letters = excluded_letters(line); !letters.empty())
          excluded.insert(letters);

    std::set<std::string> pairs;
    for (const char* part : {"index.noun", "index.verb", "index.adj", "index.adv"}) {
      for (const std::string& line : lines_of(read_file(wordnet / part))) {
        const std::string lemma = line.substr(0, line.find(' '));
        const std::size_t joint = lemma.find('_');
        if (joint == std::string::npos || lemma.find('_', joint + 1) != std::string::npos) continue;
        const std::string first = lemma.substr(0, joint), second = lemma.substr(joint + 1);
        if (!all_lower(first) || !all_lower(second)) continue;
        const std::string a = upper(first), b = upper(second);
        if (words.contains(a) && words.contains(b) && !excluded.contains(a + b))
          pairs.insert(a + ' ' + b);
      }
    }

    write_counted(out / "words", words, counts);
    write_counted(out / "names", names, counts);
    std::ofstream pairs_file(out / "pairs", std::ios::binary);
    for (const std::string& p : pairs) pairs_file << p << '\n';
    std::ofstream exclude_file(out / "exclude", std::ios::binary);
    for (const std::string& e : excluded) exclude_file << e << '\n';
    pairs_file.close();
    exclude_file.close();
    if (!pairs_file || !exclude_file) throw std::runtime_error("cannot write to " + out.string());

    // The index of each keypad, which the program maps instead of reading the lists.
    const ks::Dictionary::Files files{
        {(out / "words").string()}, {(out / "pairs").string()}, {(out / "exclude").string()}};
    for (const ks::Keypad* keypad : {&ks::ClassicKeypad, &ks::ModernKeypad}) {
      std::string error;
      const auto dictionary = ks::Dictionary::load(*keypad, files, error);
      if (!dictionary) throw std::runtime_error(error);
      std::ofstream index(out / ("index-" + std::string(keypad->name)), std::ios::binary);
      index << dictionary->to_index(ks::Dictionary::index_source(*keypad, files, false));
      if (!index) throw std::runtime_error("cannot write the index to " + out.string());
    }
    std::cout << words.size() << " words, " << names.size() << " names, " << pairs.size()
              << " pairs, " << excluded.size() << " excluded\n";
  } catch (const std::exception& e) {
    std::cerr << "make_word_lists: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
