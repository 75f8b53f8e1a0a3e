// A dictionary's index file: the bytes to_index writes and from_index maps back, their header,
// version and checksums, and the checks of an index read as it is used (IndexDamaged).
#include "engine/dictionary.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>

namespace ks {

namespace {

// The index's header; the source, letters, words, the trie's nodes, the joints and their filter
// follow, each from a multiple of kPart bytes, then the sums of their stretches.
struct IndexHeader {
  char magic[8];
  std::uint32_t version, word_size;
  std::uint32_t flags, unused;  // kModelled
  std::uint64_t source, letters, words, nodes, joints, filter;
  std::uint64_t checksum;  // of the sums
  char keypad[16];
  char zeros[32];  // to kPart bytes, so that the parts begin at a cache line of a mapped index
};
constexpr char kIndexMagic[8] = {'K', 'S', 'I', 'N', 'D', 'E', 'X', '1'};
constexpr std::uint32_t kIndexVersion = 6;
constexpr std::uint32_t kModelled = 1;

// What follows the header is summed a stretch at a time, so that an index can be checked a part
// at a time as it is read (Check::AsRead): a page, what a look-up reads in any case.
constexpr std::size_t kStretch = 4096;

// Each part begins at a cache line of a mapped index, so that a block of the joints' filter and a
// run of slots of their table are one each.
constexpr std::size_t kPart = 64;
static_assert(sizeof(IndexHeader) % kPart == 0);

constexpr std::size_t padded(std::size_t n) {
  return (n + kPart - 1) / kPart * kPart;
}

constexpr std::size_t stretches(std::size_t size) {
  return (size + kStretch - 1) / kStretch;
}

// Fletcher's sums of 64-bit words in four lanes side by side: as fast as the bytes can be read,
// and a changed, swapped or missing word changes it.
std::uint64_t checksum(std::span<const std::byte> bytes) {
  std::uint64_t a[4] = {1, 2, 3, 4}, b[4] = {};
  std::size_t i = 0;
  for (; i + 32 <= bytes.size(); i += 32)
    for (int lane = 0; lane < 4; ++lane) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + i + 8 * lane, 8);
      a[lane] += word;
      b[lane] += a[lane];
    }
  std::uint64_t sum = 0xCBF29CE484222325u;
  for (int lane = 0; lane < 4; ++lane) sum = ((sum ^ a[lane]) * 0x100000001B3u) ^ b[lane];
  for (; i < bytes.size(); ++i)
    sum = (sum ^ std::to_integer<std::uint64_t>(bytes[i])) * 0x100000001B3u;
  return sum;
}

std::uint64_t stretch_sum(std::span<const std::byte> data, std::size_t stretch) {
  const std::size_t from = stretch * kStretch;
  return checksum(data.subspan(from, std::min(kStretch, data.size() - from)));
}

}  // namespace

struct Dictionary::Stretches {
  std::span<const std::byte> data;  // the source, letters, words, nodes and joints
  std::span<const std::uint64_t> sums;
  std::unique_ptr<std::atomic<bool>[]> checked;  // one a stretch; threads may look up at once

  // Checks the stretch once; false when it is damaged.
  bool whole(std::size_t stretch) {
    if (checked[stretch].load(std::memory_order_acquire)) return true;
    if (stretch_sum(data, stretch) != sums[stretch]) return false;
    checked[stretch].store(true, std::memory_order_release);
    return true;
  }
};

void Dictionary::check_stretches(const void* at, std::size_t size) const {
  if (size == 0) return;
  Stretches& s = *unchecked_;
  const auto from = static_cast<std::size_t>(static_cast<const std::byte*>(at) - s.data.data());
  for (std::size_t stretch = from / kStretch; stretch <= (from + size - 1) / kStretch; ++stretch)
    if (!s.whole(stretch)) throw IndexDamaged("the index is damaged (its checksum)");
}

void Dictionary::check_all() const {
  if (unchecked_ == nullptr) return;
  for (std::size_t stretch = 0; stretch < unchecked_->sums.size(); ++stretch)
    if (!unchecked_->whole(stretch)) throw IndexDamaged("the index is damaged (its checksum)");
  for (const Word& w : words_)
    if (!fits(w)) throw IndexDamaged("the index is damaged (a word)");
}

std::string Dictionary::index_source(const Keypad& keypad, const Files& files, bool exact) {
  namespace fs = std::filesystem;
  std::string source(keypad.name);
  source += '\n';
  const std::pair<const char*, const std::vector<std::string>*> lists[] = {
      {"words", &files.words}, {"pairs", &files.pairs}, {"exclude", &files.exclude}};
  for (const auto& [kind, paths] : lists)
    for (const std::string& path : *paths) {
      std::error_code ec;
      const fs::path p = exact ? fs::absolute(path, ec) : fs::path(path).filename();
      source +=
          std::string(kind) + '\t' + p.string() + '\t' + std::to_string(fs::file_size(path, ec));
      if (exact) {
        const auto time = fs::last_write_time(path, ec);
        source += '\t' + std::to_string(time.time_since_epoch().count());
      }
      source += '\n';
    }
  return source;
}

