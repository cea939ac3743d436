/*
 * Encrypts a C string with single DES in ECB mode and returns the result as Base64. The cipher is
 * fetched once per process and shared, while each call has its own cipher context, freed on every
 * return path. The caller's string is assigned only after the last step has succeeded.
 */
#include "base/crypto/des_ecb.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "base/crypto/base64.h"

namespace {

// Process-wide context with the legacy provider loaded; created on first use and kept for the
// life of the process (never torn down during static destruction).
struct DesProviders {
  OSSL_LIB_CTX* ctx = nullptr;
  EVP_CIPHER* cipher = nullptr;
};

const DesProviders& Providers() {
  // The language runs this initialiser once even when threads race. A failed load or fetch is
  // remembered too: the cipher stays null and later calls return false.
  static DesProviders* providers = [] {
    auto* p = new DesProviders;
    p->ctx = OSSL_LIB_CTX_new();
    if (p->ctx != nullptr && OSSL_PROVIDER_load(p->ctx, "legacy") != nullptr &&
        OSSL_PROVIDER_load(p->ctx, "default") != nullptr) {
      p->cipher = EVP_CIPHER_fetch(p->ctx, "DES-ECB", nullptr);
    }
    return p;
  }();
  return *providers;
}

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

}  // namespace

bool DesEcbEncryptBase64(const uint8_t key[8], const char* text, std::string* out) {
  if (key == nullptr || text == nullptr || out == nullptr) return false;
  const EVP_CIPHER* cipher = Providers().cipher;
  if (cipher == nullptr) return false;
  std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_EncryptInit_ex2(ctx.get(), cipher, key, nullptr, nullptr) != 1) return false;
  const size_t len = std::strlen(text);
  // OpenSSL takes the length as an int, so this bound keeps the cast and the padded size in range.
  if (len > static_cast<size_t>(INT32_MAX) - 8) return false;
  // The filler adds 1 to 8 bytes: 5 bytes of text become 8, and 8 become 16.
  std::vector<uint8_t> cipher_text(len + 8);
  int n1 = 0, n2 = 0;
  if (EVP_EncryptUpdate(ctx.get(), cipher_text.data(), &n1,
                        reinterpret_cast<const uint8_t*>(text), static_cast<int>(len)) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), cipher_text.data() + n1, &n2) != 1) {
    return false;
  }
  std::string encoded;
  if (!Base64Encode(cipher_text.data(), static_cast<size_t>(n1 + n2), &encoded)) return false;
  *out = std::move(encoded);
  return true;
}
