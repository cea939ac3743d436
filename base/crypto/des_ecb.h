#pragma once
// Single-DES ECB text encryption with PKCS#5 filler, returned as Base64 (Base64Encode). Used
// for one login field. OpenSSL 3 keeps single DES in its legacy provider; this unit loads the
// legacy and default providers into a private library context once.
// Thread safety: safe to call from any thread.
#include <cstdint>
#include <string>

// Encrypts the bytes of |text| up to its terminating zero under the first 8 bytes of |key|.
// The cipher text is sized from the input (no fixed buffer). Returns false and leaves |out|
// untouched when a cipher step fails.
bool DesEcbEncryptBase64(const uint8_t key[8], const char* text, std::string* out);