std::string Dictionary::to_index(std::string_view source) const {
  IndexHeader header{};
  std::memcpy(header.magic, kIndexMagic, sizeof kIndexMagic);
  header.version = kIndexVersion;
  header.word_size = sizeof(Word);
  header.flags = modelled_ ? kModelled : 0;
  header.source = source.size();
  header.letters = letters_.size();
  header.words = words_.size();
  header.nodes = nodes_.size();
  header.joints = joints_.size();
  header.filter = filter_.size();
  keypad_->name.copy(header.keypad, sizeof header.keypad - 1);
  std::string body;
  auto add = [&body](const void* data, std::size_t size) {
    body.append(static_cast<const char*>(data), size);
    body.resize(padded(body.size()), '\0');
  };
  add(source.data(), source.size());
  add(letters_.data(), letters_.size());
  add(words_.data(), words_.size_bytes());
  add(nodes_.data(), nodes_.size_bytes());
  add(joints_.data(), joints_.size_bytes());
  add(filter_.data(), filter_.size_bytes());
  const auto data = std::as_bytes(std::span(body.data(), body.size()));
  std::vector<std::uint64_t> sums(stretches(data.size()));
  for (std::size_t i = 0; i < sums.size(); ++i) sums[i] = stretch_sum(data, i);
  header.checksum = checksum(std::as_bytes(std::span(sums)));
  std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
  bytes += body;
  bytes.append(reinterpret_cast<const char*>(sums.data()), sums.size() * sizeof sums[0]);
  return bytes;
}

// Where the parts of an index lie in its bytes, as its header says, and the steps from_index reads
// them in, with a dictionary's private parts at hand.
struct Dictionary::IndexFile {
  IndexHeader header;
  std::size_t sizes[6];  // the source, letters, words, nodes, joints and filter, each padded
  std::size_t data_size;
  std::span<const std::byte> data;      // the six parts
  std::span<const std::uint64_t> sums;  // of the stretches of data

  // The header and where the parts lie; nullptr, or why the index is damaged.
  const char* lay_out(std::span<const std::byte> bytes);
  // The sums, and the stretches that are read now: every one (Whole), or the source (AsRead),
  // the rest when a look-up first reads them; false when one is damaged.
  bool checked_now(Stretches& stretches, Check check) const;
  // Made for this keypad from these lists; else false, `error` saying so.
  bool made_for(const Keypad& keypad, std::string_view source, std::string& error) const;
  // The dictionary's views of the parts.
  void look_into(Dictionary& d) const;
  // What a look-up relies on, so that no damage the checksum missed can lead it astray; checked
  // AsRead, each word as a look-up finds it. nullptr, or why the index is damaged.
  static const char* damage(const Dictionary& d, Check check);
};

const char* Dictionary::IndexFile::lay_out(std::span<const std::byte> bytes) {
  if (bytes.size() < sizeof header) return "too short";
  std::memcpy(&header, bytes.data(), sizeof header);
  if (std::memcmp(header.magic, kIndexMagic, sizeof kIndexMagic) != 0 ||
      header.version != kIndexVersion || header.word_size != sizeof(Word))
    return "not an index of this version";
  // What the header does not use is zeros: the keypad's name after its end, and the padding.
  const auto zeros = [](const char* from, const char* to) {
    return std::all_of(from, to, [](char c) { return c == 0; });
  };
  const char* const name_end = std::find(std::begin(header.keypad), std::end(header.keypad), '\0');
  if (header.unused != 0 || !zeros(name_end, std::end(header.keypad)) ||
      !zeros(std::begin(header.zeros), std::end(header.zeros)))
    return "its header";
  if (header.source > bytes.size() || header.letters > bytes.size() ||
      header.words > bytes.size() || header.nodes > bytes.size() || header.joints > bytes.size() ||
      header.filter > bytes.size())
    return "its size";
  const std::size_t parts[] = {padded(header.source),
                               padded(header.letters),
                               padded(header.words * sizeof(Word)),
                               padded(header.nodes * sizeof(Node)),
                               padded(header.joints * sizeof(JointEntry)),
                               padded(header.filter * sizeof(FilterBlock))};
  std::copy(std::begin(parts), std::end(parts), sizes);
  data_size = 0;
  for (const std::size_t size : sizes) data_size += size;
  const std::size_t sum_count = stretches(data_size);
  if (sizeof header + data_size + sum_count * sizeof(std::uint64_t) != bytes.size())
    return "its size";
  data = bytes.subspan(sizeof header, data_size);
  sums = {reinterpret_cast<const std::uint64_t*>(bytes.data() + sizeof header + data_size),
          sum_count};
  return nullptr;
}

