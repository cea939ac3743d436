/*
 * Builds the signed bodies and encrypted login fields that request steps send. SignedBody lets
 * SignRequestParams join and sign the pairs, then appends the signature; the joined text is both
 * what is signed and what is sent, so the two cannot differ.
 */
#include "webapi/request_signing.h"

#include <cctype>
#include <cstdint>

#include "base/crypto/base64.h"
#include "base/crypto/des_ecb.h"
#include "base/sys/system_identity.h"
#include "base/text/encoding.h"
#include "base/text/string_util.h"
#include "base/util/date_number_format.h"
#include "base/util/md5.h"
#include "webapi/web_secrets.h"

void SignRequestParams(const SignParams& params, std::wstring& sign, std::wstring& query) {
  std::string joined;
  // The map's iteration order is the signing order; pairs "b=2" and "a=1" stored under their names
  // give "a=1&b=2".
  for (const auto& entry : params) {
    if (!joined.empty()) joined += '&';
    joined += entry.second;
  }
  query = AnsiToWide(joined);
  std::string digest = Md5Hex(joined + "&key=" + GetWebSecrets().sign_word);
  for (char& c : digest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  sign = AnsiToWide(digest);
}

std::wstring SignedBody(const SignParams& params) {
  std::wstring sign, query;
  SignRequestParams(params, sign, query);
  return query + L"&sign=" + sign;
}

std::string EncryptLoginText(const std::string& text, const std::string& key_base64) {
  std::string key;
  // A DES key takes eight bytes and only a pointer is passed on, so a shorter key must be turned
  // away here.
  if (!Base64Decode(key_base64.data(), key_base64.size(), &key) || key.size() < 8) return {};
  std::string cipher;
  if (!DesEcbEncryptBase64(reinterpret_cast<const uint8_t*>(key.data()), text.c_str(), &cipher)) {
    return {};
  }
  // Replaces the Base64 characters that have a meaning of their own in a URL or form body.
  cipher = ReplaceAllString(cipher, "+", ".");
  cipher = ReplaceAllString(cipher, "=", "_");
  return ReplaceAllString(cipher, "/", ",");
}

std::string EncryptLoginTextDefaultKey(const std::string& text) {
  return EncryptLoginText(text, GetWebSecrets().login_key_base64);
}

std::string SigningTimeStamp(const std::string& given) {
  return given.empty() ? std::to_string(GetTickMs()) : given;
}

std::string DeviceIdentifier() {
  std::string mac = GetMacAddress();
  for (char& c : mac) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return mac;
}
