#include "panels/market/common/stat_file_install.h"

#include <cstdio>
#include <sys/stat.h>

#include "base/text/encoding.h"
#include "base/util/native_path.h"
#include "panels/market/common/stat_time_file.h"
#include "panels/market/common/stat_xml_reader.h"
#include "src/logmgr/fw_log.h"

namespace market_common {

namespace {

enum class ReadResult { kOk, kMissing, kTooLarge };

ReadResult ReadCapped(const std::string& native, size_t cap, std::string& out) {
  struct stat st {};
  if (::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return ReadResult::kMissing;
  if (static_cast<uint64_t>(st.st_size) > cap) return ReadResult::kTooLarge;
  FILE* f = std::fopen(native.c_str(), "rb");
  if (!f) return ReadResult::kMissing;
  out.clear();
  char buf[65536];
  size_t got = 0;
  bool too_large = false;
  while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) {
    if (out.size() + got > cap) {
      too_large = true;
      break;
    }
    out.append(buf, got);
  }
  std::fclose(f);
  return too_large ? ReadResult::kTooLarge : ReadResult::kOk;
}

void Discard(const std::string& gz, const std::string& xml) {
  std::remove(gz.c_str());
  std::remove(xml.c_str());
}

}  // namespace

std::wstring StatIncomingFolder(const std::wstring& folder) { return folder + L"incoming/"; }

std::string StatXmlName(const std::string& data_file) {
  const std::string gz = ".gz";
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
  ReadResult gz_read = ReadCapped(in_gz, max_xml_bytes, gz_bytes);
  ReadResult xml_read = ReadCapped(in_xml, max_xml_bytes, xml_bytes);
  if (gz_read == ReadResult::kTooLarge || xml_read == ReadResult::kTooLarge) {
    fw::log::LogError(L"InstallStatDataFile | %s is over %u bytes, not read", AnsiToWide(data_file),
                      static_cast<unsigned>(max_xml_bytes));
    Discard(in_gz, in_xml);
    return StatInstallResult::kTooLarge;
  }
  if (gz_read != ReadResult::kOk || xml_read != ReadResult::kOk) {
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
    Discard(in_gz, in_xml);
    return StatInstallResult::kWriteFailed;
  }
  return StatInstallResult::kInstalled;
}

}  // namespace market_common
