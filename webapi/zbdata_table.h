// The record fill of the indicator-data files: stores a run of file entries in the table of a
// GetZbDataShxRsp. The data-file loader and the data-file updater both call it once they have
// checked that the entries lie inside their buffer.
//
// Thread safety: touches only its arguments.
#pragma once

#include <cstdint>

#include "webapi/web_records.h"

// The smallest entry: the 16 head bytes, a 64-bit and a 32-bit value.
constexpr int32_t kZbDataEntrySize = 28;

// Visits |count| entries of |stride| bytes from |entries| in file order and stores each under
// its key (the little-endian 32-bit value at bytes 8 to 11): its bytes 0 to 15, the 64-bit
// value at bytes 16 to 23 and the 32-bit value at bytes 24 to 27. A later entry of a key
// replaces the earlier one. Nothing happens for a count of 0 or less or a stride below
// kZbDataEntrySize; the caller guarantees count x stride readable bytes.
void FillZbDataTable(data_web_signal::GetZbDataShxRsp& reply, const uint8_t* entries,
                     int32_t count, int32_t stride);
