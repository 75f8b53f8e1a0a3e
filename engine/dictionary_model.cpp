// The language model's part of a dictionary: its costs given to the words and the links between
// them, and what a word costs after another, as the speller reads it.
#include "engine/dictionary_model.hpp"

#include <algorithm>

#include "engine/dictionary.hpp"

namespace ks {

void Dictionary::apply(const Model& model) {
  if (words_.size() > kMaxJointWords) throw std::length_error("too many words to join");
  Storage& s = *own_;
  auto clamp16 = [](int v) { return static_cast<std::uint16_t>(std::clamp(v, 0, 65535)); };
  for (Word& w : s.words) {
    const auto found = model.words.find(std::string(letters(w)));
    if (found == model.words.end()) continue;
    const Model::Costs& c = found->second;
    w.opening = clamp16(c.opening);
    w.following = clamp16(c.following);
    w.closing = clamp16(c.closing);
    w.backoff = static_cast<std::int16_t>(std::clamp(c.backoff, -32767, 32767));
    w.common = c.common;
  }
  for (const Model::Link& l : model.links) {
    const Word* first = find(l.first);
    const Word* second = find(l.second);
    if (first == nullptr || second == nullptr) continue;
    s.joints.push_back(JointEntry::make(id(*first), id(*second), Joint::Plain,
                                        std::clamp(l.cost, 0, kNoLink - 1)));
  }
  modelled_ = true;
  sort_joints();
  find_readings();
}

std::optional<int> Dictionary::after(WordId first, WordId second) const {
  const JointEntry* found =
      words_[first].begins_joint && words_[second].ends_joint ? entry(first, second) : nullptr;
  const Joined j =
      found == nullptr ? Joined{Joint::Plain, kNoLink} : Joined{found->joint(), found->link()};
  return cost_after(j, words_[first].backoff, words_[second].following);
}

Dictionary::Followers Dictionary::followers(WordId first) const {
  Followers f;
  f.first_ = first;
  f.joined_ = words_[first].begins_joint;
  return f;
}

std::optional<int> Dictionary::after(const Followers& first, WordId second) const {
  const Joined j =
      words_[second].ends_joint ? joined(first, second) : Joined{Joint::Plain, kNoLink};
  return cost_after(j, words_[first.first_].backoff, words_[second].following);
}

void Dictionary::find_readings() {
  for (std::size_t i = 0; i < 2; ++i) {
    const Word* w = modelled_ ? find(kReadingWords[i]) : nullptr;
    reading_[i] = w == nullptr ? 0 : id(*w) + 1;
  }
}

}  // namespace ks
