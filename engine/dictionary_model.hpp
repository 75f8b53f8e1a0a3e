#pragma once
// What a language model makes of a dictionary's words, given to its index at build time
// (Dictionary::apply): each word's costs in a spelling and the links between two words. The
// build works it out from CMU Sphinx's US-English trigram model (data/make_word_lists.cpp); the
// program only reads what the index keeps of it.

#include <string>
#include <unordered_map>
#include <vector>

namespace ks {

// A language model's costs, in hundredths of a point: each word's (by its upper-case letters; a
// word it lacks keeps its list's costs) and the links between two words.
struct DictionaryModel {
  struct Costs {
    int opening, following, closing, backoff;
    bool common;
  };
  std::unordered_map<std::string, Costs> words;
  struct Link {
    std::string first, second;
    int cost;
  };
  std::vector<Link> links;
};

}  // namespace ks
