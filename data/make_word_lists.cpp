// Build step: the word lists the program ships, made from the public sources that scripts/deps
// installs (see the README for each source and its licence):
//
//   words    every word a spelling may use, each with how often it is said in SUBTLEX-US:
//            "WORD<TAB>COUNT". The English and American words of SCOWL up to size 70 (written in
//            lower case there); the names of places, people and things that SCOWL writes with
//            capitals; SCOWL's abbreviations and names written in capitals (NJ, TV, USA, IBM);
//            the one-word company names of cspell's list (FedEx, Volvo) and the brands of the
//            name-suggestion-index found in North America (U-Haul, Xfinity); and every other
//            word of the language model below.
//   names    the proper names of SCOWL up to size 70, counted the same way (--names)
//   pairs    two words that people say together, WordNet's compounds of two words: "WORD WORD"
//   exclude  the words never offered: LDNOOBW's English list, the surest words of cuss's
//            (slurs among them) and our own additions, as letters
//   index-classic, index-modern
//            the three above indexed for each keypad, to be mapped rather than read, with what
//            the US-English trigram model of CMU Sphinx (Debian's pocketsphinx-en-us) says of
//            each word and of the two words that follow each other
//
// Usage: make_word_lists SCOWL_DIR SUBTLEX_JSON WORDNET_DIR LDNOOBW_JSON CUSS_JS COMPANIES_TXT
//                        BRANDS_JSON LANGUAGE_MODEL ISO_3166_2_JSON EXTRA_EXCLUDE OUT_DIR

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/language_model.hpp"
#include "engine/dictionary.hpp"
#include "engine/keypad.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int kLargestSize = 70;
// The sizes of SCOWL's abbreviations taken: of two letters only the commoner ones.
constexpr int kLargestAbbreviation = 50;
constexpr int kLargestShortAbbreviation = 40;
constexpr int kLargestContraction = 50;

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
bool all_letters(std::string_view w) {
  return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}
bool all_upper(std::string_view w) {
  return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

std::string lower(std::string w) {
  for (char& c : w)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return w;
}

std::string upper(std::string w) {
  for (char& c : w)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return w;
}

// The lines of the SCOWL lists "<kind>.<size>" of the English and American spellings, up to
// `largest`, that `take` takes.
template <class Take>
std::set<std::string> scowl(const fs::path& dir, const std::string& kind, int largest, Take take) {
  std::set<std::string> words;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string file = entry.path().filename().string();
    for (const char* spelling : {"english-", "american-"}) {
      const std::string prefix = std::string(spelling) + kind + ".";
      if (!file.starts_with(prefix)) continue;
      if (std::stoi(file.substr(prefix.size())) > largest) continue;
      for (const std::string& line : lines_of(read_file(entry.path())))
        if (take(std::string_view(line))) words.insert(upper(line));
    }
  }
  return words;
}

// Names are written capitalised (Florida, FedEx, McDonald); everything else in lower case, so
// that what SCOWL writes with a capital (an abbreviation or a name among the words) stays out.
bool capitalised(std::string_view w) {
  return w.size() >= 2 && w[0] >= 'A' && w[0] <= 'Z' && all_letters(w) && !all_upper(w);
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

// cuss's map of English words to how sure it is that they offend, as its module writes it
// ("  word: 2," or "  'two words': 2,"): those it is surest of.
std::vector<std::string> surest_cusses(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& line : lines_of(text)) {
    const std::size_t colon = line.rfind(':');
    if (colon == std::string::npos) continue;
    std::string sureness = line.substr(colon + 1), word = line.substr(0, colon);
    std::erase_if(sureness, [](char c) { return c == ' ' || c == ','; });
    std::erase_if(word, [](char c) { return c == '\'' || c == '"' || c == ' '; });
    if (sureness == "2" && !word.empty()) out.push_back(word);
  }
  return out;
}

