#include "base/crypto/saved_string_cipher.h"

#include <cstring>
#include <mutex>
#include <random>
#include <vector>

#include "base/crypto/blowfish.h"
#include "base/text/encoding.h"
#include "base/text/string_util.h"

namespace {

constexpr size_t kBlockBytes = 1024;

std::mutex g_key_mutex;
std::string g_key = kDefaultSavedStringKey;

// Two rounds of keying: once with the configured key, then again with that key encrypted
// under the first schedule, compounding on the state the first left.
void KeyCipher(BlowfishState* st) {
  uint8_t key[16] = {};
  const std::string configured = GetSavedStringKey();
  std::memcpy(key, configured.data(), configured.size() < 15 ? configured.size() : 15);
  BlowfishInitState(st);
  BlowfishKeySchedule(st, key);
  uint8_t second[16];
  std::memcpy(second, key, 16);
  for (int b = 0; b < 2; ++b) {
    uint32_t l, r;
    std::memcpy(&l, second + 8 * b, 4);
    std::memcpy(&r, second + 8 * b + 4, 4);
    BlowfishEncryptBlock(st, &l, &r);
    std::memcpy(second + 8 * b, &l, 4);
    std::memcpy(second + 8 * b + 4, &r, 4);
  }
  BlowfishKeySchedule(st, second);
}

// Words are little-endian in memory; the target is little-endian (x86_64), memcpy keeps that.
void EcbInPlace(const BlowfishState* st, uint8_t* block, bool encrypt) {
  for (size_t off = 0; off < kBlockBytes; off += 8) {
    uint32_t l, r;
    std::memcpy(&l, block + off, 4);
    std::memcpy(&r, block + off + 4, 4);
    if (encrypt)
      BlowfishEncryptBlock(st, &l, &r);
    else
      BlowfishDecryptBlock(st, &l, &r);
    std::memcpy(block + off, &l, 4);
    std::memcpy(block + off + 4, &r, 4);
  }
}

uint32_t FillerValue() {
  thread_local std::mt19937 gen{std::random_device{}()};
  return gen();
}

}  // namespace

bool SetSavedStringKey(const std::string& key) {
  if (key.size() != 15) return false;
  for (char c : key) {
    if (c < 0x20 || c > 0x7e) return false;
  }
  std::lock_guard<std::mutex> lock(g_key_mutex);
  g_key = key;
  return true;
}

std::string GetSavedStringKey() {
  std::lock_guard<std::mutex> lock(g_key_mutex);
  return g_key;
}

std::wstring BlowfishEncryptString(const std::wstring& text) {
  if (text.empty()) return std::wstring();
  const std::string ansi = WideToAnsi(text.c_str());
  if (ansi.size() > kBlockBytes - 1) return std::wstring();
  uint8_t block[kBlockBytes];
  std::memcpy(block, ansi.data(), ansi.size());
  block[ansi.size()] = 0;
  for (size_t i = ansi.size() + 1; i < kBlockBytes; ++i) block[i] = uint8_t(FillerValue());
  BlowfishState st;
  KeyCipher(&st);
  EcbInPlace(&st, block, true);
  char hex[2049];
  HexEncode1024(hex, block);
  return std::wstring(hex, hex + 2048);
}

std::wstring BlowfishDecryptString(const std::wstring& text) {
  if (text.empty() || text.size() > 2 * kBlockBytes) return std::wstring();
  uint8_t block[kBlockBytes] = {};
  // Odd length or a bad character leaves (the rest of) the block at zero.
  const std::string hex = WideToAnsi(text);
  if (hex.size() <= 2 * kBlockBytes) {
    HexDecode(block, hex.c_str(), hex.size());
  } else {
    // Non-ASCII text grows in GBK; decode aside so nothing lands beyond the block.
    std::vector<uint8_t> wide_block(hex.size() / 2);
    HexDecode(wide_block.data(), hex.c_str(), hex.size());
    std::memcpy(block, wide_block.data(), kBlockBytes);
  }
  BlowfishState st;
  KeyCipher(&st);
  EcbInPlace(&st, block, false);
  const size_t n = strnlen(reinterpret_cast<const char*>(block), kBlockBytes);
  return AnsiToWide(std::string(reinterpret_cast<const char*>(block), n).c_str());
}
