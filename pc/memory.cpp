#include "pc/memory.hpp"

#include <cstdlib>
#include <new>

namespace pc {
namespace {

constexpr std::size_t kParagraph = 16;

}  // namespace

Memory::Memory(std::size_t kilobytes)
    : size_(kilobytes * 1024),
      // One paragraph more than the arena, so that its start can be put on a paragraph boundary.
      arena_(static_cast<std::uint8_t*>(std::calloc(kilobytes * 1024 + kParagraph, 1))) {
  if (!arena_) throw std::bad_alloc();
}

void Memory::Free::operator()(std::uint8_t* p) const {
  std::free(p);
}

void* Memory::obtain(std::size_t bytes) {
  ++requests_;
  if (requests_ >= fail_from_) return nullptr;
  // Checked before rounding so that a huge request cannot wrap around.
  if (bytes > free_bytes()) return nullptr;
  const std::size_t paragraphs = (bytes + kParagraph - 1) / kParagraph;
  const std::size_t cost = (paragraphs + 1) * kParagraph;  // the block and its header
  if (cost > free_bytes()) return nullptr;

  const auto base = reinterpret_cast<std::uintptr_t>(arena_.get());
  const std::uintptr_t aligned = (base + kParagraph - 1) & ~std::uintptr_t{kParagraph - 1};
  std::uint8_t* block = arena_.get() + (aligned - base) + used_ + kParagraph;
  used_ += cost;
  ++blocks_;
  // The arena starts zeroed and nothing is given back, so the block is still all zeros.
  return block;
}

}  // namespace pc
