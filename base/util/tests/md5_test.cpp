/*
 * Checks the digest against published vectors, then checks that neither the way input is split nor
 * calls made after completion change it.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/util/md5.h"

namespace {

// The lengths run from 0 to 80 bytes. At 62 the length field no longer fits after the text, so
// padding fills a second block; 80 is one whole block and 16 bytes more.
TEST(Md5Test, Rfc1321Vectors) {
  struct Case {
    std::string in;
    std::string hex;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.hex, Md5Hex(c.in)) << c.in;
}

TEST(Md5Test, NulBytesCount) {
  EXPECT_EQ("93b885adfe0da089cdf634904fd59f71", Md5Hex(std::string(1, '\0')));
}

TEST(Md5Test, PiecesOfAnySizeGiveTheSameDigest) {
  std::string text;
  // Multiplying by an odd number modulo 256 reaches every byte value, NUL included, within the
  // first 256 bytes.
  for (int i = 0; i < 1000; ++i) text.push_back(static_cast<char>(i * 7));
  const std::string whole = Md5Hex(text);
  // Step 1 goes through the buffer throughout, 64 bypasses it, and 65 leaves one more byte waiting
  // after each call until the buffer is full.
  for (size_t step : {1u, 3u, 55u, 56u, 63u, 64u, 65u, 127u, 999u}) {
    Md5Context context;
    for (size_t pos = 0; pos < text.size(); pos += step) {
      context.Update(text.data() + pos, std::min(step, text.size() - pos));
    }
    context.Finalize();
    EXPECT_EQ(whole, context.HexDigest()) << step;
  }
}

TEST(Md5Test, HexDigestNeedsFinalizeAndSecondFinalizeKeepsIt) {
  Md5Context context;
  context.Update("abc", 3);
  EXPECT_EQ("", context.HexDigest());
  context.Finalize();
  context.Finalize();
  // Input after Finalize is ignored, so the digest is still that of "abc".
  context.Update("more", 4);
  EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", context.HexDigest());
}

}  // namespace
