/*
 * Implements the Blowfish rounds once and builds two users on them: free functions over a caller's
 * state, and a CBC class that owns its state. Either way the tables are loaded first, the key is
 * XORed into P, and Regenerate then replaces P and the S-boxes; only after that is the state ready
 * for blocks. The class adds big-endian loading, length checks and chaining.
 */
#include "base/crypto/blowfish.h"

#include <cstring>
#include <utility>

#include "base/crypto/blowfish_tables.h"

namespace {

// The four bytes of x, highest first, each index their own S-box. The sums wrap modulo 2^32, and
// the add, XOR, add order is part of the cipher.
inline uint32_t F(const BlowfishState* st, uint32_t x) {
  return ((st->s[0][x >> 24] + st->s[1][(x >> 16) & 0xff]) ^ st->s[2][(x >> 8) & 0xff]) +
         st->s[3][x & 0xff];
}

// Regenerates P and the S-boxes by encrypting the running block, starting at (0, 0).
void Regenerate(BlowfishState* st) {
  // The block is carried from P on into the S-boxes, and each result is stored before the next
  // encryption, which already uses it. That makes 9 + 512 = 521 encryptions in strict order, so
  // they cannot be batched or run in parallel.
  uint32_t l = 0, r = 0;
  for (int i = 0; i < 18; i += 2) {
    BlowfishEncryptBlock(st, &l, &r);
    st->p[i] = l;
    st->p[i + 1] = r;
  }
  for (int b = 0; b < 4; ++b) {
    for (int i = 0; i < 256; i += 2) {
      BlowfishEncryptBlock(st, &l, &r);
      st->s[b][i] = l;
      st->s[b][i + 1] = r;
    }
  }
}

inline uint32_t LoadBe(const uint8_t* b) {
  return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
}

inline void StoreBe(uint8_t* b, uint32_t v) {
  b[0] = uint8_t(v >> 24);
  b[1] = uint8_t(v >> 16);
  b[2] = uint8_t(v >> 8);
  b[3] = uint8_t(v);
}

}  // namespace

void BlowfishInitState(BlowfishState* state) {
  std::memcpy(state->p, qrvl::crypto::kBlowfishInitP, sizeof(state->p));
  std::memcpy(state->s, qrvl::crypto::kBlowfishInitS, sizeof(state->s));
}

void BlowfishKeySchedule(BlowfishState* state, const uint8_t key[16]) {
  for (int i = 0; i < 18; ++i) {
    // The 18 words take 72 bytes, so the 16-byte key repeats: word 4 starts at key[0] again and
    // word 17 uses key[4] to key[7].
    state->p[i] ^= (uint32_t(key[(4 * i) % 16]) << 24) | (uint32_t(key[(4 * i + 1) % 16]) << 16) |
                   (uint32_t(key[(4 * i + 2) % 16]) << 8) | key[(4 * i + 3) % 16];
  }
  Regenerate(state);
}

void BlowfishEncryptBlock(const BlowfishState* state, uint32_t* left, uint32_t* right) {
  uint32_t l = *left, r = *right;
  for (int i = 0; i < 16; ++i) {
    l ^= state->p[i];
    r ^= F(state, l);
    std::swap(l, r);
  }
  // Undoes the swap of the last round, so that the final two subkeys meet the right halves.
  std::swap(l, r);
  r ^= state->p[16];
  l ^= state->p[17];
  *left = l;
  *right = r;
}

// Runs the same rounds with the subkeys in reverse, 17 down to 0. F is the same in both directions
// and needs no inverse.
void BlowfishDecryptBlock(const BlowfishState* state, uint32_t* left, uint32_t* right) {
  uint32_t l = *left, r = *right;
  for (int i = 17; i > 1; --i) {
    l ^= state->p[i];
    r ^= F(state, l);
    std::swap(l, r);
  }
  std::swap(l, r);
  r ^= state->p[1];
  l ^= state->p[0];
  *left = l;
  *right = r;
}

BlowfishCipher::BlowfishCipher(const uint8_t* key, size_t key_length, uint32_t init_left,
                               uint32_t init_right)
    : init_left_(init_left), init_right_(init_right) {
  BlowfishInitState(&state_);
  if (key == nullptr || key_length == 0) {
    error_ = "Incorrect key length";
    return;
  }
  const size_t n = key_length < 56 ? key_length : 56;
  size_t k = 0;
  for (int i = 0; i < 18; ++i) {
    uint32_t word = 0;
    for (int j = 0; j < 4; ++j) {
      // The key is cycled byte by byte across word borders: with 3 bytes the first word is k0 k1
      // k2 k0 and the second starts at k1.
      word = (word << 8) | key[k];
      k = (k + 1) % n;
    }
    state_.p[i] ^= word;
  }
  Regenerate(&state_);
  ok_ = true;
}

bool BlowfishCipher::CheckBuffer(size_t length) {
  if (!ok_) return false;
  if (length == 0 || length % 8 != 0) {
    error_ = "Incorrect buffer length";
    return false;
  }
  return true;
}

bool BlowfishCipher::Encrypt(uint8_t* buffer, size_t length) {
  if (!CheckBuffer(length) || buffer == nullptr) return false;
  uint32_t cl = init_left_, cr = init_right_;
  for (size_t off = 0; off < length; off += 8) {
    uint32_t l = LoadBe(buffer + off) ^ cl;
    uint32_t r = LoadBe(buffer + off + 4) ^ cr;
    BlowfishEncryptBlock(&state_, &l, &r);
    StoreBe(buffer + off, l);
    StoreBe(buffer + off + 4, r);
    // The cipher text just written is mixed into the next block.
    cl = l;
    cr = r;
  }
  return true;
}

bool BlowfishCipher::Decrypt(uint8_t* buffer, size_t length) {
  if (!CheckBuffer(length) || buffer == nullptr) return false;
  uint32_t cl = init_left_, cr = init_right_;
  for (size_t off = 0; off < length; off += 8) {
    // Kept aside because the store below overwrites the cipher text that the next block has to be
    // XORed with.
    const uint32_t kl = LoadBe(buffer + off);
    const uint32_t kr = LoadBe(buffer + off + 4);
    uint32_t l = kl, r = kr;
    BlowfishDecryptBlock(&state_, &l, &r);
    StoreBe(buffer + off, l ^ cl);
    StoreBe(buffer + off + 4, r ^ cr);
    cl = kl;
    cr = kr;
  }
  return true;
}
