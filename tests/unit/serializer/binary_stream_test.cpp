/*
 * Tests CBinaryStream: writes appended across growing blocks, one stream's bytes moved into
 * another, reads and seeks within assigned bytes, and the buffer handed out with Release. Read and
 * Seek return false on success and true on failure, and a failed call leaves the position
 * unchanged.
 */
#include "file/BinaryStream.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

using namespace orvanta;

namespace {

std::string Bytes(CBinaryStream& s) {
  auto b = s.Flatten();
  return std::string(reinterpret_cast<const char*>(b.Data()), b.Size());
}

// Deterministic bytes that differ with the seed, so a run that is misordered or repeated fails the
// comparison.
std::string Pattern(size_t n, int seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = char((i * 31 + seed) & 0xFF);
  return s;
}

} // namespace

// Writes that straddle block ends (first block 1024, then doubling, and a
// single write larger than any block) come out as one contiguous run.
TEST(BinaryStream, WritesAcrossBlocksFlattenInOrder) {
  // The running totals are 1, 1001, 1031 and 3031, so the third write crosses the end of the first
  // 1024-byte block, and the 70000-byte write is larger than any block.
  const size_t sizes[] = {1, 1000, 30, 2000, 5000, 7, 70000, 3};
  CBinaryStream s;
  std::string expect;
  int seed = 0;
  for (size_t n : sizes) {
    std::string p = Pattern(n, seed++);
    s.Write(p.data(), p.size());
    expect += p;
    EXPECT_EQ(s.Tell(), expect.size());
  }
  EXPECT_EQ(Bytes(s), expect);
  // Flattening is repeatable and later writes still append.
  s.Write("xyz", 3);
  expect += "xyz";
  EXPECT_EQ(Bytes(s), expect);
  EXPECT_EQ(s.Size(), expect.size());
}

TEST(BinaryStream, PrependAndAppendMoveEverything) {
  CBinaryStream a, b, c;
  std::string pa = Pattern(1500, 1), pb = Pattern(10, 2), pc = Pattern(3000, 3);
  a.Write(pa.data(), pa.size());
  b.Write(pb.data(), pb.size());
  c.Write(pc.data(), pc.size());
  // Prepend and Append empty their source streams, and the position ends after the appended bytes.
  a.Prepend(b);
  a.Append(c);
  EXPECT_EQ(b.Size(), 0u);
  EXPECT_EQ(c.Size(), 0u);
  EXPECT_EQ(a.Tell(), pa.size() + pb.size() + pc.size());
  a.Write("!", 1); // goes after the appended bytes, not into a's old block
  EXPECT_EQ(Bytes(a), pb + pa + pc + "!");

  CBinaryStream empty;
  empty.Prepend(a);
  EXPECT_EQ(Bytes(empty), pb + pa + pc + "!");
}

TEST(BinaryStream, ShortReadCopiesNothingAndStays) {
  const uint8_t data[] = {1, 2, 3, 4, 5};
  CBinaryStream s;
  s.Assign(data, sizeof data);
  uint8_t out[4] = {9, 9, 9, 9};
  EXPECT_FALSE(s.Read(out, 3));
  EXPECT_EQ(s.Tell(), 3u);
  // Only two bytes remain, so the read fails, copies nothing and keeps the position at 3.
  EXPECT_TRUE(s.Read(out, 3));
  EXPECT_EQ(s.Tell(), 3u);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[2], 3);
  EXPECT_EQ(out[3], 9);
  EXPECT_FALSE(s.Read(out, 2));
  EXPECT_EQ(out[0], 4);
  EXPECT_EQ(s.Remaining(), 0u);
}

TEST(BinaryStream, SeekOutsideFailsAndKeepsPosition) {
  const uint8_t data[] = {1, 2, 3};
  CBinaryStream s;
  s.Assign(data, 3);
  EXPECT_FALSE(s.Seek(1));
  EXPECT_TRUE(s.Seek(4));
  EXPECT_EQ(s.Tell(), 1u);
  // Seeking to 3 succeeds because it is the end, and reading a byte there then fails.
  EXPECT_FALSE(s.Seek(3)); // the end itself is a valid position
  uint8_t b = 0;
  EXPECT_TRUE(s.Read(&b, 1));
}

TEST(BinaryStream, ReleaseHandsOverOwnedCopy) {
  std::string keep = Pattern(50, 4);
  CBinaryStream s;
  s.Assign(keep.data(), keep.size());
  auto block = s.Release();
  EXPECT_TRUE(block.Owns());
  ASSERT_EQ(block.Size(), keep.size());
  // The released block is an owned copy, not the caller's buffer, and the stream is left empty.
  EXPECT_NE(static_cast<const void*>(block.Data()), keep.data());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block.Data()), block.Size()), keep);
  EXPECT_EQ(s.Size(), 0u);

  CBinaryStream w;
  w.Write("abc", 3);
  auto moved = w.Release();
  auto other = std::move(moved);
  // Moving a memory info leaves the source with a null data pointer.
  EXPECT_EQ(moved.Data(), nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(other.Data()), other.Size()), "abc");
}
