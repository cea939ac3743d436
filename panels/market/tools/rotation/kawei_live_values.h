// The live values of the sector-rotation page: each security's change ratio as the market data
// store holds it now, in the order of |codes|, leaving out what has no valid quote or has not
// traded yet (a price of 0 gives no change to compare).
//
// Thread safety: any thread; the store guards its own reads.
#pragma once

#include <vector>

#include "data_center/structs/records.h"
#include "panels/market/tools/rotation/kawei_handle.h"

namespace data_center {
class CPTDBEngine;
}

std::vector<KaWeiValueItem> KaWeiLiveValues(const std::vector<data_center::structs::StkInfo>& codes,
                                            const data_center::CPTDBEngine& store);
