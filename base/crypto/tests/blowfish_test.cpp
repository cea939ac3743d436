/*
 * Checks the CBC class against published vectors and then its edge rules: restart of the chain,
 * refused lengths and the cut of long keys. Keys and data are written as hexadecimal text, turned
 * into bytes for the in-place calls and turned back for comparison, so a failure prints readable
 * text.
 */
#include "base/crypto/blowfish.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads two digits at a time; a single digit left at the end is ignored.
std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

// Digits are upper case, so the expected texts must be upper case as well to compare equal.
std::string ToHex(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (uint8_t b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

// Published single-block vectors (key, plain, cipher). One CBC block from a zero chain block is
// plain ECB.
struct EcbVector {
  const char* key;
  const char* plain;
  const char* cipher;
};

// Rows with uneven bytes, such as 0123456789ABCDEF, also pin the big-endian word order; rows of
// one repeated byte would pass with either order in the plain text.
const EcbVector kEcbVectors[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
};

TEST(BlowfishCipherTest, PublishedEcbVectorsEncryptAndDecrypt) {
  for (const auto& v : kEcbVectors) {
    SCOPED_TRACE(v.key);
    const auto key = FromHex(v.key);
    BlowfishCipher cipher(key.data(), key.size(), 0, 0);
    ASSERT_TRUE(cipher.ok());
    auto block = FromHex(v.plain);
    ASSERT_TRUE(cipher.Encrypt(block.data(), block.size()));
    EXPECT_EQ(ToHex(block), v.cipher);
    // Decrypts the cipher text left in the same buffer, so this proves the round trip as well as
    // the vector.
    ASSERT_TRUE(cipher.Decrypt(block.data(), block.size()));
    EXPECT_EQ(ToHex(block), v.plain);
  }
}

TEST(BlowfishCipherTest, PublishedCbcVector) {
  const auto key = FromHex("0123456789ABCDEFF0E1D2C3B4A59687");
  // The initial chain block is given as two words, left half first: bytes FE DC BA 98, then 76 54
  // 32 10.
  BlowfishCipher cipher(key.data(), key.size(), 0xFEDCBA98u, 0x76543210u);
  // "7654321 Now is the time for " and its terminating zero, zero-filled to 32 bytes.
  auto data = FromHex("37363534333231204E6F77206973207468652074696D6520666F722000000000");
  // Encrypt overwrites its buffer, so a copy of the plain text is kept for the second run and the
  // final comparison.
  const auto plain = data;
  ASSERT_TRUE(cipher.Encrypt(data.data(), data.size()));
  EXPECT_EQ(ToHex(data), "6B77B4D63006DEE605B156E27403979358DEB9E7154616D959F1652BD5FF92CC");
  // The chain restarts at the initial block on every call.
  auto again = plain;
  ASSERT_TRUE(cipher.Encrypt(again.data(), again.size()));
  EXPECT_EQ(again, data);
  ASSERT_TRUE(cipher.Decrypt(data.data(), data.size()));
  EXPECT_EQ(data, plain);
}

TEST(BlowfishCipherTest, BadKeyAndBufferLengthsAreReportedAndTouchNothing) {
  const uint8_t key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // The key pointer is valid here, so the length of 0 alone causes the refusal.
  BlowfishCipher no_key(key, 0, 0, 0);
  EXPECT_FALSE(no_key.ok());
  EXPECT_EQ(no_key.error(), "Incorrect key length");
  uint8_t block[16] = {};
  // Eight bytes is a good length; the call fails because the cipher has no key.
  EXPECT_FALSE(no_key.Encrypt(block, 8));

  BlowfishCipher cipher(key, sizeof key, 0, 0);
  ASSERT_TRUE(cipher.ok());
  // Length 12 holds one whole block and 4 bytes more. If the first block were processed before the
  // length was refused, the nines would change.
  uint8_t buffer[12] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
  for (size_t length : {size_t{12}, size_t{0}, size_t{7}}) {
    EXPECT_FALSE(cipher.Encrypt(buffer, length));
    EXPECT_FALSE(cipher.Decrypt(buffer, length));
    EXPECT_EQ(cipher.error(), "Incorrect buffer length");
  }
  for (uint8_t b : buffer) EXPECT_EQ(b, 9);
}

TEST(BlowfishCipherTest, KeyLongerThan56BytesUsesItsFirst56) {
  // The P-array takes 72 key bytes, so a 60-byte key used in full would differ from its 56-byte
  // cut: position 56 would hold 137 instead of wrapping to the first byte, 1.
  std::vector<uint8_t> long_key(60);
  for (size_t i = 0; i < long_key.size(); ++i) long_key[i] = uint8_t(i * 7 + 1);
  BlowfishCipher full(long_key.data(), 60, 1, 2);
  BlowfishCipher cut(long_key.data(), 56, 1, 2);
  // Guards against a cut that is too short: at position 55 this key has already wrapped to 1,
  // where the 56-byte key still supplies 130.
  BlowfishCipher shorter(long_key.data(), 55, 1, 2);
  // Fifteen characters and the terminating zero fill two blocks exactly.
  uint8_t a[16] = "fifteen bytes!!", b[16] = "fifteen bytes!!", c[16] = "fifteen bytes!!";
  full.Encrypt(a, 16);
  cut.Encrypt(b, 16);
  shorter.Encrypt(c, 16);
  EXPECT_EQ(std::vector<uint8_t>(a, a + 16), std::vector<uint8_t>(b, b + 16));
  EXPECT_NE(std::vector<uint8_t>(a, a + 16), std::vector<uint8_t>(c, c + 16));
}

}  // namespace