bool Dictionary::IndexFile::checked_now(Stretches& stretch, Check check) const {
  stretch.data = data;
  stretch.sums = sums;
  if (checksum(std::as_bytes(sums)) != header.checksum) return false;
  stretch.checked = std::make_unique<std::atomic<bool>[]>(sums.size());
  const auto whole = [&](std::size_t from, std::size_t size) {
    for (std::size_t i = from / kStretch; size > 0 && i <= (from + size - 1) / kStretch; ++i)
      if (!stretch.whole(i)) return false;
    return true;
  };
  return check == Check::Whole ? whole(0, data_size) : whole(0, header.source);
}

bool Dictionary::IndexFile::made_for(const Keypad& keypad, std::string_view source,
                                     std::string& error) const {
  const char* const name_end =
      std::find(header.keypad, header.keypad + sizeof header.keypad - 1, '\0');
  const std::string_view keypad_name(header.keypad,
                                     static_cast<std::size_t>(name_end - header.keypad));
  if (keypad_name != keypad.name) {
    error = "the index is for the " + std::string(keypad_name) + " keypad";
    return false;
  }
  if (std::string_view(reinterpret_cast<const char*>(data.data()), header.source) != source) {
    error = "the index was made from other word lists";
    return false;
  }
  return true;
}

void Dictionary::IndexFile::look_into(Dictionary& d) const {
  const char* at = reinterpret_cast<const char*>(data.data()) + sizes[0];
  d.modelled_ = (header.flags & kModelled) != 0;
  d.letters_ = {at, header.letters};
  at += sizes[1];
  d.words_ = {reinterpret_cast<const Word*>(at), header.words};
  at += sizes[2];
  d.nodes_ = {reinterpret_cast<const Node*>(at), header.nodes};
  at += sizes[3];
  d.joints_ = {reinterpret_cast<const JointEntry*>(at), header.joints};
  at += sizes[4];
  d.filter_ = {reinterpret_cast<const FilterBlock*>(at), header.filter};
}

const char* Dictionary::IndexFile::damage(const Dictionary& d, Check check) {
  // The root and the node after the last, which a look-up reads to find where the last ends; a
  // table of joints and a filter of a power of two slots and blocks, which a look-up wraps around
  // and picks from.
  if (d.nodes_.size() < 2) return "a node";
  const auto power_of_two = [](std::size_t n) { return (n & (n - 1)) == 0; };
  if (!power_of_two(d.joints_.size()) || !power_of_two(d.filter_.size()) ||
      d.joints_.empty() != d.filter_.empty())
    return "a pair";
  if (check != Check::Whole) return nullptr;
  // Each node's children and words begin where the node before it's end, after the node itself,
  // and the last end where the nodes and the words do.
  const std::size_t last = d.nodes_.size() - 1;
  for (std::size_t i = 0; i < last; ++i) {
    const Node& n = d.nodes_[i];
    const Node& next = d.nodes_[i + 1];
    if (n.first_child() <= i || n.first_child() > next.first_child() || n.words > next.words)
      return "a node";
  }
  if (d.nodes_[last].first_child() != last || d.nodes_[last].words != d.words_.size())
    return "a node";
  // (A joint's words are only compared, and a look-up probes at most every slot.)
  for (const Word& w : d.words_)
    if (!d.fits(w)) return "a word";
  return nullptr;
}

std::optional<Dictionary> Dictionary::from_index(const Keypad& keypad,
                                                 std::span<const std::byte> bytes,
                                                 std::shared_ptr<const void> keep,
                                                 std::string_view source, std::string& error,
                                                 Check check) {
  const auto damaged = [&](const char* why) {
    error = std::string("the index is damaged (") + why + ")";
    return std::nullopt;
  };
  IndexFile file;
  if (const char* why = file.lay_out(bytes)) return damaged(why);
  const auto stretches = std::make_shared<Stretches>();
  if (!file.checked_now(*stretches, check)) return damaged("its checksum");
  if (!file.made_for(keypad, source, error)) return std::nullopt;
  Dictionary d(keypad);
  file.look_into(d);
  if (const char* why = IndexFile::damage(d, check)) return damaged(why);
  if (check == Check::AsRead) d.unchecked_ = stretches;
  d.check_words_ = check != Check::Whole;
  try {
    d.find_readings();
  } catch (const IndexDamaged&) {
    return damaged("a word");
  }
  d.keep_ = std::move(keep);
  return d;
}
}  // namespace ks
