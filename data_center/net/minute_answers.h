#pragma once
// Minute-line decoders: the intraday minute push (type 120, with the pair line of "888004" in
// market 9) and the historical minute lines of one day (command 300, sub-kind 2) and of several
// days (sub-kind 3). Their ResultMsg carries the numeric code as nReqId: the chart panels send
// their minute requests under that id, so replies are matched by security.
//
// Thread safety: stateless; runs on the data worker thread.

#include <cstddef>
#include <cstdint>

namespace data_center {
namespace net {

constexpr size_t kMinuteRecordLength = 44;

// Type 120: the record count comes from the length; a body without a whole record is ignored.
void HandleMinDataPush(int32_t default_req_id, int32_t default_code, const uint8_t* body,
                       int32_t body_length);
// Type 123, the call-auction minutes from 09:15; zero-price records are skipped.
void HandleHqSnapPush(int32_t default_req_id, int32_t default_code, const uint8_t* body,
                      int32_t body_length);
// Command 300 replies; one whose length does not cover its stated records is dropped.
void HandleHisMinData(const uint8_t* body, int32_t body_length);
void HandleHisMinBatchData(const uint8_t* body, int32_t body_length);

// The minute of the day of a minute index of the trading day: 09:30 onwards for the morning's
// 120 minutes, 13:00 onwards after them. -1 for an index that names no minute of the day
// (negative, or past 23:59): the decoders drop such a record with a warning.
constexpr int32_t kMinutesPerDay = 1440;
int16_t MinuteOfIndex(int32_t index);

}  // namespace net
}  // namespace data_center
