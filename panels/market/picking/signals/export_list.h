// The export list of a signal picker's result: the rows' securities, each once, in ascending
// security-id order, as the visual stock-picking page takes them. A stock listed twice (two
// tactics' rows of one day) is handed over once.
//
// Thread safety: a plain function over its argument.
#pragma once

#include <vector>

#include "data_center/structs/records.h"
#include "webapi/web_records.h"

namespace picking_signals {

std::vector<data_center::structs::StkInfo> ExportList(const std::vector<data_web_signal::IndexTacticsItem>& rows);
std::vector<data_center::structs::StkInfo> ExportList(const std::vector<data_web_signal::IndexSignalPoolItem>& rows);

}  // namespace picking_signals
