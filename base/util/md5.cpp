/*
 * Computes MD5 digests incrementally. Update counts the input in bits, tops up a partly filled
 * 64-byte buffer, and hands each complete block to Transform, which folds it into the four state
 * words. Finalize sends the padding and the message length through Update as well, then writes the
 * state out as 16 bytes that HexDigest turns into text. The order is any number of Update calls,
 * one Finalize, then HexDigest; once finalized, a context ignores further input and cannot be
 * restarted.
 */
#include "base/util/md5.h"

#include <cstdio>
#include <cstring>

namespace {

// n must be 1 to 31, since a shift by 32 is undefined for a 32-bit value; the rotations used here
// run from 4 to 23.
inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
// Bitwise choice: where a bit of x is 1 the result takes y's bit, elsewhere z's. G chooses the
// same way with z as the selector.
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); }
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

template <int S>
inline void Step(uint32_t& a, uint32_t b, uint32_t sum) {
  // Unsigned addition wraps modulo 2^32, which the algorithm requires; signed words would overflow
  // instead.
  a = b + Rotl(a + sum, S);
}

}  // namespace

Md5Context::Md5Context() : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

// The 64 steps written out: constant rotations and word indices let the compiler keep every
// word in a register, which the table-driven loop did not (the file hash is bound by this).
void Md5Context::Transform(const uint8_t block[64]) {
  uint32_t x[16];
  // Words are assembled byte by byte, low byte first, so the result depends on neither the
  // machine's byte order nor the alignment of block: 61 62 63 80 becomes 0x80636261.
  for (int i = 0; i < 16; ++i) {
    x[i] = static_cast<uint32_t>(block[i * 4]) | (static_cast<uint32_t>(block[i * 4 + 1]) << 8) |
           (static_cast<uint32_t>(block[i * 4 + 2]) << 16) | (static_cast<uint32_t>(block[i * 4 + 3]) << 24);
  }
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  // Every step overwrites one word and the next uses it, so the steps cannot be reordered. The
  // written word cycles a, d, c, b. This round of 16 takes the input words in order, 0 to 15.
  Step<7>(a, b, F(b, c, d) + x[0] + 0xd76aa478u);
  Step<12>(d, a, F(a, b, c) + x[1] + 0xe8c7b756u);
  Step<17>(c, d, F(d, a, b) + x[2] + 0x242070dbu);
  Step<22>(b, c, F(c, d, a) + x[3] + 0xc1bdceeeu);
  Step<7>(a, b, F(b, c, d) + x[4] + 0xf57c0fafu);
  Step<12>(d, a, F(a, b, c) + x[5] + 0x4787c62au);
  Step<17>(c, d, F(d, a, b) + x[6] + 0xa8304613u);
  Step<22>(b, c, F(c, d, a) + x[7] + 0xfd469501u);
  Step<7>(a, b, F(b, c, d) + x[8] + 0x698098d8u);
  Step<12>(d, a, F(a, b, c) + x[9] + 0x8b44f7afu);
  Step<17>(c, d, F(d, a, b) + x[10] + 0xffff5bb1u);
  Step<22>(b, c, F(c, d, a) + x[11] + 0x895cd7beu);
  Step<7>(a, b, F(b, c, d) + x[12] + 0x6b901122u);
  Step<12>(d, a, F(a, b, c) + x[13] + 0xfd987193u);
  Step<17>(c, d, F(d, a, b) + x[14] + 0xa679438eu);
  Step<22>(b, c, F(c, d, a) + x[15] + 0x49b40821u);
  // Second round: the word index starts at 1 and advances by 5 modulo 16, giving 1, 6, 11, 0, 5
  // and so on.
  Step<5>(a, b, G(b, c, d) + x[1] + 0xf61e2562u);
  Step<9>(d, a, G(a, b, c) + x[6] + 0xc040b340u);
  Step<14>(c, d, G(d, a, b) + x[11] + 0x265e5a51u);
  Step<20>(b, c, G(c, d, a) + x[0] + 0xe9b6c7aau);
  Step<5>(a, b, G(b, c, d) + x[5] + 0xd62f105du);
  Step<9>(d, a, G(a, b, c) + x[10] + 0x02441453u);
  Step<14>(c, d, G(d, a, b) + x[15] + 0xd8a1e681u);
  Step<20>(b, c, G(c, d, a) + x[4] + 0xe7d3fbc8u);
  Step<5>(a, b, G(b, c, d) + x[9] + 0x21e1cde6u);
  Step<9>(d, a, G(a, b, c) + x[14] + 0xc33707d6u);
  Step<14>(c, d, G(d, a, b) + x[3] + 0xf4d50d87u);
  Step<20>(b, c, G(c, d, a) + x[8] + 0x455a14edu);
  Step<5>(a, b, G(b, c, d) + x[13] + 0xa9e3e905u);
  Step<9>(d, a, G(a, b, c) + x[2] + 0xfcefa3f8u);
  Step<14>(c, d, G(d, a, b) + x[7] + 0x676f02d9u);
  Step<20>(b, c, G(c, d, a) + x[12] + 0x8d2a4c8au);
  // Third round: the index starts at 5 and advances by 3 modulo 16.
  Step<4>(a, b, H(b, c, d) + x[5] + 0xfffa3942u);
  Step<11>(d, a, H(a, b, c) + x[8] + 0x8771f681u);
  Step<16>(c, d, H(d, a, b) + x[11] + 0x6d9d6122u);
  Step<23>(b, c, H(c, d, a) + x[14] + 0xfde5380cu);
  Step<4>(a, b, H(b, c, d) + x[1] + 0xa4beea44u);
  Step<11>(d, a, H(a, b, c) + x[4] + 0x4bdecfa9u);
  Step<16>(c, d, H(d, a, b) + x[7] + 0xf6bb4b60u);
  Step<23>(b, c, H(c, d, a) + x[10] + 0xbebfbc70u);
  Step<4>(a, b, H(b, c, d) + x[13] + 0x289b7ec6u);
  Step<11>(d, a, H(a, b, c) + x[0] + 0xeaa127fau);
  Step<16>(c, d, H(d, a, b) + x[3] + 0xd4ef3085u);
  Step<23>(b, c, H(c, d, a) + x[6] + 0x04881d05u);
  Step<4>(a, b, H(b, c, d) + x[9] + 0xd9d4d039u);
  Step<11>(d, a, H(a, b, c) + x[12] + 0xe6db99e5u);
  Step<16>(c, d, H(d, a, b) + x[15] + 0x1fa27cf8u);
  Step<23>(b, c, H(c, d, a) + x[2] + 0xc4ac5665u);
  // Fourth round: the index starts at 0 and advances by 7 modulo 16.
  Step<6>(a, b, I(b, c, d) + x[0] + 0xf4292244u);
  Step<10>(d, a, I(a, b, c) + x[7] + 0x432aff97u);
  Step<15>(c, d, I(d, a, b) + x[14] + 0xab9423a7u);
  Step<21>(b, c, I(c, d, a) + x[5] + 0xfc93a039u);
  Step<6>(a, b, I(b, c, d) + x[12] + 0x655b59c3u);
  Step<10>(d, a, I(a, b, c) + x[3] + 0x8f0ccc92u);
  Step<15>(c, d, I(d, a, b) + x[10] + 0xffeff47du);
  Step<21>(b, c, I(c, d, a) + x[1] + 0x85845dd1u);
  Step<6>(a, b, I(b, c, d) + x[8] + 0x6fa87e4fu);
  Step<10>(d, a, I(a, b, c) + x[15] + 0xfe2ce6e0u);
  Step<15>(c, d, I(d, a, b) + x[6] + 0xa3014314u);
  Step<21>(b, c, I(c, d, a) + x[13] + 0x4e0811a1u);
  Step<6>(a, b, I(b, c, d) + x[4] + 0xf7537e82u);
  Step<10>(d, a, I(a, b, c) + x[11] + 0xbd3af235u);
  Step<15>(c, d, I(d, a, b) + x[2] + 0x2ad7d2bbu);
  Step<21>(b, c, I(c, d, a) + x[9] + 0xeb86d391u);
  // Adding to the old state, rather than replacing it, chains this block to those before it.
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

void Md5Context::Update(const void* bytes, size_t count) {
  if (finalized_ || count == 0) return;
  const auto* in = static_cast<const uint8_t*>(bytes);
  // Bytes already waiting in buffer_, taken before the count changes: after 3 bytes count_[0] is
  // 24, so used is 3. The low word is enough because only the remainder modulo 64 matters.
  size_t used = (count_[0] >> 3) & 63;
  uint64_t bits = (static_cast<uint64_t>(count_[1]) << 32 | count_[0]) + static_cast<uint64_t>(count) * 8;
  count_[0] = static_cast<uint32_t>(bits);
  count_[1] = static_cast<uint32_t>(bits >> 32);
  if (used > 0) {
    size_t take = 64 - used < count ? 64 - used : count;
    std::memcpy(buffer_ + used, in, take);
    in += take;
    count -= take;
    // The buffer is still short of a block, so its bytes wait for the next call.
    if (used + take < 64) return;
    Transform(buffer_);
  }
  for (; count >= 64; in += 64, count -= 64) Transform(in);  // whole blocks straight from input
  // Fewer than 64 bytes remain here, and they start at the front of buffer_ because any earlier
  // partial block has been consumed.
  std::memcpy(buffer_, in, count);
}

void Md5Context::Finalize() {
  if (finalized_) return;
  // The length must be saved before padding, because Update adds the padding to count_ too.
  uint8_t length[8];
  for (int i = 0; i < 4; ++i) {
    length[i] = static_cast<uint8_t>(count_[0] >> (8 * i));
    length[4 + i] = static_cast<uint8_t>(count_[1] >> (8 * i));
  }
  size_t used = (count_[0] >> 3) & 63;
  static const uint8_t kPadding[64] = {0x80};
  // Pads to 56 bytes modulo 64, leaving room for the 8 length bytes. With used = 3, pad is 53;
  // with used = 62 the length no longer fits, so 58 bytes carry on into another block. At least
  // one byte, the 0x80 marker, is added.
  size_t pad = used < 56 ? 56 - used : 120 - used;
  Update(kPadding, pad);
  Update(length, 8);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) digest_[i * 4 + j] = static_cast<uint8_t>(state_[i] >> (8 * j));
  }
  std::memset(buffer_, 0, sizeof(buffer_));
  count_[0] = count_[1] = 0;
  // Set last, because Update returns at once on a finalized context and would drop the padding.
  finalized_ = true;
}

std::string Md5Context::HexDigest() const {
  if (!finalized_) return std::string();
  static const char kHex[] = "0123456789abcdef";
  std::string out(32, '0');
  for (int i = 0; i < 16; ++i) {
    out[2 * i] = kHex[digest_[i] >> 4];
    out[2 * i + 1] = kHex[digest_[i] & 15];
  }
  return out;
}

std::string Md5Hex(const std::string& bytes) {
  Md5Context context;
  context.Update(bytes.data(), bytes.size());
  context.Finalize();
  return context.HexDigest();
}
