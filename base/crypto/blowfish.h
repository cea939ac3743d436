#pragma once
// Blowfish block cipher (64-bit blocks, 16 rounds) in the two forms the program keeps:
//  - BlowfishState + the plain block functions, used by the saved-string cipher. Blocks are two
//    words the caller has already assembled (the saved-string cipher reads them little-endian).
//  - BlowfishCipher: CBC over big-endian words from a fixed initial chain block, for the
//    level-2 authorisation texts.
// Data encrypted by one form cannot be read by the other (different word order).
#include <cstddef>
#include <cstdint>
#include <string>

// Full keyed state of one Blowfish instance. Plain data; belongs to one caller.
struct BlowfishState {
  uint32_t p[18];
  uint32_t s[4][256];
};

// Resets |state| to the standard initial tables.
void BlowfishInitState(BlowfishState* state);

// Keys |state| with 16 bytes: XORs the key into the P-array as it stands (no reset) and then
// regenerates P and the S-boxes from the block (0, 0). Keying twice therefore compounds.
void BlowfishKeySchedule(BlowfishState* state, const uint8_t key[16]);

void BlowfishEncryptBlock(const BlowfishState* state, uint32_t* left, uint32_t* right);
void BlowfishDecryptBlock(const BlowfishState* state, uint32_t* left, uint32_t* right);

// Blowfish-CBC over big-endian words. Every call restarts the chain at the initial block, so
// encrypting the same buffer twice gives the same cipher text.
// Errors are results: a key of length 0 leaves the cipher unusable (ok() false, error()
// "Incorrect key length"); Encrypt/Decrypt of a length that is 0 or not a multiple of 8 return
// false with error() "Incorrect buffer length" and leave the buffer untouched.
// Thread safety: none; one object per thread.
class BlowfishCipher {
 public:
  BlowfishCipher(const uint8_t* key, size_t key_length, uint32_t init_left, uint32_t init_right);

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

  bool Encrypt(uint8_t* buffer, size_t length);
  bool Decrypt(uint8_t* buffer, size_t length);

 private:
  bool CheckBuffer(size_t length);

  uint32_t init_left_;
  uint32_t init_right_;
  BlowfishState state_;
  bool ok_ = false;
  std::string error_;
};
