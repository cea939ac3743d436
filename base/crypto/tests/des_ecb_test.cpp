/*
 * Checks DesEcbEncryptBase64 against the ciphertext the openssl tool gives for the same key and
 * text, and then against fixed properties of the result for empty and null text. The comparison
 * needs an openssl program on the PATH whose legacy provider can be loaded, because single DES is
 * found there.
 */
#include "base/crypto/des_ecb.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Runs the openssl command-line tool on |plain| and returns its one-line Base64 output.
std::string OpenSslDesEcb(const std::string& key_hex, const std::string& plain) {
  char path[] = "/tmp/des_ecb_inXXXXXX";
  const int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, plain.data(), plain.size()), static_cast<ssize_t>(plain.size()));
  close(fd);
  // -a with -A gives Base64 on a single line. -K hands over the key itself in hexadecimal, so no
  // password derivation or salt changes the result.
  const std::string cmd = "openssl enc -des-ecb -provider legacy -provider default -a -A -K " +
                          key_hex + " -in " + path;
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    EXPECT_EQ(pclose(p), 0);
  }
  unlink(path);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

TEST(DesEcbTest, MatchesOpenSslCommandLine) {
  const uint8_t key[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
  const std::string texts[] = {
      "",
      "a",
      "1234567",
      "12345678",  // a full block gains a whole filler block
      "13800138000",
      "\xd6\xd0\xce\xc4 GBK text",
      std::string(5000, 'z'),  // longer than any fixed buffer would hold
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(text.size());
    // A non-empty start value shows that the output is replaced, not appended to.
    std::string ours = "untouched";
    ASSERT_TRUE(DesEcbEncryptBase64(key, text.c_str(), &ours));
    EXPECT_EQ(ours, OpenSslDesEcb("133457799BBCDFF1", text));
  }
}

TEST(DesEcbTest, EmptyTextIsOneFillerBlock) {
  const uint8_t key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  std::string out;
  ASSERT_TRUE(DesEcbEncryptBase64(key, "", &out));
  // One 8-byte block makes 12 Base64 characters: 3 + 3 + 2 bytes, the last group ending in one
  // '='.
  EXPECT_EQ(out.size(), 12u);
  EXPECT_EQ(out.back(), '=');
  std::string kept = "kept";
  EXPECT_FALSE(DesEcbEncryptBase64(key, nullptr, &kept));
  EXPECT_EQ(kept, "kept");
}

}  // namespace
