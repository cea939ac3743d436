// Signing of the signed web APIs' parameter lists, the cipher of the login fields, and the two
// values some signed requests carry (time stamp, device identifier).
//
// Thread safety: no state; any thread.
#pragma once

#include <map>
#include <string>

// Name -> the whole "name=value" pair; std::map orders the names by byte value, which is the
// order the service signs in.
using SignParams = std::map<std::string, std::string>;

// |query| receives the pairs joined by "&" (from the ANSI code page); |sign| the upper-case MD5
// of that text followed by "&key=" and the signing word. The suffix never enters |query|.
void SignRequestParams(const SignParams& params, std::wstring& sign, std::wstring& query);
// The body of a signed request: the query, "&sign=" and the sign.
std::wstring SignedBody(const SignParams& params);

// DES-ECB (PKCS#7) under the key that |key_base64| decodes to, Base64 with "+" -> ".",
// "=" -> "_", "/" -> ","; empty text when the key or a cipher step fails.
std::string EncryptLoginText(const std::string& text, const std::string& key_base64);
// The same under the login-field key setting.
std::string EncryptLoginTextDefaultKey(const std::string& text);

// |given| when not empty, else the current milliseconds since 1970 in decimal.
std::string SigningTimeStamp(const std::string& given);
// The machine's MAC address as 12 lower-case hexadecimal digits.
std::string DeviceIdentifier();
