/*
 * Packs generated bytes with the LZMA encoder, runs the block through DecompressLzmaToVector and
 * compares the result with the original. Text supplies repeatable input, Pack turns it into a
 * block, and the fixture restores the process-wide output limit after each test, because one test
 * changes it. The failing cases also check what is left in the output vector.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "base/lzma/lzma_decompress.h"

extern "C" {
#include <lzma/LzmaEnc.h>
}

namespace {

void* Alloc(void*, size_t size) { return std::malloc(size); }
void Free(void*, void* p) { std::free(p); }
ISzAlloc g_alloc = {Alloc, Free};

// A block as the downloads carry it: 5 property bytes, then the stream with its end marker.
std::vector<uint8_t> Pack(const std::vector<uint8_t>& plain) {
  CLzmaEncProps props;
  LzmaEncProps_Init(&props);
  props.level = 5;
  props.dictSize = 1 << 20;
  // Room for input that does not shrink: one byte gives 1 + 0 + 1024 = 1025.
  std::vector<uint8_t> out(plain.size() + plain.size() / 2 + 1024);
  // The properties take the front of the buffer, so the encoder is offered only the rest. dest_len
  // goes in as that capacity and comes back as the stream's length, which the resize below uses.
  SizeT dest_len = out.size() - LZMA_PROPS_SIZE;
  SizeT props_size = LZMA_PROPS_SIZE;
  // The 1 asks for the end marker. Without it the block would not tell the decoder where the
  // stream ends.
  SRes res = LzmaEncode(out.data() + LZMA_PROPS_SIZE, &dest_len, plain.data(), plain.size(), &props,
                        out.data(), &props_size, 1, nullptr, &g_alloc, &g_alloc);
  EXPECT_EQ(SZ_OK, res);
  out.resize(LZMA_PROPS_SIZE + dest_len);
  return out;
}

std::vector<uint8_t> Text(size_t size, unsigned seed, int alphabet) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(size);
  // A smaller alphabet compresses better: 4 gives only 'a' to 'd', while 256 - 'a' = 159 reaches
  // from 97 up to 255.
  for (auto& b : v) b = static_cast<uint8_t>('a' + rng() % alphabet);
  return v;
}

class LzmaTest : public ::testing::Test {
 protected:
  void TearDown() override { SetLzmaOutputLimit(size_t{256} << 20); }
};

TEST_F(LzmaTest, DecodesEncoderOutputByteExact) {
  const std::vector<uint8_t> cases[] = {
      {'x'},
      Text(100000, 1, 256 - 'a'),  // hardly compressible: output starts big enough
      Text(50000, 2, 4),
  };
  for (const auto& plain : cases) {
    std::vector<uint8_t> out;
    ASSERT_TRUE(DecompressLzmaToVector(Pack(plain).data(), static_cast<int>(Pack(plain).size()), out));
    EXPECT_EQ(plain, out);
  }
}

TEST_F(LzmaTest, GrowsTheOutputForABlockThatExpandsTenfold) {
  std::vector<uint8_t> plain;
  std::vector<uint8_t> words = Text(4000, 3, 26);
  // Each round repeats the tail of the same 4000 bytes from a shifting offset (0, 37, 74, and 36
  // again at i = 28), so later rounds are long matches well inside the 1 MiB dictionary.
  for (int i = 0; i < 60; ++i) plain.insert(plain.end(), words.begin() + (i * 37) % 1000, words.end());
  std::vector<uint8_t> packed = Pack(plain);
  ASSERT_GE(plain.size(), packed.size() * 10);
  std::vector<uint8_t> out;
  ASSERT_TRUE(DecompressLzmaToVector(packed.data(), static_cast<int>(packed.size()), out));
  EXPECT_EQ(plain, out);

  // A caller's size guess is honoured, also one that is too large.
  out.assign(plain.size() * 3, 0);
  ASSERT_TRUE(DecompressLzmaToVector(packed.data(), static_cast<int>(packed.size()), out));
  EXPECT_EQ(plain, out);
}

TEST_F(LzmaTest, BrokenBlocksFail) {
  std::vector<uint8_t> plain = Text(20000, 4, 8);
  std::vector<uint8_t> packed = Pack(plain);
  std::vector<uint8_t> out;

  EXPECT_FALSE(DecompressLzmaToVector(packed.data(), 5, out));  // properties only
  out.clear();
  EXPECT_FALSE(DecompressLzmaToVector(packed.data(), static_cast<int>(packed.size()) - 3, out));  // cut
  EXPECT_TRUE(out.empty());

  std::vector<uint8_t> bad_props = packed;
  bad_props[0] = 0xFF;  // lc/lp/pb out of range
  EXPECT_FALSE(DecompressLzmaToVector(bad_props.data(), static_cast<int>(bad_props.size()), out));
  EXPECT_TRUE(out.empty());

  std::vector<uint8_t> flipped = packed;
  // Starts behind the 5 property bytes, so the damage is confined to the stream.
  for (size_t i = 20; i < flipped.size(); i += 7) flipped[i] ^= 0x5A;
  EXPECT_FALSE(DecompressLzmaToVector(flipped.data(), static_cast<int>(flipped.size()), out));
  EXPECT_TRUE(out.empty());

  out = {1, 2, 3};
  EXPECT_FALSE(DecompressLzmaToVector(nullptr, 10, out));
  EXPECT_FALSE(DecompressLzmaToVector(packed.data(), 0, out));
  EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), out);  // untouched
}

TEST_F(LzmaTest, BombOverTheLimitFails) {
  std::vector<uint8_t> zeros(8 << 20, 0);
  std::vector<uint8_t> packed = Pack(zeros);
  // Makes sure that the packed size, used as the first guess, lies far below the limit.
  ASSERT_LT(packed.size(), 4096u);
  SetLzmaOutputLimit(1 << 20);
  std::vector<uint8_t> out;
  EXPECT_FALSE(DecompressLzmaToVector(packed.data(), static_cast<int>(packed.size()), out));
  EXPECT_TRUE(out.empty());

  SetLzmaOutputLimit(8 << 20);  // exactly enough
  ASSERT_TRUE(DecompressLzmaToVector(packed.data(), static_cast<int>(packed.size()), out));
  EXPECT_EQ(zeros, out);

  SetLzmaOutputLimit(SIZE_MAX);  // no limit at all
  out.clear();
  ASSERT_TRUE(DecompressLzmaToVector(packed.data(), static_cast<int>(packed.size()), out));
  EXPECT_EQ(zeros, out);
}

}  // namespace
