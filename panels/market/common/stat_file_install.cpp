/*
 * Takes a fetched .gz and its inflated XML through size, presence, stamp and parse checks, and
 * renames them over the installed pair only when all pass. Both files are read into memory first,
 * so the stamp and parse checks work on the same bytes. Each failure path clears the incoming
 * folder through Discard before it returns, so a later attempt does not pick up leftovers of this
 * one.
 */
#include "panels/market/common/stat_file_install.h"

#include <cstdio>

#include "base/text/encoding.h"
#include "base/util/native_path.h"
#include "panels/market/common/stat_time_file.h"
#include "panels/market/common/stat_xml_reader.h"
#include "src/logmgr/fw_log.h"

namespace market_common {

namespace {

void Discard(const std::string& gz, const std::string& xml) {
  std::remove(gz.c_str());
  std::remove(xml.c_str());
}

}  // namespace

std::wstring StatIncomingFolder(const std::wstring& folder) { return folder + L"incoming/"; }

std::string StatXmlName(const std::string& data_file) {
  const std::string gz = ".gz";
  // The size test comes first so that the subtraction cannot wrap on a name shorter than the
  // suffix; "a.xml.gz" gives "a.xml".
  if (data_file.size() >= gz.size() && data_file.compare(data_file.size() - gz.size(), gz.size(), gz) == 0) {
    return data_file.substr(0, data_file.size() - gz.size());
  }
  return data_file;
}

StatInstallResult InstallStatDataFile(const std::wstring& folder, const std::string& data_file,
                                      const std::string& stamp, size_t max_xml_bytes) {
  const std::wstring incoming = StatIncomingFolder(folder);
  const std::string in_gz = ToNativePath(incoming + AnsiToWide(data_file));
  const std::string in_xml = ToNativePath(incoming + AnsiToWide(StatXmlName(data_file)));
  std::string gz_bytes, xml_bytes;
  StatXmlStatus gz_read = ReadStatFileCapped(incoming + AnsiToWide(data_file), max_xml_bytes, gz_bytes);
  StatXmlStatus xml_read = ReadStatFileCapped(incoming + AnsiToWide(StatXmlName(data_file)), max_xml_bytes, xml_bytes);
  // Tested before the missing case, so one oversized file beside an absent one reports kTooLarge.
  if (gz_read == StatXmlStatus::kTooLarge || xml_read == StatXmlStatus::kTooLarge) {
    fw::log::LogError(L"InstallStatDataFile | %s is over %u bytes, not read", AnsiToWide(data_file),
                      static_cast<unsigned>(max_xml_bytes));
    Discard(in_gz, in_xml);
    return StatInstallResult::kTooLarge;
  }
  if (gz_read != StatXmlStatus::kOk || xml_read != StatXmlStatus::kOk) {
    Discard(in_gz, in_xml);
    return StatInstallResult::kMissing;
  }
  if (!StatStampMatches(stamp, gz_bytes, xml_bytes)) {
    fw::log::LogError(L"InstallStatDataFile | %s does not match its stamp %s", AnsiToWide(data_file),
                      AnsiToWide(stamp));
    Discard(in_gz, in_xml);
    return StatInstallResult::kStampMismatch;
  }
  StatXmlReader reader;
  if (reader.LoadBytes(xml_bytes.data(), xml_bytes.size(), max_xml_bytes) != StatXmlStatus::kOk ||
      !reader.Root("list")) {
    Discard(in_gz, in_xml);
    return StatInstallResult::kNoList;
  }
  const std::string out_gz = ToNativePath(folder + AnsiToWide(data_file));
  const std::string out_xml = ToNativePath(folder + AnsiToWide(StatXmlName(data_file)));
  // The XML first: a stop between the renames leaves a new copy under the old stamp, which only
  // costs one more download on the next visit.
  if (std::rename(in_xml.c_str(), out_xml.c_str()) != 0 || std::rename(in_gz.c_str(), out_gz.c_str()) != 0 ||
      !WriteFileMd5(folder, data_file, stamp)) {
    // Files already renamed are not moved back: if only the stamp write failed, the new pair stays
    // installed under the old stamp.
    Discard(in_gz, in_xml);
    return StatInstallResult::kWriteFailed;
  }
  return StatInstallResult::kInstalled;
}

}  // namespace market_common
