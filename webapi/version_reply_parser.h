// Reads the version check's reply: "status" the text "1", "data" holding "versionCode" and
// "upgradeCode".
//
// Thread safety: plain function over its arguments.
#pragma once

#include <cstdint>
#include <string>

#include <rapidjson/document.h>

namespace version_check {

// False when the reply is refused (status, "data" or one of its two keys missing). Otherwise
// |version| is "versionCode" in the ANSI code page (empty unless a text) and |upgrade_code|
// "upgradeCode" (0 unless an integer).
bool ReadServerVersion(const rapidjson::Value& root, std::string* version, int64_t* upgrade_code);

}  // namespace version_check