// The US states, districts and outlying areas in iso-codes' ISO 3166-2 list, by postal code:
// {"code": "US-NY", "name": "New York", ...}, the name in lower case, as the model writes it.
std::map<std::string, std::string> us_states(const std::string& text) {
  std::map<std::string, std::string> states;
  const std::string code_key = "\"code\": \"US-", name_key = "\"name\": \"";
  for (std::size_t at = text.find(code_key); at != std::string::npos;
       at = text.find(code_key, at + 1)) {
    const std::size_t begin = at + code_key.size(), end = text.find('"', begin);
    const std::size_t name = text.find(name_key, end), object_end = text.find('}', end);
    if (end == std::string::npos || name == std::string::npos || name > object_end) continue;
    const std::size_t name_begin = name + name_key.size();
    const std::string code = text.substr(begin, end - begin);
    if (all_upper(code))
      states[code] = lower(text.substr(name_begin, text.find('"', name_begin) - name_begin));
  }
  if (states.empty()) throw std::runtime_error("no US states in the ISO 3166-2 list");
  return states;
}

// The brands of the name-suggestion-index found in North America, where the numbers are: in the
// world ("001"), the Americas ("019"), Northern America ("021"), the US or Canada, or a part of
// either ("us-ny.geojson"). Its nsi.json holds, after each category's "path" (brands, such as
// "brands/shop/storage_rental", or operators, transit and flags), the category's items, each a
// "displayName" and the "locationSet" whose "include" says where it is found.
std::vector<std::string> north_american_brands(const std::string& nsi) {
  const auto string_at = [&](std::size_t at) {  // the JSON string whose first character is at `at`
    std::string s;
    for (; at < nsi.size() && nsi[at] != '"'; ++at) {
      if (nsi[at] == '\\') ++at;
      if (at < nsi.size()) s += nsi[at];
    }
    return s;
  };
  const std::string path_key = "\"path\":\"", name_key = "\"displayName\":\"",
                    include_key = "\"include\":[";
  std::vector<std::string> brands;
  bool in_brands = false;
  std::size_t next_path = nsi.find(path_key);
  for (std::size_t at = nsi.find(name_key); at != std::string::npos;
       at = nsi.find(name_key, at + 1)) {
    for (; next_path < at; next_path = nsi.find(path_key, next_path + 1))
      in_brands = string_at(next_path + path_key.size()).starts_with("brands/");
    const std::size_t include = nsi.find(include_key, at), next = nsi.find(name_key, at + 1);
    if (!in_brands || include == std::string::npos || include > next) continue;
    const std::size_t places = include + include_key.size(), end = nsi.find(']', places);
    if (end == std::string::npos) break;
    for (const std::string& place : json_strings(nsi.substr(places, end - places)))
      if (place == "001" || place == "019" || place == "021" || place == "us" || place == "ca" ||
          place.starts_with("us-") || place.starts_with("ca-")) {
        brands.push_back(string_at(at + name_key.size()));
        break;
      }
  }
  if (brands.empty())
    throw std::runtime_error("no brands of North America in the name-suggestion-index");
  return brands;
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

// Every word a spelling may use, and the sets its costs are worked out from.
struct Vocabulary {
  std::set<std::string> plain_words;   // SCOWL's words in lower case
  std::set<std::string> common_short;  // one- and two-letter words that read as words
  std::set<std::string> names;
  std::set<std::string> abbreviations;
  std::map<std::string, std::vector<std::string>> contracted;  // letters: the contractions
  std::set<std::string> listed;       // the words of our lists, before the model's are added
  std::set<std::string> initialisms;  // said letter by letter (FCC, USA)
  std::map<std::string, std::string> states;  // by postal code: NJ "new jersey"
  std::set<std::string> words;
};

// What the language model makes of each word and of two words in a row, as the costs of a
// spelling: hundredths of a point for each tenfold drop in probability. Each word brings its own
// probability, so two short words cost more than one long one as likely; no more is added.
constexpr double kLogStep = 120;
// More for a word of one or two letters: in a spelling most read as stray letters.
constexpr int kShortStep = 100;
// More for a word that only the model knows: its rarer words are mostly names from the news.
constexpr int kModelOnlyStep = 150;
// Less for an initialism (FCC, USA, IBM): a body known by its letters, which people dial as they
// say it, and rarer in speech, whence the model's counts come, than on a sign or an ad.
constexpr int kInitialismGain = 100;
// A word that the model lacks is taken as this much rarer than its count in SUBTLEX says.
constexpr double kUnknownDrop = 1.0;
// A name, abbreviation or company of our lists that the model lacks is taken as at least this
// common (log10 of its share of all words): they are listed for being known.
constexpr double kListedFloor = -5.5;
// A link between two words is kept only where it makes the second at least this much cheaper
// than the model's back-off would, and only for two words of at most kLinkLetters together (most
// numbers spell seven digits after the ones they keep): the rest changed none of the spellings
// of real advertised numbers, and kept they made the index five times as large.
constexpr int kLinkGain = 200;
constexpr std::size_t kLinkLetters = 10;

int log_cost(double log10_probability) {
  return static_cast<int>(std::lround(-log10_probability * kLogStep));
}

// The model's words of a phrase ("new jersey"), if it has them all.
std::optional<std::vector<ks::LanguageModel::WordId>> model_words(const ks::LanguageModel& lm,
                                                                  const std::string& phrase) {
  std::vector<ks::LanguageModel::WordId> ids;
  std::istringstream in(phrase);
  for (std::string word; in >> word;) {
    const std::optional<ks::LanguageModel::WordId> id = lm.id(word);
    if (!id) return std::nullopt;
    ids.push_back(*id);
  }
  if (ids.empty()) return std::nullopt;
  return ids;
}

// log10 of the model's probability of `words`, one after another, after `history`.
double phrase_score(const ks::LanguageModel& lm, std::vector<ks::LanguageModel::WordId> history,
                    std::span<const ks::LanguageModel::WordId> words) {
  double score = 0;
  for (const ks::LanguageModel::WordId id : words) {
    score += lm.score(history, id);
    history.push_back(id);
  }
  return score;
}

ks::Dictionary::Model model_costs(const ks::LanguageModel& lm, const Vocabulary& v,
                                  const std::unordered_map<std::string, std::uint64_t>& counts) {
  const auto &words = v.words, &plain_words = v.plain_words, &common_short = v.common_short,
             &listed = v.listed, &initialisms = v.initialisms;
  const auto& contracted = v.contracted;
  using Id = ks::LanguageModel::WordId;
  double total = 0;
  for (const auto& [w, c] : counts) total += static_cast<double>(c);
  const Id start = lm.id("<s>").value(), end = lm.id("</s>").value();
  ks::Dictionary::Model model;
  std::unordered_map<Id, std::string> known;  // the model's words that we keep, by id
  for (const std::string& w : words) {
    const auto found = counts.find(w);
    const double count = found == counts.end() ? 0 : static_cast<double>(found->second);
    const double zipf = std::log10(std::max(count, 0.5) / total * 1e9);
    const int extra = (w.size() < ks::kMinWordLength ? kShortStep : 0) +
                      (listed.contains(w) ? 0 : kModelOnlyStep) -
                      (initialisms.contains(w) ? kInitialismGain : 0);
    ks::Dictionary::Model::Costs c{};
    c.common = plain_words.contains(w) && zipf >= ks::kCommonZipf &&
               (w.size() >= ks::kMinWordLength || common_short.contains(w));
    // The model's words that these letters spell: the word itself, and a contraction written
    // without its apostrophe (DONT, and WELL for WE'LL too), their chances added.
    std::vector<Id> forms;
    if (const std::optional<Id> id = lm.id(lower(w))) forms.push_back(*id);
    if (const auto found = contracted.find(w); found != contracted.end())
      for (const std::string& form : found->second)
        if (const std::optional<Id> id = lm.id(form)) forms.push_back(*id);
    if (!forms.empty()) {
      const Id begin[] = {start};
      double alone = 0, opening = 0;
      Id likeliest = forms.front();
      for (const Id id : forms) {
        known.emplace(id, w);
        alone += std::pow(10.0, lm.unigram_prob(id));
        opening += std::pow(10.0, lm.score(begin, id));
        if (lm.unigram_prob(id) > lm.unigram_prob(likeliest)) likeliest = id;
      }
      const Id history[] = {likeliest};
      c.following = log_cost(std::log10(alone)) + extra;
      c.opening = log_cost(std::log10(opening)) + extra;
      c.closing = log_cost(lm.score(history, end));
      c.backoff = log_cost(lm.unigram_backoff(likeliest));
    } else {
      double unigram = std::log10(std::max(count, 0.5) / total) - kUnknownDrop;
      if (listed.contains(w) && !plain_words.contains(w)) unigram = std::max(unigram, kListedFloor);
      c.following = log_cost(unigram) + extra;
      c.opening = log_cost(lm.unigram_backoff(start) + unigram) + extra;
      c.closing = log_cost(lm.unigram_prob(end));
      c.backoff = 0;
    }
    // TO and FOR, which a lone 2 and 4 read as, open a number as readily as they come anywhere:
    // owners put them first (1-800-4-RENTAL, 1-800-2-A-CHILD), where the model, of sentences,
    // finds them rare.
    if (w == ks::kReadingWords[0] || w == ks::kReadingWords[1])
      c.opening = std::min(c.opening, c.following);
    // A state's postal code reads as the state: it costs no more than the state's name would.
    if (const auto state = v.states.find(w); state != v.states.end())
      if (const std::optional<std::vector<Id>> name = model_words(lm, state->second)) {
        c.following = std::min(c.following, log_cost(phrase_score(lm, {}, *name)) + extra);
        c.opening = std::min(c.opening, log_cost(phrase_score(lm, {start}, *name)) + extra);
      }
    model.words.emplace(w, c);
  }
  lm.each_bigram([&](Id first, Id second, float prob, float) {
    const auto a = known.find(first), b = known.find(second);
    if (a == known.end() || b == known.end()) return;
    if (a->second.size() + b->second.size() > kLinkLetters) return;
    const auto fa = model.words.find(a->second), fb = model.words.find(b->second);
    if (fa == model.words.end() || fb == model.words.end()) return;
    const ks::Dictionary::Model::Costs &ca = fa->second, &cb = fb->second;
    const int link = log_cost(prob) + cb.following - log_cost(lm.unigram_prob(second));
    if (link <= ca.backoff + cb.following - kLinkGain)
      model.links.push_back({a->second, b->second, link});
  });
  return model;
}

// The abbreviations SCOWL writes in capitals, the common ones (a rarer one of two letters mostly
// reads as two stray letters), the postal codes of the US states (NY, NJ, CT), and the proper
// names SCOWL writes in capitals.
std::set<std::string> dialled_abbreviations(const fs::path& scowl_dir,
                                            const std::map<std::string, std::string>& states) {
  std::set<std::string> abbreviations =
      scowl(scowl_dir, "abbreviations", kLargestAbbreviation,
            [](std::string_view w) { return all_upper(w) && w.size() > 2; });
  for (const std::string& w : scowl(scowl_dir, "abbreviations", kLargestShortAbbreviation,
                                    [](std::string_view w) { return all_upper(w); }))
    abbreviations.insert(w);
  for (const auto& [code, name] : states) abbreviations.insert(code);
  // The names SCOWL writes in capitals: companies and bodies known by their letters (IBM, KFC,
  // NASCAR).
  for (const std::string& w :
       scowl(scowl_dir, "proper-names", kLargestAbbreviation,
             [](std::string_view w) { return all_upper(w) && w.size() > 2; }))
    abbreviations.insert(w);
  return abbreviations;
}

// The words of three letters or more that CMU's pronouncing dictionary says letter by letter
// ("fcc EH F S IY S IY"): initialisms (FCC, USA, IBM), rather than acronyms said as words (FEMA).
std::set<std::string> initialisms(const std::string& pronouncing_dictionary) {
  // The names of the letters A to Z, as the dictionary writes their sounds.
  // clang-format off
  static constexpr std::string_view kLetterNames[26] = {
      "EY", "B IY", "S IY", "D IY", "IY", "EH F", "JH IY", "EY CH", "AY", "JH EY", "K EY", "EH L",
      "EH M", "EH N", "OW", "P IY", "K Y UW", "AA R", "EH S", "T IY", "Y UW", "V IY",
      "D AH B AH L Y UW", "EH K S", "W AY", "Z IY"};
  // clang-format on
  std::set<std::string> found;
  for (const std::string& line : lines_of(pronouncing_dictionary)) {
    // A word, "(2)" after it for its second way of saying, then its sounds.
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    std::string word = line.substr(0, std::min(space, line.find('(')));
    if (word.size() < 3 || !all_lower(word)) continue;
    std::string spelled;
    for (char c : word) {
      if (!spelled.empty()) spelled += ' ';
      spelled += kLetterNames[c - 'a'];
    }
    if (line.substr(space + 1) == spelled) found.insert(upper(word));
  }
  return found;
}

// The words, the names of places, people and things, the abbreviations people dial, the
// companies and brands, and the words of the model.
Vocabulary gather_vocabulary(const fs::path& scowl_dir, const ks::LanguageModel& lm,
                             const std::string& pronouncing_dictionary,
                             const std::string& companies, const std::vector<std::string>& brands,
                             const std::string& iso_3166_2) {
  Vocabulary v;
  v.initialisms = initialisms(pronouncing_dictionary);
  v.plain_words =
      scowl(scowl_dir, "words", kLargestSize, [](std::string_view w) { return all_lower(w); });
  // The one- and two-letter words that read as words, as the marks of a conversion take them:
  // those of SCOWL's most common size.
  v.common_short = scowl(scowl_dir, "words", 10, [](std::string_view w) {
    return all_lower(w) && w.size() < ks::kMinWordLength;
  });
  v.names = scowl(scowl_dir, "proper-names", kLargestSize, capitalised);
  for (const std::string& w : v.plain_words) v.names.erase(w);

  std::set<std::string>& words = v.words;
  words = v.plain_words;
  words.insert(v.names.begin(), v.names.end());
  for (const std::string& w : scowl(scowl_dir, "upper", kLargestSize, capitalised)) words.insert(w);
  v.states = us_states(iso_3166_2);
  v.abbreviations = dialled_abbreviations(scowl_dir, v.states);
  words.insert(v.abbreviations.begin(), v.abbreviations.end());
  // A company's or a brand's name of one word, as it is dialled: without the apostrophe, hyphen
  // or ampersand it may hold (DOMINOS, COCACOLA, ATT, UHAUL).
  const auto add_company = [&](std::string name) {
    std::erase_if(name, [](char c) { return c == '\'' || c == '-' || c == '&'; });
    if (capitalised(name) ||
        (all_upper(name) && name.size() >= ks::kMinWordLength && lm.id(lower(name))))
      words.insert(upper(name));
  };
  for (const std::string& line : lines_of(companies)) add_company(line);
  for (const std::string& brand : brands) add_company(brand);
  // The contractions people write without their apostrophe (DONT, CANT, IM), by their letters.
  for (const std::string& c : scowl(scowl_dir, "contractions", kLargestContraction,
                                    [](std::string_view c) { return c.find('\'') != c.npos; })) {
    std::string letters = c;
    std::erase(letters, '\'');
    if (!all_letters(letters)) continue;
    v.contracted[letters].push_back(lower(c));
    words.insert(letters);
  }
  // I, which SCOWL writes as it is written, among its common words with a capital.
  const std::set<std::string> capital_short = scowl(scowl_dir, "upper", 10, [](std::string_view w) {
    return all_upper(w) && w.size() < ks::kMinWordLength;
  });
  words.insert(capital_short.begin(), capital_short.end());
  v.common_short.insert(capital_short.begin(), capital_short.end());
  v.listed = words;
  for (const std::string& w : lm.words())
    if (all_lower(w)) words.insert(upper(w));
  // A word of one or two letters only where it reads as one: a common word, or an
  // abbreviation that SCOWL writes in capitals (NJ, TV); the model's other letters are spelled
  // out names and initials.
  std::set<std::string> short_words = scowl(
      scowl_dir, "words", 35, [](std::string_view w) { return all_lower(w) && w.size() < 3; });
  short_words.insert(capital_short.begin(), capital_short.end());
  for (const auto& [letters, forms] : v.contracted) short_words.insert(letters);
  std::erase_if(words, [&](const std::string& w) {
    return w.size() > ks::kMaxWordLength ||
           (w.size() < ks::kMinWordLength && !short_words.contains(w) &&
            !v.abbreviations.contains(w));
  });
  return v;
}

// The letters of the words never offered: LDNOOBW's list, cuss's surest, and our own.
std::set<std::string> excluded_words(const std::string& ldnoobw, const std::string& cuss,
                                     const std::string& extra) {
  std::set<std::string> excluded;
  for (const std::string& e : json_strings(ldnoobw))
    if (const std::string letters = excluded_letters(e); !letters.empty()) excluded.insert(letters);
  for (const std::string& e : surest_cusses(cuss))
    if (const std::string letters = excluded_letters(e); !letters.empty()) excluded.insert(letters);
  for (const std::string& line : lines_of(extra))
    if (!line.empty() && line[0] != '#')
      if (const std::string letters = excluded_letters(line); !letters.empty())
        excluded.insert(letters);
  return excluded;
}

// WordNet's lemmas of two common words ("ice cream"), as "ICE CREAM", unless the two together
// are excluded.
std::set<std::string> wordnet_pairs(const fs::path& wordnet,
                                    const std::set<std::string>& plain_words,
                                    const std::set<std::string>& excluded) {
  std::set<std::string> pairs;
  for (const char* part : {"index.noun", "index.verb", "index.adj", "index.adv"}) {
    for (const std::string& line : lines_of(read_file(wordnet / part))) {
      const std::string lemma = line.substr(0, line.find(' '));
      const std::size_t joint = lemma.find('_');
      if (joint == std::string::npos || lemma.find('_', joint + 1) != std::string::npos) continue;
      const std::string first = lemma.substr(0, joint), second = lemma.substr(joint + 1);
      if (!all_lower(first) || !all_lower(second)) continue;
      const std::string a = upper(first), b = upper(second);
      if (plain_words.contains(a) && plain_words.contains(b) && !excluded.contains(a + b))
        pairs.insert(a + ' ' + b);
    }
  }
  return pairs;
}

void write_lines(const fs::path& path, const std::set<std::string>& lines) {
  std::ofstream file(path, std::ios::binary);
  for (const std::string& line : lines) file << line << '\n';
  file.close();
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

// The index of each keypad, which the program maps instead of reading the lists, read back and
// checked whole.
void write_indexes(const fs::path& out, const ks::Dictionary::Model& model) {
  const ks::Dictionary::Files files{
      {(out / "words").string()}, {(out / "pairs").string()}, {(out / "exclude").string()}};
  for (const ks::Keypad* keypad : {&ks::ClassicKeypad, &ks::ModernKeypad}) {
    std::string error;
    auto dictionary = ks::Dictionary::load(*keypad, files, error);
    if (!dictionary) throw std::runtime_error(error);
    dictionary->apply(model);
    const fs::path path = out / ("index-" + std::string(keypad->name));
    const std::string source = ks::Dictionary::index_source(*keypad, files, false);
    std::ofstream index(path, std::ios::binary);
    index << dictionary->to_index(source);
    index.close();
    if (!index) throw std::runtime_error("cannot write the index to " + out.string());
    // Here, once: the program checks only the structure of the index it ships and the words one
    // number reads.
    std::ifstream written(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(written)),
                            std::istreambuf_iterator<char>());
    if (!ks::Dictionary::from_index(*keypad, std::as_bytes(std::span(bytes)), nullptr, source,
                                    error, ks::Dictionary::Check::Whole))
      throw std::runtime_error(path.string() + ": " + error);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 13) {
    std::cerr << "usage: make_word_lists SCOWL_DIR SUBTLEX_JSON WORDNET_DIR LDNOOBW_JSON CUSS_JS "
                 "COMPANIES_TXT BRANDS_JSON LANGUAGE_MODEL PRONOUNCING_DICTIONARY ISO_3166_2_JSON "
                 "EXTRA_EXCLUDE OUT_DIR\n";
    return 64;
  }
  try {
    const fs::path out = argv[12];
    fs::create_directories(out);
    const auto counts = subtlex(argv[2]);
    const ks::LanguageModel lm = ks::LanguageModel::read(argv[8]);
    Vocabulary v =
        gather_vocabulary(argv[1], lm, read_file(argv[9]), read_file(argv[6]),
                          north_american_brands(read_file(argv[7])), read_file(argv[10]));
    const std::set<std::string> excluded =
        excluded_words(read_file(argv[4]), read_file(argv[5]), read_file(argv[11]));
    const std::set<std::string> pairs = wordnet_pairs(argv[3], v.plain_words, excluded);

    const ks::Dictionary::Model model = model_costs(lm, v, counts);
    std::erase_if(v.words, [&](const std::string& w) { return !model.words.contains(w); });
    write_counted(out / "words", v.words, counts);
    write_counted(out / "names", v.names, counts);
    write_lines(out / "pairs", pairs);
    write_lines(out / "exclude", excluded);
    write_indexes(out, model);
    std::cout << v.words.size() << " words, " << v.names.size() << " names, " << pairs.size()
              << " pairs, " << excluded.size() << " excluded, " << model.links.size() << " links, "
              << v.initialisms.size() << " initialisms\n";
  } catch (const std::exception& e) {
    std::cerr << "make_word_lists: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
