/*
 * Checks an arena that hands out zeroed blocks, each charged in whole 16-byte paragraphs plus a
 * 16-byte header. The sums are worked by hand, up to an arena filled to its last byte. A refused
 * request returns null and leaves the counts as they were.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "pc/memory.hpp"

namespace {

TEST(Memory, BlocksCostTheirParagraphsAndAHeader) {
  pc::Memory m(1);  // 1024 bytes: 32 blocks of 8 bytes, 32 bytes each with the header
  std::vector<std::uint8_t*> blocks;
  for (int i = 0; i < 32; ++i) {
    auto* b = static_cast<std::uint8_t*>(m.obtain(8));
    ASSERT_NE(b, nullptr) << i;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 16, 0u);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(b[k], 0);  // zero-filled, the whole paragraph
    std::memset(b, i + 1, 16);
    blocks.push_back(b);
  }
  EXPECT_EQ(m.free_bytes(), 0u);
  EXPECT_EQ(m.obtain(1), nullptr);
  EXPECT_EQ(m.blocks_obtained(), 32u);
  // Byte 15 ends the block's paragraph; finding its own fill value there shows that no later block
  // was laid over it.
  for (int i = 0; i < 32; ++i) EXPECT_EQ(blocks[static_cast<std::size_t>(i)][15], i + 1);
}

TEST(Memory, RefusesWhatDoesNotFitAndKeepsWhatIsLeft) {
  pc::Memory m(1);
  EXPECT_NE(m.obtain(1000), nullptr);  // 63 paragraphs and the header
  EXPECT_EQ(m.free_bytes(), 0u);
  pc::Memory n(1);
  EXPECT_EQ(n.obtain(1009), nullptr);  // 64 paragraphs and a header: one too many
  // Rounded up to paragraphs in size_t, this size would wrap to 0 and seem to fit.
  EXPECT_EQ(n.obtain(std::numeric_limits<std::size_t>::max()), nullptr);
  EXPECT_EQ(n.free_bytes(), 1024u);
  EXPECT_NE(n.obtain(1008), nullptr);
}

TEST(Memory, ProgramBuffersFitTheDefaultArena) {
  pc::Memory m;
  EXPECT_EQ(m.size(), 640u * 1024);
  for (std::size_t bytes : {88, 88, 27}) EXPECT_NE(m.obtain(bytes), nullptr);
  for (int slot = 0; slot < 2200; ++slot) ASSERT_NE(m.obtain(8), nullptr);
  // 88 bytes round up to 96 and 27 to 32, each plus 16; 8 bytes cost 16 + 16.
  EXPECT_EQ(m.size() - m.free_bytes(), 112u + 112u + 48u + 2200u * 32u);
}

TEST(Memory, FailFromBlockRefusesThatRequestAndEveryLaterOne) {
  pc::Memory m;
  m.fail_from_block(3);
  EXPECT_NE(m.obtain(88), nullptr);
  EXPECT_NE(m.obtain(88), nullptr);
  EXPECT_EQ(m.obtain(27), nullptr);
  EXPECT_EQ(m.obtain(8), nullptr);
  EXPECT_EQ(m.blocks_obtained(), 2u);
}

}  // namespace
