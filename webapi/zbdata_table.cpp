/*
 * Decodes little-endian file entries field by field into the reply's keyed table.
 */
#include "webapi/zbdata_table.h"

#include <cstring>

#include "base/util/little_endian.h"

void FillZbDataTable(data_web_signal::GetZbDataShxRsp& reply, const uint8_t* entries,
                     int32_t count, int32_t stride) {
  if (!entries || count <= 0 || stride < kZbDataEntrySize) return;
  // The 64-bit index keeps the offset i * stride from overflowing: 100,000 entries of 30,000 bytes
  // already reach offset 3,000,000,000, beyond 32 signed bits.
  for (int64_t i = 0; i < count; ++i) {
    const uint8_t* e = entries + i * stride;
    const int32_t key = ReadLittleEndian<int32_t>(e + 8);
    // Files list their keys in ascending order: appending at the end costs no search.
    data_web_signal::ZbDataEntry& slot =
        !reply.table.empty() && reply.table.rbegin()->first < key
            ? reply.table.emplace_hint(reply.table.end(), key, data_web_signal::ZbDataEntry())->second
            : reply.table[key];
    std::memcpy(slot.bytes, e, sizeof(slot.bytes));
    slot.value64 = ReadLittleEndian<int64_t>(e + 16);
    slot.value32 = ReadLittleEndian<int32_t>(e + 24);
  }
}
