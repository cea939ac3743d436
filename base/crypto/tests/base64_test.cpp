#include "base/crypto/base64.h"

#include <gtest/gtest.h>

#include <string>

#include "base/crypto/base64_coding.h"

namespace {

using Bytes = CBase64Coding::ByteArray;

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::string Encode(const std::string& s) {
  std::string out = "untouched";
  EXPECT_TRUE(Base64Encode(reinterpret_cast<const uint8_t*>(s.data()), s.size(), &out));
  return out;
}

std::string Decode(const std::string& s) {
  std::string out = "untouched";
  EXPECT_TRUE(Base64Decode(s.data(), s.size(), &out));
  return out;
}

std::string EncodeToCString(const std::string& s) {
  CBase64Coding coder;
  std::wstring out;
  EXPECT_TRUE(coder.EncodeToCString(B(s), &out));
  return std::string(out.begin(), out.end());
}

// The encoders side by side: the class always ends in '=', also after a complete group.
TEST(Base64Test, EncodersAndTheirFinalEquals) {
  struct Case {
    std::string in, plain, coder;
  };
  const Case cases[] = {
      {"", "", "="},
      {"a", "YQ==", "YQ=="},
      {"ab", "YWI=", "YWI="},
      {"abc", "YWJj", "YWJj="},
      {"abcd", "YWJjZA==", "YWJjZA=="},
      {std::string("\xff\xfe\x00", 3), "//4A", "//4A="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Encode(c.in), c.plain);
    EXPECT_EQ(EncodeToCString(c.in), c.coder);
    CBase64Coding coder;
    Bytes bytes;
    EXPECT_TRUE(coder.EncodeBytes(B(c.in), &bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.coder);
  }
}

TEST(Base64Test, EncodeToCStringBreaksEvery72Characters) {
  const std::string in(18 * 3 * 2 + 1, 'x');  // 36 full groups and one byte
  const std::string group = "eHh4";
  std::string line;
  for (int i = 0; i < 18; ++i) line += group;
  EXPECT_EQ(EncodeToCString(in), line + "\r\n" + line + "\r\n" + "eA==");
  // EncodeBytes never breaks lines.
  CBase64Coding coder;
  Bytes bytes;
  coder.EncodeBytes(B(in), &bytes);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), line + line + "eA==");
}

// Groups are coded alone, so a long text is the texts of its groups one after the other, at
// every length around the encoder's wider steps; the text in place fills its length exactly.
TEST(Base64Test, LongTextsAreTheirGroupsInTurn) {
  std::string in;
  for (int i = 0; i < 64; ++i) in.push_back(static_cast<char>(i * 37 + 11));
  for (size_t length = 0; length <= in.size(); ++length) {
    SCOPED_TRACE(length);
    const std::string part = in.substr(0, length);
    std::string groups;
    for (size_t i = 0; i < length; i += 3) groups += Encode(part.substr(i, 3));
    EXPECT_EQ(groups, Encode(part));

    std::string placed(Base64EncodedLength(length) + 2, '#');
    Base64EncodeTo(reinterpret_cast<const uint8_t*>(part.data()), length, &placed[1]);
    EXPECT_EQ("#" + groups + "#", placed);
  }
}

// The plain decoder keeps (count / 4) * 3 bytes whatever the padding says.
TEST(Base64Test, PlainDecoderLengthRule) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"", ""},
      {"YWJ", ""},                                  // three characters: nothing
      {"YWJj", "abc"},
      {"YWI=", std::string("ab\0", 3)},             // one trailing zero
      {"YQ==", std::string("a\0\0", 3)},            // two trailing zeros
      {"YWJjZA==", std::string("abcd\0\0", 6)},     // eight characters ending in "=="
      {"YWJjZA", "abc"},                            // unpadded tail dropped
      {"YWJjZGVm", "abcdef"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Decode(c.in), c.out);
  }
}

// The class decoder reports success only when it meets '='.
TEST(Base64Test, CoderDecodeResults) {
  struct Case {
    std::string in;
    bool ok;
    std::string out;
  };
  const Case cases[] = {
      {"YWJj", false, "abc"},
      {"YWJj=", true, "abc"},
      {"YW*j=", false, ""},
      {"YWJjZA==", true, "abcd"},
      {"YWJjZGU=", true, "abcde"},
      {"YW\r\nJj\t =", true, "abc"},
      {"YWJjZ", false, ""},     // ends inside a group
      {"YWJjZ===", true, "abc"},  // '=' second in a group: no bytes for it
      {"=YWJj", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    CBase64Coding coder;
    Bytes out = B("junk");
    EXPECT_EQ(coder.DecodeBytes(B(c.in), &out), c.ok);
    EXPECT_EQ(std::string(out.begin(), out.end()), c.out);
    Bytes out2;
    EXPECT_EQ(coder.DecodeCString(c.in.data(), c.in.size(), &out2), c.ok);
    EXPECT_EQ(out2, out);
  }
}

TEST(Base64Test, CoderStringFormsKeepOutputOnEmptyOrFailedInput) {
  CBase64Coding coder;
  std::string out = "kept";
  EXPECT_TRUE(coder.DecodeString("", &out));
  EXPECT_EQ(out, "kept");
  EXPECT_FALSE(coder.DecodeString("YW*j=", &out));
  EXPECT_EQ(out, "kept");
  EXPECT_TRUE(coder.DecodeString("YWJj=", &out));
  EXPECT_EQ(out, "abc");
  EXPECT_TRUE(coder.EncodeString("", &out));
  EXPECT_EQ(out, "abc");
  EXPECT_TRUE(coder.EncodeString("abc", &out));
  EXPECT_EQ(out, "YWJj=");
}

TEST(Base64Test, DecodeToBufferSkipsAndCountsPastCapacity) {
  struct Case {
    std::string in;
    size_t capacity;
    bool ok;
    size_t total;
    std::string written;
  };
  const Case cases[] = {
      {"YW Jj", 3, true, 3, "abc"},
      {"YW Jj", 2, false, 3, ""},
      {"YWJjZGVm", 4, false, 6, "abc"},   // first group fits, second does not
      {"YWJjZA==", 4, true, 4, "abcd"},   // '=' skipped, 2 chars give 1 byte
      {"YWJjZGU", 8, true, 5, "abcde"},
      {"YWJjZ", 8, true, 3, "abc"},       // a single leftover character gives nothing
      {std::string("YWJj\0ZGVm", 9), 8, true, 3, "abc"},  // zero byte starting a group ends it
      {"Y*W\nJ-j", 3, true, 3, "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    uint8_t buffer[16] = {};
    size_t capacity = c.capacity;
    EXPECT_EQ(Base64DecodeToBuffer(c.in.data(), c.in.size(), buffer, &capacity), c.ok);
    EXPECT_EQ(capacity, c.total);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), c.written.size()), c.written);
    EXPECT_EQ(buffer[c.written.size()], 0);
  }
  size_t capacity = 100;
  EXPECT_FALSE(Base64DecodeToBuffer("YWJj", 4, nullptr, &capacity));
  EXPECT_EQ(capacity, 3u);
  EXPECT_FALSE(Base64DecodeToBuffer(nullptr, 4, nullptr, &capacity));
  uint8_t b[4];
  EXPECT_FALSE(Base64DecodeToBuffer("YWJj", 4, b, nullptr));
}

}  // namespace
