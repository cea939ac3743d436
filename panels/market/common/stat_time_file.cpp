/*
 * Reads the trade date and stamp out of a small XML file, and keeps one stamp per data file in an
 * INI file. The file and in-memory readers differ only in how they load; both pass their load
 * status to ReadLoadedTimeFile, which changes the caller's values only after both texts pass.
 * IsStatToken guards the values on the way in and again before they are written to the INI file.
 * StatStampMatches compares a stamp with the downloaded bytes.
 */
#include "panels/market/common/stat_time_file.h"

#include <cctype>

#include "base/text/encoding.h"
#include "base/util/md5.h"
#include "panels/market/common/stat_xml_reader.h"
#include "src/logmgr/fw_log.h"
#include "win32/profile.h"

namespace market_common {

namespace {

constexpr wchar_t kMd5Config[] = L"md5config.ini";
constexpr wchar_t kMd5Key[] = L"md5";

bool IsHexDigest(const std::string& text) {
  if (text.size() != 32) return false;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Digests may differ in letter case, so "AB" equals "ab". The casts matter because tolower is
// undefined for a negative char.
bool SameHex(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

// Characters such as '/', '%', ']', '=' and line breaks are refused, so a token can neither add a
// step to a URL path nor break the structure of an INI file.
bool IsStatToken(const std::string& text) {
  if (text.size() > kStatTokenMaxLength) return false;
  for (char c : text) {
    bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

namespace {

TimeFileStatus ReadLoadedTimeFile(StatXmlReader& reader, StatXmlStatus status, std::string& trade_date,
                                  std::string& md5) {
  if (status == StatXmlStatus::kMissing) return TimeFileStatus::kMissing;
  if (status == StatXmlStatus::kTooLarge) {
    fw::log::LogError(L"ReadStatTimeFile | a time file is over %u bytes, not read",
                      static_cast<unsigned>(kStatTimeFileMaxBytes));
    return TimeFileStatus::kMalformed;
  }
  if (status != StatXmlStatus::kOk) return TimeFileStatus::kMalformed;
  const XmlNode* root = reader.Root("HeroTradeDate");
  // Well-formed XML without this root still counts as kOk, and the caller keeps the values it
  // passed in.
  if (!root) return TimeFileStatus::kOk;
  // Working copies start from the caller's values, so an absent element keeps its old value, and a
  // bad stamp cannot leave a new date half applied.
  std::string date = trade_date;
  std::string stamp = md5;
  if (const XmlNode* n = root->first_node("newTradeDate")) date = StatXmlReader::Text(*n);
  if (const XmlNode* n = root->first_node("md5")) stamp = StatXmlReader::Text(*n);
  // The date is one step of the data file's URL path: "." or ".." would leave the family's
  // folder on the CDN, percent-encoded or not.
  const bool dot_step = date == "." || date == "..";
  if (!IsStatToken(date) || dot_step || !IsStatToken(stamp)) return TimeFileStatus::kMalformed;
  trade_date = date;
  md5 = stamp;
  return TimeFileStatus::kOk;
}

}  // namespace

TimeFileStatus ReadStatTimeFile(const std::wstring& path, std::string& trade_date, std::string& md5) {
  StatXmlReader reader;
  StatXmlStatus status = reader.Load(path, kStatTimeFileMaxBytes);
  return ReadLoadedTimeFile(reader, status, trade_date, md5);
}

TimeFileStatus ReadStatTimeText(const std::string& xml, std::string& trade_date, std::string& md5) {
  StatXmlReader reader;
  StatXmlStatus status = reader.LoadBytes(xml.data(), xml.size(), kStatTimeFileMaxBytes);
  return ReadLoadedTimeFile(reader, status, trade_date, md5);
}

std::string ReadFileMd5(const std::wstring& folder, const std::string& data_file) {
  // A stamp written by WriteFileMd5 has at most 64 characters, so it fits with its terminator.
  wchar_t buf[260] = {};
  std::wstring ini = folder + kMd5Config;
  GetPrivateProfileStringW(AnsiToWide(data_file).c_str(), kMd5Key, L"", buf, 260, ini.c_str());
  return WideToAnsi(buf);
}

bool WriteFileMd5(const std::wstring& folder, const std::string& data_file, const std::string& md5) {
  // The file name becomes the INI section name, so it must be a token as well as the stamp.
  if (!IsStatToken(md5) || !IsStatToken(data_file)) return false;
  std::wstring ini = folder + kMd5Config;
  return WritePrivateProfileStringW(AnsiToWide(data_file).c_str(), kMd5Key, AnsiToWide(md5).c_str(), ini.c_str()) != 0;
}

bool StatStampMatches(const std::string& stamp, const std::string& fetched_bytes, const std::string& xml_bytes) {
  // An empty stamp, or one of 31 digits, passes here without any hash being computed.
  if (!IsHexDigest(stamp)) return true;
  return SameHex(stamp, Md5Hex(fetched_bytes)) || SameHex(stamp, Md5Hex(xml_bytes));
}

}  // namespace market_common
