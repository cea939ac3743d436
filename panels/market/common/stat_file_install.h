#pragma once
// Moves a freshly fetched statistics data file into place only after its checks, so that a bad
// download never replaces the last good copy or its recorded stamp: the download lands in the
// family folder's "incoming/" (the ".gz" and its inflated XML beside it); the stamp must match
// (when it is a digest), the XML must parse with its "list" element; then the XML and the ".gz"
// are renamed over the old copies and only then is the stamp written. Filesystem only; one
// thread per folder.

#include <string>

#include "panels/market/common/foreign_stat_files.h"

namespace market_common {

enum class StatInstallResult { kInstalled, kMissing, kTooLarge, kStampMismatch, kNoList, kWriteFailed };

// folder + "incoming/" (folder ends in a separator).
std::wstring StatIncomingFolder(const std::wstring& folder);
// The data file name without its ".gz".
std::string StatXmlName(const std::string& data_file);

StatInstallResult InstallStatDataFile(const std::wstring& folder, const std::string& data_file,
                                      const std::string& stamp, size_t max_xml_bytes = kStatXmlMaxBytes);

}  // namespace market_common
