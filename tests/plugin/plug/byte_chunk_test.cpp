/*
 * Checks iplug::ByteChunk's reading and writing. Put answers the new size and Get the position
 * after the value read. A read outside the bytes answers -1 and leaves the destination untouched,
 * and the size-changing calls are checked at their edges.
 */
#include "framework/plug/byte_chunk.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using iplug::ByteChunk;

TEST(ByteChunk, ValuesReadBackWhereTheyWereWritten) {
  ByteChunk chunk;
  EXPECT_EQ(chunk.Put(std::int32_t{-7}), 4);
  // A 4-byte int32 then an 8-byte double bring the size to 12.
  EXPECT_EQ(chunk.Put(2.5), 12);
  std::int32_t i = 0;
  double d = 0.0;
  EXPECT_EQ(chunk.Get(i, 0), 4);
  EXPECT_EQ(chunk.Get(d, 4), 12);
  EXPECT_EQ(i, -7);
  EXPECT_EQ(d, 2.5);
}

TEST(ByteChunk, ReadsOutsideTheBytesFailAndTouchNothing) {
  ByteChunk chunk;
  chunk.Put(std::int32_t{1});
  chunk.Put(std::int32_t{2});
  struct Case {
    int nBytes;
    int startPos;
  };
  // Each case overruns the 8 bytes, is negative, or starts at the int maximum, where start plus
  // count exceeds int range.
  const Case cases[] = {{4, 5}, {4, 8}, {1, 9}, {4, -1}, {-1, 0}, {9, 0}, {1, 2147483647}};
  for (const Case& c : cases) {
    unsigned char out[16] = {0xAB};
    EXPECT_EQ(chunk.GetBytes(out, c.nBytes, c.startPos), -1) << c.nBytes << " at " << c.startPos;
    EXPECT_EQ(out[0], 0xAB);
  }
  EXPECT_EQ(chunk.GetBytes(nullptr, 4, 0), -1);
  unsigned char none = 0;
  // A zero-byte read starting exactly at the end succeeds and answers that position.
  EXPECT_EQ(chunk.GetBytes(&none, 0, 8), 8); // an empty read at the end is fine
}

TEST(ByteChunk, ResizeGrowsWithZerosAndNegativeEmpties) {
  ByteChunk chunk;
  chunk.Put(std::uint8_t{9});
  EXPECT_EQ(chunk.Resize(3), 3);
  EXPECT_EQ(chunk.GetData()[0], 9);
  EXPECT_EQ(chunk.GetData()[2], 0);
  // A negative size empties the chunk, which answers 0.
  EXPECT_EQ(chunk.Resize(-5), 0);
  // A null source appends nothing.
  EXPECT_EQ(chunk.PutBytes(nullptr, 4), 0);
  ByteChunk other;
  other.Put(std::int16_t{3});
  EXPECT_EQ(chunk.PutChunk(other), 2);
  EXPECT_EQ(chunk, other);
}

} // namespace
