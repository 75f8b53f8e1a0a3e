#include "engine/speller_search.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

namespace ks::detail {

void Speller::best(std::size_t limit, std::vector<Spelling>& out) const {
  if (start_.count == 0) return;
  if (limit == 0 || start_.count <= limit)
    gather_all(out);
  else
    best_first(limit, out);
}

void Speller::gather(const State& s, int cost, int digits, int words, char* text,
                     std::size_t length) const {
  const Token last = last_token(s);
  const int place = position(s);
  auto keep = [&](std::size_t end, int cost, int digits, int words) {
    space_.texts.append(text, end);
    space_.leaves.push_back({space_.texts.size(), cost, digits, words});
  };
  steps(s, [&](const State& next, int step, const Finish& rest) {
    std::size_t end = length + put_step(text + length, last, place, next);
    if (next.kind == Kind::Done) return keep(end, cost, digits, words);
    const bool word = next.kind == Kind::Word;
    if (position(next) == size_) {
      // Its one step on is to the end.
      end += put_step(text + end, last_token(next), size_, State{Kind::Done, true, 0});
      return keep(end, cost + step + rest.cost, digits + !word, words + word);
    }
    if (rest.count <= kKeptEnds && space_.keep_ends)
      gather_ends(next, static_cast<std::size_t>(rest.count), cost + step, digits + !word,
                  words + word, text, end);
    else
      gather(next, cost + step, digits + !word, words + word, text, end);
  });
}

void Speller::gather_ends(const State& s, std::size_t count, int cost, int digits, int words,
                          char* text, std::size_t length) const {
  std::vector<Leaf>& leaves = space_.leaves;
  std::vector<End>& ends = space_.ends;
  std::string& texts = space_.texts;
  std::size_t& first = space_.first_end[state_index(s)];
  if (first == kNoEnds) {
    const std::size_t from = leaves.size();
    gather(s, cost, digits, words, text, length);
    first = ends.size();
    for (std::size_t i = from; i < leaves.size(); ++i) {
      const Leaf& l = leaves[i];
      const std::size_t begin = (i == 0 ? 0 : leaves[i - 1].end) + length;
      ends.push_back({space_.end_texts.size(), l.end - begin, l.cost - cost, l.digits - digits,
                      l.words - words});
      space_.end_texts.append(texts, begin, l.end - begin);
    }
    return;
  }
  for (std::size_t e = first; e < first + count; ++e) {
    const End& end = ends[e];
    texts.append(text, length);
    texts.append(space_.end_texts, end.offset, end.length);
    leaves.push_back({texts.size(), cost + end.cost, digits + end.digits, words + end.words});
  }
}

void Speller::gather_all(std::vector<Spelling>& out) const {
  std::vector<Leaf>& leaves = space_.leaves;
  leaves.clear();
  space_.texts.clear();
  space_.keep_ends = start_.count >= 4 * kKeptEnds;
  if (space_.keep_ends) {
    space_.ends.clear();
    space_.end_texts.clear();
    space_.first_end.assign((static_cast<std::size_t>(size_) + 1) * 5 + occurrences_.size() * 2,
                            kNoEnds);
  }
  std::string& text = space_.text;
  text.resize(text_room());
  space_.kept.copy(text.data(), space_.kept.size());
  gather(kStart, 0, keep_, 0, text.data(), space_.kept.size());
  put_in_cost_order();
  out.reserve(out.size() + leaves.size());
  for (const std::size_t i : space_.order) {
    const std::size_t begin = i == 0 ? 0 : leaves[i - 1].end;
    const Leaf& l = leaves[i];
    add_spelling(out, space_.texts.data() + begin, l.end - begin, l.digits, l.words, l.cost);
  }
}

void Speller::put_in_cost_order() const {
  const std::vector<Leaf>& leaves = space_.leaves;
  const std::size_t all = leaves.size();
  std::vector<std::size_t>& order = space_.order;
  order.resize(all);
  const int cheapest = start_.cost;
  int dearest = cheapest;
  for (const Leaf& l : leaves) dearest = std::max(dearest, l.cost);
  const std::size_t range = static_cast<std::size_t>(dearest - cheapest) + 1;
  if (range <= all) {
    std::vector<std::size_t>& first = space_.first_of_cost;
    first.assign(range + 1, 0);
    for (const Leaf& l : leaves) ++first[static_cast<std::size_t>(l.cost - cheapest) + 1];
    for (std::size_t c = 1; c <= range; ++c) first[c] += first[c - 1];
    for (std::size_t i = 0; i < all; ++i)
      order[first[static_cast<std::size_t>(leaves[i].cost - cheapest)]++] = i;
  } else if (all <= std::numeric_limits<std::uint32_t>::max()) {
    std::vector<std::uint64_t>& keys = space_.keys;
    keys.resize(all);
    for (std::size_t i = 0; i < all; ++i)
      keys[i] = std::uint64_t{static_cast<std::uint32_t>(leaves[i].cost - cheapest)} << 32 | i;
    std::sort(keys.begin(), keys.end());
    for (std::size_t i = 0; i < all; ++i) order[i] = keys[i] & 0xFFFFFFFFu;
  } else {
    for (std::size_t i = 0; i < all; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return leaves[a].cost < leaves[b].cost; });
  }
}

