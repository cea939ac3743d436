#pragma once
// The small time file that gates a statistics download, and the recorded stamps of the data
// files in the family folder's "md5config.ini". The trade date goes into a URL and the stamp into
// an INI file, both as received, so both must be plain tokens; anything else makes the time file
// malformed. Filesystem only; call from one thread per folder.

#include <cstddef>
#include <string>

namespace market_common {

constexpr size_t kStatTimeFileMaxBytes = 64u << 10;
constexpr size_t kStatTokenMaxLength = 64;

enum class TimeFileStatus { kOk, kMissing, kMalformed };

// At most 64 characters of [0-9A-Za-z._-]; the empty text is a token.
bool IsStatToken(const std::string& text);

// Reads "HeroTradeDate" with "newTradeDate" and "md5". An element that is absent leaves its
// output unchanged; a malformed, oversized or untokenlike file, or a date of "." or "..", leaves
// both unchanged.
TimeFileStatus ReadStatTimeFile(const std::wstring& path, std::string& trade_date, std::string& md5);
TimeFileStatus ReadStatTimeText(const std::string& xml, std::string& trade_date, std::string& md5);

// [data_file] md5 of folder + "md5config.ini"; "" when absent.
std::string ReadFileMd5(const std::wstring& folder, const std::string& data_file);
// Refuses (false) a stamp that is not a token rather than writing it.
bool WriteFileMd5(const std::wstring& folder, const std::string& data_file, const std::string& md5);

// A stamp of 32 hex digits must be the MD5 of the file as fetched or of its XML (the service does
// not say which); a stamp of any other form is not a digest and is not checked.
bool StatStampMatches(const std::string& stamp, const std::string& fetched_bytes, const std::string& xml_bytes);

}  // namespace market_common
