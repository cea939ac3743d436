#pragma once
// What the readers of the statistics data files share: exact element names, security ids that
// must name a known stock, and the "list" element of a capped file.

#include <cstddef>
#include <cstdint>
#include <string>

#include "panels/market/common/foreign_stat_files.h"
#include "panels/market/common/stat_xml_reader.h"

namespace market_common {

// The element's name is exactly |name| (case-sensitive).
bool StatNameIs(const XmlNode& node, const char* name);
// A security id names a stock only when it splits into a known market and a six-digit code
// and joins back unchanged; false leaves market and code as they were.
bool SplitStatSecurity(int32_t id, short& market, std::string& code);
// The file's top-level "list" after a load of |status|; sets result.ok or result.too_large (and
// logs the refusal of an oversized file once); null when there is none.
const XmlNode* OpenStatList(StatXmlReader& reader, StatXmlStatus status, size_t max_bytes, StatFileReadResult& result);

}  // namespace market_common