void Speller::best_first(std::size_t limit, std::vector<Spelling>& out) const {
  std::vector<Node>& nodes = space_.nodes;
  std::vector<Open>& open = space_.open;
  nodes.clear();
  open.clear();
  nodes.push_back({kStart, -1, 0});
  space_.text.resize(text_room());
  const Later later;
  auto push = [&](const Open& o) {
    open.push_back(o);
    std::push_heap(open.begin(), open.end(), later);
  };
  auto pop = [&] {
    std::pop_heap(open.begin(), open.end(), later);
    const Open o = open.back();
    open.pop_back();
    return o;
  };
  // The one to take next: often the first step of the last one taken, which then need not go
  // through the heap.
  Open at{0, start_.cost, 0};
  const std::size_t wanted = out.size() + limit;
  out.reserve(wanted);
  for (;;) {
    const Node n = nodes[static_cast<std::size_t>(at.node)];
    if (position(n.state) == size_) {
      add_spelling_of(out, at.node, at.cost);
      if (out.size() == wanted || open.empty()) return;
      at = pop();
      continue;
    }
    // A state that some spelling goes through has a step on: its first in the order of the
    // heap is `best`.
    Open best{};
    bool stepped = false;
    Count first = at.first;
    steps(n.state, [&](const State& next, int step, const Finish& rest) {
      nodes.push_back({next, at.node, n.cost + step});
      const Open o{first, n.cost + step + rest.cost, static_cast<int>(nodes.size()) - 1};
      first += rest.count;
      if (!stepped) {
        best = o;
        stepped = true;
      } else if (later(best, o)) {
        push(best);
        best = o;
      } else {
        push(o);
      }
    });
    if (!open.empty() && later(best, open.front())) {
      push(best);
      at = pop();
    } else {
      at = best;
    }
  }
}

void Speller::add_spelling_of(std::vector<Spelling>& out, int node, int cost) const {
  const std::vector<Node>& nodes = space_.nodes;
  State path[kMaxSpellDigits];
  std::size_t length = 0;
  for (int n = node; n > 0; n = nodes[static_cast<std::size_t>(n)].before)
    path[length++] = nodes[static_cast<std::size_t>(n)].state;
  char* const text = space_.text.data();  // as best_first made room
  std::size_t written = space_.kept.copy(text, space_.kept.size());
  State at = kStart;
  int digits = keep_, words = 0;
  while (length > 0) {
    const State& next = path[--length];
    written += put_step(text + written, last_token(at), position(at), next);
    if (next.kind == Kind::Word)
      ++words;
    else
      ++digits;
    at = next;
  }
  written += put_step(text + written, last_token(at), size_, State{Kind::Done, true, 0});
  add_spelling(out, text, written, digits, words, cost);
}

}  // namespace ks::detail
