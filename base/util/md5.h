// MD5 digest (RFC 1321), shown as 32 lower-case hex digits. A context belongs to one caller;
// no shared state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class Md5Context {
 public:
  Md5Context();
  void Update(const void* bytes, size_t count);
  // Completes the digest; a second call does nothing.
  void Finalize();
  // 32 lower-case hex digits, or "" before Finalize.
  std::string HexDigest() const;
  const uint8_t* digest() const { return digest_; }

 private:
  void Transform(const uint8_t block[64]);

  bool finalized_ = false;
  uint8_t buffer_[64] = {};
  uint32_t count_[2] = {0, 0};  // bit count, low word first
  uint32_t state_[4];
  uint8_t digest_[16] = {};
};

// Digest of the string's bytes (its whole length, NULs included).
std::string Md5Hex(const std::string& bytes);
