#pragma once
// K-line decoders: the replies to the k-line requests, one command per period (90-94 for the
// day kinds, 300-304 for the minute kinds), all decoded by DecodeKLineReply and delivered
// through "regKLine" together with the stored request of the reply's id.
//
// A daily history arrives backwards in pages of 1,000 bars; the client asks for each next page
// itself and gathers every day's high and low in DayRangeCache, handing the list over with the
// last page (the first page of fewer than 1,000 bars).
//
// Thread safety: everything here runs on the data worker thread, DayRangeCache included;
// SetKLinePageRequester belongs to start-up or to a test before its frames flow.

#include <cstdint>
#include <functional>
#include <map>

#include "data_center/structs/kline_records.h"
#include "data_center/structs/requests.h"

namespace data_center {
namespace net {

constexpr int32_t kKLinePageSize = 1000;
constexpr size_t kKLineReplyHead = 28;
constexpr size_t kKLineRecordLength = 44;

// Sends a next daily page. Default: HQ_RegKLine.
using KLinePageRequester = std::function<bool(const structs::RegKLine_req& req, int32_t* reqId)>;
void SetKLinePageRequester(KLinePageRequester requester);

// Day high/low lists of the daily histories still paging, by security id.
std::map<int32_t, structs::KLineDayExtra>& DayRangeCache();

// First day of the period holding `date` (yyyymmdd): kind 1 week (its Monday), 2 month,
// 3 season, 4 year; any other kind gives the date back; 0 for a week date that is no date and
// for a date outside years 0..9999 (the decoder drops such a record).
int KLinePeriodStartDate(int date, int kind);

// Decodes one 44-byte record; false when the bar has no open, high or low.
bool DecodeKLineRecord(const uint8_t* record, int eLineType, bool dayForm, structs::KLineBar* bar);

// A reply whose length does not cover its stated records is dropped with a warning line.
void DecodeKLineReply(const uint8_t* body, int32_t body_length, int eLineType, bool dayForm);

// Command-reply handlers, one per period. Command 300 hands sub-kinds 2 and 3 to the
// historical minute-line decoders.
void HandleKLineDay(const uint8_t* body, int32_t body_length);
void HandleKLineWeek(const uint8_t* body, int32_t body_length);
void HandleKLineMonth(const uint8_t* body, int32_t body_length);
void HandleKLineSeason(const uint8_t* body, int32_t body_length);
void HandleKLineYear(const uint8_t* body, int32_t body_length);
void HandleKLineMin1(const uint8_t* body, int32_t body_length);
void HandleKLineMin5(const uint8_t* body, int32_t body_length);
void HandleKLineMin15(const uint8_t* body, int32_t body_length);
void HandleKLineMin30(const uint8_t* body, int32_t body_length);
void HandleKLineMin60(const uint8_t* body, int32_t body_length);

}  // namespace net
}  // namespace data_center
