#include "app/batch.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/answers.hpp"
#include "app/exit_status.hpp"
#include "app/word_lists.hpp"
#include "pc/message.hpp"

namespace ks {
namespace {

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
  Answer ranked;                       // --rank-numbers: the answer, written once all are in
};

// A number of --rank-numbers and its best spelling, kept until every line is answered.
struct Ranked {
  std::string input;
  Answer answer;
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
  Batch(const Options& o, const Dictionary* dictionary, unsigned jobs, std::string source)
      : o_(o),
        rank_(o.rank_numbers.has_value()),
        source_(std::move(source)),
        words_(o.spell ? words_named(o) : std::string()) {
    // A number is ranked by its best spelling, the first that --spell gives.
    if (rank_) o_.limit = 1;
    for (unsigned i = 0; i < jobs; ++i)
      converters_.push_back(std::make_unique<Converter>(o_, dictionary));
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
    // Ranked numbers are written once all are read: nobody waits for a line's answer.
    if (rank_) flush_lines = false;
    // Someone watching the answers (a terminal) gets each before the next line is read: the
    // line may not have been typed yet.
    if (flush_lines) chunk_lines_ = 1;
    if (o_.format == Options::Format::Csv) block_ = csv_header(o_);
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
    if (rank_ && !write_ranked(out, err)) return kOutputError;
    out.write(block_.data(), static_cast<std::streamsize>(block_.size()));
    if (!output_written(out, err)) return kOutputError;
    // Said once at the end: each of those lines was answered with nothing already.
    if (unspelled_ > 0) {
      std::string text = "no spelling of ";
      if (unspelled_ < numbers_)
        text += std::to_string(unspelled_) + " of the " + std::to_string(numbers_) + " numbers";
      else if (numbers_ == 1)
        text += "the one number";
      else
        text += "any of the " + std::to_string(numbers_) + " numbers";
      pc::message(err, text + words_);
    }
    if (bad_) return kBadInputLine;
    return unspelled_ > 0 ? kNothingFound : kNormalEnd;
  }

 private:
  static constexpr std::size_t kBlock = 1 << 20;
  static constexpr std::size_t kMaxLineBytes = 4096;

  // The numbers ranked, best first: by their best spelling's score, ties in the input's order,
  // those without a spelling last.
  bool write_ranked(std::ostream& out, std::ostream& err) {
    // Sorted as small keys, the score and then the place in the input, not as the answers
    // themselves, which would be moved about many times each.
    std::vector<std::pair<std::int64_t, std::size_t>> order(ranked_.size());
    for (std::size_t i = 0; i < ranked_.size(); ++i) {
      const std::vector<int>& scores = ranked_[i].answer.scores;
      order[i] = {scores.empty() ? std::numeric_limits<std::int64_t>::max() : scores[0], i};
    }
    std::sort(order.begin(), order.end());
    for (const auto& [score, i] : order) {
      format_answer(o_, ranked_[i].input, ranked_[i].answer, Layout::Ranked, block_);
      if (block_.size() >= kBlock && !flush_block(out, err)) return false;
    }
    return true;
  }

  bool flush_block(std::ostream& out, std::ostream& err) {
    out.write(block_.data(), static_cast<std::streamsize>(block_.size()));
    block_.clear();
    if (out) return true;
    output_written(out, err);  // says why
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
      a.ranked = Answer{};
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

  // "standard input, line N: " (or the file's name), for the line being written.
  std::string line_named() const { return source_ + ", line " + std::to_string(number_) + ": "; }

  bool write(Chunk& c, std::ostream& out, std::ostream& err, bool flush_lines) {
    for (std::size_t i = 0; i < c.count; ++i) {
      AnsweredLine& a = c.answers[i];
      ++number_;
      if (a.off_keypad != nullptr && !noted_) {
        pc::message(err, keypad_note(*a.off_keypad));
        noted_ = true;
      }
      if (!a.message.empty()) pc::message(err, line_named() + a.message);
      if (!a.note.empty()) pc::message(err, line_named() + "note: " + a.note);
      bad_ = bad_ || a.bad;
      numbers_ += a.number ? 1 : 0;
      unspelled_ += a.number && !a.found ? 1 : 0;
      if (rank_ && a.number) ranked_.push_back({c.lines[i], std::move(a.ranked)});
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
          output_written(out, err);  // says why
          return false;
        }
      }
    }
    return true;
  }

  // Every line gets its answer, so that the output keeps the input's lines in step: a blank line
  // or a comment is given back as it is (JSON and CSV: as the input of no results), a bad line
  // or a number without a spelling answers with its input and no result. Ranked, only numbers
  // are written: blank lines, comments and bad lines are left out.
  void answer_one(Converter& converter, const std::string& line, AnsweredLine& a) {
    if (a.too_long) {
      a.message = "the line is longer than " + std::to_string(kMaxLineBytes) + " bytes; skipped";
      a.bad = true;
      // The line itself was not kept.
      if (!rank_) format_answer(o_, "", Answer{}, Layout::Batch, a.out);
      return;
    }
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') {
      if (rank_) return;
      if (o_.format != Options::Format::Text) {
        format_answer(o_, line, Answer{}, Layout::Batch, a.out);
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
      // The line is named already; the option needs no naming beside it.
      if (rank_ && a.message.starts_with("--spell: ")) a.message.erase(0, 9);
      if (!rank_) format_answer(o_, line, Answer{}, Layout::Batch, a.out);
      return;
    }
    if (answer->off_keypad) a.off_keypad = answer->keypad != nullptr ? answer->keypad : o_.keypad;
    a.note = std::move(answer->note);
    a.number = true;
    a.found = !answer->results.empty();
    if (rank_)
      a.ranked = std::move(*answer);
    else if (o_.to_words && o_.format == Options::Format::Text)
      a.words = std::move(answer->results);
    else
      format_answer(o_, line, *answer, Layout::Batch, a.out);
  }

  Options o_;
  bool rank_;           // --rank-numbers: the answers written best first, at the end
  std::string source_;  // what the lines are read from, as messages name it
  std::string words_;
  std::vector<std::unique_ptr<Converter>> converters_;
  std::size_t chunk_lines_;
  std::vector<Chunk> ring_;
  std::string block_;          // what is still to be written
  std::size_t number_ = 0;     // lines written
  std::size_t numbers_ = 0;    // of them inputs answered
  std::size_t unspelled_ = 0;  // of those, answered without a result
  bool bad_ = false, noted_ = false;
  std::vector<Ranked> ranked_;  // --rank-numbers: the numbers answered, in the input's order

  std::mutex mutex_;
  std::condition_variable ready_;  // a chunk to answer, or the end
  std::condition_variable done_;   // the chunk awaited is answered
  std::size_t read_ = 0;           // chunks read (under the lock while there are threads)
  std::size_t taken_ = 0;          // chunks taken by a thread
  const Chunk* waiting_for_ = nullptr;
  std::vector<std::jthread> threads_;  // last: they stop and join before the rest goes
};

}  // namespace

int run_batch(const Options& o, const Dictionary* dictionary, unsigned jobs, std::istream& in,
              const std::string& source, std::ostream& out, std::ostream& err, bool flush_lines) {
  return Batch(o, dictionary, jobs, source).run(in, out, err, flush_lines);
}

}  // namespace ks
