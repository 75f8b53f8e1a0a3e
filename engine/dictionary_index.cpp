// A dictionary's index file: the bytes to_index writes and from_index maps back, their header,
// version and checksums, and the checks of an index read as it is used (IndexDamaged).
#include "engine/dictionary.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>

namespace ks {

namespace {

// The index's header; the source, letters, words, buckets and joints follow, each from a multiple
// of eight bytes, then the sums of their stretches.
struct IndexHeader {
  char magic[8];
  std::uint32_t version, word_size;
  std::uint32_t flags, unused;  // kModelled
  std::uint64_t source, letters, words, buckets, joints;
  std::uint64_t checksum;  // of the sums
  char keypad[16];
};
constexpr char kIndexMagic[8] = {'K', 'S', 'I', 'N', 'D', 'E', 'X', '1'};
constexpr std::uint32_t kIndexVersion = 5;
constexpr std::uint32_t kModelled = 1;

// What follows the header is summed a stretch at a time, so that an index can be checked a part
// at a time as it is read (Check::AsRead): a page, what a look-up reads in any case.
constexpr std::size_t kStretch = 4096;

constexpr std::size_t padded(std::size_t n) {
  return (n + 7) / 8 * 8;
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
  std::span<const std::byte> data;  // the source, letters, words, buckets and joints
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
  header.buckets = buckets_.size();
  header.joints = joints_.size();
  keypad_->name.copy(header.keypad, sizeof header.keypad - 1);
  std::string body;
  auto add = [&body](const void* data, std::size_t size) {
    body.append(static_cast<const char*>(data), size);
    body.resize(padded(body.size()), '\0');
  };
  add(source.data(), source.size());
  add(letters_.data(), letters_.size());
  add(words_.data(), words_.size_bytes());
  add(buckets_.data(), buckets_.size_bytes());
  add(joints_.data(), joints_.size_bytes());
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
  std::size_t sizes[5];  // the source, letters, words, buckets and joints, each padded
  std::size_t data_size;
  std::span<const std::byte> data;      // the five parts
  std::span<const std::uint64_t> sums;  // of the stretches of data

  // The header and where the parts lie; nullptr, or why the index is damaged.
  const char* lay_out(std::span<const std::byte> bytes);
  // The sums, and the stretches that are read now: every one (Whole), or the source and the
  // buckets (AsRead), the rest when a look-up first reads them; false when one is damaged.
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
  if (header.source > bytes.size() || header.letters > bytes.size() ||
      header.words > bytes.size() || header.buckets > bytes.size() || header.joints > bytes.size())
    return "its size";
  const std::size_t parts[] = {
      padded(header.source), padded(header.letters), padded(header.words * sizeof(Word)),
      padded(header.buckets * sizeof(std::uint32_t)), padded(header.joints * sizeof(JointEntry))};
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
  const std::size_t buckets_at = sizes[0] + sizes[1] + sizes[2];
  return check == Check::Whole ? whole(0, data_size)
                               : whole(0, header.source) && whole(buckets_at, sizes[3]);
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
  d.buckets_ = {reinterpret_cast<const std::uint32_t*>(at), header.buckets};
  at += sizes[3];
  d.joints_ = {reinterpret_cast<const JointEntry*>(at), header.joints};
}

const char* Dictionary::IndexFile::damage(const Dictionary& d, Check check) {
  if (d.buckets_.size() != kBuckets + 1 || d.buckets_.back() != d.words_.size() ||
      !std::is_sorted(d.buckets_.begin(), d.buckets_.end()))
    return "its buckets";
  if (check != Check::Whole) return nullptr;
  for (const Word& w : d.words_)
    if (!d.fits(w)) return "a word";
  for (const JointEntry& j : d.joints_)
    if (j.first() >= d.words_.size() || j.second() >= d.words_.size()) return "a pair";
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
  if (check == Check::Whole) {
    d.mark_joined();
  } else {
    if (check == Check::AsRead) d.unchecked_ = stretches;
    d.check_words_ = true;
  }
  try {
    d.find_readings();
  } catch (const IndexDamaged&) {
    return damaged("a word");
  }
  d.keep_ = std::move(keep);
  return d;
}
}  // namespace ks
