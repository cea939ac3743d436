/*
 * Exercises BlowfishEncryptString and BlowfishDecryptString together with the key setting they
 * share. A text goes in as wide characters, is limited by its length in ANSI bytes, and comes out
 * as hexadecimal digits of one fixed length. The key is process-wide state that decides what both
 * functions give, so the fixture puts the default back after each test.
 */
#include "base/crypto/saved_string_cipher.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <string>

#include "base/text/encoding.h"

namespace {

// Restores the default key even when a test fails half-way.
class SavedStringCipherTest : public ::testing::Test {
 protected:
  void TearDown() override { ASSERT_TRUE(SetSavedStringKey(kDefaultSavedStringKey)); }
};

// The length is the same for short and long texts: 2048 digits stand for 1024 bytes.
bool IsSavedForm(const std::wstring& s) {
  if (s.size() != 2048) return false;
  for (wchar_t c : s) {
    if (!((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F'))) return false;
  }
  return true;
}

TEST_F(SavedStringCipherTest, RoundTripsAtTheAnsiLengthLimit) {
  const std::wstring han(511, L'中');  // 1022 GBK bytes
  struct Case {
    std::wstring text;
    size_t ansi_bytes;
    bool encrypted;
  };
  // The limit counts GBK bytes, not characters: 511 Chinese characters and one letter make 2 * 511
  // + 1 = 1023 bytes and fit, while 512 Chinese characters make 1024 and are refused. Putting the
  // letter first moves each two-byte character to an odd offset.
  const Case cases[] = {
      {L"p@ss w0rd", 9, true},
      {han + L"x", 1023, true},
      {L"x" + han, 1023, true},
      {han + L"中", 1024, false},
      {han + L"xy", 1024, false},
      {std::wstring(1023, L'a'), 1023, true},
      {std::wstring(1024, L'a'), 1024, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ansi_bytes);
    // Pins the byte count first, so a wrong conversion shows here and not as a cipher failure.
    ASSERT_EQ(WideToAnsi(c.text).size(), c.ansi_bytes);
    const std::wstring saved = BlowfishEncryptString(c.text);
    if (!c.encrypted) {
      EXPECT_EQ(saved, L"");
      continue;
    }
    EXPECT_TRUE(IsSavedForm(saved));
    EXPECT_EQ(BlowfishDecryptString(saved), c.text);
  }
}

// Stored passwords must stay readable: the first 8-byte block of known saved forms under the
// default key (7 text bytes and the terminating zero; the rest of the block is filler).
TEST_F(SavedStringCipherTest, KnownSavedFormsStillDecrypt) {
  struct {
    const wchar_t* text;
    const wchar_t* first_block;
  } const known[] = {{L"Golden7", L"5CFF8EEB92CBB28A"}, {L"密码ABC", L"0300246F3A79E56A"}};
  for (const auto& k : known) {
    EXPECT_EQ(BlowfishDecryptString(k.first_block), k.text);
    // Both texts take 7 GBK bytes (2 * 2 + 3 for the second), so with the terminating zero they
    // fill the first block exactly and no filler affects these 16 digits.
    EXPECT_EQ(BlowfishEncryptString(k.text).substr(0, 16), k.first_block);
  }
}

TEST_F(SavedStringCipherTest, FillerDiffersButBothDecrypt) {
  const std::wstring a = BlowfishEncryptString(L"密码123");
  const std::wstring b = BlowfishEncryptString(L"密码123");
  EXPECT_NE(a, b);
  EXPECT_EQ(BlowfishDecryptString(a), L"密码123");
  EXPECT_EQ(BlowfishDecryptString(b), L"密码123");
}

TEST_F(SavedStringCipherTest, RejectedInputsGiveEmptyText) {
  EXPECT_EQ(BlowfishEncryptString(L""), L"");
  EXPECT_EQ(BlowfishDecryptString(L""), L"");
  // One digit is added to a good saved form, so its length is the reason for the refusal.
  std::wstring too_long = BlowfishEncryptString(L"abc") + L"0";
  ASSERT_EQ(too_long.size(), 2049u);
  EXPECT_EQ(BlowfishDecryptString(too_long), L"");
  // Non-hexadecimal text decodes only up to its first bad character, whatever its GBK length.
  EXPECT_EQ(BlowfishDecryptString(std::wstring(2048, L'中')), BlowfishDecryptString(L"0"));
  EXPECT_EQ(BlowfishDecryptString(L"AB" + std::wstring(2046, L'中')),
            BlowfishDecryptString(L"ABzz"));
  // Without this the two comparisons above would also pass if each bad input gave the same text.
  EXPECT_NE(BlowfishDecryptString(L"ABzz"), BlowfishDecryptString(L"0"));
  // Lower-case digits are accepted.
  std::wstring lower = BlowfishEncryptString(L"abc");
  for (auto& c : lower) c = static_cast<wchar_t>(std::towlower(c));
  EXPECT_EQ(BlowfishDecryptString(lower), L"abc");
}

TEST_F(SavedStringCipherTest, KeyIsASettingAndTextOnlyReadsUnderItsKey) {
  const std::wstring under_default = BlowfishEncryptString(L"secret");
  // The first key has 5 characters; the second has 15, like the one accepted below, but holds a
  // control character. Neither attempt may disturb the current key.
  EXPECT_FALSE(SetSavedStringKey("short"));
  EXPECT_FALSE(SetSavedStringKey("fifteen chars\x01!"));
  EXPECT_EQ(GetSavedStringKey(), kDefaultSavedStringKey);
  ASSERT_TRUE(SetSavedStringKey("Another-Key-015"));
  EXPECT_NE(BlowfishDecryptString(under_default), L"secret");
  const std::wstring under_other = BlowfishEncryptString(L"secret");
  EXPECT_EQ(BlowfishDecryptString(under_other), L"secret");
  ASSERT_TRUE(SetSavedStringKey(kDefaultSavedStringKey));
  EXPECT_EQ(BlowfishDecryptString(under_default), L"secret");
}

}  // namespace
