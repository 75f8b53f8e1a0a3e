#pragma once
// Conventional memory: the arena that start-up takes its working buffers from. Blocks are handed
// out in 16-byte paragraphs, each with a one-paragraph header, as DOS did; a block that does not
// fit is refused. Nothing is ever given back: the program keeps its buffers for the whole run.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

namespace pc {

class Memory {
 public:
  explicit Memory(std::size_t kilobytes = 640);

  // A zero-filled block of at least `bytes` bytes, aligned to 16; nullptr when it does not fit.
  void* obtain(std::size_t bytes);

  std::size_t size() const { return size_; }
  std::size_t free_bytes() const { return size_ - used_; }
  std::size_t blocks_obtained() const { return blocks_; }

  // Test hook: refuse every request from the n-th (counted from 1) onward.
  void fail_from_block(std::size_t n) { fail_from_ = n; }

 private:
  std::size_t size_;
  std::size_t used_ = 0;
  std::size_t blocks_ = 0;
  std::size_t requests_ = 0;  // every call of obtain, refused or not
  std::size_t fail_from_ = std::numeric_limits<std::size_t>::max();
  // Zeroed by the system as pages are first touched (calloc of a large block), so that a run
  // that uses little of it (a command-line conversion) does not pay for clearing all of it.
  struct Free {
    void operator()(std::uint8_t* p) const;
  };
  std::unique_ptr<std::uint8_t[], Free> arena_;
};

}  // namespace pc
