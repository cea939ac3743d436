/*
 * Takes apart and verifies the request bodies that the client sends. ParseForm splits a body into
 * fields, and both FormValue and CheckSignedBody build on it; FormDecode is a separate step that
 * callers apply to a value themselves. DecryptLoginField stands apart from the form functions and
 * shares one fetched cipher through DesEcb. The checks report a refusal by returning false.
 */
#include "testing/web_server/request_checks.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "base/crypto/base64.h"
#include "base/util/md5.h"

namespace qrvl_testing::web {

namespace {

// Single DES lives in OpenSSL's legacy provider; one private library context serves the
// process and is never torn down (decryptions may run during static destruction of tests).
EVP_CIPHER* DesEcb() {
  // Set up on the first call only; a failure is kept as null too, so later calls return null
  // without trying again.
  static EVP_CIPHER* cipher = [] {
    OSSL_LIB_CTX* ctx = OSSL_LIB_CTX_new();
    // Once a provider is loaded by hand, OpenSSL no longer brings in the default one by itself, so
    // both are named.
    if (ctx == nullptr || OSSL_PROVIDER_load(ctx, "legacy") == nullptr ||
        OSSL_PROVIDER_load(ctx, "default") == nullptr) {
      return static_cast<EVP_CIPHER*>(nullptr);
    }
    return EVP_CIPHER_fetch(ctx, "DES-ECB", nullptr);
  }();
  return cipher;
}

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// True for an empty string as well, so the caller has to check the length itself.
bool IsUpperHex(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
  });
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ParseForm(const std::string& body) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t at = 0;
  // The bound includes the end of the body, so a trailing '&' still yields a last, empty field:
  // "a=1&" gives two pairs. An empty body gives none.
  while (at <= body.size() && !body.empty()) {
    size_t end = body.find('&', at);
    if (end == std::string::npos) end = body.size();
    const std::string piece = body.substr(at, end - at);
    // Only the first '=' splits, so a value may itself contain '=', as padded Base64 does.
    const size_t eq = piece.find('=');
    if (eq == std::string::npos)
      out.emplace_back(piece, std::string());
    else
      out.emplace_back(piece.substr(0, eq), piece.substr(eq + 1));
    at = end + 1;
  }
  return out;
}

std::string FormDecode(const std::string& value) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '+') {
      out += ' ';
    } else if (value[i] == '%' && i + 2 < value.size() && hex(value[i + 1]) >= 0 &&
               hex(value[i + 2]) >= 0) {
      // "%41" becomes 4 * 16 + 1 = 65, the letter A; the two digits are then skipped.
      out += static_cast<char>(hex(value[i + 1]) * 16 + hex(value[i + 2]));
      i += 2;
    } else {
      out += value[i];
    }
  }
  return out;
}

std::string FormValue(const std::string& body, const std::string& name) {
  for (const auto& [key, value] : ParseForm(body))
    if (key == name) return value;
  return std::string();
}

bool CheckSignedBody(const std::string& body, const std::string& sign_word, std::string* why) {
  auto fail = [why](const char* reason) {
    if (why != nullptr) *why = reason;
    return false;
  };
  // The last "&sign=" counts, and all that follows it is taken as the sign, so the sign has to be
  // the final field.
  const size_t at = body.rfind("&sign=");
  if (at == std::string::npos) return fail("no sign field");
  const std::string joined = body.substr(0, at);
  const std::string sign = body.substr(at + 6);
  if (sign.size() != 32 || !IsUpperHex(sign)) return fail("sign is not 32 upper-case hex digits");
  const auto fields = ParseForm(joined);
  // The strict comparison refuses a repeated name as well as a wrong order.
  for (size_t i = 1; i < fields.size(); ++i)
    if (!(fields[i - 1].first < fields[i].first)) return fail("fields are not in name order");
  std::string expected = Md5Hex(joined + "&key=" + sign_word);
  // The sign was required to be in upper case above, so the computed digest is brought to the same
  // case before comparing.
  std::transform(expected.begin(), expected.end(), expected.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (expected != sign) return fail("sign does not match the fields");
  return true;
}

// |plain| is written only on success; each failure leaves it as it was.
bool DecryptLoginField(const std::string& field, const std::string& key_base64,
                       std::string* plain) {
  if (plain == nullptr) return false;
  std::string key;
  // A longer key is accepted, since DES reads just the first 8 bytes; a shorter one would be read
  // past its end.
  if (!Base64Decode(key_base64.data(), key_base64.size(), &key) || key.size() < 8) return false;
  std::string text = field;
  for (char& c : text) {
    if (c == '.') c = '+';
    else if (c == '_') c = '=';
    else if (c == ',') c = '/';
  }
  std::string cipher_text;
  // The length test also guarantees the two last characters that the pad count looks at.
  if (text.empty() || text.size() % 4 != 0 ||
      !Base64Decode(text.data(), text.size(), &cipher_text)) {
    return false;
  }
  // The decoder keeps the places of the pad characters as zero bytes.
  const size_t pads = static_cast<size_t>(std::count(text.end() - 2, text.end(), '='));
  // Twelve characters ending in one '=' decode to 9 bytes here and are cut to 8; without the cut
  // the block check below would refuse them.
  cipher_text.resize(cipher_text.size() - pads);
  if (cipher_text.empty() || cipher_text.size() % 8 != 0) return false;
  EVP_CIPHER* cipher = DesEcb();
  if (cipher == nullptr) return false;
  std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
  // ECB takes no initialisation vector, hence the null. Padding stays at OpenSSL's default, so the
  // final step checks and removes it.
  if (!ctx || EVP_DecryptInit_ex2(ctx.get(), cipher,
                                  reinterpret_cast<const unsigned char*>(key.data()), nullptr,
                                  nullptr) != 1) {
    return false;
  }
  // Decryption may need up to one 8-byte block more than its input as room.
  std::string out(cipher_text.size() + 8, '\0');
  int n1 = 0, n2 = 0;
  if (EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(&out[0]), &n1,
                        reinterpret_cast<const unsigned char*>(cipher_text.data()),
                        static_cast<int>(cipher_text.size())) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(&out[0]) + n1, &n2) != 1) {
    return false;
  }
  out.resize(static_cast<size_t>(n1 + n2));
  *plain = std::move(out);
  return true;
}

}  // namespace qrvl_testing::web
