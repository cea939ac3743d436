#pragma once
// What the fake web service checks in a request: the form body's fields, the signature that the
// client computes over its sorted parameters, and the cipher of the login fields. The secrets are
// the test settings the client is configured with (WebSecrets), never built into the client.
//
// Thread safety: plain functions over their arguments.

#include <string>
#include <utility>
#include <vector>

namespace qrvl_testing::web {

struct WebSecrets {
  // The shared signing word: 11 lower-case letters.
  std::string sign_word = "qrvlsimword";
  // Standard Base64 of the 8-byte DES key of the login fields ("qrvlkey8").
  std::string login_key_base64 = "cXJ2bGtleTg=";
};

// "a=1&b=2" into its pairs in order; a piece without '=' becomes a name with an empty value.
// Values are taken as they stand (the signed bodies are not percent-encoded).
std::vector<std::pair<std::string, std::string>> ParseForm(const std::string& body);
// A form value percent-decoded, '+' as a blank (a bad escape is kept as it stands).
std::string FormDecode(const std::string& value);
// The value of the first field of that name, empty when absent.
std::string FormValue(const std::string& body, const std::string& name);

// A signed body is "<name>=<value>&...&sign=<32 upper-case hex>" whose fields before the sign
// are in byte order of their names and whose sign is MD5 of that text followed by
// "&key=<word>". Returns false and says why in |why| (may be null) otherwise.
bool CheckSignedBody(const std::string& body, const std::string& sign_word, std::string* why);

// Reverses the login-field form (".", "_" and "," back to "+", "=" and "/"), decodes Base64
// and decrypts DES-ECB with PKCS#7 padding under the first 8 bytes of the decoded key.
bool DecryptLoginField(const std::string& field, const std::string& key_base64,
                       std::string* plain);

}  // namespace qrvl_testing::web
