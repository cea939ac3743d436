#pragma once
// The process-wide set-up of the web client's tests: the program log written to client.log in a
// temporary folder, and a logged-in user (token, phone number) in a user store over a
// temporary folder. When the tests end, the log is scanned for every secret they used.

#include <string>

namespace webapi_testing {

// Secrets that the tests send and that must never reach the log.
inline constexpr const char* kToken = "tok7Qx9SecretZ";
inline constexpr const char* kPhone = "13912345678";
inline constexpr const char* kPassword = "pw5Hidden8Word";
inline constexpr const char* kSmsCode = "864213";

// The whole of client.log so far (UTF-8).
std::string LogText();

}  // namespace webapi_testing
