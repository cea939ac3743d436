// The version service's reply and the decision whether an update is due.
//
// Thread safety: plain functions over their arguments.
#pragma once

#include <cstdint>
#include <string>

namespace update {

struct ServerVersionInfo {
  std::wstring description;   // release notes, trailing line feeds removed
  std::wstring version_code;  // three numbers joined by "."
  std::wstring upgrade_code;  // the release number in decimal; names the release folder
  bool forced = false;        // "isUpgrade" above 0
};

// Reads a reply body (UTF-8 JSON). True with `info` filled when "status" is the string "1" and
// "data" holds every member of the record with its type; `info` is left alone otherwise.
bool ParseVersionReply(const std::string& body, ServerVersionInfo* info);

// The leading decimal digits of `text` as a number (0 when there are none; saturates).
int64_t LeadingNumber(const std::wstring& text);

// Whether the server's release is newer than the installed one: by the three-part version
// (both exactly three parts, compared number by number), or by the installed release number
// `stored_version` being lower than the server's upgrade code.
bool IsServerNewer(const std::wstring& current_version, const std::wstring& stored_version,
                   const ServerVersionInfo& server);

}  // namespace update
